// The player search: one round slot per seat on a card, filled as the players arrive. It lies
// over the board and under the menus: the menu hides to show it, and the first turn hides it.
// Its Cancel leaves the search.

#include "scene/board_art.h"
#include "scene/layout_kit.h"

namespace vd::layout {

void BuildSearch(Scene& scene, GameObject& canvas, LudoScene& s) {
    s.searchPanel = &Box(canvas, "searchPanel", {0, 0}, kCanvas, palette::kMenu);
    GameObject& panel = *s.searchPanel;
    Label(panel, "title", {0, 330}, {500, 60}, "Finding players...", type::kTitle, palette::kGold);
    Label(panel, "subtitle", {0, 280}, {500, 36}, "The match starts when the table is full", type::kBody);
    Card(panel, "slots", {0, 0}, {440, 440}, palette::kPanel);
    s.emptySearchObj = Ref<Image>(Box(panel, "emptySearchObj", {0, 0}, {130, 130}, palette::kText, false));
    s.emptySearchObj->sprite = EmptySlot();
    // On the card (the slots stay the panel's own children, where the dump has them), slots 0
    // and 1 make the top row, the table of a two-player match.
    constexpr Vec2 kSlots[kSeats] = {{-100, 100}, {100, 100}, {-100, -100}, {100, -100}};
    for (int seat = 0; seat < kSeats; ++seat) {
        s.searchPlaersImg[seat] =
            Ref<Image>(Box(panel, Indexed("searchPlaersImg", seat), kSlots[seat], {150, 150}, palette::kText));
        s.searchPlaersImg[seat]->sprite = EmptySlot();
        FrameAvatar(*s.searchPlaersImg[seat].object, palette::kPanel, palette::kSeat[seat]);
    }
    ButtonBox(scene, panel, "searchCancelBtn", {0, -300}, {240, 64}, palette::kQuiet, "Cancel", "CancelSearch");
}

}  // namespace vd::layout
