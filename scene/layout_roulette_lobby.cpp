// The roulette lobby: one button per chip entry, and how to play.

#include "scene/layout_kit.h"

namespace vd::layout {

// Builds the roulette lobby and its how-to-play card under the menu, and leaves the root of each
// in the scene struct for other code to reach. Buttons carry only an operation name, so what a tap
// does is decided elsewhere.
void BuildRouletteLobby(Scene& scene, GameObject& menu, LudoScene& s) {
    s.rouletteLobby = &Box(menu, "rouletteLobby", {0, -55}, {540, 850}, palette::kMenu, false);
    GameObject& lobby = *s.rouletteLobby;
    ButtonBox(scene, lobby, "rouletteBackBtn", {-210, 385}, {100, 50}, palette::kQuiet, "Back", "clickRoulettePlayBack");
    Label(lobby, "title", {0, 385}, {260, 50}, "Roulette", type::kTitle, palette::kGold);
    ButtonBox(scene, lobby, "howToPlayBtn", {185, 385}, {150, 50}, palette::kQuiet, "How to play", "HowToPlayRoulette");
    Label(lobby, "caption", {0, 290}, {480, 40}, "Chips to take to the table", type::kBody);

    // Two columns of entries; each button's name is the chips it brings.
    constexpr const char* kEntries[] = {"0", "10", "20", "50", "100", "200", "500", "1000"};
    // The bound is written out and has to match the length of kEntries.
    for (int i = 0; i < 8; ++i) {
        // The integer division puts two entries on a row: 0 and 1 at y 190, 2 and 3 at 65, 6 and 7
        // at -185.
        const Vec2 at{i % 2 == 0 ? -115.0f : 115.0f, 190.0f - 125.0f * static_cast<float>(i / 2)};
        // Every entry runs the same operation, so the object's name is what tells the amounts
        // apart.
        GameObject& b = ButtonBox(scene, lobby, kEntries[i], at, {210, 100}, palette::kTile, {}, "chooseEntryFeeBtn");
        Label(b, "Text", {0, 0}, {210, 100}, std::string("₹") + kEntries[i], type::kTitle, palette::kGold);
    }

    // The card's parent is the menu, so hiding the lobby alone does not hide it.
    GameObject& card = ModalCard(menu, "rouletteHowtoPay", s.rouletteHowtoPay, {460, 520});
    Label(card, "title", {0, 210}, {420, 44}, "How to play", type::kTitle, palette::kGold);
    Label(card, "Text", {0, 40}, {420, 260},
          "Choose the chips to take to the table. Place them on the numbers you like and spin the wheel: "
          "what you win joins your chips, and what is left returns to your balance when you leave.");
    ButtonBox(scene, card, "howToPlayBackBtn", {0, -200}, {240, 60}, palette::kAction, "OK", "HowToPlayRouletteBack");
}

}  // namespace vd::layout
