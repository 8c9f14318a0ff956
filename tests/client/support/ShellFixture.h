#pragma once
// The app's screens and managers on the virtual clock, talking to the scripted backend.

#include "client/admin/AdminManager.h"
#include "client/backend/BCConfig.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/app/Screens.h"
#include "client/shell/AppManager.h"
#include "client/shell/PopupActionManager.h"
#include "client/shell/StyleManager.h"
#include "client/text/LanguageManager.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/device/Preferences.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class InputField;
class UIObject;
}  // namespace ui

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture();
    ~ShellFixture() override;

    void Run(double seconds) { engine.Advance(seconds); }
    // A plain view (a slide tween and a view component), added before the first frame.
    ui::UIObject* AddView(const std::string& name);
    // Names of the scripts called so far, in order.
    std::vector<std::string> Scripts() const;
    // The arguments (JSON text) of the last call of a script; "" when none.
    std::string ScriptArgs(const std::string& name) const;
    // Presses and releases at the centre of an object.
    void Tap(ui::UIObject* object);
    // The record of the popup on screen, or null.
    const PopupData* ShownPop() const;
    // The popup's object is active and the popup manager has it on screen.
    bool PopShown(const std::string& id) const;

    engine::Engine engine{engine::Engine::Clock::Virtual};
    ui::Scene scene{engine};
    cloud::FakeBackendClient* fake = nullptr;
    std::unique_ptr<BCConfig> config;
    std::unique_ptr<BrainCloudInterface> gateway;
    DataManager data;
    LanguageManager language;
    ui::UIObject* managers = nullptr;
    AppManager& app;
    AdminManager admin;
    StyleManager style;
    PopupActionManager actions;
    device::Preferences prefs;
    scene::Screens screens;
};
