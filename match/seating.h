#pragma once
// Seating and the start of the match: the room handshake, the local seat and the board's turn,
// players arriving at the table, the start of each turn and the match clock.
//
// Screen slots: the scene places each seat's corner elements (avatar, dice button, turn
// highlight, name, score, skip notice) in slot s = seat s as designed, slot 0 being the local
// player's corner. Once the local seat is known the board turns so that it sits in slot 0, and
// the elements of seat k move to slot (k - you) mod 4; the reset puts them back.

#include <array>
#include <optional>
#include <string_view>

#include "core/ludo_context.h"
#include "match/board.h"

namespace vd {

// The picture of a player at the table, from a "PlayerJoin" or "GameOverDetail" entry: a bot's
// from the bot list by "botAvatarValue", a person's decoded "avatarStr", or else `fallback`.
// Nullopt when a bot's number is outside the bot list.
std::optional<SpriteRef> PlayerPicture(const LudoContext& ctx, const net::JsonArgs& entry, const SpriteRef& fallback);

class Seating {
public:
    Seating(LudoContext& ctx, Board& board) : ctx_(ctx), board_(board) {}

    void OnRoomConnected(const net::JsonArgs& data);
    void OnYouConnected(const net::JsonArgs& data);
    void OnPlayerJoinConnected(const net::JsonArgs& data);
    void OnStartPlayConnected(const net::JsonArgs& data);
    void OnStartPlay2Connected(const net::JsonArgs& data);
    void OntTimerConnected(const net::JsonArgs& data);

    // Saves the corner elements' positions by seat, as the scene placed them.
    void playerSort2();
    // Turns the board and moves the corner elements so that `seat` is in slot 0.
    void playerSort(int seat);
    // Puts the positions saved by playerSort2 back (the reset's first step).
    void playerSortClear();
    void setBoardAnim1(int seat);
    // Empties the board of the last match for a table still waiting for its players: every
    // token home in its yard, the board upright, no names, scores, highlights, dice or bar.
    void ShowEmptyBoard();

private:
    // The six corner element sets, each as positions by seat.
    using SeatPositions = std::array<Vec2, kSeats>;
    struct CornerPositions {
        SeatPositions avatarPlayer{}, diceBtn{}, boardAnimObj{}, PlayerNameAvatarTxt{}, scoreTxt{}, skipObject{};
    };
    CornerPositions Snapshot() const;
    void MoveCorners(const CornerPositions& to, int shift);
    // Shared by "StartPlay" and "StartPlay2"; false when the seat addresses nothing.
    bool StartTurn(std::string_view event, int seat);

    LudoContext& ctx_;
    Board& board_;

    // Corner positions by seat, saved when the local seat becomes known (playerSort2) and put
    // back by the reset: avatarPlayerVec2, diceBtnVec2, boardAnimObjVec2,
    // PlayerNameAvatarTxtVec2, scoreTxt2Vec2 (of scoreTxt) and skipText2Vec2 (of skipObject).
    CornerPositions saved_{};
};

}  // namespace vd
