/*
 * Gives each test its own temporary resource folder with three small language files, next to an
 * engine on a virtual clock and a scene. SetUp writes the files before it points the shared
 * resource root at them, and TearDown restores the root before it deletes the folder. A derived
 * fixture that overrides either method has to call the base version.
 */
#pragma once
// A headless engine and scene with a resource folder of small language files.

#include "client/text/LanguageManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class LanguageTest : public ::testing::Test {
protected:
    // The scene is built on the engine, so the engine is declared first and is destroyed last.
    engine::Engine engine{engine::Engine::Clock::Virtual};
    ui::Scene scene{engine};
    std::filesystem::path dir;
    std::filesystem::path previousRoot;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("qb_lang_" + std::string(info->test_suite_name()) + "_" + info->name());
        // Clears what an interrupted run may have left under the same name, since suite and test
        // name alone make up the folder's name.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Lang");
        WriteLang("en", R"({"ok": "OK", "hello": "Hello §_USERNAME_§", "tap": "Tap §_BOLDSTART_§ Play §_BOLDEND_§ §_BREAK_§ now"})");
        WriteLang("da", R"({"ok": "OK", "hello": "Hej §_USERNAME_§", "tap": "Tryk"})");
        // The number makes the parser refuse this file, which gives the tests a supported language
        // that exists but can't be loaded.
        WriteLang("de", R"({"ok": "OK", "hello": 5})");
        previousRoot = ui::Resources::Root();
        ui::Resources::SetRoot(dir);
    }
    void TearDown() override {
        ui::Resources::SetRoot(previousRoot);
        std::filesystem::remove_all(dir);
    }
    void WriteLang(const std::string& code, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before anything reads it.
        std::ofstream(dir / "Lang" / (code + ".json"), std::ios::binary) << text;
    }
};
