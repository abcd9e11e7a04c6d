// "Recent matches": a button on the game-mode screen and the panel it opens, one row per match
// record, newest first (record/recent_matches.h fills them).

#include <string>

#include "record/recent_matches.h"
#include "scene/layout_kit.h"

namespace vd::layout {

// The game-mode screen must be built before this runs, because its object is dereferenced for the
// button. The panel itself hangs on the canvas, not on that screen.
void BuildRecentMatches(Scene& scene, GameObject& canvas, LudoScene& s) {
    ButtonBox(scene, *s.GameModeObj, "recentMatchesBtn", {0, 262}, {240, 40}, palette::kQuiet, "Recent matches",
              "ClickRecentMatches");

    // ModalCard needs a pointer to fill, but nothing here keeps it.
    GameObject* shade = nullptr;
    GameObject& card = ModalCard(canvas, "recentMatchesPanel", shade, {500, 820});
    Label(card, "title", {0, 365}, {460, 56}, "Recent matches", type::kTitle, palette::kGold);
    // Visible from the start while the rows start hidden, so an unfilled panel already reads
    // correctly.
    Label(card, "recentEmptyTxt", {0, 0}, {420, 60}, "No matches played yet", type::kBody, palette::kSoftText);
    for (int i = 0; i < kRecentRows; ++i) {
        // Rows are 96 high and 106 apart: row 0 is centred on 268, row 1 on 162. Six fit, the last
        // ending at -310 above the Close button's edge at -342.
        GameObject& row = RowCard(card, Indexed("recentRow", i), {0, 268.0f - 106.0f * static_cast<float>(i)}, {470, 96},
                                  i % 2 ? palette::kRowAlt : palette::kRow, false);
        Label(row, "dateTxt", {-95, 26}, {260, 30}, "", type::kCaption, palette::kSoftText);
        Label(row, "tableTxt", {-95, -2}, {260, 30}, "", type::kCaption);
        Label(row, "resultTxt", {-95, -30}, {260, 30}, "", type::kCaption, palette::kGold);
        Label(row, "diceTxt", {110, 30}, {200, 28}, "", type::kCaption);
        // Every row passes the same operation and button name, so only the parent row tells which
        // match is meant.
        ButtonBox(scene, row, "replayBtn", {60, -18}, {100, 44}, palette::kAction, "Replay", "ClickRecentReplay");
        ButtonBox(scene, row, "shareBtn", {170, -18}, {100, 44}, palette::kTile, "Share", "ClickRecentShare");
    }
    ButtonBox(scene, card, "recentCloseBtn", {0, -370}, {200, 56}, palette::kQuiet, "Close", "ClickRecentClose");
}

}  // namespace vd::layout
