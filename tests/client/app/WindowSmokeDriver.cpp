// The player side of the real-window smoke run (scripts/window-smoke.sh): drives two `quibbix`
// windows through their test-only control sockets with taps, drags and keys, as two people at
// one desk would, and takes screenshots of both windows.
//
//   window_smoke_driver signup A.sock B.sock              both sign up (then the windows restart)
//   window_smoke_driver play   A.sock B.sock OUT TURNS    a random match, TURNS turns, a forfeit
//   window_smoke_driver end    A.sock B.sock OUT          both lobbies list the match as settled
//   window_smoke_driver idle   A.sock PID SECONDS         the idle benchmark (bench/window): one
//                              window signs up, idles in the lobby, starts a match with a
//                              computer player, idles in the game view; prints the figures
//
// Screenshots go to OUT as window-<moment>-<a|b>.png. Exit status 0 when every step held.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/Game.h"
#include "server/bot/BotTurnRecord.h"
#include "server/bot/MoveFinder.h"

namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// Plays a match between two running windows from outside, sending commands as text lines over a
// Unix socket per window and reading JSON answers. The windows run in real time, so nearly every
// step polls: a command is repeated until it is accepted, or the state is read until a condition
// holds, with a time limit on both. A step that cannot be completed throws, and main turns the
// exception into a message and exit status 1. In the match phase the two windows change roles
// after every turn, and the moves come from the server's own move finder, fed with the game state
// the window reports.
class Failed : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One window's control socket.
class Window {
public:
    // Retries for about 30 s because the window may still be starting and its socket may not exist
    // yet. The folder of the socket is remembered since the window's screenshots are fetched from
    // there.
    Window(std::string name, const std::filesystem::path& socket) : name_(std::move(name)), folder_(socket.parent_path()) {
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            // A new socket is made for every attempt, because after a failed connect the state of
            // the old one is unspecified.
            fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The address was zeroed and the last byte is left out of the copy, so the path stays
            // terminated even when it has to be cut.
            std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
            if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) break;
            ::close(fd_);
            if (std::chrono::steady_clock::now() > giveUp) throw Failed(name_ + ": no control socket at " + socket.string());
            std::this_thread::sleep_for(200ms);
        }
    }
    ~Window() { ::close(fd_); }

    const std::string& name() const { return name_; }

    // Strictly one line out and one line back, so a call must read its answer before the next
    // command goes out. Reading byte by byte stops exactly at the line end. A closed connection
    // shows up as an empty answer; an answer that is not JSON throws from the parser and reaches
    // main as well.
    Json Send(const std::string& command) {
        const std::string line = command + "\n";
        if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) throw Failed(name_ + ": write");
        std::string answer;
        char c;
        while (::read(fd_, &c, 1) == 1 && c != '\n') answer += c;
        if (answer.empty()) throw Failed(name_ + ": the window closed the control socket");
        return Json::parse(answer);
    }
    Json State() { return Send("state"); }

    // Repeats the command until it succeeds (a covered button, items not yet taking taps).
    void Do(const std::string& command, std::chrono::milliseconds within = 10s) {
        const auto giveUp = std::chrono::steady_clock::now() + within;
        Json last;
        while (std::chrono::steady_clock::now() < giveUp) {
            last = Send(command);
            // An answer without "ok" counts as a refusal. The short pause after success gives the
            // window time to act before the next command.
            if (last.value("ok", false)) {
                std::this_thread::sleep_for(150ms);
                return;
            }
            std::this_thread::sleep_for(100ms);
        }
        // Reports the reason from the last refusal, as that is what still stood in the way when
        // time ran out.
        throw Failed(name_ + ": " + command + ": " + last.value("error", std::string("no answer")));
    }

    void WaitFor(const std::string& what, const std::function<bool(const Json&)>& holds,
                 std::chrono::milliseconds within = 15s) {
        // Works on fresh snapshots, so a condition that holds only briefly between two polls, 100
        // ms apart, can be missed; the conditions passed in should stay true once reached. The
        // last snapshot goes into the failure text, cut to 600 characters.
        const auto giveUp = std::chrono::steady_clock::now() + within;
        Json last;
        while (std::chrono::steady_clock::now() < giveUp) {
            last = State();
            if (holds(last)) return;
            std::this_thread::sleep_for(100ms);
        }
        throw Failed(name_ + ": waited for " + what + "; last state " + last.dump().substr(0, 600));
    }
    void WaitForView(const std::string& view) {
        WaitFor("the view " + view, [&](const Json& s) { return s.value("view", "") == view; });
        // The state names the new view while it is still sliding in, so the pause keeps the next
        // tap from hitting a moving target.
        std::this_thread::sleep_for(600ms);  // the slide
    }

    void Shot(const std::filesystem::path& out, const std::string& moment) {
        const std::string file = "window-" + moment + "-" + name_ + ".png";
        // The window writes the picture beside its socket and Do returns once the window has
        // accepted the command, after which the file is copied to the output folder. Overwriting
        // lets a run reuse the same folder.
        Do("shot " + file);
        std::filesystem::copy_file(folder_ / file, out / file, std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::string name_;
    std::filesystem::path folder_;
    int fd_ = -1;
};

const std::string kRow = "MainView/Content/Rows/GameMenuComponent";

// Waits for each view before touching it, and ends in the lobby, which is the state the match
// phase expects to find after the restart.
void SignUp(Window& w, const std::string& userName) {
    w.WaitForView("WelcomeView");
    w.Do("tap WelcomeView/SignupButton");
    w.WaitForView("SignupView");
    w.Do("type SignupView/UserName " + userName);
    w.Do("tap SignupView/CreateButton");
    w.WaitForView("MainView");
}

// "+", "Random game" (once the items take taps), "OK" on the answer.
void AskForRandomMatch(Window& w) {
    w.Do("tap MainView/ActionMenuButton");
    w.Do("tap MainView/RandomGame");
    w.Do("tapLabel ok");
}

// Puts away what the lobby may still show before a row is tapped: the every-third-visit
// invitation to secure the account, and a notice that arrived late on a loaded machine (the
// random match's "joined" answer comes after the first "OK").
void DismissAccountPrompt(Window& w) {
    std::this_thread::sleep_for(1200ms);
    for (int round = 0; round < 5; ++round) {
        const std::string popup = w.State().value("popup", "");
        if (popup.empty()) return;
        if (popup == "CreateConnect" || !w.Send("tapLabel ok").value("ok", false)) w.Send("key escape");
        std::this_thread::sleep_for(600ms);
    }
}

void OpenFirstRow(Window& w) {
    // The match counts whether or not it is this player's turn, since the function also opens it
    // for the waiting player when the match has ended.
    w.WaitFor("a match in the lobby", [](const Json& s) { return s.value("myTurn", 0) + s.value("theirTurn", 0) > 0; });
    DismissAccountPrompt(w);
    w.Do("mark");
    w.Do("tap " + kRow);
    // The view is not enough here: the tiles can be dragged only once the board reports itself
    // unlocked.
    w.WaitFor("the match laid out", [](const Json& s) { return s.value("unlocked", false); });
    std::this_thread::sleep_for(500ms);
}

void Home(Window& w) {
    w.Do("tap BoardView/Header/Home");
    w.WaitForView("MainView");
}

// Lays the strong player's choice by dragging, or passes through the pass menu. True when the
// rack was emptied.
bool PlayTurn(Window& w, const std::filesystem::path& out, bool shootMid) {
    // The game is read once, before any tile is moved, and the whole turn is worked out from that
    // snapshot; the drags below then only carry it out.
    const Json state = w.State();
    const core::Game game = core::GameFromJson(state.at("game"));
    server::bot::MoveFinder finder(server::bot::BotLevel::Hard, 7);
    const server::bot::BotTurn turn = finder.FindTurn(server::bot::PositionFromGame(game));
    if (turn.kind == server::bot::TurnKind::Lay) {
        for (const core::PlacedTile& tile : turn.laid) {
            // The rack maps tile ids to slots and is read again for each tile, so a slot that
            // shifted after the previous drop does no harm. If tile 12 sits in slot 3 and belongs
            // on square 40, the command is "drag Inv3 Board40".
            const Json rack = w.State().at("rack");
            const std::string id = std::to_string(tile.id);
            if (!rack.contains(id)) throw Failed(w.name() + ": tile " + id + " is not on the rack");
            w.Do("drag Inv" + std::to_string(rack.at(id).get<int>()) + " Board" + std::to_string(tile.place));
            std::this_thread::sleep_for(350ms);  // the drop and the buttons coming back
        }
        // Taken after the last tile and before Play, so the picture shows a laid but unplayed
        // move. On a pass the menu is photographed instead, once it has had time to open.
        if (shootMid) w.Shot(out, "mid");
        w.Do("tap BoardView/Actions/Play");
    } else {
        w.Do("tap BoardView/Actions/Pass");
        if (shootMid) {
            std::this_thread::sleep_for(600ms);
            w.Shot(out, "mid");
        }
        w.Do("tap BoardView/PassItem");
    }
    // Leaving the board before the turn is stored could lose it or show the other window an old
    // position, so the return value is read from the state after this point.
    w.WaitFor("the turn stored", [](const Json& s) { return s.value("stored", false); });
    const Json after = w.State();
    // A state without the tile list counts as not emptied; only a list that is present and empty
    // ends the match.
    return after.at("game").contains("playerTiles") && after.at("game").at("playerTiles").empty();
}

void Forfeit(Window& w) {
    w.Do("tap BoardView/Header/Menu");
    w.Do("tap GameMenu/Forfeit");
    w.Do("tapLabel yes_forfeit");
    w.Do("tapLabel ok", 15s);  // "forfeit_ok": its OK leaves the game view
    w.WaitForView("MainView");
}

// The same sentence serves as the progress line on success and as the error on failure, so it
// states what is expected to be true.
void Check(bool holds, const std::string& what) {
    if (!holds) throw Failed(what);
    std::printf("window smoke: %s\n", what.c_str());
}

int Play(Window& a, Window& b, const std::filesystem::path& out, int turns) {
    a.WaitForView("MainView");
    b.WaitForView("MainView");
    // A asks first and waits; B's request pairs them: B's lobby lists the match at once, A's
    // through the real-time channel.
    AskForRandomMatch(a);
    AskForRandomMatch(b);
    b.WaitFor("the match in B's lobby", [](const Json& s) { return s.value("myTurn", 0) + s.value("theirTurn", 0) == 1; });
    a.WaitFor("the match in A's lobby", [](const Json& s) { return s.value("myTurn", 0) + s.value("theirTurn", 0) == 1; });
    DismissAccountPrompt(a);
    DismissAccountPrompt(b);
    a.Shot(out, "start");
    b.Shot(out, "start");
    // One match is listed in each lobby, so if it is not A's turn it is B's. Who begins is not
    // fixed, and the roles are read from the window.
    Window* mover = a.State().value("myTurn", 0) == 1 ? &a : &b;
    Window* waiter = mover == &a ? &b : &a;
    for (int turn = 0; turn < turns; ++turn) {
        OpenFirstRow(*mover);
        // The middle turn is counted from 0: with 6 turns it is turn 3, the fourth one. Both
        // windows are photographed then, the waiting one in its lobby and the other on the board.
        const bool mid = turn == turns / 2;
        if (mid) waiter->Shot(out, "mid");
        // An emptied rack ends the match before the planned number of turns. Both players then
        // confirm the result and go home, and the forfeit below is skipped.
        if (PlayTurn(*mover, out, mid)) {
            std::printf("window smoke: %s emptied the rack at turn %d\n", mover->name().c_str(), turn);
            mover->Do("tapLabel ok");
            Home(*mover);
            OpenFirstRow(*waiter);
            waiter->Do("tapLabel ok");
            Home(*waiter);
            return 0;
        }
        Home(*mover);
        // Swapped after every turn, so when the loop ends mover is the player whose turn it is,
        // and that player forfeits. With 0 turns the first player forfeits at once.
        std::swap(mover, waiter);
    }
    OpenFirstRow(*mover);
    Forfeit(*mover);
    const Json lost = mover->State();
    // All four entries of the list must read -50, and the state is taken right after the return to
    // the lobby, without waiting for an update.
    Check(lost.at("points") == Json::array({"-50", "-50", "-50", "-50"}), mover->name() + " shows 50 points less at once");
    Check(lost.value("finished", 0) == 1, mover->name() + " lists the match as finished");
    // Nothing is tapped in the winner's window after the forfeit, so the change has to reach it by
    // itself.
    waiter->WaitFor("the forfeit in the winner's lobby", [](const Json& s) { return s.value("finished", 0) == 1; });
    Check(true, waiter->name() + " learns of the forfeit in real time");
    return 0;
}

int End(Window& a, Window& b, const std::filesystem::path& out) {
    for (Window* w : {&a, &b}) {
        w->WaitForView("MainView");
        w->WaitFor("the finished match", [](const Json& s) { return s.value("finished", 0) == 1; });
        DismissAccountPrompt(*w);
    }
    const Json sa = a.State(), sb = b.State();
    // The points are texts, not numbers, and "---" stands for no points yet.
    const std::string pa = sa.at("points").at(0), pb = sb.at("points").at(0);
    Check(pa != "---" && pb != "---", "both lobbies show rank points after the match");
    // Exactly one of the two texts may begin with a minus sign: "-50" against "50" passes, two
    // losses or two gains fail.
    Check(pa.front() == '-' ? pb.front() != '-' : pb.front() == '-', "the points moved from the loser to the winner");
    a.Shot(out, "end");
    b.Shot(out, "end");
    return 0;
}

// CPU seconds (user + system) the process has used, and its resident memory in MB.
double CpuSeconds(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) {
            stime = std::stod(field);
            break;
        }
    }
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double ResidentMegabytes(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Leaves the window alone for the given seconds and prints what it cost.
void MeasureIdle(Window& w, int pid, const std::string& where, int seconds) {
    std::this_thread::sleep_for(3s);  // slides, fades and replies settle
    const double redrawsBefore = w.Send("frames").value("redraws", 0.0);
    const double cpuBefore = CpuSeconds(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSeconds(pid) - cpuBefore;
    const Json frames = w.Send("frames");
    std::printf("idle %-8s cpu %5.2f %% of a core over %.0f s, %4.0f frames drawn, full redraw %.2f ms, resident %.0f MB\n",
                where.c_str(), 100.0 * cpu / wall, wall, frames.value("redraws", 0.0) - redrawsBefore,
                frames.value("redrawMs", 0.0), ResidentMegabytes(pid));
    std::fflush(stdout);
}

int Idle(Window& w, int pid, int seconds) {
    SignUp(w, "Idler");
    DismissAccountPrompt(w);
    MeasureIdle(w, pid, "lobby", seconds);
    AskForRandomMatch(w);  // a computer player takes the seeker
    OpenFirstRow(w);
    w.WaitFor("the player's turn", [](const Json& s) { return s.value("unlocked", false); }, 30s);
    MeasureIdle(w, pid, "game", seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "idle") {
        try {
            Window w("a", argv[2]);
            return Idle(w, std::stoi(argv[3]), std::stoi(argv[4]));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "idle benchmark failed: %s\n", e.what());
            return 1;
        }
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s signup|play|end A.sock B.sock [OUT [TURNS]]\n", argv[0]);
        return 2;
    }
    const std::string phase = argv[1];
    try {
        Window a("a", argv[2]);
        Window b("b", argv[3]);
        const std::filesystem::path out = argc > 4 ? argv[4] : ".";
        if (phase == "signup") {
            SignUp(a, "Ann");
            SignUp(b, "Bob");
            return 0;
        }
        std::filesystem::create_directories(out);
        if (phase == "play") return Play(a, b, out, argc > 5 ? std::stoi(argv[5]) : 6);
        if (phase == "end") return End(a, b, out);
        std::fprintf(stderr, "unknown phase %s\n", phase.c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window smoke failed: %s\n", e.what());
        return 1;
    }
}
