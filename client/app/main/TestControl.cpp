/*
 * Answers text commands from a local socket by working the user interface from inside the process.
 * Two threads share the work: Serve runs on its own thread, cuts the incoming bytes into lines and
 * passes each to Answer, which hands the part that touches the scene or the game objects to OnMain
 * and blocks until the main thread has run it. The free functions above the class find objects,
 * judge whether a tap would land and gather the state, so they belong inside that main-thread
 * work. Start must succeed before anything is served, and the destructor ends the thread before it
 * closes the socket.
 */
#include "TestControl.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <poll.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

#include "client/app/App.h"
#include "client/backend/DataManager.h"
#include "client/game/BoardManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/FieldController.h"
#include "client/game/GameManager.h"
#include "client/game/TileController.h"
#include "client/lobby/MainViewController.h"
#include "client/shell/PopupManager.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "core/Game.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scene.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIObject.h"
#include "platform/window/Host.h"

namespace {

using Json = nlohmann::json;

// 540 / 640 is 0.84375, so 100 layout units become about 84 pixels in a screenshot.
constexpr double kWindowScale = 540.0 / 640.0;  // the default window's pixels per layout unit

// Empty parts are dropped, so "/A//B/" gives the same two parts as "A/B".
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// Several objects may share the first name, so each is followed down the whole path. A match shown
// on screen wins at once; otherwise the first hidden match is returned, which lets Blocked report
// "not shown". Null means that no start led to the end of the path, or that the path was empty.
ui::UIObject* Find(ui::UIObject* root, const std::string& path) {
    const auto parts = Split(path);
    if (parts.empty()) return nullptr;
    ui::UIObject* fallback = nullptr;
    for (ui::UIObject* start : root->FindDescendants(parts[0])) {
        ui::UIObject* at = start;
        for (std::size_t i = 1; i < parts.size() && at; ++i) at = at->FindChild(parts[i]);
        if (!at) continue;
        if (at->activeInHierarchy()) return at;
        if (!fallback) fallback = at;
    }
    return fallback;
}

// Climbs to the root but leaves the root's own name out, as it has no parent; null gives an empty
// path.
std::string PathOf(ui::UIObject* o) {
    std::string path;
    for (; o && o->parent(); o = o->parent()) path = o->name() + (path.empty() ? "" : "/" + path);
    return path;
}

ui::Vec2 Centre(ui::UIObject* o) { return o->WorldRect().Center(); }

// Why a tap on the object would not reach it; "" when it would.
std::string Blocked(ui::Scene& scene, ui::UIObject* o) {
    if (!o || !o->activeInHierarchy()) return "not shown";
    auto* button = o->GetComponent<ui::Button>();
    if (button && !button->IsInteractable()) return "not interactable";
    // The topmost object at the centre is often a child, such as a button's label. Climbing its
    // parents counts a hit on any descendant of the object as a hit on the object itself.
    ui::UIObject* top = scene.input().RaycastTop(Centre(o));
    for (ui::UIObject* t = top; t; t = t->parent())
        if (t == o) return "";
    return "covered by " + PathOf(top);
}

Json Fail(const std::string& why) { return Json{{"ok", false}, {"error", why}}; }
Json Ok() { return Json{{"ok", true}}; }

// The game view's steps since the last "mark" (main thread only).
std::vector<std::string>& Steps() {
    // One list for the whole process: the hook set by "mark" fills it and State searches it.
    static std::vector<std::string> steps;
    return steps;
}

// Each singleton may be missing while the app starts or ends, so each is tested first. The lobby's
// and the game's keys are then absent, while "view", "popup" and "me" are always there, empty when
// unknown.
Json State() {
    Json s = Ok();
    const ViewsManager* views = ViewsManager::instance;
    s["view"] = views && views->activeView ? views->activeView->name() : "";
    const PopupData* pop = PopupManager::instance ? PopupManager::instance->CurrentData() : nullptr;
    s["popup"] = pop ? pop->id : "";
    const DataManager* data = DataManager::instance;
    s["me"] = data && data->thisUser ? data->thisUser->userId : "";
    if (const MainViewController* lobby = MainViewController::instance) {
        s["myTurn"] = lobby->myTurn.size();
        s["theirTurn"] = lobby->theirTurn.size();
        s["finished"] = lobby->finnished.size();
        Json points = Json::array();
        for (const ui::Label* label : lobby->points) points.push_back(label ? label->text : "");
        s["points"] = points;
    }
    // Stays true once the step has been seen, until the next "mark" empties the list.
    s["unlocked"] = std::find(Steps().begin(), Steps().end(), "UnlockTiles") != Steps().end();
    if (const GameManager* games = GameManager::instance; games && s["view"] == "BoardView") {
        s["game"] = core::ToJson(games->thisGame);
        // True only when the small record has an opponent and names that opponent as the next
        // player; the first test keeps a missing opponent from matching a missing next player.
        s["stored"] = games->thisGameSmall.oppId && games->thisGameSmall.nextPlayer == games->thisGameSmall.oppId;
        // Maps a tile's id to the index of its rack field, counted from 0: tile 17 on the third
        // field gives "17": 2. Empty fields add nothing.
        Json rack = Json::object();
        if (const BoardManager* board = BoardManager::instance)
            for (std::size_t p = 0; p < board->inventoryFields.size(); ++p)
                if (const TileController* t = TileController::OnField(board->inventoryFields[p]->object()))
                    rack[std::to_string(t->tileId)] = p;
        s["rack"] = rack;
    }
    return s;
}

}  // namespace

// Only the exact value "1" counts; "true" or "yes" leaves the control off.
bool TestControl::Requested() {
    const char* on = std::getenv("QUIBBIX_TEST_CONTROL");
    return on && std::string(on) == "1";
}

// socketPath_ is built from the member folder_, since the parameter has been moved from by then.
// This relies on folder_ being declared before socketPath_.
TestControl::TestControl(App& app, engine::Engine& engine, window::Host& host, std::filesystem::path folder)
    : app_(app), engine_(engine), host_(host), folder_(std::move(folder)), socketPath_(folder_ / "control.sock") {}

TestControl::~TestControl() {
    // The flag must be set before the join, as Serve leaves its loops only when it sees it. The
    // listener is closed after the join, so the thread never polls a closed descriptor.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) {
        ::close(listener_);
        std::error_code ignored;
        std::filesystem::remove(socketPath_, ignored);
    }
}

bool TestControl::Start(std::string* error) {
    const std::string path = socketPath_.string();
    sockaddr_un address{};
    // The terminating zero must fit as well, hence ">=": with Linux's 108 bytes the longest path
    // has 107 characters.
    if (path.size() >= sizeof(address.sun_path)) {
        *error = "the control socket's path is too long: " + path;
        return false;
    }
    std::error_code ignored;
    // A socket file left by an earlier run would make bind fail with "address in use".
    std::filesystem::remove(socketPath_, ignored);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Owner only from the start: the socket is created under a mask that lets nobody else in.
    const mode_t old = ::umask(0177);
    const int bound = ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    ::umask(old);
    // After a failure here the listener stays open and the destructor closes it; no thread has
    // been started.
    if (bound != 0 || ::listen(listener_, 2) != 0) {
        *error = "cannot listen on " + path + ": " + std::strerror(errno);
        return false;
    }
    // Started last, because Serve reads listener_ from its first step.
    thread_ = std::thread([this] { Serve(); });
    return true;
}

// Serves one connection at a time; another client waits in the listen queue until the present one
// closes. Both polls time out after 200 ms so that stopping_ is noticed even when nobody sends
// anything.
void TestControl::Serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 200) <= 0) continue;
        const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) continue;
        std::string buffer;
        char chunk[4096];
        while (!stopping_) {
            pollfd reading{peer, POLLIN, 0};
            if (::poll(&reading, 1, 200) <= 0) continue;
            const ssize_t n = ::read(peer, chunk, sizeof(chunk));
            if (n <= 0) break;
            buffer.append(chunk, static_cast<std::size_t>(n));
            // A read may end in the middle of a line or bring several. After "state\nta" the first
            // command is answered and "ta" stays in the buffer for the next read.
            for (std::size_t end; (end = buffer.find('\n')) != std::string::npos;) {
                const std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 1);
                const std::string reply = Answer(line) + "\n";
                // write may take only part of a long reply, so the rest is sent from where it
                // stopped.
                for (std::size_t sent = 0; sent < reply.size();) {
                    const ssize_t w = ::write(peer, reply.data() + sent, reply.size() - sent);
                    if (w <= 0) break;
                    sent += static_cast<std::size_t>(w);
                }
            }
        }
        ::close(peer);
    }
}

// Must not be called on the main thread, which would then wait for work that only it can run.
std::string TestControl::OnMain(std::function<std::string()> work) {
    // Shared, because the posted closure may run after the wait below has given up and this
    // function has returned.
    auto promise = std::make_shared<std::promise<std::string>>();
    auto answer = promise->get_future();
    engine_.Queue().Post([this, promise, work = std::move(work)] {
        app_.Use();
        promise->set_value(work());
    });
    // A timeout does not withdraw the work: it stays queued and may still take effect later.
    if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        return Fail("the window did not answer within 10 s").dump();
    return answer.get();
}

// Splits off the first word and keeps the remainder whole, inner spaces included: "type Form/Name
// Ann Lee" gives "type" and "Form/Name Ann Lee".
std::string TestControl::Answer(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string rest;
    std::getline(in >> std::ws, rest);
    ui::Scene& scene = app_.scene();

    if (command == "state") return OnMain([] { return State().dump(); });
    if (command == "tap") {
        return OnMain([&scene, rest] {
            ui::UIObject* o = Find(scene.root(), rest);
            // Must come before Centre, as it also turns away the null that Find returns for an
            // unknown path.
            if (const std::string why = Blocked(scene, o); !why.empty()) return Fail(rest + ": " + why).dump();
            scene.input().Press(Centre(o));
            scene.input().Release(Centre(o));
            return Ok().dump();
        });
    }
    if (command == "tapLabel") {
        return OnMain([this, &scene, rest] {
            const std::string label = LanguageManager::TEXT[rest];
            for (ui::Button* b : app_.popupLayer->GetComponentsInChildren<ui::Button>()) {
                const ui::Label* text = b->object()->GetComponentInChildren<ui::Label>();
                // Passes over buttons that are hidden, disabled or covered, so a label used twice
                // reaches the one that can take the tap.
                if (!text || text->text != label || !Blocked(scene, b->object()).empty()) continue;
                scene.input().Press(Centre(b->object()));
                scene.input().Release(Centre(b->object()));
                return Ok().dump();
            }
            return Fail("no popup button labelled \"" + label + "\" takes a tap").dump();
        });
    }
    if (command == "drag") {
        std::istringstream paths(rest);
        std::string from, to;
        paths >> from >> to;
        // Both centres are measured once, at the press, so the drag keeps its course even if the
        // objects move meanwhile.
        auto points = std::make_shared<std::pair<ui::Vec2, ui::Vec2>>();
        const std::string pressed = OnMain([&scene, from, to, points] {
            ui::UIObject* a = Find(scene.root(), from);
            ui::UIObject* b = Find(scene.root(), to);
            if (const std::string why = Blocked(scene, a); !why.empty()) return Fail(from + ": " + why).dump();
            // The target only has to be shown; unlike the source, it may lie under something else.
            if (!b || !b->activeInHierarchy()) return Fail(to + ": not shown").dump();
            *points = {Centre(a), Centre(b)};
            scene.input().Press(points->first);
            return Ok().dump();
        });
        // Without a press there is nothing to move or release, so the failure is the answer.
        if (!Json::parse(pressed).value("ok", false)) return pressed;
        // The pointer moves over a few frames, as a hand would.
        constexpr int kSteps = 8;
        // The waits happen on the socket thread, so the window keeps running between moves. t goes
        // from 0.125 to 1: from x = 100 to x = 180 the pointer advances 10 at a time and ends
        // exactly on the target.
        for (int i = 1; i <= kSteps; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const float t = static_cast<float>(i) / kSteps;
            OnMain([&scene, points, t] {
                scene.input().Drag(points->first + (points->second - points->first) * t);
                return std::string();
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return OnMain([&scene, points] {
            scene.input().Release(points->second);
            return Ok().dump();
        });
    }
    if (command == "key") {
        if (rest != "escape") return Fail("unknown key " + rest).dump();
        return OnMain([] {
            ui::Keyboard::KeyDown(ui::Key::Escape);
            return Ok().dump();
        });
    }
    if (command == "type") {
        // Only the first space separates, so the text may contain more. With no space at all the
        // whole rest is the path and the field is emptied.
        const auto space = rest.find(' ');
        const std::string path = rest.substr(0, space);
        const std::string text = space == std::string::npos ? "" : rest.substr(space + 1);
        return OnMain([&scene, path, text] {
            ui::UIObject* o = Find(scene.root(), path);
            auto* field = o ? o->GetComponentInChildren<ui::InputField>() : nullptr;
            if (!field) return Fail(path + ": no input field").dump();
            field->SetText(text);
            return Ok().dump();
        });
    }
    if (command == "mark") {
        return OnMain([] {
            Steps().clear();
            // The hook belongs to the view that exists now; without one, only the list is cleared.
            // It captures nothing, so it does not depend on this object's lifetime.
            if (BoardViewController* view = BoardViewController::instance)
                view->stepHook = [](const std::string& step) { Steps().push_back(step); };
            return Ok().dump();
        });
    }
    if (command == "shot") {
        // A plain file name: the picture stays in the profile folder.
        if (!std::regex_match(rest, std::regex("[A-Za-z0-9_-]+\\.png"))) return Fail("shot needs a plain NAME.png").dump();
        return OnMain([this, rest] {
            std::string error;
            if (!host_.SaveScreenshot((folder_ / rest).string(), kWindowScale, &error)) return Fail(error).dump();
            return Ok().dump();
        });
    }
    if (command == "frames") {
        // What the idle benchmark reads: frames drawn so far and a full redraw's cost.
        return OnMain([this] {
            Json answer = Ok();
            answer["redraws"] = host_.redraws();
            answer["redrawMs"] = host_.MeasureRedraw(21);
            return answer.dump();
        });
    }
    return Fail("unknown command \"" + command + "\"").dump();
}
