#include "match/game_over.h"

namespace vd {

// The end of the match is not handled yet: each handler reads its argument and stops.
void GameOver::OnPlayerEndConnected(std::string_view data) { ReadArgs("PlayerEnd", data); }
void GameOver::OnGameOverConnected(std::string_view data) { ReadArgs("GameOver", data); }
void GameOver::OnGameOverDetailConnected(std::string_view data) { ReadArgs("GameOverDetail", data); }
void GameOver::OnPlayedConnected(std::string_view data) { ReadArgs("Played", data); }

}  // namespace vd
