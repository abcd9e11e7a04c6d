// What closes a match: the result screen with the winner's picture and its rows in rank order,
// the confirmation for leaving a match under way, and the notice that the match ended while the
// player was away.

#include <string>

#include "scene/board_art.h"
#include "scene/layout_kit.h"

namespace vd::layout {

namespace {

// The rank badges: gold, silver and bronze, then a plain one.
constexpr Color kMedal[kSeats] = {
    palette::kGold, {0.78f, 0.80f, 0.84f, 1}, {0.82f, 0.52f, 0.28f, 1}, palette::kQuiet};
// The winner's row stands out from the others.
constexpr Color kWinnerRow{0.36f, 0.26f, 0.58f, 1};

// The dice check under the results, shown once the match's dice were revealed: a green
// badge with a tick and "Dice verified", or a red one with a cross and "Dice check failed".
void BuildDiceCheck(GameObject& panel) {
    GameObject& check = Node(panel, "diceCheck", {0, -306}, {320, 44}, false);
    const auto badge = [&](const char* name, Color color, float leftArm, float rightArm) {
        GameObject& mark = Box(check, name, {-130, 0}, {36, 36}, color);
        mark.Add<Rounded>() = Rounded{18, 0};
        GameObject& left = Box(mark, "left", {-5, -2}, {14, 5}, palette::kText);
        left.SetLocalRotation(leftArm);
        GameObject& right = Box(mark, "right", {4, 1}, {22, 5}, palette::kText);
        right.SetLocalRotation(rightArm);
        return &mark;
    };
    badge("diceCheckMark", palette::kAction, -45, 50);
    GameObject* cross = badge("diceCheckCross", palette::kAlert, 45, -45);
    for (const char* arm : {"left", "right"}) {
        cross->Find(arm)->SetLocalPosition({0, 0});
        cross->Find(arm)->SetSize({22, 5});
    }
    Label(check, "diceCheckTxt", {20, 0}, {260, 40}, "", type::kBody, palette::kText);
}

void BuildResultScreen(Scene& scene, GameObject& canvas, LudoScene& s) {
    s.GameOverPanel = &Box(canvas, "GameOverPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& panel = *s.GameOverPanel;
    Label(panel, "title", {0, 420}, {500, 56}, "Match over", type::kTitle, palette::kText);

    // The winner: a large round picture in a gold frame in a halo of light, under a crown of
    // stars.
    // The halo is drawn over the picture's frame: it lies outside the circle, on the mask.
    s.winnerPlayerImg = Ref<Image>(Box(panel, "winnerPlayerImg", {0, 280}, {150, 150}, palette::kText));
    FrameAvatar(*s.winnerPlayerImg.object, palette::kMenu, palette::kGold);
    GameObject& halo = Box(panel, "winnerHalo", {0, 280}, {230, 230}, palette::kGold);
    halo.Get<Image>()->sprite = Halo();
    for (int star = -1; star <= 1; ++star) {
        const float big = star == 0 ? 1.0f : 0.75f;
        Box(panel, Indexed("winnerStar", star + 1), {70.0f * static_cast<float>(star), star == 0 ? 378.0f : 366.0f},
            {34 * big, 34 * big}, palette::kGold)
            .Get<Image>()->sprite = Star();
    }
    Label(panel, "winnerLabel", {0, 175}, {300, 40}, "Winner", type::kHeading, palette::kGold);

    Label(panel, "rankHeader", {-205, 122}, {60, 26}, "Rank", type::kCaption, palette::kQuiet);
    Label(panel, "playerHeader", {-30, 122}, {200, 26}, "Player", type::kCaption, palette::kQuiet);
    Label(panel, "scoreHeader", {175, 122}, {100, 26}, "Score", type::kCaption, palette::kQuiet);
    const Color ground[kSeats] = {kWinnerRow, palette::kRow, palette::kRow, palette::kRow};
    for (int row = 0; row < kSeats; ++row) {
        GameObject& line = Card(panel, Indexed("winPlayerPanel", row), {0, 65.0f - 96.0f * static_cast<float>(row)},
                                {480, 84}, ground[row], false);
        s.winPlayerPanel[row] = &line;
        GameObject& badge = Box(line, "rankBadge", {-205, 0}, {48, 48}, kMedal[row]);
        badge.Add<Rounded>() = Rounded{24, 2};
        Label(badge, "rank", {0, 0}, {48, 48}, std::to_string(row + 1), type::kHeading, palette::kDarkText);
        s.winAvatarObj[row] = Ref<Image>(Box(line, Indexed("winAvatarObj", row), {-140, 0}, {64, 64}, palette::kText));
        FrameAvatar(*s.winAvatarObj[row].object, ground[row], kMedal[row]);
        s.winPlayerTxt[row] =
            Ref<Text>(Label(line, Indexed("winPlayerTxt", row), {-5, 0}, {200, 40}, "", type::kBody));
        s.winScoreTxt[row] =
            Ref<Text>(Label(line, Indexed("winScoreTxt", row), {175, 0}, {100, 40}, "", type::kHeading, palette::kGold));
        s.winOutTxt[row] =
            Ref<Text>(Label(line, Indexed("winOutTxt", row), {-5, -27}, {200, 22}, "", type::kCaption, palette::kSoftText));
    }
    BuildDiceCheck(panel);
    ButtonBox(scene, panel, "backMenuBtn", {-170, -380}, {160, 64}, palette::kAction, "Menu", "ClickBackMenu");
    ButtonBox(scene, panel, "shareBtn", {0, -380}, {160, 64}, palette::kTile, "Share", "GameOverShare");
    ButtonBox(scene, panel, "leaveRoomBtn", {170, -380}, {160, 64}, palette::kQuiet, "Leave", "ClickLeaveRoom");
}

// A shade over the whole screen with a card of a question and its buttons.
GameObject& Dialog(GameObject& canvas, const char* name, const char* message, GameObject*& panel) {
    GameObject& shade = Box(canvas, name, {0, 0}, kCanvas, palette::kShade, false);
    panel = &Card(shade, "panel", {0, 0}, {460, 260}, palette::kPanel);
    Label(*panel, "Text", {0, 55}, {420, 100}, message, type::kHeading);
    return shade;
}

}  // namespace

void BuildMatchPanels(Scene& scene, GameObject& canvas, LudoScene& s) {
    BuildResultScreen(scene, canvas, s);

    GameObject* panel = nullptr;
    s.backPanel = &Dialog(canvas, "backPanel", "Leave the match?", panel);
    ButtonBox(scene, *panel, "stayBtn", {-105, -60}, {180, 64}, palette::kAction, "Stay", "ClickInGameClose");
    ButtonBox(scene, *panel, "leaveBtn", {105, -60}, {180, 64}, palette::kAlert, "Leave", "ClickInGameLeaveRoom");

    s.timedOutPanel = &Dialog(canvas, "timedOutPanel", "The match ended while you were away", panel);
    ButtonBox(scene, *panel, "timedOutBackBtn", {0, -60}, {260, 64}, palette::kAction, "Back to menu", "ClickBackMenu");
}

}  // namespace vd::layout
