// The tournament lobby and its row template.

#include "scene/layout_kit.h"

namespace vd::layout {

void BuildLobby(Scene& scene, GameObject& menu, LudoScene& s) {
    s.LobbyPanel = &Box(menu, "LobbyPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& lobby = *s.LobbyPanel;
    Label(lobby, "title", {0, 420}, {500, 60}, "Tournaments", 36, palette::kGold);
    s.scrollContent = &Node(lobby, "scrollContent", {0, -50}, {500, 780});

    // The row template sits at the first row's place in the list's own coordinates.
    GameObject& row = Box(lobby, "scrollItemTemplate", {0, 335}, {500, 110}, palette::kRow, false);
    Label(row, "EntryAmt", {-175, 22}, {130, 40}, "FREE", 26, palette::kGold);
    Label(row, "WinAmt", {-175, -22}, {130, 36}, "", 20);
    Label(row, "name", {0, 30}, {200, 36}, "", 24);
    Label(row, "Timer", {0, -4}, {200, 30}, "00:00", 22);
    Label(row, "usertxt", {0, -36}, {200, 28}, "", 18);
    GameObject& play = Box(row, "play", {185, 22}, {110, 44}, palette::kAction);
    play.Add<Button>();
    Label(play, "Text", {0, 0}, {110, 44}, "Play", 22);
    GameObject& prize = Box(row, "prize", {185, -28}, {110, 36}, palette::kQuiet);
    prize.Add<Button>();
    Label(prize, "Text", {0, 0}, {110, 36}, "Prizes", 18);
    s.scrollItemTemplate = &row;

    // The roulette lobby, where a player back from the roulette scene lands.
    s.rouletteLobby = &Box(menu, "rouletteLobby", {0, 0}, kCanvas, palette::kMenu, false);
    Label(*s.rouletteLobby, "title", {0, 420}, {500, 60}, "Roulette", 36, palette::kGold);
}

}  // namespace vd::layout
