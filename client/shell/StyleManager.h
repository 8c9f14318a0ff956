#pragma once
// The named colours that code applies to the interface.

#include <vector>

#include "platform/ui/Color.h"

class StyleManager {
public:
    static StyleManager* instance;

    StyleManager();
    ~StyleManager();
    StyleManager(const StyleManager&) = delete;
    StyleManager& operator=(const StyleManager&) = delete;

    ui::Color green{0.30f, 0.69f, 0.31f};
    ui::Color blue{0.13f, 0.47f, 0.84f};
    ui::Color red{0.86f, 0.20f, 0.18f};
    ui::Color yellow{0.96f, 0.73f, 0.10f};
    ui::Color boardLight{0.93f, 0.89f, 0.80f};
    ui::Color boardDark{0.84f, 0.78f, 0.66f};
    ui::Color boardExtraDark{0.20f, 0.20f, 0.22f};
    ui::Color blackText{0.12f, 0.12f, 0.12f};
    ui::Color white{1, 1, 1};
    ui::Color chatGrey{0.90f, 0.90f, 0.90f};
    // One colour per league division, division 1 first.
    std::vector<ui::Color> leagueColor{{0.80f, 0.50f, 0.20f}, {0.75f, 0.75f, 0.75f}, {1.00f, 0.84f, 0.00f}};
};
