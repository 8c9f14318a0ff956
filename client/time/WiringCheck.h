#pragma once
// The check of the app's wiring: code that needs a single instance the app must have created
// asks for it with `T::Required()` (SingleInstance.h). A missing one is a mistake in how the app
// was put together, never a state a player can reach: it is logged with what is missing and
// where, and stops the process in debug builds and in the tests (QUIBBIX_WIRING_FATAL=1, set by
// ctest), so it cannot slip through. A release build logs it and the caller gives up quietly.

#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <typeinfo>

class WiringCheck {
public:
    // Stops the process on a fault: true in debug builds and when QUIBBIX_WIRING_FATAL=1.
    static bool fatal;
    // Sees each fault's message in place of the stop (a test's hook); null stops or logs only.
    static std::function<void(const std::string&)> onFault;

    // "wiring: GameManager::instance is missing in <function> (<file>:<line>)"
    static std::string Message(std::string_view what, const std::source_location& where);
    static void Missing(std::string_view what, const std::source_location& where);
    // The same for `T::instance` of a SingleInstance<T>.
    static void MissingInstance(const std::type_info& type, const std::source_location& where);
};
