#pragma once
// Private rooms. "Room" with play_friends "yes" creates a room under the five-digit number the
// client drew, for 2 or 4 seats and the typed entry, and seats the creator; with join "yes" it
// seats the player in the open room of that number. Each seat pays the entry in a ledger
// transaction. "RoomNotAvailable" answers "yes" when seated and "no" for a wrong, taken or full
// number, a bad entry, too little balance, or a player already waiting for another table. A
// full room goes to the match engine like a tournament table, the winner taking the pot; a
// room not filled within kRoomLifetimeSeconds is closed and its entries refunded.
//
// The sign-in's "Room" (no play_friends, zeros) is not a room request and is only logged.

#include <cstdint>

#include "server/transport/dispatch.h"
#include "server/services.h"

namespace vd::server {

constexpr int kRoomLifetimeSeconds = 15 * 60;

class Rooms {
public:
    explicit Rooms(Services& services) : s_(services) {}
    void Register(Dispatcher& dispatcher);

    void OnRoom(const Call& call);
    // Once a second: closes the rooms that waited too long.
    void Tick();

private:
    void Create(const Call& call, const AccountRecord& account);
    void Join(const Call& call, const AccountRecord& account);
    void Answer(const Call& call, bool seated);
    void StartRoom(std::int64_t roomId);

    Services& s_;
};

}  // namespace vd::server
