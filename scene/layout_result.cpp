// What closes a match: the result screen with its rows in rank order, the confirmation for
// leaving a match under way, and the notice that the match ended while the player was away.

#include <string>

#include "scene/layout_kit.h"

namespace vd::layout {

namespace {

void BuildResultScreen(Scene& scene, GameObject& canvas, LudoScene& s) {
    s.GameOverPanel = &Box(canvas, "GameOverPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& panel = *s.GameOverPanel;
    Label(panel, "title", {0, 410}, {500, 60}, "Match over", 40, palette::kGold);
    s.winnerPlayerImg = Ref<Image>(Box(panel, "winnerPlayerImg", {0, 270}, {150, 150}, palette::kText));
    Label(panel, "winnerLabel", {0, 170}, {300, 40}, "Winner", 28, palette::kGold);
    for (int row = 0; row < kSeats; ++row) {
        GameObject& line = Box(panel, Indexed("winPlayerPanel", row), {0, 80.0f - 100.0f * static_cast<float>(row)},
                               {470, 84}, palette::kRow, false);
        s.winPlayerPanel[row] = &line;
        Label(line, "rank", {-205, 0}, {40, 40}, std::to_string(row + 1), 28, palette::kGold);
        s.winAvatarObj[row] = Ref<Image>(Box(line, Indexed("winAvatarObj", row), {-140, 0}, {64, 64}, palette::kText));
        s.winPlayerTxt[row] = Ref<Text>(Label(line, Indexed("winPlayerTxt", row), {10, 0}, {210, 40}, "", 24));
        s.winScoreTxt[row] =
            Ref<Text>(Label(line, Indexed("winScoreTxt", row), {175, 0}, {100, 40}, "", 24, palette::kGold));
    }
    ButtonBox(scene, panel, "backMenuBtn", {-170, -360}, {160, 64}, palette::kAction, "Menu", "ClickBackMenu");
    ButtonBox(scene, panel, "shareBtn", {0, -360}, {160, 64}, palette::kTile, "Share", "GameOverShare");
    ButtonBox(scene, panel, "leaveRoomBtn", {170, -360}, {160, 64}, palette::kQuiet, "Leave", "ClickLeaveRoom");
}

// A shade over the whole screen with a small panel of a question and its buttons.
GameObject& Dialog(GameObject& canvas, const char* name, const char* message, GameObject*& panel) {
    GameObject& shade = Box(canvas, name, {0, 0}, kCanvas, palette::kShade, false);
    panel = &Box(shade, "panel", {0, 0}, {460, 260}, palette::kPanel);
    Label(*panel, "Text", {0, 60}, {420, 90}, message, 26);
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
