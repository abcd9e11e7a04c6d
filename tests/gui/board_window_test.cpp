// The board in a real window, mid-match with the local player at seat 2: the board turned half
// a turn, a token drawn in its seat's colour on its cell, the centre's home triangles and the
// yards' spots in their seats' colours, the avatars round in their frames, the turn bar's ring
// filled to the share its time gives, and a click on the local dice button sending the roll
// request; a click anywhere in a circled token's ring choosing that token.

#include <cmath>
#include <memory>

#include "scene/board_art.h"
#include "scene/layout_kit.h"
#include "tests/gui/match_on_screen.h"

namespace vd::sdl {
namespace {

using namespace gui;
namespace palette = layout::palette;

using BoardOnScreen = MatchOnScreen;

// The seat whose colour a pixel is nearest to: shading may darken a seat's colour, never turn
// it into another's.
int NearestSeat(Rgba px) {
    int best = -1;
    float bestDistance = 1e9f;
    for (int seat = 0; seat < kSeats; ++seat) {
        const Color c = palette::kSeat[seat];
        const float d = std::hypot(px.r - c.r * 255, px.g - c.g * 255, px.b - c.b * 255);
        if (d < bestDistance) best = seat, bestDistance = d;
    }
    return best;
}

TEST_F(BoardOnScreen, ATurnedBoardMidMatch) {
    Seat(2, 4);
    for (int seat = 0; seat < kSeats; ++seat)
        Send("PlayerJoin", vd::test::Json("seat", seat, "name", "P" + std::to_string(seat), "bot", seat != 2));
    Send("DiceArranged", vd::test::Json("seat", 2, "score", "10", "value1", 0, "value2", 10, "value3", 0, "value4", 0));
    Send("StartPlay", vd::test::Json("currPlay", 2));
    Frames(19, 0.25);  // with the frame of the turn start, five seconds of the ten the bar takes
    ASSERT_FLOAT_EQ(objects()._bar->fillAmount, 0.5f);
    // A player's own picture, decoded, is square: its frame must still show it round.
    auto square = std::make_shared<Picture>(Picture{2, 2, std::vector<std::uint8_t>(16, 255)});
    objects().avatarPlayer[1]->sprite = std::make_shared<Sprite>(Sprite{"photo", square, {0, 0}});

    // Seat 2's route index 10 is cell 37, at the board's right edge as designed; half a turn
    // brings it to the left.
    const Vec2 token = TokenOf(2, 1).position();
    ASSERT_TRUE(vd::test::Near(token, {-245, -35}, 0.05f)) << token.x << " " << token.y;

    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(ludo->root(), keep);
    EXPECT_TRUE(IsColour(At(*shot, token + Vec2{6, 0}), palette::kSeat[2])) << "the token in its seat's colour";
    EXPECT_TRUE(IsColour(At(*shot, token + Vec2{0, 15}), {0.99f, 0.98f, 0.95f, 1})) << "on a track cell";
    EXPECT_TRUE(IsColour(At(*shot, objects().diceBtn[2]->position() + Vec2{20, 10}), palette::kSeat[2]))
        << "the local dice button in the local corner";

    for (int seat = 0; seat < kSeats; ++seat) {
        // A finished token stands on its seat's home triangle in the centre, and a home column
        // cell on the way there is a shade of the same colour.
        EXPECT_EQ(NearestSeat(At(*shot, CellAt(seat, 56))), seat) << "finishing cell of seat " << seat;
        EXPECT_EQ(NearestSeat(At(*shot, CellAt(seat, 53) + Vec2{0, 12})), seat) << "home column of seat " << seat;
        // The start cell is in its seat's colour too (sampled off its arrow, by the cell's edge).
        const Vec2 start = CellAt(seat, 0);
        EXPECT_TRUE(IsColour(At(*shot, start + Vec2{-13, -13}), palette::kSeat[seat])) << "start cell of seat " << seat;
    }
    // The local yard (its tokens are out on the track) shows its four spots: rings in the seat's
    // colour with the cream in the middle.
    GameObject& yard = *ludo->root().FindDescendant("yard[2]");
    for (int spot = 0; spot < kTokens; ++spot) {
        const Vec2 at = yard.Find("inner")->Find(layout::Indexed("spot", spot))->position();
        EXPECT_TRUE(IsColour(At(*shot, at + Vec2{-11, 11}), palette::kSeat[2])) << "spot " << spot << " ring";
        EXPECT_TRUE(IsColour(At(*shot, at), palette::kBoard)) << "spot " << spot << " middle";
    }

    // Avatars are round: a square picture's corner shows the corner card, its middle the
    // picture, and a ring in the seat's colour edges it.
    const Vec2 photo = objects().avatarPlayer[1].object->position();
    EXPECT_TRUE(IsColour(At(*shot, photo + Vec2{-33, 33}), palette::kPanel)) << "the picture's corner is masked";
    EXPECT_COLOR(At(*shot, photo + Vec2{4, -4}), 255, 255, 255);
    EXPECT_TRUE(IsColour(At(*shot, photo + Vec2{0, -34}), palette::kSeat[1])) << "the seat's frame";

    // The bar is a ring round the local avatar; half its time fills half of it, from the bottom
    // clockwise. Sampled on a circle along the middle of the ring.
    const Vec2 centre = objects().avatarPlayer[2].object->position();
    ASSERT_TRUE(vd::test::Near(centre, objects()._bar.object->position()));
    const float radius = objects()._bar.object->size().x * (layout::kTurnRingInner + layout::kTurnRingOuter) / 2;
    int filled = 0, filledOnTheLeft = 0;
    constexpr int kSamples = 72;
    for (int i = 0; i < kSamples; ++i) {
        const double a = (i + 0.5) * 2 * M_PI / kSamples;
        const Vec2 at = centre + Vec2{static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a))};
        if (!IsColour(At(*shot, at), palette::kGold)) continue;
        ++filled;
        filledOnTheLeft += at.x < centre.x;
    }
    EXPECT_NEAR(filled, kSamples / 2, 2);
    EXPECT_EQ(filledOnTheLeft, filled);

    window->Draw(ludo->root());
    ClickScene(objects().diceBtn[2]->position());
    Poll();
    EXPECT_EQ(CountSent("CLICK"), 1);
    EXPECT_EQ(wire->sent.back(), R"(2["CLICK"])");
}

// A slow hand lands beside the token: anywhere inside its circle, a finger's width across,
// chooses it.
TEST_F(BoardOnScreen, AClickAnywhereInATokensCircleChoosesIt) {
    Seat(2, 4);
    Send("DiceArranged", vd::test::Json("seat", 2, "score", "10", "value1", 0, "value2", 10, "value3", 0, "value4", 0));
    Send("StartPlay", vd::test::Json("currPlay", 2));
    Send("CLICKOUT", vd::test::Json("currPlay", 2, "diceRValue", 3, "value1", -1, "value2", 10, "value3", -1, "value4", -1));
    GameObject& circle = *objects().heroRotateCircle[1];
    ASSERT_TRUE(circle.activeSelf()) << "the token that can move is circled";
    EXPECT_GE(circle.size().x, 48);
    const Vec2 token = TokenOf(2, 1).position();
    ASSERT_TRUE(vd::test::Near(circle.position(), token));

    wire->Clear();
    window->Draw(ludo->root());
    ClickScene(token + Vec2{0, -19});  // off the token, inside its circle
    Poll();
    ASSERT_EQ(CountSent("SelectDice"), 1);
    EXPECT_EQ(LastSent("SelectDice")->String("select_dice"), "2");
}

}  // namespace
}  // namespace vd::sdl
