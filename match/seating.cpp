/*
 * Answers the room handshake, fits the table to the local player's seat and shows players and
 * turns as the server announces them. OnRoomConnected sends the profile, and the matching "YOU"
 * reply stores the local seat and player count, saves the scene's corner positions and then
 * rotates the layout. Joins and turns address the arrays by server seat number, since each element
 * keeps its seat and just its position changes. StartTurn carries the part shared by the first
 * turn and later ones. A handler whose arguments can't be read returns before it changes state or
 * scene.
 */
#include "match/seating.h"

#include <string>

#include "core/avatar_read.h"
#include "core/checked_index.h"
#include "core/format.h"
#include "core/ludo_values.h"
#include "core/outgoing_record.h"

namespace vd {
namespace {

// The board's angle for each local seat: that seat's corner takes seat 0's place.
constexpr std::array<float, kSeats> kBoardAngle = {0, -270, -180, -90};

// C++ remainders keep the sign of the dividend, so kSeats is added before the second remainder.
// Seat 0 seen from seat 3 gives -3, then 1, which is slot 1.
int SlotOf(int seat, int you) { return ((seat - you) % kSeats + kSeats) % kSeats; }

}  // namespace

std::optional<SpriteRef> PlayerPicture(const LudoContext& ctx, const net::JsonArgs& entry, const SpriteRef& fallback) {
    if (entry.Bool("bot")) {
        // The bot number comes from the message, so it goes through At; a number outside the list
        // yields nullopt, which callers must tell apart from the fallback picture.
        const SpriteRef* bot = At(ctx.scene.botAvatarSprite, entry.Int("botAvatarValue"));
        if (!bot) return std::nullopt;
        return *bot;
    }
    // An avatar that yields no sprite tests false here, and the caller's fallback is used instead.
    if (SpriteRef avatar = AvatarRead(ctx.services().images, entry.String("avatarStr"), "avatarStr")) return avatar;
    return fallback;
}

void Seating::OnRoomConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("RoomConnected", data);
    if (!args) return;
    const LudoValues& player = LudoValues::instance();
    TestObject record;
    record.name = player.name;
    record.email = player.email;
    record.commission = std::to_string(player.commission);
    record.room = args->Raw("room");
    record.points = FormatNumber(player.points);
    record.avatarStr = ctx_.prefs().GetString("AvatarTex");
    Emit(ctx_.socket, "PlayerJoin", record);
}

void Seating::OnYouConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("YOU", data);
    if (!args) return;
    // Every player at the table receives every player's "YOU".
    if (args->String("email") != LudoValues::instance().email) return;

    LudoState& state = ctx_.state;
    // Both values must be stored before the sorting below, because playerSort reads player_count
    // to decide how many seats to show.
    state.you = args->Int("seat");
    state.player_count = args->Int("player_count");
    if (state.playfriends) {
        ctx_.scene.playNotificationPanel->SetActive(true);
        ctx_.scene.playFriendsIdTxt->text = std::to_string(state.playFriendsRoom);
    }
    // Saving comes before sorting: once playerSort has moved the corners, their designed positions
    // can be had just from saved_.
    playerSort2();
    playerSort(state.you);
}

Seating::CornerPositions Seating::Snapshot() const {
    const LudoScene& s = ctx_.scene;
    CornerPositions p;
    for (int k = 0; k < kSeats; ++k) {
        p.avatarPlayer[k] = s.avatarPlayer[k].object->position();
        p.diceBtn[k] = s.diceBtn[k]->position();
        p.boardAnimObj[k] = s.boardAnimObj[k]->position();
        p.PlayerNameAvatarTxt[k] = s.PlayerNameAvatarTxt[k].object->position();
        p.scoreTxt[k] = s.scoreTxt[k].object->position();
        p.skipObject[k] = s.skipObject[k]->position();
    }
    return p;
}

// Seat k's elements take the positions that seat (k - shift) mod 4 had in `to`.
void Seating::MoveCorners(const CornerPositions& to, int shift) {
    LudoScene& s = ctx_.scene;
    for (int k = 0; k < kSeats; ++k) {
        // With shift 1, seat 1 takes the position held by seat 0, and seat 0 takes that of seat 3.
        // With shift 0 each seat gets its own position back.
        const int from = SlotOf(k, shift);
        s.avatarPlayer[k].object->SetPosition(to.avatarPlayer[from]);
        s.diceBtn[k]->SetPosition(to.diceBtn[from]);
        s.boardAnimObj[k]->SetPosition(to.boardAnimObj[from]);
        s.PlayerNameAvatarTxt[k].object->SetPosition(to.PlayerNameAvatarTxt[from]);
        s.scoreTxt[k].object->SetPosition(to.scoreTxt[from]);
        s.skipObject[k]->SetPosition(to.skipObject[from]);
    }
}

void Seating::playerSort2() { saved_ = Snapshot(); }

void Seating::playerSort(int seat) {
    // The positions are copied before anything turns or moves. Reading them live while moving
    // would pick up corners that had already been given a new place.
    const CornerPositions snapshot = Snapshot();
    const float* angle = At(kBoardAngle, seat);
    // An unknown seat is reported before the board turns, so the layout stays as it was.
    if (!angle) return IndexOutOfRange("YOU", "seat", seat);

    LudoScene& s = ctx_.scene;
    s.gameBoard->SetRotation(*angle);
    // Tokens and texts stay upright on the turned board.
    for (int k = 0; k < kSeats; ++k) {
        for (GameObject* token : *board_.TokensOf(k)) token->SetRotation(0);
        s.scoreTxt[k].object->SetRotation(0);
        s.scoreTxt2[k].object->SetRotation(0);
        s.skipObject[k]->SetRotation(0);
    }
    MoveCorners(snapshot, seat);

    // Seats 0 and 1 play every match; seats 2 and 3 only with three or four players.
    const int shown = ctx_.state.player_count >= 3 ? kSeats : 2;
    // playerObjects is indexed by screen slot, unlike the corner arrays, which are indexed by
    // seat. In a two-player match seen from seat 1, seat 0 lights slot 3 and seat 1 lights slot 0.
    for (int k = 0; k < shown; ++k) s.playerObjects[SlotOf(k, seat)]->SetActive(true);
}

// Relies on an earlier playerSort2, as saved_ holds default positions until then. The board's
// angle is left alone here; ShowEmptyBoard sets it upright.
void Seating::playerSortClear() { MoveCorners(saved_, 0); }

void Seating::ShowEmptyBoard() {
    LudoScene& s = ctx_.scene;
    s.gameBoard->SetRotation(0);
    board_.SendTokensHome();
    for (int k = 0; k < kSeats; ++k) {
        s.heroRotateCircle[k]->SetActive(false);
        s.avatarPlayer[k].SetActive(false);
        s.PlayerNameAvatarTxt[k]->text.clear();
        s.scoreTxt[k]->text.clear();
        s.scoreTxt2[k]->text.clear();
        s.boardAnimObj[k]->SetActive(false);
        s.diceBtn[k]->SetActive(false);
        s.skipObject[k]->SetActive(false);
    }
    s.diceMainBlackImg.SetActive(false);
    s._bar.SetActive(false);
    s.tTimer->text.clear();
}

void Seating::setBoardAnim1(int seat) {
    GameObject* const* highlight = At(ctx_.scene.boardAnimObj, seat);
    // Covers both a seat outside the array and an empty entry, and neither is reported.
    if (!highlight || !*highlight) return;
    if (Animator* animator = (*highlight)->Get<Animator>()) animator->SetBool("BoardAnim1", true);
}

void Seating::OnPlayerJoinConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("PlayerJoin", data);
    if (!args) return;
    LudoScene& s = ctx_.scene;
    const int seat = args->Int("seat");
    Ref<Image>* avatar = At(s.avatarPlayer, seat);
    // The per-seat arrays below are indexed directly, relying on this check.
    if (!avatar) return IndexOutOfRange("PlayerJoin", "seat", seat);

    avatar->SetActive(true);
    // The seat's avatarImg sprite serves as the fallback for a person without a usable avatar.
    const std::optional<SpriteRef> picture = PlayerPicture(ctx_, *args, s.avatarImg[seat]->sprite);
    if (!picture) return IndexOutOfRange("PlayerJoin", "botAvatarValue", args->Int("botAvatarValue"));
    (*avatar)->sprite = *picture;
    s.searchPlaersImg[seat]->sprite = *picture;
    s.PlayerNameAvatarTxt[seat]->text = args->String("name");
    s._bar.SetActive(false);
}

bool Seating::StartTurn(std::string_view event, int seat) {
    LudoScene& s = ctx_.scene;
    // Turns::ClickDiceRotate compares this value with the local seat to decide whether a tap may
    // request a roll.
    ctx_.state.playerCurrValue = seat;
    GameObject* const* button = At(s.diceBtn, seat);
    if (!button) {
        IndexOutOfRange(event, "currPlay", seat);
        return false;
    }
    (*button)->SetActive(true);
    s.boardAnimObj[seat]->SetActive(true);
    setBoardAnim1(seat);
    // One die image and one bar serve all seats, so both are moved to the seat whose turn begins.
    s.diceMainBlackImg.object->SetPosition((*button)->position());
    s._bar.object->SetPosition(s.avatarPlayer[seat].object->position());
    s._bar.SetActive(true);
    ctx_.state.bar_value = 0;  // the bar fills again over ten seconds
    return true;
}

void Seating::OnStartPlayConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("StartPlay", data);
    if (!args) return;
    LudoScene& s = ctx_.scene;
    s.searchPanel->SetActive(false);
    s.topPanel->SetActive(false);
    // The search and top panels close whatever the seat, but the waiting text and the remaining
    // panels stay until a turn has really started.
    if (!StartTurn("StartPlay", args->Int("currPlay"))) return;
    if (ctx_.state.playfriends) s.playNotificationPanel->SetActive(false);
    s.roomWaitTxt.SetActive(false);
    s.gameStartPanel->SetActive(false);
}

void Seating::OnStartPlay2Connected(const net::JsonArgs& data) {
    auto args = ReadArgs("StartPlay2", data);
    if (!args) return;
    const int seat = args->Int("currPlay");
    if (!StartTurn("StartPlay2", seat)) return;
    // The player's own turn is felt even with the sound off.
    if (seat == ctx_.state.you) ctx_.services().vibrator.Vibrate();
}

void Seating::OntTimerConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("tTimer", data);
    if (!args) return;
    ctx_.scene.tTimer->text = args->String("tTimer");
}

}  // namespace vd
