#pragma once
// What the client benchmarks share: the Ludo scene on a fake link and a manual 60 Hz clock,
// stepped as the program's loop steps it (optionally with a real window polled and drawn in
// the loop's places), the few server conversations the benchmarks put it through, and the
// allocation count per frame. A fake link keeps the server and the network out of the figures.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ludo_values.h"
#include "core/settings.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/window.h"
#include "platform/test/fake_services.h"
#include "platform/test/fake_transport.h"
#include "scene/ludo_manager.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/lobby_rows.h"

namespace vd::bench {

inline constexpr double kFrame = 1.0 / 60;
inline constexpr const char* kEmail = "9876543210@vandoro.test";

// A started Ludo scene whose link is up, signed in as kEmail.
class Client {
public:
    Client() {
        LudoValues::instance().email = kEmail;
        ludo_ = std::make_unique<LudoManager>(engine_, settings_, std::make_unique<test::FakeTransport>(wire_));
        ludo_->Start();
        wire_->Up();
        Frame();
    }
    ~Client() {
        ludo_.reset();
        LudoValues::Reset();
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Draws every frame into `window` from now on (null: none, as the headless program runs).
    void Show(sdl::Window* window) { window_ = window; }

    // One frame in the loop's order: time, network, input, update, sequences, drawing, end.
    void Frame() {
        clock_.Advance(kFrame);
        timer_.BeginFrame();
        ludo_->PollNetwork();
        if (window_) window_->PollEvents(ludo_->root(), ludo_->events());
        ludo_->Update();
        ludo_->sequencer().Tick();
        if (window_) window_->Draw(ludo_->root());
        ludo_->sequencer().EndOfFrame();
        GameObject::FlushDestroyed();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // An event from the server, queued as the link's thread queues it, handed out next frame.
    void Queue(std::string name, std::string data) { wire_->Event(std::move(name), std::move(data)); }
    // The same, and the frame that hands it out.
    void Event(std::string name, std::string data) {
        Queue(std::move(name), std::move(data));
        Frame();
    }
    void ForgetSent() { wire_->Clear(); }

    LudoManager& ludo() { return *ludo_; }
    LudoScene& objects() { return ludo_->objects(); }
    test::FakeServices& fake() { return fake_; }

private:
    ManualClock clock_;
    FrameTimer timer_{clock_};
    MemoryPreferences prefs_;
    test::FakeServices fake_;
    NullAudioDevice audio_;  // plays nothing and keeps no record, so a sound costs no memory
    SceneManager scenes_;
    EngineContext engine_{timer_.time(), prefs_, fake_.services, audio_, scenes_};
    std::shared_ptr<test::FakeWire> wire_ = std::make_shared<test::FakeWire>();
    Settings settings_;
    std::unique_ptr<LudoManager> ludo_;
    sdl::Window* window_ = nullptr;
};

// A four-seat table of bots around the local player at seat 2, its turn begun, a second on.
inline void SeatTable(Client& c) {
    // What the sign-in and the lobby's search leave behind: the menus out of the way, so the
    // table is what the window shows.
    c.objects().loginScreen->SetActive(false);
    c.objects().MenuScreenObj->SetActive(false);
    c.Event("YOU", std::string(R"({"email":")") + kEmail + R"(","seat":2,"player_count":4})");
    for (int seat = 0; seat < 4; ++seat)
        c.Event("PlayerJoin", R"({"seat":)" + std::to_string(seat) + R"(,"name":"P)" + std::to_string(seat) +
                                  R"(","bot":1,"botAvatarValue":)" + std::to_string(seat) + "}");
    c.Event("StartPlay", R"({"currPlay":2})");
    c.Frames(60);
}

// Four walks from the start to the finish (56 cells, about 7.5 s).
inline void StartWalks(Client& c) {
    for (int seat = 0; seat < 4; ++seat)
        c.Event("MoveDice", R"({"currPlay":)" + std::to_string(seat) + R"(,"diceSelectValue":)" +
                                std::to_string(seat) + R"(,"preValue":0,"diceSeat":56,"score":56,"lScore":0})");
}

// Seat 1's roll: the die turning for half a second, a skip notice, and the circles turning
// around the tokens it can move.
inline void StartRoll(Client& c) {
    c.fake().random.rangeCalls.clear();  // the recording random source keeps every draw
    c.Event("CLICKOUT", R"({"currPlay":1,"diceRValue":5,"value1":3,"value2":9,"value3":0,"value4":56,)"
                        R"("cEnableChe":"yes","skip":2})");
}

// The match clock's text, as the server sends it once a second.
inline void TickClock(Client& c, int secondsLeft) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", secondsLeft / 60 % 100, secondsLeft % 60);
    c.Queue("tTimer", std::string(R"({"tTimer":")") + text + R"("})");
}

// A match that keeps moving for as long as it is stepped: four seats, four walks, a roll with
// its skip notice and turning circles every 28 frames, the clock every second.
class BusyMatch {
public:
    explicit BusyMatch(Client& c) : c_(c) {
        SeatTable(c_);
        StartWalks(c_);
        StartRoll(c_);
    }
    // One frame, with what the server sends in it: new walks every 420 frames (the walks take 448).
    void Step() {
        ++frame_;
        if (frame_ % 28 == 0) StartRoll(c_);
        if (frame_ % 60 == 0) TickClock(c_, 600 - frame_ / 60 % 600);
        if (frame_ % 420 == 0) StartWalks(c_);
        c_.Frame();
    }

private:
    Client& c_;
    int frame_ = 0;
};

// The server's answer to one request for the lobby: 15 tournament rows and the closing message.
inline std::vector<std::string> LobbyAnswer() {
    std::vector<std::string> answer;
    for (int slot = 0; slot < kLobbySlots; ++slot)
        answer.push_back(test::LobbyRow(slot).Json("entry", std::to_string(10 * slot)));
    answer.push_back(test::LobbyClosing(kLobbySlots));
    return answer;
}
inline void Deliver(Client& c, const std::vector<std::string>& answer) {
    for (const std::string& message : answer) c.Queue("GetDocuments", message);
}

// The signed-in player's tournament lobby, open, its list shown and refreshed a few times.
inline void OpenLobby(Client& c, const std::vector<std::string>& answer) {
    LudoValues::instance().points = 50;
    c.ludo().operations().Run("OnlinePlayer");
    for (int i = 0; i < 3; ++i) {
        Deliver(c, answer);
        c.Frame();
    }
    c.Frames(30);  // the refresh wait runs out
}

// Counts heap allocations on this thread while switched on, from construction.
class Counting {
public:
    Counting() { test::tAllocations = 0; }
    ~Counting() { test::tCountAllocations = false; }
    void Set(bool on) { test::tCountAllocations = on; }
    long count() const { return test::tAllocations; }
};

inline void ReportAllocations(benchmark::State& state, long allocations) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Starts SDL's video for a window bench: the display in DISPLAY, or SDL's dummy one without it;
// audio on the dummy device; the log quiet, since the fake link never answers the heartbeat.
inline bool StartWindowBench() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return false;
    }
    log::SetLevel(log::Level::Error);
    return true;
}

}  // namespace vd::bench
