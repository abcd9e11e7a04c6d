// The share panel in a real window: drawn over the scene, and taking the taps while it is open.

#include <gtest/gtest.h>

#include <string>

#include "engine/style.h"
#include "platform/desktop/share_panel.h"
#include "platform/test/recording_devices.h"
#include "tests/support/window_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

class SharePanelWindowTest : public WindowTest {};

TEST_F(SharePanelWindowTest, TheOpenPanelCoversTheSceneAndTakesItsTaps) {
    GameObject canvas{"Canvas"};
    canvas.SetSize({540, 960});
    EventSystem events;
    int scenePresses = 0;
    // A red scene button exactly under the panel's copy button.
    GameObject& under = canvas.CreateChild("under");
    under.SetSize({540, 960});
    under.Add<Image>().color = {1, 0, 0, 1};
    under.Add<Button>().AddListener([&] { ++scenePresses; });

    test::RecordingClipboard clipboard;
    test::RecordingUrlOpener urls;
    SharePanel panel(clipboard, urls, [](std::string_view text) { return std::string(text); });
    window->SetOverlay(&panel.root(), &panel.events());

    auto shot = Capture(*window, canvas);
    ASSERT_TRUE(shot);
    EXPECT_COLOR(At(*shot, {0, 400}), 255, 0, 0);  // closed, the panel draws nothing

    std::string answer;
    panel.Open({"Ludo App ", "", ""}, [&](ShareResult r, std::string app) { answer = std::string(ShareResultName(r)) + app; });
    shot = Capture(*window, canvas);
    ASSERT_TRUE(shot);
    EXPECT_COLOR(At(*shot, {0, 400}), 102, 0, 0);  // the shade over the scene
    const Color card = style::palette::kPanel;
    EXPECT_COLOR(At(*shot, {-220, -150}), int(card.r * 255 + 0.5f), int(card.g * 255 + 0.5f), int(card.b * 255 + 0.5f));

    const Vec2 copy = panel.root().FindDescendant("copyBtn")->position();
    ClickScene(copy);
    window->PollEvents(canvas, events);
    EXPECT_EQ(answer, "Sharedclipboard");
    EXPECT_EQ(clipboard.copies, std::vector<std::string>{"Ludo App "});
    EXPECT_EQ(scenePresses, 0) << "the tap went to the panel, not through it";

    ClickScene(copy);  // closed: the scene has the taps again
    window->PollEvents(canvas, events);
    EXPECT_EQ(scenePresses, 1);

    // The back button closes an open panel as Cancel does, and reaches the scene otherwise.
    window->SetOverlay(&panel.root(), &panel.events(), [&] { panel.Cancel(); });
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    panel.Open({"again", "", ""}, [&](ShareResult r, std::string app) { answer = std::string(ShareResultName(r)) + app; });
    Push(escape);
    EXPECT_FALSE(window->PollEvents(canvas, events).back) << "the panel took it";
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(answer, "NotShared");
    Push(escape);
    EXPECT_TRUE(window->PollEvents(canvas, events).back);
    window->SetOverlay(nullptr, nullptr);
}

}  // namespace
}  // namespace vd::sdl
