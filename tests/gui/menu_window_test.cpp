// The home screen and the picture panel in a real window, as a player with no stored avatar
// sees them: the avatar a round picture in its frame, not a blank square, and the picture
// panel shading what lies under it so nothing of the home screen shows round its card. The
// panels opened from the home screen cover its buttons whole or not at all, and a balance the
// game writes as a bare number has its "₹" drawn beside it. The player search shows its
// Cancel, a click on which ends the search.

#include <cmath>

#include "scene/layout_kit.h"
#include "tests/support/window_fixture.h"
#include "tests/unit/scene/ludo_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

class MenuOnScreen : public InWindow<vd::test::LudoFixture> {
protected:
    void Arrange() override {
        Start();
        wire->Up();
        Frame();
        objects().loginScreen->SetActive(false);  // signed in: the home screen is up
        objects().loadingImg->SetActive(false);
    }
};

bool Near(Rgba px, Color c, int tolerance = 14) {
    return std::abs(px.r - c.r * 255) < tolerance && std::abs(px.g - c.g * 255) < tolerance &&
           std::abs(px.b - c.b * 255) < tolerance;
}

TEST_F(MenuOnScreen, AvatarsWithoutAPictureShowTheDefaultOneInARoundFrame) {
    namespace palette = layout::palette;
    LudoScene& s = objects();
    struct Place {
        GameObject* panel;  // opened to show it, or none
        GameObject* avatar;
        Color ground;  // what lies behind it
    };
    for (const Place& place : {Place{nullptr, s.mainAvatarBtn.object, palette::kBar},
                               Place{s.profilePanel, s.profileAvatarImg.object, palette::kPanel},
                               Place{s.profileAvatarPanel, s.profileAvatarSelectBtn.object, palette::kPanel}}) {
        SCOPED_TRACE(place.avatar->name());
        if (place.panel) place.panel->SetActive(true);
        const auto shot = Capture(*window, ludo->root());
        ASSERT_TRUE(shot);
        const Vec2 at = place.avatar->position();
        const float half = place.avatar->size().x / 2;
        // Round: the corners are the ground behind; inside the frame it is no flat grey square.
        EXPECT_TRUE(Near(At(*shot, at + Vec2{-half + 3, half - 3}), place.ground));
        EXPECT_TRUE(Near(At(*shot, at + Vec2{half - 3, -half + 3}), place.ground));
        // A figure on its ground: the middle of the picture is no flat square.
        const Rgba middle = At(*shot, at);
        int differing = 0;
        for (float y = -half * 0.5f; y <= half * 0.5f; y += half * 0.25f)
            for (float x = -half * 0.5f; x <= half * 0.5f; x += half * 0.25f) {
                const Rgba px = At(*shot, at + Vec2{x, y});
                differing += std::abs(px.r - middle.r) + std::abs(px.g - middle.g) + std::abs(px.b - middle.b) > 60;
            }
        EXPECT_GE(differing, 4) << "a picture, not a blank square";
        if (place.panel) place.panel->SetActive(false);
    }
}

TEST_F(MenuOnScreen, ThePicturePanelShadesTheHomeScreenRoundItsCard) {
    objects().profileAvatarPanel->SetActive(true);
    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    const GameObject& card = *objects().profileAvatarPanel->Find("card");
    const float top = card.position().y + card.size().y / 2;
    // The home screen's gold title lies just above the card: none of its gold may show there.
    int gold = 0;
    for (float y = top + 2; y < top + 40; y += 2)
        for (float x = -200; x <= 200; x += 2)
            if (Near(At(*shot, {x, y}), layout::palette::kGold, 40)) ++gold;
    EXPECT_EQ(gold, 0);
}

TEST_F(MenuOnScreen, TheRoomsChosenTabAndSeatCountWearTheGoldRim) {
    namespace palette = layout::palette;
    LudoScene& s = objects();
    const auto rimOf = [&](const Ref<Image>& button) {
        const auto shot = Capture(*window, ludo->root());
        const Vec2 at = button.object->position() + Vec2{-button.object->size().x / 2 + 1.5f, 2};
        return shot ? At(*shot, at) : Rgba{-1, -1, -1, -1};
    };
    const struct {
        const char* op;
        const Ref<Image> LudoScene::*chosen;
        const Ref<Image> LudoScene::*other;
    } steps[] = {
        {"ClickPlayWithFriends", &LudoScene::friendsJoinBtn, &LudoScene::friendsCreateBtn},
        {"FriendsCreateBtn", &LudoScene::friendsCreateBtn, &LudoScene::friendsJoinBtn},
        {"FriendsSelectPlayer4", &LudoScene::friends4Btn, &LudoScene::friends2Btn},
        {"FriendsSelectPlayer2", &LudoScene::friends2Btn, &LudoScene::friends4Btn},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.op);
        ASSERT_TRUE(ludo->operations().Run(step.op));
        objects().loadingImg->SetActive(false);
        EXPECT_TRUE(Near(rimOf(s.*step.chosen), palette::kGold, 40));
        EXPECT_TRUE(Near(rimOf(s.*step.other), palette::kTile, 20));
    }
}

// A card edge across a button reads as a broken screen: each button of the home screen is
// either hidden under an open panel's card or shows whole under its shade.
TEST_F(MenuOnScreen, PanelsFromTheHomeScreenCoverItsButtonsWholeOrNotAtAll) {
    namespace palette = layout::palette;
    const Color shadedQuiet{palette::kQuiet.r * 0.4f, palette::kQuiet.g * 0.4f, palette::kQuiet.b * 0.4f, 1};
    for (const char* op : {"ClickWalletBtn", "aboutUs", "ClickReferEarnBtn", "ClickSettings"}) {
        SCOPED_TRACE(op);
        ASSERT_TRUE(ludo->operations().Run(op));
        objects().loadingImg->SetActive(false);
        const auto shot = Capture(*window, ludo->root());
        ASSERT_TRUE(shot);
        for (const char* name : {"referEarnBtn", "supportBtn", "aboutBtn"}) {
            SCOPED_TRACE(name);
            const GameObject& button = *ludo->root().FindDescendant(name);
            // Clear of the caption and the rounded corners: the button's own colour, shaded.
            const Vec2 at = button.position() + Vec2{-button.size().x / 2 + 16, 0};
            const float half = button.size().y / 2 - 3;
            const bool topShows = Near(At(*shot, at + Vec2{0, half}), shadedQuiet);
            const bool bottomShows = Near(At(*shot, at - Vec2{0, half}), shadedQuiet);
            EXPECT_EQ(topShows, bottomShows) << "the card's edge runs across the button";
        }
        ASSERT_TRUE(ludo->operations().Run("ClickWalletBtnCancel"));
        for (GameObject* panel : {objects().aboutUsPanel, objects().referEarnPanel, objects().settingPanel})
            panel->SetActive(false);
    }
}

// Ink of a text's colour in the band of `text`'s line, from canvas x `from` to `to` in scene units.
int InkBetween(const Picture& shot, const GameObject& text, float from, float to) {
    const Color c = text.Get<Text>()->color;
    int ink = 0;
    for (float y = text.position().y - 10; y <= text.position().y + 10; ++y)
        for (float x = from; x <= to; ++x) ink += Near(At(shot, {x, y}), c, 40);
    return ink;
}

// The winnings come as the bare number the game writes ("0", "12.5"); the "₹" is the art's,
// drawn just before the first digit whatever the number's length.
TEST_F(MenuOnScreen, BareWinningsHaveTheirRupeeSignBesideThem) {
    LudoScene& s = objects();
    const struct {
        const char* panel;  // opened to show the number, or none
        Ref<Text> LudoScene::*number;
        const char* written;
    } cases[] = {
        {nullptr, &LudoScene::playerWCashTxt, "0"},
        {nullptr, &LudoScene::playerWCashTxt, "1250.5"},
        {"withdrawPanel", &LudoScene::availableCashTxt, "0"},
        {"withdrawPanel", &LudoScene::availableCashTxt, "1250.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string((s.*c.number).object->name()) + " " + c.written);
        GameObject* panel = c.panel ? ludo->root().FindDescendant(c.panel) : nullptr;
        if (panel) panel->SetActive(true);
        const GameObject& number = *(s.*c.number).object;
        (s.*c.number)->text = c.written;
        const auto shot = Capture(*window, ludo->root());
        ASSERT_TRUE(shot);
        EXPECT_EQ((s.*c.number)->text, c.written) << "the text stays the bare number";
        // The first digit: the leftmost ink inside the number's box.
        const float left = number.position().x - number.size().x / 2, right = left + number.size().x;
        float digit = right;
        for (float x = left; x < right && digit == right; ++x)
            if (InkBetween(*shot, number, x, x) > 0) digit = x;
        ASSERT_LT(digit, right) << "the number is drawn";
        EXPECT_GT(InkBetween(*shot, number, digit - 20, digit - 2), 5) << "a \u20B9 just before the first digit";
        if (panel) panel->SetActive(false);
    }
}

TEST_F(MenuOnScreen, TheSearchShowsACancelThatEndsIt) {
    namespace palette = layout::palette;
    ASSERT_TRUE(ludo->operations().Run("callPlayFunc"));
    Frames(4);
    GameObject& cancel = *ludo->root().FindDescendant("searchCancelBtn");
    ASSERT_TRUE(cancel.activeInHierarchy());
    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(At(*shot, cancel.position() + Vec2{-100, 0}), palette::kQuiet)) << "the button is drawn";
    wire->Clear();
    const Vec2 c = CanvasFromScene(cancel.position());
    Click(static_cast<int>(c.x), static_cast<int>(c.y));
    window->PollEvents(ludo->root(), ludo->events());
    Frame();
    EXPECT_TRUE(objects().MenuScreenObj->activeSelf()) << "back at the menu";
    EXPECT_EQ(CountSent("RemoveUser"), 1) << "out of the server's queue";
}

}  // namespace
}  // namespace vd::sdl
