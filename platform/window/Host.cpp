/*
 * Drives the engine either for a fixed stretch of virtual time or in a window loop until quit. In
 * the window loop, events come first, then the screen size, then an engine frame, whose draw hook
 * renders the scene and presents it. Screenshots render the scene again into a surface of their
 * own, so they work without a window.
 */
#include "platform/window/Host.h"

#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/render/ImageCodec.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Scene.h"
#include "platform/window/EventTranslator.h"

namespace window {

Host::Host(engine::Engine& engine, ui::Scene& scene, HostOptions options)
    : engine_(engine), scene_(scene), options_(std::move(options)), surface_(1, 1) {
    render::SceneRenderer::InstallTextHooks();
    renderer_.background = render::Colour::FromHex(0x000000);
}

// The hook captures this, so it must not stay in an engine that outlives the host.
Host::~Host() { engine_.SetDrawHook(nullptr); }

int Host::Run() { return options_.headless ? RunHeadless() : RunWindowed(); }

int Host::RunHeadless() {
    const double step = engine::Engine::kVirtualStep;
    // Adding 0.5 rounds to the nearest whole step. With a step of 1/60, for example, 1 second
    // gives 60 ticks even if the division lands just under 60.
    const int frames = static_cast<int>(options_.headlessSeconds / step + 0.5);
    for (int i = 0; i < frames; ++i) engine_.Tick(step);
    if (options_.screenshotPath.empty()) return 0;
    std::string error;
    if (!SaveScreenshot(options_.screenshotPath, options_.screenshotScale, &error)) {
        std::fprintf(stderr, "screenshot failed: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int Host::RunWindowed() {
    std::string error;
    window_ = Window::Open(options_.window, &error);
    if (!window_) {
        std::fprintf(stderr, "%s (use --headless without a display)\n", error.c_str());
        // A window that cannot open gives 2, apart from the 1 used for a failed screenshot.
        return 2;
    }
    // The translator keeps a reference to the window's viewport, so the window must stay open
    // while events are handled.
    EventTranslator translator(engine_, scene_, window_->viewport());
    engine_.SetDrawHook([this] { DrawFrame(); });
    int frames = 0;
    bool running = true;
    while (running) {
        // Events are polled before the size is read, so a resize reaches the scene in the same
        // frame. After a quit request the rest of this pass still runs.
        running = window_->PollEvents(translator);
        const ui::Vec2 size{static_cast<float>(window_->viewport().drawableWidth()),
                            static_cast<float>(window_->viewport().drawableHeight())};
        scene_.SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
        if (engine_.ClockKind() == engine::Engine::Clock::Real) {
            engine_.RunRealFrame();
        } else {
            engine_.StepFrame();
        }
        window_->SetTextInput(ui::Keyboard::WantsText());
        // With maxFrames at 3 the body runs three times; at 0 the count is not even advanced.
        if (options_.maxFrames > 0 && ++frames >= options_.maxFrames) running = false;
        engine_.WaitForNextFrame();
    }
    engine_.SetDrawHook(nullptr);
    int status = 0;
    if (!options_.screenshotPath.empty()) {
        std::string shotError;
        // Must come before the window is reset, since the scale is read from its viewport.
        if (!SaveScreenshot(options_.screenshotPath, window_->viewport().scale(), &shotError)) {
            std::fprintf(stderr, "screenshot failed: %s\n", shotError.c_str());
            status = 1;
        }
    }
    window_.reset();
    return status;
}

void Host::DrawFrame() {
    if (!window_ || window_->minimized()) return;
    if (options_.title) {
        std::string title = options_.title();
        if (title.empty()) title = options_.window.title;
        // Sets the system title just when the text changes, not on each drawn frame.
        if (title != shownTitle_) {
            window_->SetTitle(title);
            shownTitle_ = title;
        }
    }
    renderer_.Render(scene_, surface_, window_->viewport().scale());
    window_->Present(surface_);
}

std::vector<std::uint8_t> Host::Screenshot(double scale) {
    render::Surface shot(1, 1);
    renderer_.Render(scene_, shot, scale);
    return shot.EncodePng();
}

bool Host::SaveScreenshot(const std::string& path, double scale, std::string* error) {
    const std::vector<std::uint8_t> png = Screenshot(scale);
    if (png.empty()) {
        if (error) *error = "nothing drawn";
        return false;
    }
    return render::ImageCodec::WriteFile(png, path, error);
}

ui::Texture Host::ReadScreen(double scale) {
    render::Surface shot(1, 1);
    renderer_.Render(scene_, shot, scale);
    return shot.ToTexture();
}

}  // namespace window
