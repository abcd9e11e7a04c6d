#pragma once
// Turns: the roll, the die and the movable tokens, the local player's token choice, the skip
// notices, the server's arrangement of the tokens between moves and the hand-over to the next
// seat. The server decides the die and which moves are legal; the client circles the tokens
// the die can move and sends the two choices it has: to roll, and which token.

#include <array>
#include <string_view>

#include "core/ludo_context.h"
#include "match/board.h"

namespace vd {

class Turns {
public:
    Turns(LudoContext& ctx, Board& board) : ctx_(ctx), board_(board) {}

    // Start-up, and the reset: no token of any seat may be chosen.
    void ClearSelectable();

    // A token on route index `routeIndex` can walk a die of `die` cells: it is not finished and
    // the walk ends on the finishing cell at the latest.
    static bool CanMove(int routeIndex, int die);

    // The four dice buttons, one operation each: a roll request when it is the local turn.
    void ClickDiceRotate();
    // Every token object: the local player's choice, told by the tapped object's name.
    void ClickDiceSelect();

    void OnCLICKConnected(const net::JsonArgs& data);
    void OnCLICKOUTConnected(const net::JsonArgs& data);
    void OnDiceInitConnected(const net::JsonArgs& data);
    void OnSelectDiceEndConnected(const net::JsonArgs& data);
    void OnSplitDiceConnected(const net::JsonArgs& data);
    void OnDiceHideConnected(const net::JsonArgs& data);
    void OnDiceArrangedConnected(const net::JsonArgs& data);
    void OnNextPlayerConnected(const net::JsonArgs& data);
    void OnTimeOverConnected(const net::JsonArgs& data);
    void OnMoveArrowConnected(const net::JsonArgs& data);
    void OnDisableConnected(const net::JsonArgs& data);
    void OnReButtonEnableConnected(const net::JsonArgs& data);

    bool selectDiceAnimateChe = false;  // a roll is shown and a token choice is awaited

    // Token i of seat 0, 1, 2, 3 may be chosen by the local player.
    using Flags = std::array<bool, kTokens>;
    Flags heroRotateChe{}, heroRotateChe2{}, heroRotateChe3{}, heroRotateChe4{};
    // The selectable flags of a seat, or null.
    Flags* FlagsOf(int seat);
    const Flags* FlagsOf(int seat) const { return const_cast<Turns*>(this)->FlagsOf(seat); }

private:
    void HideCircles();

    LudoContext& ctx_;
    Board& board_;
};

}  // namespace vd
