// The home screen and the picture panel in a real window, as a player with no stored avatar
// sees them: the avatar a round picture in its frame, not a blank square, and the picture
// panel shading what lies under it so nothing of the home screen shows round its card.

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

}  // namespace
}  // namespace vd::sdl
