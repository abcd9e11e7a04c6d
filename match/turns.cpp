#include "match/turns.h"

namespace vd {

void Turns::ClearSelectable() {
    heroRotateChe = {};
    heroRotateChe2 = {};
    heroRotateChe3 = {};
    heroRotateChe4 = {};
}

// The server sends these three for its own bookkeeping; the client reads nothing from them.
void Turns::OnTimeOverConnected(std::string_view data) { ReadArgs("TimeOver", data); }
void Turns::OnMoveArrowConnected(std::string_view data) { ReadArgs("MoveArrow", data); }
void Turns::OnDisableConnected(std::string_view data) { ReadArgs("Disable", data); }

// The turn flow is not handled yet: each handler reads its argument and stops.
void Turns::OnCLICKConnected(std::string_view data) { ReadArgs("CLICK", data); }
void Turns::OnCLICKOUTConnected(std::string_view data) { ReadArgs("CLICKOUT", data); }
void Turns::OnDiceInitConnected(std::string_view data) { ReadArgs("DiceInit", data); }
void Turns::OnSelectDiceEndConnected(std::string_view data) { ReadArgs("SelectDiceEnd", data); }
void Turns::OnSplitDiceConnected(std::string_view data) { ReadArgs("SplitDice", data); }
void Turns::OnDiceHideConnected(std::string_view data) { ReadArgs("DiceHide", data); }
void Turns::OnDiceArrangedConnected(std::string_view data) { ReadArgs("DiceArranged", data); }
void Turns::OnNextPlayerConnected(std::string_view data) { ReadArgs("NextPlayer", data); }
void Turns::OnReButtonEnableConnected(std::string_view data) { ReadArgs("ReButtonEnable", data); }

}  // namespace vd
