#include "app/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "app/command_line.h"
#include "app/data_dir/data_dir.h"
#include "app/desktop_platform.h"
#include "app/frame_loop.h"
#include "app/scene_dump.h"
#include "app/settings_file.h"
#include "core/settings.h"
#include "fair/record.h"
#include "record/recent_matches.h"
#include "engine/automation.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "platform/desktop/frame_queue.h"
#include "platform/desktop/line_reader.h"
#include "platform/desktop/sqlite_preferences.h"
#include "platform/sdl/input.h"
#include "platform/sdl/late_audio.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/window.h"
#include "scene/ludo_autoplay.h"
#include "scene/ludo_scene_factory.h"
#include "scene/roulette_scene.h"
#include "scene/sms_notice.h"
#include "server/server.h"

namespace vd {
namespace {

constexpr double kFramePeriod = 1.0 / 60;
constexpr std::string_view kFirstScene = "LudoScene";

volatile std::sig_atomic_t gQuitSignal = 0;

extern "C" void OnQuitSignal(int) { gQuitSignal = 1; }

// SIGINT and SIGTERM end the loop as a quit does; a second one ends the program at once.
void InstallSignalHandlers() {
    struct sigaction quit {};
    quit.sa_handler = OnQuitSignal;
    quit.sa_flags = SA_RESETHAND;
    sigemptyset(&quit.sa_mask);
    sigaction(SIGINT, &quit, nullptr);
    sigaction(SIGTERM, &quit, nullptr);
    // A dump written to a pipe whose reader has gone must fail as a write, not kill the program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

// A program started with standard input, output or error closed would hand those numbers to
// the next files it opens, and the script reader or the log would then use a database as a
// terminal. They are opened on /dev/null instead.
void KeepStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF && ::open("/dev/null", O_RDWR) != fd) return;
}

void Complain(std::string_view message) { std::cerr << "vandoro: " << message << '\n'; }

// Without one of these SDL falls back to a console or off-screen driver: a window nobody sees.
bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

log::Level LogLevelNamed(std::string_view name) {
    constexpr std::pair<std::string_view, log::Level> kLevels[] = {{"debug", log::Level::Debug},
                                                                   {"info", log::Level::Info},
                                                                   {"warn", log::Level::Warn},
                                                                   {"error", log::Level::Error},
                                                                   {"off", log::Level::Off}};
    for (const auto& [levelName, level] : kLevels)
        if (levelName == name) return level;
    return log::Level::Info;
}

// The folder holding "assets": beside the program, one or two folders up (a build folder inside
// the source tree), or the current folder.
std::filesystem::path AssetsDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        for (int up = 0; up < 3 && !dir.empty(); ++up, dir = dir.parent_path())
            if (fs::is_directory(dir / "assets", ec)) return dir;
    }
    return fs::current_path(ec);
}

// Sleeps until the next frame is due. A loop that fell behind starts counting afresh rather
// than running a burst of frames to catch up.
class FramePacer {
public:
    // A replay faster than the match also runs its frames faster, so that every frame still
    // spans 1/60 s of the game and the animations go as they went.
    explicit FramePacer(double speed) : period_(kFramePeriod / speed) {}
    void Wait() {
        using namespace std::chrono;
        next_ += duration_cast<steady_clock::duration>(duration<double>(period_));
        const auto now = steady_clock::now();
        if (next_ < now) next_ = now;
        else std::this_thread::sleep_until(next_);
    }

private:
    double period_;
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

class WindowDisplay final : public Display {
public:
    explicit WindowDisplay(sdl::Window& window) : window_(window) {}
    Input PollEvents(Scene& scene) override {
        const sdl::WindowInput in = window_.PollEvents(scene.root(), scene.events());
        return {in.quit, in.focusChanged, in.focused, in.back};
    }
    void Draw(Scene& scene) override { window_.Draw(scene.root()); }

private:
    sdl::Window& window_;
};

class Program {
public:
    Program(const CommandLine& line, const Settings& settings, const std::string& dataDir)
        : line_(line), settings_(settings), dataDir_(dataDir) {}

    int Run();

private:
    bool OpenScript();
    bool OpenDevices();
    void OpenAudio();
    void StartScenes();
    int Loop();
    int Finish(int status);
    bool Dump(const std::string& path, std::string& error) {
        Scene* scene = scenes_.current();
        if (!scene) {
            error = "no scene";
            return false;
        }
        return WriteSceneDump(scene->name(), scene->root(), path, error);
    }

    const CommandLine& line_;
    bool StartEmbeddedServer();
    bool ReadReplay();
    double ReplaySpeed() const { return line_.replay.empty() ? 1.0 : line_.replaySpeed; }

    Settings settings_;  // a copy: the embedded server's address is filled in at start
    const std::string dataDir_;

    SteadyClock clock_{ReplaySpeed()};  // a replay's game runs at its speed
    std::optional<fair::Record> replay_;  // --replay: the record played instead of a server
    FrameTimer timer_{clock_};
    std::unique_ptr<SqlitePreferences> prefs_;
    std::unique_ptr<DesktopPlatform> platform_;
    std::unique_ptr<sdl::Window> window_;
    std::unique_ptr<WindowDisplay> display_;
    std::unique_ptr<AudioDevice> audio_;
    LateAudioDevice* lateAudio_ = nullptr;  // audio_ in a window, until the output is open
    // SDL's audio system when it found no output: shutting it down waits for its device watcher,
    // which is time better spent at exit than between the first frames.
    std::unique_ptr<SdlAudioDevice> silentAudioSystem_;
    std::unique_ptr<EngineContext> engine_;
    // Messages the local server's SMS stand-in took in, handed from its thread to the frame
    // loop; it outlives the server that posts to it.
    FrameQueue phoneMessages_;
    std::unique_ptr<server::Server> embedded_;  // the local server when none is configured
    SceneManager scenes_;  // after everything a scene borrows: the scene goes first
    std::unique_ptr<Automation> automation_;
    std::unique_ptr<ScriptInput> stdinReader_;  // after automation_: stops before its lines go

};

// With no server configured, the game plays against the local server's code in this process,
// on a free loopback port, so a new player sees a working game at once.
bool Program::StartEmbeddedServer() {
    server::ServerOptions options;
    options.host = "127.0.0.1";
    options.port = 0;
    options.dataDir = dataDir_;  // the player's accounts live beside the client's own data
    embedded_ = std::make_unique<server::Server>(options);
    // The phone's notice shows each text message the stand-in sends, so a player can read the
    // code without a terminal.
    embedded_->SetOutboxListener([this](const server::OutboxMessage& sms) {
        phoneMessages_.Post([this, text = sms.message] {
            if (Scene* scene = scenes_.current()) ShowSmsNotice(*scene, text);
        });
    });
    std::string error;
    if (!embedded_->Start(&error)) {
        Complain("cannot start the local game server: " + error);
        return false;
    }
    const auto sameAddress = [](const net::LinkSettings& a, const net::LinkSettings& b) {
        return a.url == b.url && a.port == b.port && a.secure == b.secure;
    };
    // A roulette link of its own stays; one that merely follows [server] follows it here too.
    const bool rouletteFollows = sameAddress(settings_.roulette_server, settings_.server);
    for (net::LinkSettings* link : {&settings_.server, &settings_.roulette_server}) {
        if (link == &settings_.roulette_server && !rouletteFollows) continue;
        link->url = embedded_->host();
        link->port = embedded_->port();
        link->secure = false;
        link->caFile.clear();
    }
    // The code of a new number goes to the local server's SMS stand-in unless a gateway is set.
    if (settings_.addresses.sms_send_url.empty())
        settings_.addresses.sms_send_url = "http://" + embedded_->host() + ":" + std::to_string(embedded_->port()) + "/send/";
    // Money is added on the local server's payment page, where these balances are kept.
    const std::string local = embedded_->host() + ":" + std::to_string(embedded_->port());
    if (settings_.addresses.domain_url.empty()) settings_.addresses.domain_url = local;
    // The legal pages left at their built-in addresses are the local server's own.
    const Addresses builtIn;
    for (const auto& [page, path] : {std::pair{&Addresses::terms_url, "/terms"}, std::pair{&Addresses::privacy_url, "/privacy"},
                                     std::pair{&Addresses::refund_url, "/refund"}})
        if (settings_.addresses.*page == builtIn.*page) settings_.addresses.*page = "http://" + local + path;
    log::Info("vandoro: playing on the local game server at 127.0.0.1:" + std::to_string(embedded_->port()));
    return true;
}

bool Program::OpenScript() {
    if (line_.script.empty()) return true;
    automation_ = std::make_unique<Automation>(
        [this](const std::string& path, std::string& error) { return Dump(path, error); });
    if (line_.script == "-") {
        stdinReader_ = std::make_unique<LineReader>(STDIN_FILENO, automation_->lines());
        return true;
    }
    if (LoadScriptFile(line_.script, automation_->lines())) return true;
    Complain(line_.script + ": cannot read the script");
    return false;
}

bool Program::ReadReplay() {
    std::string why;
    replay_ = fair::ReadRecordFile(line_.replay, why);
    if (!replay_) {
        Complain("--replay: " + why);
        return false;
    }
    log::Info("vandoro: replaying " + line_.replay + " (" + std::to_string(replay_->events.size()) + " events)");
    return true;
}

int Program::Run() {
    namespace fs = std::filesystem;
    log::SetFile((fs::path(dataDir_) / "vandoro.log").string());
    settings_.matchRecords = (fs::path(dataDir_) / "matches").string();
    if (!line_.replay.empty()) {
        if (!ReadReplay()) return kExitUsage;
    } else if (!settings_.serverConfigured && !StartEmbeddedServer()) {
        return kExitUsage;
    }
    log::Info("vandoro: data in " + dataDir_ + ", game server " + net::ConnectionAddress(settings_.server));
    if (line_.headless && !line_.screenshot.empty())
        log::Warn("vandoro: --screenshot needs a window; none will be written");
    if (!OpenScript()) return kExitUsage;
    if (!OpenDevices()) return kExitUsage;
    StartScenes();
    return Loop();
}

// The preferences, the desktop's services, the window and the sound (or none of either when
// headless), and the engine's context over them.
bool Program::OpenDevices() {
    namespace fs = std::filesystem;
    prefs_ = std::make_unique<SqlitePreferences>((fs::path(dataDir_) / kPreferencesFile).string());
    platform_ = std::make_unique<DesktopPlatform>(dataDir_);
    if (line_.headless) {
        audio_ = std::make_unique<NullAudioDevice>();
    } else {
        sdl::WindowOptions options;
        if (settings_.window.renderer == WindowSettings::Renderer::Gpu) options.renderer = sdl::RendererKind::Gpu;
        if (settings_.window.renderer == WindowSettings::Renderer::Software) options.renderer = sdl::RendererKind::Software;
        window_ = std::make_unique<sdl::Window>(options);
        if (!window_->ok()) {
            Complain("cannot open a window (" + window_->error() + "); use --headless");
            return false;
        }
        log::Debug("vandoro: the window draws through SDL's " + window_->rendererName() + " renderer");
        display_ = std::make_unique<WindowDisplay>(*window_);
        platform_->ShareThroughPanel();
        window_->SetOverlay(&platform_->sharePanel().root(), &platform_->sharePanel().events(),
                            [this] { platform_->sharePanel().Cancel(); });
        auto late = std::make_unique<LateAudioDevice>();
        lateAudio_ = late.get();
        audio_ = std::move(late);
    }
    engine_ = std::make_unique<EngineContext>(
        EngineContext{timer_.time(), *prefs_, platform_->services(), *audio_, scenes_});
    platform_->SetSceneRoot([this]() -> GameObject* {
        Scene* scene = scenes_.current();
        return scene ? &scene->root() : nullptr;
    });
    // The screen as the player sees it: the window's frame, or a painting of it without one.
    platform_->screenCapture().SetSource([this]() -> std::shared_ptr<Picture> {
        Scene* scene = scenes_.current();
        if (!scene) return nullptr;
        if (window_) return window_->Capture(scene->root());
        return PaintInSoftware(scene->root(), sdl::kCanvasWidth, sdl::kCanvasHeight);
    });
    return true;
}

// The sound output, opened once the first frame is on screen (see late_audio.h).
void Program::OpenAudio() {
    auto output = std::make_unique<SdlAudioDevice>(AssetsDir());
    if (output->ok()) {
        lateAudio_->Attach(std::move(output));
        return;
    }
    log::Warn("vandoro: no audio output; playing silently");
    silentAudioSystem_ = std::move(output);
    lateAudio_->Attach(std::make_unique<NullAudioDevice>());
}

// Both scenes known, the first one loaded, self-play started when asked.
void Program::StartScenes() {
    if (replay_) {
        scenes_.Register(std::string(kFirstScene), [this](EngineContext& engine) {
            return MakeReplayScene(engine, settings_, *replay_);
        });
    } else {
        scenes_.Register(std::string(kFirstScene), [this](EngineContext& engine) { return MakeLudoScene(engine, settings_); });
        // A record chosen in the game's Recent matches; an unreadable one leaves the game as it was.
        scenes_.Register(kReplaySceneName, [this](EngineContext& engine) {
            std::string why;
            if (auto record = fair::ReadRecordFile(TakeReplayRequest(), why))
                return MakeReplayScene(engine, settings_, *record, true);
            log::Warn("vandoro: cannot replay: " + why);
            return MakeLudoScene(engine, settings_);
        });
    }
    scenes_.Register(RouletteScene::kName, [this](EngineContext& engine) { return MakeRouletteScene(engine, settings_); });
    InstallSignalHandlers();
    scenes_.LoadNow(kFirstScene, *engine_);
    if (line_.autoplay) {
        AutoplayOptions autoplay;
        autoplay.phone = line_.phone.empty() ? AutoplayPhone(platform_->services().device.UniqueIdentifier()) : line_.phone;
        autoplay.quickPlay = line_.script.empty();  // a script chooses the table itself
        StartAutoplay(*scenes_.current(), std::move(autoplay));
    }
}

// Frames until the window closes, the script ends, a signal comes or the time is up.
int Program::Loop() {
    const double quitAt = line_.quitAfter ? clock_.Realtime() + *line_.quitAfter
                                          : std::numeric_limits<double>::infinity();
    FrameParts parts{timer_, [this] {
                         platform_->Poll();
                         phoneMessages_.RunPending();
                     }, scenes_, *engine_, kFirstScene, display_.get(),
                     automation_.get()};
    FramePacer pacer(ReplaySpeed());
    for (;;) {
        switch (RunFrame(parts)) {
            case FrameEnd::Continue: break;
            case FrameEnd::WindowClosed:
            case FrameEnd::LeftByBackButton:
            case FrameEnd::ScriptQuit: return Finish(kExitOk);
            case FrameEnd::ScriptWaitFailed: return Finish(kExitWaitFailed);
            case FrameEnd::ScriptError: return Finish(kExitUsage);
        }
        if (gQuitSignal) {
            log::Info("vandoro: quit on a signal");
            return Finish(kExitOk);
        }
        if (clock_.Realtime() >= quitAt) return Finish(kExitOk);
        if (lateAudio_ && !lateAudio_->attached()) OpenAudio();
        pacer.Wait();
    }
}

int Program::Finish(int status) {
    Scene& scene = *scenes_.current();
    // The quit handlers emit their goodbyes and close the link; closing sends what was emitted
    // first, within the link's own short grace.
    scene.OnApplicationQuit();
    scene.PollNetwork();
    GameObject::FlushDestroyed();

    if (!line_.dumpScene.empty()) {
        std::string error;
        if (!Dump(line_.dumpScene, error)) {
            Complain("--dump-scene " + line_.dumpScene + ": " + error);
            if (status == kExitOk) status = kExitUsage;
        }
    }
    if (!line_.screenshot.empty() && window_ && !window_->Screenshot(scene.root(), line_.screenshot)) {
        Complain("--screenshot " + line_.screenshot + ": cannot write the picture");
        if (status == kExitOk) status = kExitUsage;
    }
    prefs_->Save();
    log::Info("vandoro: exit status " + std::to_string(status));
    return status;
}

}  // namespace

int RunVandoro(int argc, char** argv) {
    KeepStandardDescriptors();
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!parsed.line) return parsed.exitStatus;
    const CommandLine& line = *parsed.line;
    log::SetLevel(LogLevelNamed(line.logLevel));
    if (!line.headless && !DisplayNamed()) {
        Complain("no display found (DISPLAY is not set); run with --headless to play without a window");
        return kExitUsage;
    }

    Settings settings;
    if (auto error = LoadSettings(line.configFile, line.serverUrl, settings)) {
        Complain(*error);
        return kExitUsage;
    }
    const std::string dataDir = line.dataDir.empty() ? DefaultDataDir() : line.dataDir;
    if (auto error = PrepareDataDir(dataDir)) {
        Complain(*error);
        return kExitUsage;
    }
    Program program(line, settings, dataDir);
    const int status = program.Run();
    log::SetFile({});
    return status;
}

}  // namespace vd
