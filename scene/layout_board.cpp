// The board screen: the board, the seats' corners with their highlight, avatar and dice button,
// and the turn bar.

#include "scene/layout_kit.h"

namespace vd::layout {

namespace {

// Screen corners of the seats as the scene is designed: slot s is where seat s's elements
// stand before the board turns the local seat into slot 0, bottom left.
constexpr Vec2 kCorner[kSeats] = {{-190, -350}, {-190, 350}, {190, 350}, {190, -350}};
constexpr Vec2 kDiceOffset[kSeats] = {{95, 0}, {95, 0}, {-95, 0}, {-95, 0}};

}  // namespace

void BuildBoard(Scene& scene, GameObject& canvas, LudoScene& s) {
    GameObject& screen = Box(canvas, "boardScreen", {0, 0}, kCanvas, palette::kBoardScreen);
    s.gameBoard = &Box(screen, "gameBoard", {0, 0}, {520, 520}, palette::kBoard);
    for (int token = 0; token < kSeats; ++token)
        s.heroRotateCircle[token] = &Box(*s.gameBoard, Indexed("heroRotateCircle", token),
                                         {-75.0f + 50.0f * static_cast<float>(token), 0}, {40, 40},
                                         palette::kHighlight);

    // Drawn in this order: highlight ring, turn bar, avatar, dice button.
    for (int seat = 0; seat < kSeats; ++seat) {
        Color ring = palette::kSeat[seat];
        ring.a = 0.55f;
        GameObject& anim = Box(screen, Indexed("boardAnimObj", seat), kCorner[seat], {104, 104}, ring);
        anim.Add<Animator>();
        s.boardAnimObj[seat] = &anim;
    }
    GameObject& bar = Box(screen, "_bar", kCorner[0], {94, 94}, palette::kGold, false);
    s._bar = Ref<Image>(bar);
    s._bar->fillAmount = 0;
    for (int seat = 0; seat < kSeats; ++seat) {
        s.avatarPlayer[seat] =
            Ref<Image>(Box(screen, Indexed("avatarPlayer", seat), kCorner[seat], {80, 80}, palette::kAvatar));
        s.diceBtn[seat] = &Box(screen, Indexed("diceBtn", seat), kCorner[seat] + kDiceOffset[seat], {64, 64},
                               palette::kSeat[seat]);
    }
}

}  // namespace vd::layout
