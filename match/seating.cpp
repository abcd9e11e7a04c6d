#include "match/seating.h"

namespace vd {

// The seating flow is not handled yet: each handler reads its argument and stops.
void Seating::OnRoomConnected(std::string_view data) { ReadArgs("RoomConnected", data); }
void Seating::OnYouConnected(std::string_view data) { ReadArgs("YOU", data); }
void Seating::OnPlayerJoinConnected(std::string_view data) { ReadArgs("PlayerJoin", data); }
void Seating::OnStartPlayConnected(std::string_view data) { ReadArgs("StartPlay", data); }
void Seating::OnStartPlay2Connected(std::string_view data) { ReadArgs("StartPlay2", data); }
void Seating::OntTimerConnected(std::string_view data) { ReadArgs("tTimer", data); }

}  // namespace vd
