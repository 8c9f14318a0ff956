#pragma once
// The stored preferences: whole numbers (32-bit) by key that survive restarts. A key never
// written reads 0. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace device {

class Preferences {
public:
    // The app's store; set by the app's composition root, null before.
    static Preferences* current;

    std::int32_t GetInt(std::string_view key) const;
    bool SetInt(std::string_view key, std::int32_t value);
    bool HasKey(std::string_view key) const;
    bool DeleteAll();

private:
    std::map<std::string, std::int32_t, std::less<>> values_;
};

}  // namespace device
