#pragma once
// Turns: the roll, the die and the movable tokens, the local player's token choice, the skip
// notices and the hand-over to the next seat.

#include <array>
#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class Turns {
public:
    explicit Turns(LudoContext& ctx) : ctx_(ctx) {}

    // Start-up: no token of any seat may be chosen.
    void ClearSelectable();

    void OnCLICKConnected(std::string_view data);
    void OnCLICKOUTConnected(std::string_view data);
    void OnDiceInitConnected(std::string_view data);
    void OnSelectDiceEndConnected(std::string_view data);
    void OnSplitDiceConnected(std::string_view data);
    void OnDiceHideConnected(std::string_view data);
    void OnDiceArrangedConnected(std::string_view data);
    void OnNextPlayerConnected(std::string_view data);
    void OnTimeOverConnected(std::string_view data);
    void OnMoveArrowConnected(std::string_view data);
    void OnDisableConnected(std::string_view data);
    void OnReButtonEnableConnected(std::string_view data);

    // Token i of seat 0, 1, 2, 3 may be chosen by the local player.
    using Flags = std::array<bool, 4>;
    Flags heroRotateChe{}, heroRotateChe2{}, heroRotateChe3{}, heroRotateChe4{};

private:
    LudoContext& ctx_;
};

}  // namespace vd
