#pragma once
// The end of a match and leaving the table: the players' results, the result screen, and the
// reset that brings the board back to its empty state.

#include <string>
#include <string_view>
#include <vector>

#include "core/ludo_context.h"

namespace vd {

class GameOver {
public:
    explicit GameOver(LudoContext& ctx) : ctx_(ctx) {}

    void OnPlayerEndConnected(std::string_view data);
    void OnGameOverConnected(std::string_view data);
    void OnGameOverDetailConnected(std::string_view data);
    void OnPlayedConnected(std::string_view data);

private:
    LudoContext& ctx_;
    std::vector<std::string> winArr;  // "GameOverDetail" texts of the current match, in arrival order
};

}  // namespace vd
