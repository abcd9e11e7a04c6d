// The player search: one slot per seat, filled as the players arrive. It lies over the board
// and under the menus: the menu hides to show it, and the first turn hides it.

#include "scene/board_art.h"
#include "scene/layout_kit.h"

namespace vd::layout {

void BuildSearch(Scene& scene, GameObject& canvas, LudoScene& s) {
    s.searchPanel = &Box(canvas, "searchPanel", {0, 0}, kCanvas, palette::kMenu);
    GameObject& panel = *s.searchPanel;
    Label(panel, "title", {0, 300}, {500, 60}, "Finding players...", 36, palette::kGold);
    s.emptySearchObj = Ref<Image>(Box(panel, "emptySearchObj", {0, 0}, {130, 130}, palette::kText, false));
    s.emptySearchObj->sprite = EmptySlot();
    constexpr Vec2 kSlots[kSeats] = {{-90, 90}, {90, 90}, {-90, -90}, {90, -90}};
    for (int seat = 0; seat < kSeats; ++seat) {
        s.searchPlaersImg[seat] = Ref<Image>(Box(panel, Indexed("searchPlaersImg", seat), kSlots[seat], {130, 130},
                                                 palette::kText));
        s.searchPlaersImg[seat]->sprite = EmptySlot();
    }
}

}  // namespace vd::layout
