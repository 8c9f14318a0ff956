/*
 * Serves both operator[] and at, so unlike their std::map namesakes neither inserts nor throws on
 * a missing key.
 */
#include "client/text/TextTable.h"

#include "platform/device/PlatformLog.h"

std::string TextTable::Lookup(std::string_view key) const {
    const auto it = texts_.find(key);
    if (it != texts_.end()) return it->second;
    device::PlatformLog::Write(std::string(key) + " is not in translationfile!");
    return std::string(key);
}
