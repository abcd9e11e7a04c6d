// The board screen: the 15 x 15 board with its 76 cells, the four yards and home columns, the
// tokens and their highlight circles; around it the four corners with each seat's turn
// highlight, turn bar, avatar, name, score, dice button and skip notice; the match clock and
// the back button on top.
//
// The board: cells 0 to 51 run clockwise around the cross from seat 0's corner (bottom left),
// 13 cells per quarter; cells 52 to 75 are the home columns, six per seat, ending at the
// centre. Seat k's quarter is seat 0's turned k quarter turns clockwise, so the corners of
// seats 0 to 3 are bottom left, top left, top right and bottom right, as the screen slots are.

#include <string>

#include "match/board.h"
#include "routes/routes.h"
#include "scene/board_art.h"
#include "scene/layout_kit.h"

namespace vd::layout {

namespace {

constexpr float kCell = 35;  // the board is 15 cells of 35 units
constexpr float kBoardSide = 15 * kCell;
constexpr float kTapTarget = 48;  // a token's circle, the whole of which takes the tap

struct GridCell {
    float col, row;  // 0 to 14, row 0 at the bottom
};

// Seat 0's quarter: the 13 track cells from the one behind its start cell, then its home column.
constexpr GridCell kTrackQuarter[13] = {{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {5, 6},
                                        {4, 6}, {3, 6}, {2, 6}, {1, 6}, {0, 6}, {0, 7}};
constexpr GridCell kHomeColumn[6] = {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}};

// Board units of a grid place turned `quarters` quarter turns clockwise about the centre.
Vec2 OnBoard(GridCell c, int quarters) {
    return Rotate({(c.col - 7) * kCell, (c.row - 7) * kCell}, -90.0f * static_cast<float>(quarters));
}

Vec2 CellPosition(int cell) {
    if (cell < 52) return OnBoard(kTrackQuarter[cell % 13], cell / 13);
    return OnBoard(kHomeColumn[(cell - 52) % 6], (cell - 52) / 6);
}

// Where token i rests in its yard (and its spot), from the yard's centre.
Vec2 TokenRest(int token) { return {token % 2 ? 28.0f : -28.0f, token < 2 ? 28.0f : -28.0f}; }

Color Lighter(Color c, float towardsWhite) {
    return {c.r + (1 - c.r) * towardsWhite, c.g + (1 - c.g) * towardsWhite, c.b + (1 - c.b) * towardsWhite, c.a};
}

// The cells' own colours: the track, a start cell in its seat's colour with an arrow the way
// its tokens leave, the star cells, and the home columns in a lighter shade of their seat's.
// The finishing cells are clear: the centre's triangles show their colour under them.
constexpr Color kTrack{0.99f, 0.98f, 0.95f, 1};
constexpr Color kStar{0.62f, 0.56f, 0.46f, 1};

void BuildCells(GameObject& board, LudoScene& s) {
    for (int cell = 0; cell < kBoardCells; ++cell) {
        Color color = kTrack;
        const bool start = cell < 52 && cell % 13 == 1;
        if (cell >= 52) {
            const int seat = (cell - 52) / 6;
            const bool finish = (cell - 52) % 6 == 5;
            color = finish ? Color{0, 0, 0, 0} : Lighter(palette::kSeat[seat], 0.3f);
        } else if (start) {
            color = palette::kSeat[cell / 13];
        }
        GameObject& box = Box(board, Indexed("boardObjects", cell), CellPosition(cell), {kCell - 2, kCell - 2}, color);
        s.boardObjects[cell] = &box;
        if (start) {
            GameObject& arrow = Box(box, "startArrow", {0, 0}, {kCell - 12, kCell - 12}, {1, 1, 1, 0.9f});
            arrow.Get<Image>()->sprite = StartArrow();
            arrow.SetLocalRotation(-90.0f * static_cast<float>(cell / 13));
        } else if (routes::IsSafeCell(cell)) {
            Box(box, "safeStar", {0, 0}, {kCell - 8, kCell - 8}, kStar).Get<Image>()->sprite = SafeStar();
        }
    }
}

// Screen corners of the seats as the scene is designed: slot s is where seat s's elements
// stand before the board turns the local seat into slot 0, bottom left.
constexpr Vec2 kCorner[kSeats] = {{-190, -350}, {-190, 350}, {190, 350}, {190, -350}};

float Inward(int slot) { return kCorner[slot].x < 0 ? 1.0f : -1.0f; }     // towards the middle
float Outward(int slot) { return kCorner[slot].y < 0 ? -1.0f : 1.0f; }   // towards the screen edge

constexpr const char* kDiceOperations[kSeats] = {"ClickDiceRotate", "ClickDiceRotate2", "ClickDiceRotate3",
                                                 "ClickDiceRotate4"};

void BuildBoardItself(Scene& scene, GameObject& screen, LudoScene& s) {
    // A frame round the board that stays put while the board turns.
    Card(screen, "boardFrame", {0, 0}, {kBoardSide + 14, kBoardSide + 14}, {0.06f, 0.18f, 0.13f, 1});
    // The board's own colour shows between the cells as the grid's lines.
    s.gameBoard = &Box(screen, "gameBoard", {0, 0}, {kBoardSide, kBoardSide}, {0.72f, 0.72f, 0.74f, 1});
    GameObject& board = *s.gameBoard;

    // Yards in the corners, each with its four token spots where the tokens rest before play;
    // the centre where the home columns end.
    for (int seat = 0; seat < kSeats; ++seat) {
        const Vec2 centre = OnBoard({2.5f, 2.5f}, seat);
        GameObject& yard = Box(board, Indexed("yard", seat), centre, {6 * kCell, 6 * kCell}, palette::kSeat[seat]);
        GameObject& inner = Box(yard, "inner", {0, 0}, {4 * kCell, 4 * kCell}, palette::kBoard);
        inner.Add<Rounded>() = Rounded{18, 0};
        for (int token = 0; token < kTokens; ++token) {
            GameObject& spot = Box(inner, Indexed("spot", token), TokenRest(token), {44, 44}, palette::kSeat[seat]);
            spot.Get<Image>()->sprite = YardSpot();
        }
        s.scoreTxt2[seat] = Ref<Text>(Label(board, Indexed("scoreTxt2", seat), centre, {4 * kCell, 30}, "",
                                            type::kBody, palette::kDarkText));
    }
    GameObject& middle = Box(board, "centre", {0, 0}, {3 * kCell, 3 * kCell}, palette::kText);
    middle.Get<Image>()->sprite = BoardCentre();
    BuildCells(board, s);

    // The circles lie under the tokens so that a tap on a circled token reaches the token; a tap
    // on the rest of the circle chooses the token it circles. A finger's width across, at least.
    for (int token = 0; token < kTokens; ++token) {
        GameObject& circle = ButtonBox(scene, board, Indexed("heroRotateCircle", token), {0, 0}, {kTapTarget, kTapTarget},
                                       palette::kHighlight, {}, "ClickDiceSelect");
        circle.Get<Image>()->sprite = Ring();
        circle.Get<Image>()->color = {1, 1, 0.55f, 1};
        circle.Add<Animator>();
        s.heroRotateCircle[token] = &circle;
    }
    std::array<Tokens*, kSeats> tokens = {&s.player1, &s.player2, &s.player3, &s.player4};
    for (int seat = 0; seat < kSeats; ++seat) {
        const Vec2 yard = OnBoard({2.5f, 2.5f}, seat);
        for (int token = 0; token < kTokens; ++token) {
            std::string name(kTokenNamePrefix[seat]);
            name += static_cast<char>('1' + token);
            GameObject& hero =
                ButtonBox(scene, board, name, yard + TokenRest(token), {28, 28}, palette::kSeat[seat], {}, "ClickDiceSelect");
            hero.Get<Image>()->sprite = TokenDisc();
            hero.Add<Animator>();
            (*tokens[seat])[token] = &hero;
        }
    }
    s.winAnimationObj = &Node(board, "winAnimationObj", {0, 0}, {80, 80});
    s.winAnimationObj->Add<Animator>();
}

constexpr float kAvatarSide = 72;

void BuildCorners(Scene& scene, GameObject& screen, LudoScene& s) {
    for (int slot = 0; slot < kSeats; ++slot) {
        const Vec2 c = kCorner[slot];
        s.playerObjects[slot] = &Card(screen, Indexed("playerObjects", slot), c + Vec2{Inward(slot) * 45, 0}, {250, 160},
                                     palette::kPanel, false);
    }
    // Drawn in this order: the round avatars, the turn highlight and the turn bar around them
    // (rings outside the avatar's circle, so they cover only the frame's corners), texts, the big
    // die, the dice buttons above it (the big die shows once the button hides), the skip notices.
    for (int seat = 0; seat < kSeats; ++seat) {
        const Vec2 c = kCorner[seat];
        s.avatarPlayer[seat] =
            Ref<Image>(Box(screen, Indexed("avatarPlayer", seat), c, {kAvatarSide, kAvatarSide}, palette::kText));
        s.avatarPlayer[seat]->sprite = SeatAvatar(seat);
        FrameAvatar(*s.avatarPlayer[seat].object, palette::kPanel, palette::kSeat[seat]);
    }
    for (int seat = 0; seat < kSeats; ++seat) {
        GameObject& highlight = Box(screen, Indexed("boardAnimObj", seat), kCorner[seat], {128, 128}, palette::kSeat[seat]);
        highlight.Get<Image>()->sprite = Halo();
        highlight.Add<Animator>();
        s.boardAnimObj[seat] = &highlight;
    }
    s._bar = Ref<Image>(Box(screen, "_bar", kCorner[0], {112, 112}, palette::kGold, false));
    s._bar->sprite = TurnRing();
    s._bar->fillAmount = 0;
    for (int seat = 0; seat < kSeats; ++seat) {
        const Vec2 c = kCorner[seat];
        const float in = Inward(seat);
        s.PlayerNameAvatarTxt[seat] = Ref<Text>(
            Label(screen, Indexed("PlayerNameAvatarTxt", seat), c + Vec2{0, -70}, {150, 26}, "", type::kCaption));
        s.scoreTxt[seat] = Ref<Text>(
            Label(screen, Indexed("scoreTxt", seat), c + Vec2{in * 100, -52}, {80, 32}, "", type::kBody, palette::kGold));
    }
    s.diceMainBlackImg = Ref<Image>(Box(screen, "diceMainBlackImg", kCorner[0] + Vec2{95, 0}, {64, 64}, palette::kText, false));
    s.diceMainBlackImg->sprite = DieFace(1);
    std::array<std::array<GameObject*, 6>*, kSeats> faces = {&s.diceGifObject, &s.diceGifObject2, &s.diceGifObject3,
                                                              &s.diceGifObject4};
    constexpr const char* kFaceNames[kSeats] = {"diceGifObject", "diceGifObject2", "diceGifObject3", "diceGifObject4"};
    for (int seat = 0; seat < kSeats; ++seat) {
        GameObject& button = ButtonBox(scene, screen, Indexed("diceBtn", seat), kCorner[seat] + Vec2{Inward(seat) * 95, 0},
                                       {64, 64}, palette::kSeat[seat], {}, kDiceOperations[seat]);
        button.Get<Image>()->sprite = DieFace(6);
        s.diceBtn[seat] = &button;
        for (int face = 0; face < 6; ++face) {
            GameObject& image = Box(button, Indexed(kFaceNames[seat], face), {0, 0}, {64, 64}, palette::kText, false);
            image.Get<Image>()->sprite = DieFace(face + 1);
            (*faces[seat])[face] = &image;
        }
    }
    for (int seat = 0; seat < kSeats; ++seat) {
        // Over the board's edge beside the corner, for the two seconds it shows.
        const Vec2 at = kCorner[seat] + Vec2{Inward(seat) * 45, -Outward(seat) * 100};
        s.skipObject[seat] = &Card(screen, Indexed("skipObject", seat), at, {240, 36}, palette::kAlert, false);
        s.skipText[seat] = Ref<Text>(Label(*s.skipObject[seat], Indexed("skipText", seat), {0, 0}, {230, 30}, "", type::kCaption));
    }
    // The seats' default avatars, for players who have none.
    GameObject& defaults = Node(screen, "avatarDefaults", {0, 0}, {0, 0}, false);
    for (int seat = 0; seat < kSeats; ++seat) {
        s.avatarImg[seat] = Ref<Image>(Box(defaults, Indexed("avatarImg", seat), {0, 0}, {80, 80}, palette::kText));
        s.avatarImg[seat]->sprite = SeatAvatar(seat);
    }
}

}  // namespace

void BuildBoard(Scene& scene, GameObject& canvas, LudoScene& s) {
    GameObject& screen = Box(canvas, "boardScreen", {0, 0}, kCanvas, palette::kBoardScreen);
    ButtonBox(scene, screen, "backBtn", {-225, 452}, {80, 40}, palette::kQuiet, "Back", "ClickBackInGame");
    s.tTimer = Ref<Text>(Label(screen, "tTimer", {0, 452}, {180, 40}, "", type::kHeading, palette::kGold));
    BuildBoardItself(scene, screen, s);
    BuildCorners(scene, screen, s);
    for (int i = 0; i < kBotPictures; ++i) s.botAvatarSprite.push_back(BotFace(i));
    for (int face = 0; face < 6; ++face) s.diceBlack[face] = DieFace(face + 1);

    s.gameStartPanel = &Card(screen, "gameStartPanel", {0, 0}, {380, 110}, palette::kShade, false);
    Label(*s.gameStartPanel, "Text", {0, 0}, {360, 60}, "Get ready!", type::kTitle, palette::kGold);
    s.playNotificationPanel = &Card(screen, "playNotificationPanel", {0, 150}, {380, 110}, palette::kPanel, false);
    Label(*s.playNotificationPanel, "Text", {0, 25}, {360, 36}, "Room number", type::kBody);
    s.playFriendsIdTxt = Ref<Text>(Label(*s.playNotificationPanel, "playFriendsIdTxt", {0, -22}, {360, 50}, "", type::kTitle,
                                         palette::kGold));
    // Between the top corners, clear of their highlights.
    s.roomWaitTxt = Ref<Text>(Label(screen, "roomWaitTxt", {0, 400}, {220, 36}, "", type::kBody, palette::kGold));
    s.roomWaitTxt.SetActive(false);
}

}  // namespace vd::layout
