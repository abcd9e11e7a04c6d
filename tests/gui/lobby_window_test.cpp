// The tournament lobby in a real window: the list drawn as the server sends it, each amount
// of a row under its caption, a click on a row's "play" asking to join, a refused join leaving
// the list unshaded and a joined player's way back to the menu, and the list scrolled with the
// wheel and by dragging.

#include "scene/layout_kit.h"
#include "tests/support/window_fixture.h"
#include "tests/unit/lobby/lobby_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

class LobbyOnScreen : public InWindow<vd::test::LobbyFixture> {
protected:
    void Arrange() override {
        objects().loginScreen->SetActive(false);  // signed in
        window->Draw(ludo->root());
    }

    Vec2 WorldOf(GameObject& o) { return o.position(); }
    Vec2 PlayOf(int slot) { return Slot(slot).Find("play")->position(); }
    void Poll() { window->PollEvents(ludo->root(), ludo->events()); }
    void ShowFullList() {
        for (int slot = 0; slot < kLobbySlots; ++slot) wire->Event("GetDocuments", vd::test::LobbyRow(slot));
        wire->Event("GetDocuments", vd::test::LobbyClosing(kLobbySlots));
        Frame();
    }
};

#define EXPECT_PALETTE(pixel, colour) \
    EXPECT_COLOR(pixel, int((colour).r * 255 + 0.5f), int((colour).g * 255 + 0.5f), int((colour).b * 255 + 0.5f))

TEST_F(LobbyOnScreen, TheListIsDrawnAndAClickOnPlayAsksToJoin) {
    namespace palette = layout::palette;
    ClickScene(WorldOf(*ludo->root().FindDescendant("tournamentTile")));
    Poll();
    ASSERT_TRUE(objects().LobbyPanel->activeSelf());
    ASSERT_EQ(CountSent("GetDocuments"), 1);
    Rows({vd::test::LobbyRow(0), vd::test::LobbyRow(1).Json("entry", "0"), vd::test::LobbyRow(2),
          vd::test::LobbyClosing(3)});

    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(ludo->root(), keep);
    const Vec2 row0 = Slot(0).position(), row3 = Slot(3).position();
    EXPECT_PALETTE(At(*shot, row0 + Vec2{-60, -45}), palette::kRow);    // the first row
    EXPECT_PALETTE(At(*shot, PlayOf(0) + Vec2{-45, 0}), palette::kAction);  // its "play" button
    EXPECT_PALETTE(At(*shot, row3 + Vec2{-60, -45}), palette::kMenu);   // no fourth row
    int gold = 0;  // the first row's fee, "₹10", in gold
    const Vec2 fee = Slot(0).Find("EntryAmt")->position();
    for (int y = -15; y < 15; ++y)
        for (int x = -50; x < 50; ++x) {
            const Rgba px = At(*shot, fee + Vec2{float(x), float(y)});
            gold += px.r > 200 && px.g > 150 && px.b < 140;
        }
    EXPECT_GT(gold, 40);

    wire->Clear();
    ClickScene(PlayOf(1));
    Poll();
    ASSERT_EQ(CountSent("AddUserTournaments"), 1);
    EXPECT_EQ(LastSent("AddUserTournaments")->String("tournamentID"), "t1");
    EXPECT_TRUE(objects().stayPanel->activeSelf());
}

// A row's two amounts, the entry fee and the prize pool, each say what they are: a caption in
// the soft text colour stands right above each, and the amounts keep their texts.
TEST_F(LobbyOnScreen, EachAmountOfARowStandsUnderItsCaption) {
    ASSERT_TRUE(ludo->operations().Run("OnlinePlayer"));
    Rows({vd::test::LobbyRow(0), vd::test::LobbyClosing(1)});
    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(ludo->root(), keep);
    EXPECT_EQ(Slot(0).Find("EntryAmt")->Get<Text>()->text, "₹10");
    EXPECT_EQ(Slot(0).Find("WinAmt")->Get<Text>()->text, "₹18");
    for (const char* amount : {"EntryAmt", "WinAmt"}) {
        SCOPED_TRACE(amount);
        const GameObject& text = *Slot(0).Find(amount);
        const float top = text.position().y + text.size().y / 2;
        int soft = 0;  // lavender caption pixels in the band over the amount's box
        for (float y = top + 1; y < top + 22; ++y)
            for (float x = text.position().x - 60; x < text.position().x + 60; ++x) {
                const Rgba px = At(*shot, {x, y});
                soft += px.r > 160 && px.r < 230 && px.b > 190 && px.g < px.b - 15;
            }
        EXPECT_GT(soft, 30) << "a caption over the amount";
    }
}

TEST_F(LobbyOnScreen, TheWheelAndADragScrollTheListAndOnlyShownRowsTakeClicks) {
    ASSERT_TRUE(ludo->operations().Run("OnlinePlayer"));
    ShowFullList();
    GameObject& list = *objects().scrollContent->parent();
    const float listBottom = list.position().y - list.size().y / 2;
    ASSERT_LT(PlayOf(8).y, listBottom) << "the ninth row starts out of view";

    // Out of view, the row's button takes no click: what lies there is the list's edge.
    window->Draw(ludo->root());
    wire->Clear();
    ClickScene(PlayOf(8));
    Poll();
    EXPECT_EQ(CountSent("AddUserTournaments"), 0);

    // Six notches of the wheel towards the player bring it up.
    MouseTo(list.position(), false);
    Wheel(-6);
    Poll();
    EXPECT_EQ(objects().scrollContent->localPosition().y, 360);
    window->Draw(ludo->root());
    ClickScene(PlayOf(8));
    Poll();
    ASSERT_EQ(CountSent("AddUserTournaments"), 1);
    EXPECT_EQ(LastSent("AddUserTournaments")->String("tournamentID"), "t8");

    // A drag that starts on a button moves the list and presses nothing.
    objects().stayPanel->SetActive(false);
    const Vec2 from = PlayOf(6);
    MouseButton(from, true);
    MouseTo(from + Vec2{0, 40}, true);
    MouseTo(from + Vec2{0, 100}, true);
    MouseButton(from + Vec2{0, 100}, false);
    Poll();
    EXPECT_EQ(CountSent("AddUserTournaments"), 1);
    EXPECT_EQ(objects().scrollContent->localPosition().y, 360 + 100) << "the list follows the finger";
}

TEST_F(LobbyOnScreen, ARefusedJoinLeavesTheListAndTheWaitHasAWayToTheMenu) {
    namespace palette = layout::palette;
    OpenLobby();
    Rows({vd::test::LobbyRow(0), vd::test::LobbyClosing(1)});
    const Vec2 rowPoint = Slot(0).position() + Vec2{-60, -45};
    ClickScene(PlayOf(0));
    Poll();
    ASSERT_TRUE(objects().stayPanel->activeSelf());
    wire->Event("AlreadyJoined", "{}");
    Frames(4);  // the panels' eases run out
    auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    EXPECT_PALETTE(At(*shot, rowPoint), palette::kRow);  // the row, no waiting panel's shade over it

    // Joined: Leave asks to stay, and the alert's button goes to the menu.
    ASSERT_TRUE(PressPlay(0));
    ASSERT_TRUE(Press("stayBackBtn"));
    ASSERT_TRUE(objects().stayAlertPanel->activeSelf());
    ASSERT_TRUE(Press("stayMenuBtn"));
    EXPECT_FALSE(objects().stayPanel->activeSelf());
    EXPECT_TRUE(objects().GameModeObj->activeInHierarchy()) << "the menu, where the countdown will still call";
}

}  // namespace
}  // namespace vd::sdl
