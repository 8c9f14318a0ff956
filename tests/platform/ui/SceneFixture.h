#pragma once
// A headless engine with one scene, for the UI tests.

#include "platform/engine/Engine.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SceneTest : public ::testing::Test {
protected:
    std::vector<std::string> log;  // declared first: components may write to it at teardown
    engine::Engine engine{engine::Engine::Clock::Virtual};
    ui::Scene scene{engine};

    ui::UIObject* root() { return scene.root(); }
    // A child with anchors and pivot at its centre, at `pos` from the parent's centre.
    ui::UIObject* Box(const char* name, ui::UIObject* parent, ui::Vec2 pos, ui::Vec2 size) {
        ui::UIObject* o = ui::UIObject::Create(name, parent);
        o->rect.anchoredPosition = pos;
        o->rect.sizeDelta = size;
        return o;
    }
};

// Writes every life-cycle call as "name:Event" into a shared log.
class Recorder : public ui::Component {
public:
    explicit Recorder(std::vector<std::string>* log, std::string name = {}) : log_(log), name_(std::move(name)) {}
    bool* destroyedFlag = nullptr;
    ~Recorder() override {
        if (destroyedFlag) *destroyedFlag = true;
    }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

private:
    void Note(const char* what) { log_->push_back((name_.empty() ? object()->name() : name_) + ":" + what); }
    std::vector<std::string>* log_;
    std::string name_;
};
