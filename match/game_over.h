#pragma once
// The end of a match and leaving the table: the players' results as the server ranks them,
// the result screen, the count of played matches, the buttons that leave the table, and the
// reset that brings the board back to its state before seating.

#include <string>
#include <string_view>
#include <vector>

#include "core/ludo_context.h"
#include "match/seating.h"
#include "match/turns.h"

namespace vd {

class GameOver {
public:
    GameOver(LudoContext& ctx, Seating& seating, Turns& turns) : ctx_(ctx), seating_(seating), turns_(turns) {}

    void OnPlayerEndConnected(const net::JsonArgs& data);
    void OnGameOverConnected(const net::JsonArgs& data);
    void OnGameOverDetailConnected(const net::JsonArgs& data);
    void OnPlayedConnected(const net::JsonArgs& data);

    // The in-game back button opens the confirmation, whose buttons close it or leave.
    void ClickBackInGame();
    void ClickInGameClose();
    void ClickInGameLeaveRoom();
    // Leaves the table from the result screen.
    void ClickLeaveRoom();
    // Back to the menu with the wallet refreshed; also closes the time-out notice.
    void ClickBackMenu();
    void Reset();

    // The results collected for the coming result screen, in arrival order.
    const std::vector<std::string>& results() const { return winArr; }

private:
    void ShowMenus();

    LudoContext& ctx_;
    Seating& seating_;
    Turns& turns_;
    std::vector<std::string> winArr;  // "GameOverDetail" texts of the current match, in arrival order
};

}  // namespace vd
