#pragma once
// A test-only remote control of a running window: the real-window smoke run (scripts/
// window-smoke.sh) drives two `quibbix` windows through it as a player would, with taps, drags
// and keys synthesised into the window's own input path, and reads back what the screen shows.
//
// Off unless the environment asks for it (QUIBBIX_TEST_CONTROL=1). It listens only on a Unix
// socket in the profile folder ("control.sock", owner-only), one command per line, one JSON
// answer per line:
//
//   tap PATH              press and release at the object's centre, when nothing lies over it
//   tapLabel KEY          the shown popup button labelled TEXT[KEY]
//   drag FROM TO          press on one object, move in steps, release on the other
//   key escape            the Escape key
//   type PATH TEXT        the text of an input field, as typed
//   mark                  forget the game view's steps seen so far
//   shot NAME             the window as PNG, written to NAME in the profile folder
//   state                 the active view, popup, lobby, open match and rank points
//   frames                frames drawn so far and the median cost of a full redraw (ms)
//
// PATH is read as the harness reads it: the first part anywhere in the tree (shown objects
// first), the rest as children ("MainView/Content/Rows/GameMenuComponent").

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

class App;
namespace engine {
class Engine;
}
namespace window {
class Host;
}

class TestControl {
public:
    // True when the environment switches the control on.
    static bool Requested();

    TestControl(App& app, engine::Engine& engine, window::Host& host, std::filesystem::path folder);
    ~TestControl();
    TestControl(const TestControl&) = delete;
    TestControl& operator=(const TestControl&) = delete;

    // False (and *error set) when the socket could not be opened.
    bool Start(std::string* error);

private:
    void Serve();
    std::string Answer(const std::string& line);
    // Runs `work` on the main thread and waits (at most 10 s) for its answer.
    std::string OnMain(std::function<std::string()> work);

    App& app_;
    engine::Engine& engine_;
    window::Host& host_;
    std::filesystem::path folder_;
    std::filesystem::path socketPath_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
