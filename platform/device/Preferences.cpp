#include "platform/device/Preferences.h"

namespace device {

Preferences* Preferences::current = nullptr;

std::int32_t Preferences::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool Preferences::SetInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    return true;
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool Preferences::DeleteAll() {
    values_.clear();
    return true;
}

}  // namespace device
