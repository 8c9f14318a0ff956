#pragma once
// The named colours that code applies to the interface (docs/design.md holds the palette).

#include "client/time/SingleInstance.h"

#include <vector>

#include "platform/ui/Color.h"

class StyleManager : public SingleInstance<StyleManager> {
public:
    StyleManager();
    ~StyleManager();
    StyleManager(const StyleManager&) = delete;
    StyleManager& operator=(const StyleManager&) = delete;

    // The tile colours; red, white and yellow also mark bronze, silver and gold.
    ui::Color green = Hex(0x2FA66A);
    ui::Color blue = Hex(0x3E7BFA);
    ui::Color red = Hex(0xE5484D);
    ui::Color yellow = Hex(0xF2B43A);
    ui::Color boardLight = Hex(0xF1E8D5);
    ui::Color boardDark = Hex(0xE1D3B6);
    ui::Color boardExtraDark = Hex(0x2A3040);
    ui::Color blackText = Hex(0x1D2330);
    ui::Color white = Hex(0xFFFFFF);
    ui::Color chatGrey = Hex(0xECE9E2);
    // One colour per league division, division 1 first: slate, blue, green, amber, red.
    std::vector<ui::Color> leagueColor{Hex(0x8C95A6), Hex(0x3E7BFA), Hex(0x2FA66A), Hex(0xF2B43A), Hex(0xE5484D)};

    // 0xRRGGBB as an opaque colour.
    static constexpr ui::Color Hex(unsigned rgb) {
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
    }
};
