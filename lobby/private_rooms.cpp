#include "lobby/private_rooms.h"

namespace vd {

// Private rooms are not handled yet: the handler reads its argument and stops.
void PrivateRooms::OnRoomNotAvailableConnected(std::string_view data) { ReadArgs("RoomNotAvailable", data); }

}  // namespace vd
