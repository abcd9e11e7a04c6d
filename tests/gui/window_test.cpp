// The real window on a virtual display: that it opens and draws at once, what a frame shows,
// where taps and typing go, and that an idle frame allocates nothing. Starts its own Xvfb when there is no display; without one
// the tests skip.

#include "platform/sdl/window.h"

#include "tests/gui/shown_on_screen.h"
#include "tests/support/window_fixture.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#include "engine/event_system.h"
#include "engine/game_object.h"
#include "platform/desktop/spawn.h"
#include "platform/sdl/input.h"
#include "platform/sdl/sdl_image_codec.h"

// Counts heap allocations while `gCounting` is set. AddressSanitizer brings its own allocator,
// which must not be replaced, so there the count is left to the normal build.
static std::atomic<bool> gCounting{false};
static std::atomic<long> gAllocations{0};
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountsAllocations = false;
#else
constexpr bool kCountsAllocations = true;
void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

// What the leak check leaves to the system libraries named (not to our code, nor SDL's).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libLLVM\nleak:libGLX_mesa.so\n";
}

namespace vd::sdl {
namespace {

using namespace gui;

// A small scene: flat images, a turned bar, a child, a hidden panel, a quarter wedge, a
// picture, a title, a button, a digits field and a switch.
struct TinyScene {
    GameObject canvas{"Canvas"};
    EventSystem events;
    int plays = 0;
    std::shared_ptr<Picture> avatar = std::make_shared<Picture>();

    GameObject& Add(GameObject& parent, const char* name, Vec2 at, Vec2 size, Color color) {
        GameObject& o = parent.CreateChild(name);
        o.SetLocalPosition(at);
        o.SetSize(size);
        o.Add<Image>().color = color;
        return o;
    }

    TinyScene() {
        canvas.SetSize({540, 960});
        GameObject& red = Add(canvas, "red", {-150, 250}, {100, 100}, {1, 0, 0, 1});
        Add(red, "blue", {0, -100}, {40, 40}, {0, 0, 1, 1});
        Add(canvas, "bar", {150, 250}, {200, 20}, {0, 1, 0, 1}).SetLocalRotation(90);
        Add(canvas, "hidden", {0, 0}, {540, 960}, {1, 1, 1, 1}).SetActive(false);
        Add(canvas, "wedge", {150, -100}, {100, 100}, {1, 1, 0, 1}).Get<Image>()->fillAmount = 0.25f;
        avatar->width = 2;
        avatar->height = 1;
        avatar->rgba = {255, 0, 255, 255, 0, 255, 255, 255};
        auto sprite = std::make_shared<Sprite>();
        sprite->picture = avatar;
        Add(canvas, "avatar", {-150, -100}, {100, 50}, {1, 1, 1, 1}).Get<Image>()->sprite = sprite;
        GameObject& title = canvas.CreateChild("title");
        title.SetLocalPosition({0, -350});
        title.SetSize({400, 80});
        title.Add<Text>() = Text{"Vandoro", {1, 1, 1, 1}, 48};
        GameObject& play = Add(canvas, "play", {0, 400}, {200, 60}, {0.5f, 0.5f, 0.5f, 1});
        play.Add<Button>().AddListener([this] { ++plays; });
        GameObject& phone = Add(canvas, "phoneNumber", {0, 0}, {300, 50}, {1, 1, 1, 1});
        auto& field = phone.Add<InputField>();
        field.digitsOnly = true;
        field.characterLimit = 10;
        GameObject& sound = Add(canvas, "sound", {-200, 400}, {80, 44}, {0.4f, 0.4f, 0.5f, 1});
        Add(sound, "Checkmark", {0, 0}, {56, 28}, {0, 0.6f, 0.3f, 1}).SetActive(false);
        sound.Add<Toggle>();
    }

    InputField& phone() { return *canvas.Find("phoneNumber")->Get<InputField>(); }
    Toggle& sound() { return *canvas.Find("sound")->Get<Toggle>(); }
};

TEST_F(WindowTest, ScreenshotShowsTheSceneWhereTheLayoutPutsIt) {
    TinyScene scene;
    window->Draw(scene.canvas);
    const auto file = std::filesystem::temp_directory_path() / ("vd-window-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(window->Screenshot(scene.canvas, file.string()));
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    const auto shot = SdlImageCodec().Decode(png, 1 << 22);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 540);
    ASSERT_EQ(shot->height, 960);

    EXPECT_COLOR(At(*shot, {-150, 250}), 255, 0, 0);   // the red square's centre
    EXPECT_COLOR(At(*shot, {-195, 295}), 255, 0, 0);   // near its upper-left corner
    EXPECT_COLOR(At(*shot, {-150, 150}), 0, 0, 255);   // its child, placed from the parent
    EXPECT_COLOR(At(*shot, {-150, 320}), 0, 0, 0);     // above it, the background
    EXPECT_COLOR(At(*shot, {150, 330}), 0, 255, 0);    // the bar, turned upright
    EXPECT_COLOR(At(*shot, {230, 250}), 0, 0, 0);      // ...so it no longer reaches sideways
    EXPECT_COLOR(At(*shot, {125, -125}), 255, 255, 0); // the wedge's lower-left quarter
    EXPECT_COLOR(At(*shot, {175, -75}), 0, 0, 0);      // ...and nothing of the rest
    EXPECT_COLOR(At(*shot, {175, -125}), 0, 0, 0);
    EXPECT_COLOR(At(*shot, {-190, -100}), 255, 0, 255);  // the picture's left pixel
    EXPECT_COLOR(At(*shot, {-110, -100}), 0, 255, 255);  // and its right one
    EXPECT_COLOR(At(*shot, {0, 0}), 255, 255, 255);      // the field, the hidden panel not drawn

    int lit = 0;  // the title's letters
    for (int y = -380; y < -320; ++y)
        for (int x = -200; x < 200; ++x) lit += At(*shot, {float(x), float(y)}).r > 128;
    EXPECT_GT(lit, 300);
    EXPECT_LT(lit, 400 * 60 / 2);
}

// What a player starting the game sees: a window that opens and shows its first picture
// within two seconds.
TEST(WindowOpening, TheWindowOpensAndDrawsWithinTwoSeconds) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display and no Xvfb";
    TinyScene scene;
    const Uint64 start = SDL_GetTicks64();
    WindowOptions options;
    options.title = "opening window test";
    Window window(options);
    ASSERT_TRUE(window.ok()) << window.error();
    bool shown = false;
    while (!shown && SDL_GetTicks64() - start < 2000) {
        window.PollEvents(scene.canvas, scene.events);
        window.Draw(scene.canvas);
        const auto shot = ShownOnScreen(window);
        // The window opens at the canvas's own size: the red square's centre at (120, 230).
        shown = shot && shot->width == 540 && shot->height == 960 &&
                shot->rgba[(230u * 540 + 120) * 4] > 240 && shot->rgba[(230u * 540 + 120) * 4 + 1] < 15;
        if (!shown) SDL_Delay(5);
    }
    EXPECT_TRUE(shown) << "nothing on screen after " << SDL_GetTicks64() - start << " ms";
}

TEST_F(WindowTest, TapsPressControlsAndTypingFillsTheFocusedField) {
    TinyScene scene;
    window->Draw(scene.canvas);
    Click(270, 80);  // the play button: scene (0, 400)
    Click(10, 10);   // empty canvas
    window->PollEvents(scene.canvas, scene.events);
    EXPECT_EQ(scene.plays, 1);

    Click(270, 480);  // the phone field
    window->PollEvents(scene.canvas, scene.events);
    ASSERT_TRUE(scene.phone().focused);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "98a76543210");
    Push(text);
    SDL_Event backspace{};
    backspace.type = SDL_KEYDOWN;
    backspace.key.keysym.sym = SDLK_BACKSPACE;
    Push(backspace);
    window->PollEvents(scene.canvas, scene.events);
    EXPECT_EQ(scene.phone().text, "987654321");

    Click(270, 80);  // a tap elsewhere takes the focus away
    window->PollEvents(scene.canvas, scene.events);
    EXPECT_FALSE(scene.phone().focused);
    EXPECT_EQ(scene.plays, 2);
}

TEST_F(WindowTest, WindowEventsAreReported) {
    TinyScene scene;
    // Let the display's own events (mapping, the first focus) arrive and pass.
    window->Draw(scene.canvas);
    for (int i = 0; i < 30; ++i) {
        window->PollEvents(scene.canvas, scene.events);
        SDL_Delay(10);
    }
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(lost);
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    Push(escape);
    WindowInput input = window->PollEvents(scene.canvas, scene.events);
    EXPECT_TRUE(input.focusChanged);
    EXPECT_FALSE(input.focused);
    EXPECT_TRUE(input.back);
    EXPECT_FALSE(input.quit);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_TRUE(window->PollEvents(scene.canvas, scene.events).quit);
}

TEST_F(WindowTest, IdleFrameAllocatesNothing) {
    if (!kCountsAllocations) GTEST_SKIP() << "allocations are counted in the build without sanitizers";
    TinyScene scene;
    // Textures made, caches warm, and the window settled (mapped, exposed, sized).
    Image& red = *scene.canvas.Find("red")->Get<Image>();
    for (int i = 0; i < 30; ++i) {
        window->PollEvents(scene.canvas, scene.events);
        if (i % 2) red.color.g = red.color.g > 0 ? 0.0f : 0.5f;
        if (i % 10 == 0) scene.sound().Set(!scene.sound().isOn());
        window->Draw(scene.canvas);
        SDL_Delay(10);
    }
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 6; ++i) {
        window->PollEvents(scene.canvas, scene.events);
        if (i % 2) red.color.g = red.color.g > 0 ? 0.0f : 0.5f;  // a frame that draws, and one that does not
        if (i == 2) scene.sound().Set(!scene.sound().isOn());     // and a knob sliding across
        window->Draw(scene.canvas);
    }
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
}

}  // namespace
}  // namespace vd::sdl
