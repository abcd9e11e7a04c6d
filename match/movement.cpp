/*
 * Animates moves and captures as sequences that shift a token a little each frame. A handler reads
 * the event, has the board check the token and then starts a walk, which looks up its cells step
 * by step. The walks dereference the token unchecked, so that check has to come first. Captures
 * share cutDiceMoveChe, which decides whether the next one is walked back or placed directly.
 */
#include "match/movement.h"

#include <string>

#include "core/checked_index.h"

namespace vd {
namespace {

// Each step moves its weight from 0 past 1 and then rests on the cell until it reaches 1.3:
// forward 0.1 s across a cell and 0.03 s on it, backward four times as fast.
constexpr float kStepEnd = 1.3f;
// The weight grows by rate times frame time, so a step to 1.3 takes about 0.13 s forward and
// 0.0325 s backward; a six-cell move lasts roughly 0.78 s, rounded up to whole frames.
constexpr float kForwardRate = 10;
constexpr float kBackRate = 40;
constexpr int kBubbleSound = 1;
constexpr int kWinSound = 2;
constexpr int kCutSound = 4;

}  // namespace

void Movement::OnMoveDiceConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("MoveDice", data);
    if (!args) return;
    ctx_.actions.soundPlay(kBubbleSound);
    MoveDicePos(args->Int("preValue"), args->Int("diceSeat"), args->Int("currPlay"), args->Int("diceSelectValue"),
                args->Int("score"), args->Int("lScore"));
}

void Movement::MoveDicePos(int startPos, int endPos, int currPlay, int diceSelectValue, int score, int lScore) {
    if (!board_.TokenFor("MoveDice", "currPlay", currPlay, diceSelectValue)) return;
    ctx_.sequencer.Start(this, ForwardWalk(startPos, endPos, currPlay, diceSelectValue, score, lScore));
}

// From index 3 to 5 with a running score of 10, the walk makes two steps, shows 11 and then 12,
// and finally writes the server's score over the count. The end is compared only after a step, so
// even a walk whose end equals its start moves one cell.
Sequence Movement::ForwardWalk(int r, int end, int seat, int token, int finalScore, int runningScore) {
    GameObject& object = *board_.Token(seat, token);
    Text& score = *ctx_.scene.scoreTxt[seat];
    const FrameTime& time = ctx_.time();
    for (;;) {
        GameObject* from = board_.CellObject(seat, r);
        GameObject* to = board_.CellObject(seat, r + 1);
        if (!from || !to) {
            // Names whichever index failed: a walk asked to leave the finishing cell 56 reports
            // 57. The token and the counted score stay as the last step left them.
            IndexOutOfRange("MoveDice", "route index", from ? r + 1 : r);
            co_return;
        }
        float t = 0;
        while (t < kStepEnd) {
            object.SetPosition(Lerp(from->position(), to->position(), t));
            if (Animator* animator = object.Get<Animator>()) animator->SetBool("HeroAnim", false);
            t += kForwardRate * static_cast<float>(time.deltaTime);
            co_await NextFrame{};
        }
        ++r;
        SetNumberText(score, ++runningScore);
        if (r < end) {
            ctx_.actions.soundPlay(kBubbleSound);
            // No frame is awaited between steps, so the next one starts drawing in this same
            // frame.
            continue;
        }
        if (r >= routes::kFinishIndex) {
            ctx_.scene.winAnimationObj->SetPosition(object.position());
            ctx_.actions.soundPlay(kWinSound);
            setWinAnim();
        }
        SetNumberText(score, finalScore);
        co_return;
    }
}

void Movement::OnCutDiceConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("CutDice", data);
    if (!args) return;
    ctx_.actions.soundPlay(kCutSound);
    const int seat = args->Int("seat");
    const int token = args->Int("diceSelectValue");
    if (!board_.TokenFor("CutDice", "seat", seat, token)) return;
    const std::string score = args->String("score");
    if (cutDiceMoveChe) CutDicePos2(seat, token, score);
    else CutDicePos(args->Int("diceSeat"), seat, token);
    // Written at once on both paths, so a token still walking back already shows its seat's
    // reduced or unchanged score as the server sent it.
    ctx_.scene.scoreTxt[seat]->text = score;
}

void Movement::CutDicePos(int startPos, int lSeat, int diceSelectValue) {
    // Nothing to walk back from the start cell (or from below it): the token simply stands there.
    if (startPos <= 0) {
        board_.PlaceToken(lSeat, diceSelectValue, 0);
        return;
    }
    ctx_.sequencer.Start(this, WalkBack(startPos, lSeat, diceSelectValue));
}

void Movement::CutDicePos2(int lSeat, int diceSelectValue, std::string_view score) {
    if (!board_.PlaceToken(lSeat, diceSelectValue, 0)) return;
    ctx_.scene.scoreTxt[lSeat]->text = score;
}

Sequence Movement::WalkBack(int r, int seat, int token) {
    GameObject& object = *board_.Token(seat, token);
    const FrameTime& time = ctx_.time();
    // One flag serves the whole board, not one per token, so a capture of any seat's token during
    // this first step is placed directly.
    cutDiceMoveChe = true;
    for (;;) {
        GameObject* from = board_.CellObject(seat, r);
        GameObject* to = board_.CellObject(seat, r - 1);
        if (!from || !to) {
            // Without this, a walk that fails on its first step would leave the flag set, and
            // later captures would be placed directly instead of animated.
            cutDiceMoveChe = false;
            IndexOutOfRange("CutDice", "diceSeat", r);
            co_return;
        }
        float t = 0;
        while (t < kStepEnd) {
            object.SetPosition(Lerp(from->position(), to->position(), t));
            t += kBackRate * static_cast<float>(time.deltaTime);
            co_await NextFrame{};
        }
        --r;
        // A long frame can end a step before the target is drawn: 0.05 s adds 2 to the weight,
        // past 1.3 at once. Placing the token makes sure it stands on the start cell.
        if (r <= 0) board_.PlaceToken(seat, token, 0);
        // A step ends by clearing the flag; the step after it began in this same frame, so from
        // the second step on the flag stays clear.
        cutDiceMoveChe = false;
        if (r <= 0) co_return;
    }
}

// The animator's own WinAnim value is the only record of whether the celebration is on; Movement
// keeps none.
void Movement::setWinAnim() {
    Animator& animator = ctx_.scene.winAnimationObj->Add<Animator>();
    animator.SetBool("WinAnim", !animator.GetBool("WinAnim"));
}

}  // namespace vd
