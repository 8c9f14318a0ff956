#pragma once

#include <string_view>

// The app's debug-log hook: every subsystem passes its tagged diagnostic lines here.
// It deliberately writes nothing; lines meant to be kept go to device::PlatformLog.
class QB {
public:
    static void Log(std::string_view prefix, std::string_view logText);
};
