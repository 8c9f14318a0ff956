#pragma once
// Runs an app's engine and scene: in a window (real clock, events from SDL, one frame per
// tick at the target rate, drawn only when its picture changed, asleep while nothing happens) or headless (no display; virtual clock; screenshots on
// demand). The same app code runs either way.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/SceneRenderer.h"
#include "platform/render/Surface.h"
#include "platform/window/Window.h"

namespace engine {
class Engine;
}
namespace ui {
class Scene;
}

namespace window {

struct HostOptions {
    bool headless = false;
    std::string screenshotPath;  // written after the run (a window: at its pixel scale)
    double headlessSeconds = 1.0;  // headless: virtual time to run before the screenshot
    double screenshotScale = 1.0;  // headless: pixels per layout unit
    int maxFrames = 0;             // window: quit after this many frames (0: until closed)
    WindowOptions window;
    // Window: asked each drawn frame; a changed answer becomes the window's title.
    std::function<std::string()> title;
};

class Host {
public:
    Host(engine::Engine& engine, ui::Scene& scene, HostOptions options);
    ~Host();

    // Runs until the window closes (or the headless run is over). 0 on success.
    int Run();

    render::SceneRenderer& renderer() { return renderer_; }
    // The whole screen as PNG, drawn now at the given scale.
    std::vector<std::uint8_t> Screenshot(double scale = 1.0);
    bool SaveScreenshot(const std::string& path, double scale = 1.0, std::string* error = nullptr);
    // Brings the window to the front; nothing without a window (headless, or before Run).
    void RaiseWindow();
    // The screen's pixels, read back into a texture.
    ui::Texture ReadScreen(double scale = 1.0);
    // Window: how many frames were drawn so far (a frame whose picture did not change is not).
    std::uint64_t redraws() const { return redraws_; }
    // Window: the median milliseconds of `times` full redraws of the scene at the window's
    // scale (drawn off screen; what one changed frame costs). 0 without a window.
    double MeasureRedraw(int times);

    // Window: after this many frames in which nothing changed (no event, reply or new picture)
    // the loop sleeps until something happens, at most kMaxIdleSleep seconds at a time, looking
    // for posted replies every kIdleSlice.
    static constexpr int kQuietFramesBeforeSleep = 6;
    static constexpr double kMaxIdleSleep = 0.25;
    static constexpr double kTweenIdleSleep = 0.05;
    static constexpr double kIdleSlice = 0.02;

private:
    int RunHeadless();
    int RunWindowed();
    void DrawFrame();
    int IdleWaitMilliseconds() const;
    bool SleepUntilSomethingHappens(EventTranslator& translator, int milliseconds);

    engine::Engine& engine_;
    ui::Scene& scene_;
    HostOptions options_;
    render::SceneRenderer renderer_;
    render::Surface surface_;
    std::unique_ptr<Window> window_;
    std::string shownTitle_;
    bool drawn_ = false;
    bool changedLastFrame_ = false;
    std::uint64_t drawnFingerprint_ = 0;
    double drawnScale_ = 0;
    int quietFrames_ = 0;
    std::uint64_t redraws_ = 0;
};

}  // namespace window
