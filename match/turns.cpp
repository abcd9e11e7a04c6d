/*
 * Runs a turn from the roll request to the hand-over, driven by server messages and by two kinds
 * of tap. ClickDiceRotate asks for a roll, and the "CLICKOUT" answer starts the die animation,
 * circles the movable tokens and, on the roller's client, flags them as selectable.
 * ClickDiceSelect turns a tap on a flagged token or its circle into a "SelectDice" message. Later
 * messages place, hide and show tokens, then clear the table for the next seat. The flags and
 * selectDiceAnimateChe link the roll to the choice, so a tap outside that window sends nothing.
 */
#include "match/turns.h"

#include <string>

#include "core/checked_index.h"
#include "core/outgoing_record.h"

namespace vd {
namespace {

constexpr float kRollRate = 2;    // the roll shows for half a second
constexpr float kSkipRate = 0.5f;  // the skip notice shows for two seconds
constexpr int kDiceSound = 3;
constexpr std::string_view kValueKeys[kTokens] = {"value1", "value2", "value3", "value4"};

// Faces cycle 1, 2, 3, 4, 5, 0, ... at a random tilt each frame, then the die lands on its
// value upright. A value outside 1 to 6 leaves the last random face showing.
Sequence RollDice(Ref<Image> die, const std::array<SpriteRef, 6>& faces, Random& random, const FrameTime& time,
                  int value) {
    // This is a coroutine, so its reference parameters are not copied and must outlive the
    // animation. At 60 frames a second each step adds 2/60 to t, which gives about 30 random
    // faces.
    float t = 0;
    std::size_t face = 0;
    while (t < 1) {
        face = face + 1 == faces.size() ? 0 : face + 1;
        die->sprite = faces[face];
        die.object->SetRotation(static_cast<float>(random.Range(10, 300)));
        t += kRollRate * static_cast<float>(time.deltaTime);
        co_await NextFrame{};
    }
    // Faces are stored from index 0, so a 6 lands on faces[5], while a 0 asks for index -1 and
    // gets null.
    if (const SpriteRef* landed = At(faces, value - 1)) {
        die->sprite = *landed;
        die.object->SetRotation(0);
    }
}

// The notice and its text are held by reference across frames, so both must exist until the wait
// ends.
Sequence HideSkipNotice(GameObject& notice, Text& text, const FrameTime& time) {
    float t = 0;
    while (t < 1) {
        t += kSkipRate * static_cast<float>(time.deltaTime);
        co_await NextFrame{};
    }
    notice.SetActive(false);
    text.text.clear();
}

void SetAnimatorFlag(GameObject& object, std::string_view flag, bool value) {
    if (Animator* animator = object.Get<Animator>()) animator->SetBool(flag, value);
}

}  // namespace

// The index is validated before it is used in the sum. A token three cells before the finish can
// walk a 3 but not a 4, since the walk may not overshoot.
bool Turns::CanMove(int routeIndex, int die) {
    return routes::ValidIndex(routeIndex) && routeIndex != routes::kFinishIndex &&
           routeIndex + die <= routes::kFinishIndex;
}

void Turns::ClearSelectable() {
    heroRotateChe = {};
    heroRotateChe2 = {};
    heroRotateChe3 = {};
    heroRotateChe4 = {};
}

namespace {

// The token a circle's name stands for, "heroRotateCircle[2]" → 2; -1 for any other name.
int CircleIndex(std::string_view name) {
    constexpr std::string_view kPrefix = "heroRotateCircle[";
    // The length test allows exactly one character between the brackets, so the digit read below
    // is in range and a two-digit index is refused.
    if (name.size() != kPrefix.size() + 2 || !name.starts_with(kPrefix) || name.back() != ']') return -1;
    const int index = name[kPrefix.size()] - '0';
    return index >= 0 && index < kTokens ? index : -1;
}

}  // namespace

Turns::Flags* Turns::FlagsOf(int seat) {
    switch (seat) {
        case 0: return &heroRotateChe;
        case 1: return &heroRotateChe2;
        case 2: return &heroRotateChe3;
        case 3: return &heroRotateChe4;
        default: return nullptr;
    }
}

// The circles are one set shared by all seats, placed afresh over the roller's tokens at each
// roll.
void Turns::HideCircles() {
    for (GameObject* circle : ctx_.scene.heroRotateCircle) circle->SetActive(false);
}

void Turns::ClickDiceRotate() {
    // This just sends the request; nothing is shown until the server answers, so the die is the
    // same on every client.
    if (ctx_.state.you == ctx_.state.playerCurrValue) ctx_.socket.Emit("CLICK");
}

void Turns::ClickDiceSelect() {
    // Taps count from the moment "CLICKOUT" arrives until a choice is sent or "SelectDiceEnd"
    // closes it.
    if (!selectDiceAnimateChe) return;
    const std::string_view name = ctx_.events.selectedName();
    int chosen = 0;  // 1 to 4 as the server counts tokens
    // A circle stands for the player's own token under it.
    if (const int circled = CircleIndex(name); circled >= 0) {
        // The circle's name holds no seat, so the local seat's flags decide. A local seat outside
        // 0 to 3 gives null flags and no choice.
        if (const Flags* flags = FlagsOf(ctx_.state.you); flags && (*flags)[circled]) chosen = circled + 1;
    }
    for (int seat = 0; seat < kSeats && !chosen; ++seat) {
        const std::string_view prefix = kTokenNamePrefix[seat];
        if (name.size() != prefix.size() + 1 || !name.starts_with(prefix)) continue;
        // Token names end in a digit counted from 1: a final '3' gives index 2 for the flags and
        // is sent as 3.
        const int token = name.back() - '1';
        if (token >= 0 && token < kTokens && (*FlagsOf(seat))[token]) chosen = token + 1;
    }
    // A tap on any token uses up the choice, whether or not it was one of the circled ones.
    ClearSelectable();
    if (!chosen) return;

    // Closing the choice before sending keeps a second tap from sending another token for the same
    // roll.
    selectDiceAnimateChe = false;
    HideCircles();
    TestObject record;
    record.select_dice = std::to_string(chosen);
    Emit(ctx_.socket, "SelectDice", record);
}

void Turns::OnCLICKConnected(const net::JsonArgs& data) {
    if (ReadArgs("CLICK", data)) ctx_.actions.soundPlay(kDiceSound);
}

void Turns::OnCLICKOUTConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("CLICKOUT", data);
    if (!args) return;
    LudoScene& s = ctx_.scene;
    const int seat = args->Int("currPlay");
    const int die = args->Int("diceRValue");

    if (args->String("cEnableChe") == "yes") {
        // The notice is dealt with first and has its own seat check, so a bad seat stops the
        // handler before the sound and the roll.
        GameObject* const* notice = At(s.skipObject, seat);
        if (!notice) return IndexOutOfRange("CLICKOUT", "currPlay", seat);
        (*notice)->SetActive(true);
        // A skip value of 2 reads "2/3 skip available".
        s.skipText[seat]->text = std::to_string(args->Int("skip")) + "/3 skip available";
        ctx_.sequencer.Start(this, HideSkipNotice(**notice, *s.skipText[seat], ctx_.time()));
    }
    ctx_.actions.soundPlay(kDiceSound);
    GameObject* const* button = At(s.diceBtn, seat);
    if (!button) return IndexOutOfRange("CLICKOUT", "currPlay", seat);
    (*button)->SetActive(false);
    // The sequence runs over the coming frames while this handler goes on, so the circles below
    // appear without waiting for the die to land.
    ctx_.sequencer.Start(this, RollDice(s.diceMainBlackImg, s.diceBlack, ctx_.services().random, ctx_.time(), die));
    s.diceMainBlackImg.SetActive(true);
    // Set on every client, but a client that isn't the roller gets no flags below, so its taps
    // find no choice.
    selectDiceAnimateChe = true;
    s._bar.SetActive(false);

    // Every client circles the tokens the die can move; only the roller's may choose one.
    const Tokens& tokens = *board_.TokensOf(seat);
    Flags* flags = seat == ctx_.state.you ? FlagsOf(seat) : nullptr;
    for (int i = 0; i < kTokens; ++i) {
        GameObject& circle = *s.heroRotateCircle[i];
        // Each circle is moved and set spinning even for a token that can't walk the die; it is
        // shown just when CanMove agrees.
        circle.SetPosition(tokens[i]->position());
        SetAnimatorFlag(circle, "cRotate", true);
        if (!CanMove(args->Int(kValueKeys[i]), die)) continue;
        circle.SetActive(true);
        if (flags) (*flags)[i] = true;
    }
}

void Turns::OnDiceInitConnected(const net::JsonArgs& data) {
    if (!ReadArgs("DiceInit", data)) return;
    // Ends the token animation that OnSplitDiceConnected switches on. The panel shown afterwards
    // is hidden again by "StartPlay".
    for (int seat = 0; seat < kSeats; ++seat)
        for (GameObject* token : *board_.TokensOf(seat)) SetAnimatorFlag(*token, "HeroAnim", false);
    ctx_.scene.gameStartPanel->SetActive(true);
}

void Turns::OnSelectDiceEndConnected(const net::JsonArgs& data) {
    if (!ReadArgs("SelectDiceEnd", data)) return;
    // Brings back tokens hidden by "DiceHide", whichever seat they belong to.
    for (int seat = 0; seat < kSeats; ++seat)
        for (GameObject* token : *board_.TokensOf(seat)) token->SetActive(true);
    selectDiceAnimateChe = false;
    HideCircles();
}

void Turns::OnDiceArrangedConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("DiceArranged", data);
    if (!args) return;
    const int seat = args->Int("seat");
    Ref<Text>* score = At(ctx_.scene.scoreTxt, seat);
    if (!score) return IndexOutOfRange("DiceArranged", "seat", seat);
    (*score)->text = args->String("score");
    for (int i = 0; i < kTokens; ++i) {
        const int r = args->Int(kValueKeys[i]);
        // Tokens are placed one at a time, so a bad index stops the loop with the new score and
        // the earlier tokens already in place.
        if (!board_.PlaceToken(seat, i, r)) return IndexOutOfRange("DiceArranged", kValueKeys[i], r);
    }
}

void Turns::OnSplitDiceConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("SplitDice", data);
    if (!args) return;
    const int seat = args->Int("seat");
    const int k = args->Int("diceSelectValue");
    // Seat and token are settled first, so a later failure of PlaceToken can be reported as a bad
    // "lsValue".
    GameObject* token = board_.TokenFor("SplitDice", "seat", seat, k);
    if (!token) return;
    const int r = args->Int("lsValue");
    if (!board_.PlaceToken(seat, k, r, Board::StackOffset(args->Int("len"), args->Int("order"))))
        return IndexOutOfRange("SplitDice", "lsValue", r);
    SetAnimatorFlag(*token, "HeroAnim", true);
}

// The token stays hidden until "SelectDiceEnd" shows all of them again.
void Turns::OnDiceHideConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("DiceHide", data);
    if (!args) return;
    if (GameObject* token = board_.TokenFor("DiceHide", "seat", args->Int("seat"), args->Int("diceSelectValue")))
        token->SetActive(false);
}

void Turns::OnNextPlayerConnected(const net::JsonArgs& data) {
    if (!ReadArgs("NextPlayer", data)) return;
    LudoScene& s = ctx_.scene;
    // The handler reads no seat from the message, so it clears every seat's button and highlight;
    // the next StartTurn lights the one it needs.
    for (int seat = 0; seat < kSeats; ++seat) {
        s.diceBtn[seat]->SetActive(false);
        s.boardAnimObj[seat]->SetActive(false);
    }
    // The loop goes over pointers to the four face arrays, which avoids copying them.
    for (const auto* faces : {&s.diceGifObject, &s.diceGifObject2, &s.diceGifObject3, &s.diceGifObject4})
        for (GameObject* face : *faces) face->SetActive(false);
}

void Turns::OnReButtonEnableConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("ReButtonEnable", data);
    if (!args) return;
    const int seat = args->Int("currPlay");
    // Without this the button would show but ClickDiceRotate would ignore the tap. Unlike
    // StartTurn, this leaves the bar, the highlight and the die's position as they are.
    ctx_.state.playerCurrValue = seat;
    GameObject* const* button = At(ctx_.scene.diceBtn, seat);
    if (!button) return IndexOutOfRange("ReButtonEnable", "currPlay", seat);
    (*button)->SetActive(true);
}

// The server sends these three for its own bookkeeping; the client reads nothing from them.
void Turns::OnTimeOverConnected(const net::JsonArgs& data) { ReadArgs("TimeOver", data); }
void Turns::OnMoveArrowConnected(const net::JsonArgs& data) { ReadArgs("MoveArrow", data); }
void Turns::OnDisableConnected(const net::JsonArgs& data) { ReadArgs("Disable", data); }

}  // namespace vd
