/*
 * Drives the engine frame by frame, with or without a window, and turns the scene into pixels.
 * Windowed, each pass takes in events, sets the scene's screen size, runs one engine frame and
 * then decides whether the next pass is paced or asleep. DrawFrame is installed as the engine's
 * draw hook and reports back through changedLastFrame_, which feeds that decision. The hook needs
 * a live window_, so it goes in after the window opens and comes out before the window is
 * released. Screenshots and measurements render to surfaces of their own and leave the on-screen
 * state alone.
 */
#include "platform/window/Host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/render/ImageCodec.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Scene.h"
#include "platform/ui/Tween.h"
#include "platform/window/EventTranslator.h"

namespace window {

Host::Host(engine::Engine& engine, ui::Scene& scene, HostOptions options)
    : engine_(engine), scene_(scene), options_(std::move(options)), surface_(1, 1) {
    render::SceneRenderer::InstallTextHooks();
    renderer_.background = render::Colour::FromHex(0x000000);
}

// The hook captures this, so the engine, which outlives the host, must not keep it.
Host::~Host() { engine_.SetDrawHook(nullptr); }

int Host::Run() { return options_.headless ? RunHeadless() : RunWindowed(); }

int Host::RunHeadless() {
    const double step = engine::Engine::kVirtualStep;
    // Adding 0.5 rounds to the nearest frame: a quotient of 59.9999 gives 60 frames, where plain
    // truncation would give 59.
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
    // Exit status 2 means no window; a failed screenshot gives 1.
    if (!window_) {
        std::fprintf(stderr, "%s (use --headless without a display)\n", error.c_str());
        return 2;
    }
    EventTranslator translator(engine_, scene_, window_->viewport());
    engine_.SetDrawHook([this] { DrawFrame(); });
    int frames = 0;
    int waitMilliseconds = 0;
    bool running = true;
    while (running) {
        // Quitting only clears the flag: the rest of this pass, including its engine frame, still
        // runs.
        running = waitMilliseconds > 0 ? SleepUntilSomethingHappens(translator, waitMilliseconds)
                                       : window_->PollEvents(translator);
        const ui::Vec2 size{static_cast<float>(window_->viewport().drawableWidth()),
                            static_cast<float>(window_->viewport().drawableHeight())};
        scene_.SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
        // Read before the frame, which may empty the queue; otherwise a reply handled in it would
        // not count as activity.
        const bool queued = engine_.Queue().Pending() > 0;
        if (engine_.ClockKind() == engine::Engine::Clock::Real) {
            engine_.RunRealFrame();
        } else {
            engine_.StepFrame();
        }
        window_->SetTextInput(ui::Keyboard::WantsText());
        if (options_.maxFrames > 0 && ++frames >= options_.maxFrames) running = false;
        const bool busy = window_->hadEvents() || queued || changedLastFrame_;
        quietFrames_ = busy ? 0 : quietFrames_ + 1;
        // Quiet frames 1 to 5 keep the normal pace; from the 6th the loop sleeps. One busy frame
        // resets the count and returns to full pace.
        waitMilliseconds = quietFrames_ >= kQuietFramesBeforeSleep ? IdleWaitMilliseconds() : 0;
        if (waitMilliseconds == 0) engine_.WaitForNextFrame();
    }
    engine_.SetDrawHook(nullptr);
    int status = 0;
    if (!options_.screenshotPath.empty()) {
        std::string shotError;
        if (!SaveScreenshot(options_.screenshotPath, window_->viewport().scale(), &shotError)) {
            std::fprintf(stderr, "screenshot failed: %s\n", shotError.c_str());
            status = 1;
        }
    }
    window_.reset();
    return status;
}

// Asleep, the loop wakes for an event, a reply posted to the main thread (looked for every
// kIdleSlice), or after kMaxIdleSleep at the latest: timed routines and components that count
// time in Update (a timer text, the delay before the loading indicator) then see the time pass
// in steps the clock's clamp keeps whole.
int Host::IdleWaitMilliseconds() const {
    // A running tween that changes nothing visible (waiting out its delay, or on a hidden
    // object) gets short sleeps, so one that starts moving is picked up within a few frames.
    const double most = scene_.tweens().Count() > 0 ? kTweenIdleSleep : kMaxIdleSleep;
    return static_cast<int>(most * 1000);
}

bool Host::SleepUntilSomethingHappens(EventTranslator& translator, int milliseconds) {
    const int slice = static_cast<int>(kIdleSlice * 1000);
    bool running = true;
    // A 250 ms sleep is 12 slices of 20 ms and a last one of 10. The sum counts nominal slices,
    // not measured time.
    for (int slept = 0; slept < milliseconds && running; slept += slice) {
        running = window_->PollEvents(translator, std::min(slice, milliseconds - slept));
        if (window_->hadEvents() || engine_.Queue().Pending() > 0) break;
    }
    return running;
}

void Host::DrawFrame() {
    // Cleared before the early returns, so a minimized window counts as unchanged and the loop can
    // fall asleep.
    changedLastFrame_ = false;
    if (!window_ || window_->minimized()) return;
    if (options_.title) {
        std::string title = options_.title();
        if (title.empty()) title = options_.window.title;
        if (title != shownTitle_) {
            window_->SetTitle(title);
            shownTitle_ = title;
        }
    }
    // Nothing drawn while nothing changed: the picture on screen is still right.
    const double scale = window_->viewport().scale();
    const std::uint64_t fingerprint = render::SceneRenderer::Fingerprint(scene_);
    // drawn_ forces the first picture, whatever the initial fingerprint. Scale is compared
    // separately because an unchanged scene still needs new pixels at another scale.
    if (!window_->needsRedraw() && drawn_ && fingerprint == drawnFingerprint_ && scale == drawnScale_) return;
    renderer_.Render(scene_, surface_, scale);
    window_->Present(surface_);
    drawn_ = true;
    drawnFingerprint_ = fingerprint;
    drawnScale_ = scale;
    changedLastFrame_ = true;
    ++redraws_;
}

double Host::MeasureRedraw(int times) {
    if (!window_ || times <= 0) return 0;
    render::Surface scratch(1, 1);
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        const auto start = std::chrono::steady_clock::now();
        renderer_.Render(scene_, scratch, window_->viewport().scale());
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Only the middle element needs its sorted place. For an even count this is the upper middle:
    // 4 samples give index 2, the third smallest.
    std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
    return ms[ms.size() / 2];
}

std::vector<std::uint8_t> Host::Screenshot(double scale) {
    render::Surface shot(1, 1);
    renderer_.Render(scene_, shot, scale);
    return shot.EncodePng();
}

bool Host::SaveScreenshot(const std::string& path, double scale, std::string* error) {
    const std::vector<std::uint8_t> png = Screenshot(scale);
    // An empty encoding counts as failure, so no file is written.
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

void Host::RaiseWindow() {
    if (window_) window_->Raise();
}

}  // namespace window
