/*
 * Turns a missing single instance into one message, logs it, and then ends in one of three ways:
 * the onFault hook, an abort, or a plain return to the caller.
 */
#include "client/time/WiringCheck.h"

#include "platform/device/PlatformLog.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>

namespace {

bool FatalAtStart() {
#ifndef NDEBUG
    return true;
#else
    const char* flag = std::getenv("QUIBBIX_WIRING_FATAL");
    return flag && std::strcmp(flag, "1") == 0;
#endif
}

}  // namespace

bool WiringCheck::fatal = FatalAtStart();
std::function<void(const std::string&)> WiringCheck::onFault;

std::string WiringCheck::Message(std::string_view what, const std::source_location& where) {
    return "wiring: " + std::string(what) + " is missing in " + where.function_name() + " (" + where.file_name() +
           ":" + std::to_string(where.line()) + ")";
}

void WiringCheck::Missing(std::string_view what, const std::source_location& where) {
    const std::string message = Message(what, where);
    device::PlatformLog::Write(message);
    // The hook is asked before the fatal flag, so with a hook set the process goes on even in a
    // debug build.
    if (onFault) {
        onFault(message);
        return;
    }
    if (fatal) {
        device::PlatformLog::Flush();
        std::abort();
    }
}

void WiringCheck::MissingInstance(const std::type_info& type, const std::source_location& where) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const std::string what = std::string(status == 0 && name ? name : type.name()) + "::instance";
    // The demangler allocates its result with malloc, hence free; on failure it returns null,
    // which free accepts.
    std::free(name);
    Missing(what, where);
}
