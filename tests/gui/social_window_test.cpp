// The inbox and the bell in a real window: the bell's two looks in their colours as the alarm
// blinks, the rows one under the other on the inbox, a click on a row's view button opening
// its message, and the rows scrolled into view with the wheel and by dragging.

#include <cmath>
#include <cstdlib>

#include "scene/layout_kit.h"
#include "tests/support/window_fixture.h"
#include "tests/unit/scene/ludo_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

class InboxOnScreen : public InWindow<vd::test::LudoFixture> {
protected:
    void Arrange() override {
        LudoValues::instance().email = "9876543210@vandoro.test";
        Start();
        wire->Up();
        Frame();
        objects().loginScreen->SetActive(false);  // signed in: the home screen is up
        objects().loadingImg->SetActive(false);
    }
    Rgba Pixel(Vec2 at) {
        const auto shot = Capture(*window, ludo->root());
        return shot ? At(*shot, at) : Rgba{-1, -1, -1, -1};
    }
};

TEST_F(InboxOnScreen, TheBellBlinksInItsTwoColoursAndTheRowsOpenTheirMessages) {
    namespace palette = layout::palette;
    const Vec2 bell = objects().notifyButton.object->position();
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(ludo->root(), keep);
    EXPECT_TRUE(IsColour(Pixel(bell), palette::kGold)) << "at rest";

    // Two thirds of a second per look, the resting one first: the alarm look after 1.34 s.
    wire->Event("NotificationsAlarm", R"({"alarm":"yes"})");
    Frames(81, 1.0 / 60);
    EXPECT_TRUE(IsColour(Pixel(bell), palette::kAlert)) << "the alarm look";
    Frames(40, 1.0 / 60);
    EXPECT_TRUE(IsColour(Pixel(bell), palette::kGold));

    window->Draw(ludo->root());
    ClickScene(bell);
    window->PollEvents(ludo->root(), ludo->events());
    ASSERT_TRUE(objects().notifyPanel->activeSelf()) << "the click opened the inbox";
    // The chosen tab wears the gold rim, the other none; choosing the other swaps them.
    const auto rimOf = [&](int tab) { return Pixel(objects().notifyBtn[tab].object->position() + Vec2{-113, 2}); };
    EXPECT_TRUE(IsColour(rimOf(0), palette::kGold));
    EXPECT_TRUE(IsColour(rimOf(1), palette::kTile));
    ASSERT_TRUE(ludo->operations().Run("notifyYouBtn"));
    EXPECT_TRUE(IsColour(rimOf(0), palette::kTile));
    EXPECT_TRUE(IsColour(rimOf(1), palette::kGold));
    ASSERT_TRUE(ludo->operations().Run("notifyGeneralBtn"));
    wire->Event("GetNotifications", R"({"id":1,"message":"Welcome","created_at":"2024-05-01 10:00","forYou":"you"})");
    wire->Event("GetNotifications", R"({"id":2,"message":"Your prize","created_at":"2024-05-02 10:00","forYou":"you"})");
    Frame();
    const auto& rows = ludo->inbox().rows();
    ASSERT_EQ(rows.size(), 2u);
    for (GameObject* row : rows) EXPECT_TRUE(IsColour(Pixel(row->position() + Vec2{-200, -35}), palette::kRow));
    EXPECT_GT(rows[0]->position().y, rows[1]->position().y);

    ClickScene(rows[1]->Find("ViewBtn")->position());
    window->PollEvents(ludo->root(), ludo->events());
    EXPECT_TRUE(objects().notifyViewPanel->activeSelf());
    EXPECT_EQ(objects().notifyVerifyDesTxt->text, "Your prize");
    EXPECT_EQ(CountSent("NotificationsRead"), 1);
}

// The inbox scrolls as the lobby does: rows past the visible part come up with the wheel or a
// drag, only rows in view take clicks, and a tab's new list starts at its top.
TEST_F(InboxOnScreen, TheWheelAndADragBringLaterRowsIntoViewAndOnlyShownRowsTakeClicks) {
    namespace palette = layout::palette;
    ASSERT_TRUE(ludo->operations().Run("ClickNotify"));
    for (int id = 1; id <= 6; ++id)
        wire->Event("GetNotifications", R"({"id":)" + std::to_string(id) + R"(,"message":"Message )" +
                                            std::to_string(id) + R"(","created_at":"2024-05-0)" + std::to_string(id) +
                                            R"( 10:00","forYou":"other"})");
    Frame();
    const auto& rows = ludo->inbox().rows();
    ASSERT_EQ(rows.size(), 6u);
    GameObject& list = *objects().notifyScrollContent->parent();
    const float listBottom = list.position().y - list.size().y / 2;
    ASSERT_LT(rows[4]->Find("ViewBtn")->position().y, listBottom) << "the fifth row starts out of view";

    // Out of view, its button takes no click.
    window->Draw(ludo->root());
    ClickScene(rows[4]->Find("ViewBtn")->position());
    window->PollEvents(ludo->root(), ludo->events());
    EXPECT_FALSE(objects().notifyViewPanel->activeSelf());

    // Turned towards the player, the wheel brings the last row up, and it opens its own message.
    MouseTo(list.position(), false);
    Wheel(-10);
    window->PollEvents(ludo->root(), ludo->events());
    const Vec2 view = rows[5]->Find("ViewBtn")->position();
    ASSERT_GT(view.y, listBottom);
    EXPECT_TRUE(IsColour(Pixel(rows[5]->position() + Vec2{-200, -35}), palette::kRow));
    ClickScene(view);
    window->PollEvents(ludo->root(), ludo->events());
    ASSERT_TRUE(objects().notifyViewPanel->activeSelf());
    EXPECT_EQ(objects().notifyVerifyDesTxt->text, "Message 6");
    ASSERT_TRUE(ludo->operations().Run("notifyViewBtnBack"));

    // A drag down from a row's button moves the list back and presses nothing.
    const float scrolled = objects().notifyScrollContent->localPosition().y;
    ASSERT_GT(scrolled, 100);
    const Vec2 from = rows[4]->Find("ViewBtn")->position();
    MouseButton(from, true);
    MouseTo(from - Vec2{0, 40}, true);
    MouseTo(from - Vec2{0, 100}, true);
    MouseButton(from - Vec2{0, 100}, false);
    window->PollEvents(ludo->root(), ludo->events());
    EXPECT_FALSE(objects().notifyViewPanel->activeSelf());
    EXPECT_EQ(objects().notifyScrollContent->localPosition().y, scrolled - 100) << "the list follows the finger";

    ASSERT_TRUE(ludo->operations().Run("notifyYouBtn"));
    EXPECT_EQ(objects().notifyScrollContent->localPosition().y, 0) << "a new list starts at the top";
}

}  // namespace
}  // namespace vd::sdl
