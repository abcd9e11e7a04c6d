#include "tests/support/window_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/desktop/spawn.h"
#include "platform/sdl/sdl_image_codec.h"

namespace vd::sdl::gui {
namespace {

// A virtual display of our own, for as long as the tests run.
class VirtualDisplay : public ::testing::Environment {
public:
    static inline bool available = false;

    void SetUp() override {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            available = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            return;
        }
        int fds[2];
        if (FindProgram("Xvfb").empty() || pipe2(fds, O_CLOEXEC) != 0) return;
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        SpawnOptions options;
        options.stdoutFd = fds[1];
        options.stderrFd = quiet;
        // -displayfd: Xvfb picks a free display number and tells it once it is ready.
        // -terminate: it also ends when its last client goes, should this program die first.
        auto pid = Spawn({"Xvfb", "-displayfd", "1", "-terminate", "-screen", "0", "1080x1920x24", "-nolisten", "tcp"},
                         options);
        close(fds[1]);
        if (quiet >= 0) close(quiet);
        if (!pid) {
            close(fds[0]);
            return;
        }
        xvfb_ = *pid;
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        // Our one lasting client, so the display outlives each test's window (see -terminate).
        // It stays up until the program ends: the system's graphics and message-bus libraries
        // keep a few allocations for good, and only while they are loaded can the leak check
        // below tell theirs from ours.
        available = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }

    void TearDown() override {
        if (xvfb_ <= 0) return;
        kill(xvfb_, SIGTERM);
        int status;
        waitpid(xvfb_, &status, 0);
    }

private:
    pid_t xvfb_ = -1;
};

const auto* const gDisplay = ::testing::AddGlobalTestEnvironment(new VirtualDisplay);

}  // namespace

bool DisplayAvailable() { return VirtualDisplay::available; }

Rgba At(const Picture& p, Vec2 scene) {
    const Vec2 c = CanvasFromScene(scene);
    const auto* px = &p.rgba[(std::size_t(c.y) * std::size_t(p.width) + std::size_t(c.x)) * 4];
    return {px[0], px[1], px[2], px[3]};
}

void MouseTo(Vec2 at, bool held) {
    const Vec2 c = CanvasFromScene(at);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(c.x);
    e.motion.y = static_cast<int>(c.y);
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    Push(e);
}

void MouseButton(Vec2 at, bool down) {
    const Vec2 c = CanvasFromScene(at);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(c.x);
    e.button.y = static_cast<int>(c.y);
    Push(e);
}

void Wheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.preciseY = static_cast<float>(notches);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(e);
}

bool IsColour(Rgba px, Color c) {
    return std::abs(px.r - c.r * 255) < 14 && std::abs(px.g - c.g * 255) < 14 && std::abs(px.b - c.b * 255) < 14;
}

int InkIn(const Picture& shot, const GameObject& o, Color ground) {
    const Vec2 c = o.position(), half = o.size() * 0.5f;
    int ink = 0;
    for (float y = c.y - half.y + 1; y < c.y + half.y - 1; ++y)
        for (float x = c.x - half.x + 1; x < c.x + half.x - 1; ++x) {
            const Rgba px = At(shot, {x, y});
            ink += std::abs(px.r - ground.r * 255) + std::abs(px.g - ground.g * 255) + std::abs(px.b - ground.b * 255) > 90;
        }
    return ink;
}

void Click(int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}

std::shared_ptr<Picture> Capture(Window& window, const GameObject& root) {
    window.Draw(root);
    const auto file = std::filesystem::temp_directory_path() /
                      ("vd-window-" + std::to_string(getpid()) + ".png");
    if (!window.Screenshot(root, file.string())) return nullptr;
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    return SdlImageCodec().Decode(png, 1 << 22);
}

}  // namespace vd::sdl::gui
