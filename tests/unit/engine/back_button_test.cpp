// The phone's back button: the open panel drawn on top closes first, listed panels without an
// operation take the press, and a scene may leave the app when nothing listed is open.

#include "engine/back_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vd {
namespace {

// A home screen with a lobby inside it, a settings panel over everything, and a dialog inside
// the settings panel; each close operation records its name.
struct Screens {
    GameObject canvas{"Canvas"};
    GameObject& board = canvas.CreateChild("board");
    GameObject& menu = canvas.CreateChild("menu");
    GameObject& lobby = menu.CreateChild("lobby");
    GameObject& settings = canvas.CreateChild("settings");
    GameObject& dialog = settings.CreateChild("dialog");
    OperationRegistry ops;
    std::vector<std::string> ran;
    BackButton back;

    Screens() {
        for (const char* name : {"leaveTable", "closeLobby", "closeSettings", "closeDialog"})
            ops.Add(name, [this, name] { ran.push_back(name); });
        // Listed in no particular order: the tree decides which is on top.
        back.Add(dialog, "closeDialog");
        back.Add(board, "leaveTable");
        back.Add(settings, "closeSettings");
        back.Add(menu);
        back.Add(lobby, "closeLobby");
    }
};

TEST(BackButton, TheTopmostOpenPanelClosesFirst) {
    const struct {
        bool menu, lobby, settings, dialog;
        const char* expected;  // nullptr: nothing runs
    } cases[] = {
        {false, false, false, false, "leaveTable"},      // at the table
        {true, false, false, false, nullptr},            // home screen: taken, nothing happens
        {true, true, false, false, "closeLobby"},        // the lobby inside the menu
        {true, true, true, false, "closeSettings"},      // settings over the lobby
        {true, true, true, true, "closeDialog"},         // the dialog inside settings
        {true, false, false, true, nullptr},             // a dialog whose panel is closed is not open
    };
    for (const auto& c : cases) {
        Screens s;
        s.menu.SetActive(c.menu);
        s.lobby.SetActive(c.lobby);
        s.settings.SetActive(c.settings);
        s.dialog.SetActive(c.dialog);
        const auto result = s.back.Press(s.canvas, s.ops);
        if (c.expected) {
            EXPECT_EQ(result, BackButton::Result::Ran);
            EXPECT_EQ(s.ran, std::vector<std::string>{c.expected});
        } else {
            EXPECT_EQ(result, BackButton::Result::Nothing);
            EXPECT_TRUE(s.ran.empty());
        }
    }
}

TEST(BackButton, NothingOpenLeavesTheAppOnlyWhereTheSceneSaysSo) {
    Screens s;
    s.board.SetActive(false);
    s.menu.SetActive(false);
    s.settings.SetActive(false);
    EXPECT_EQ(s.back.Press(s.canvas, s.ops), BackButton::Result::Nothing);
    s.back.LeaveAppWhenNothingOpen(true);
    EXPECT_EQ(s.back.Press(s.canvas, s.ops), BackButton::Result::LeaveApp);
    s.settings.SetActive(true);
    s.dialog.SetActive(false);
    EXPECT_EQ(s.back.Press(s.canvas, s.ops), BackButton::Result::Ran) << "an open panel still closes first";

    BackButton unbound;  // an operation the scene never registered runs nothing
    unbound.Add(s.settings, "noSuchOperation");
    EXPECT_EQ(unbound.Press(s.canvas, s.ops), BackButton::Result::Nothing);
    EXPECT_EQ(s.ran, std::vector<std::string>{"closeSettings"});
}

// A screen a device service lays over the scene is found by its name whenever it is there.
TEST(BackButton, AScreenLaidOverTheSceneIsCancelledByItsOwnControl) {
    Screens s;
    s.back.AddScreen("picker", "cancel");
    int cancelled = 0;
    const auto layPicker = [&](GameObject& parent, bool withCancel) -> GameObject& {
        GameObject& picker = parent.CreateChild("picker");
        if (withCancel) picker.CreateChild("row").CreateChild("cancel").Add<Button>().AddListener([&] { ++cancelled; });
        return picker;
    };
    GameObject& picker = layPicker(s.canvas, true);
    EXPECT_EQ(s.back.Topmost(s.canvas), &picker);
    EXPECT_EQ(s.back.Press(s.canvas, s.ops), BackButton::Result::Ran);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(s.ran.empty()) << "the panels under it stay";

    picker.FindDescendant("cancel")->Get<Button>()->interactable = false;
    EXPECT_EQ(s.back.Press(s.canvas, s.ops), BackButton::Result::Nothing) << "a disabled cancel takes the press";
    picker.SetActive(false);
    EXPECT_EQ(s.back.Press(s.canvas, s.ops), BackButton::Result::Ran);
    EXPECT_EQ(s.ran, std::vector<std::string>{"closeDialog"}) << "gone: the panels close again";

    Screens bare;
    bare.back.AddScreen("picker", "cancel");
    layPicker(bare.canvas, false);
    EXPECT_EQ(bare.back.Press(bare.canvas, bare.ops), BackButton::Result::Nothing) << "no cancel control: nothing runs";
    EXPECT_TRUE(bare.ran.empty());
}

}  // namespace
}  // namespace vd
