// quibbix-uikit-demo: the UI toolkit's showcase in a window, or headless to a PNG.
//   quibbix-uikit-demo                       opens a window
//   quibbix-uikit-demo --headless --screenshot out.png [--scale 1.0] [--seconds 1.0]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Scene.h"
#include "platform/window/Host.h"
#include "platform/window/demo/UiKitDemo.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: quibbix-uikit-demo [--headless] [--screenshot FILE] [--scale S] [--seconds T] [--frames N]\n");
}

}  // namespace

int main(int argc, char** argv) {
    window::HostOptions options;
    options.window.title = "Quibbix UI kit";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the word after the option and moves the loop's own index onto it, so the next pass
        // starts behind the value. Whatever stands there is taken, even another option:
        // "--screenshot --headless" names a file "--headless". An option in last place ends the
        // program with status 2.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--screenshot") {
            options.screenshotPath = value("--screenshot");
        } else if (arg == "--scale") {
            options.screenshotScale = std::atof(value("--scale"));
        } else if (arg == "--seconds") {
            options.headlessSeconds = std::atof(value("--seconds"));
        } else if (arg == "--frames") {
            options.maxFrames = std::atoi(value("--frames"));
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            Usage();
            return 2;
        }
    }
    // atof turns text without a number into 0, so "--scale abc" ends here just as "--scale 0"
    // does; 4 itself is still accepted.
    if (options.screenshotScale <= 0 || options.screenshotScale > 4) {
        std::fprintf(stderr, "--scale must be in (0, 4]\n");
        return 2;
    }
    // The order of these objects matters: the scene needs the engine, and the demo takes no
    // argument but builds under the current scene's root, so a scene has to exist first. They are
    // destroyed in reverse, the host first and the engine last.
    engine::Engine engine(options.headless ? engine::Engine::Clock::Virtual : engine::Engine::Clock::Real);
    ui::Scene scene(engine);
    demo::UiKitDemo demo;
    window::Host host(engine, scene, options);
    return host.Run();
}
