#include "match/movement.h"

namespace vd {

// Token movement is not handled yet: each handler reads its argument and stops.
void Movement::OnMoveDiceConnected(std::string_view data) { ReadArgs("MoveDice", data); }
void Movement::OnCutDiceConnected(std::string_view data) { ReadArgs("CutDice", data); }

}  // namespace vd
