#pragma once
// The scheme-dependent colours of docs/design.md (surfaces, text, button fills), as the light and
// dark values that screens put on their ColorChangers, and the brand colours of the splash.

#include "client/shell/StyleManager.h"

struct SchemeColor {
    ui::Color light;
    ui::Color dark;
};

namespace palette {

inline constexpr SchemeColor background{StyleManager::Hex(0xF6F4EF), StyleManager::Hex(0x12151C)};
inline constexpr SchemeColor surface{StyleManager::Hex(0xFFFFFF), StyleManager::Hex(0x1D222D)};
inline constexpr SchemeColor raised{StyleManager::Hex(0xEFECE5), StyleManager::Hex(0x272D3A)};
inline constexpr SchemeColor divider{StyleManager::Hex(0xE4DFD4), StyleManager::Hex(0x2F3644)};
inline constexpr SchemeColor text{StyleManager::Hex(0x1D2330), StyleManager::Hex(0xECEEF3)};
inline constexpr SchemeColor secondaryText{StyleManager::Hex(0x6A7181), StyleManager::Hex(0x9AA3B3)};
inline constexpr SchemeColor tileFace{StyleManager::Hex(0xFBF7EE), StyleManager::Hex(0xF3EEE3)};
inline constexpr SchemeColor secondaryFill{StyleManager::Hex(0xE6EEFF), StyleManager::Hex(0x26324A)};
inline constexpr SchemeColor secondaryLabel{StyleManager::Hex(0x3E7BFA), StyleManager::Hex(0x8FB3FF)};
inline constexpr SchemeColor disabledFill{StyleManager::Hex(0xDCD8CF), StyleManager::Hex(0x2A303C)};
inline constexpr SchemeColor disabledLabel{StyleManager::Hex(0x9A968C), StyleManager::Hex(0x697284)};

inline constexpr ui::Color night = StyleManager::Hex(0x17233A);
inline constexpr ui::Color nightText = StyleManager::Hex(0xF6F4EF);
inline constexpr ui::Color nightSecondary = StyleManager::Hex(0x8FA0BD);

}  // namespace palette
