#pragma once
// Runs an app's engine and scene: in a window (real clock, events from SDL, one rendered
// frame per tick at the target rate) or headless (no display; virtual clock; screenshots on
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
    // The screen's pixels, read back into a texture.
    ui::Texture ReadScreen(double scale = 1.0);

private:
    int RunHeadless();
    int RunWindowed();
    void DrawFrame();

    engine::Engine& engine_;
    ui::Scene& scene_;
    HostOptions options_;
    render::SceneRenderer renderer_;
    render::Surface surface_;
    std::unique_ptr<Window> window_;
    std::string shownTitle_;
};

}  // namespace window
