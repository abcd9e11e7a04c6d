#pragma once
// Private rooms. "Room" with play_friends "yes" creates a room under the five-digit number the
// client drew, for 2 or 4 seats and the typed entry, and seats the creator; with join "yes" it
// seats the player in the open room of that number. Each seat pays the entry in a ledger
// transaction. "RoomNotAvailable" answers "yes" when seated and "no" for a wrong, taken or full
// number, a bad entry, too little balance, or a player already waiting for another table. A
// full room is booked as a match (its entries with it) and goes to the match engine like a
// tournament table, the winner taking the pot.
//
// A room that does not fill is closed and every entry refunded at once, each player told by a
// notification (and whoever still waits at the table sent back to the menu with "SocketActive"
// "no" and "NoOtherPlayer"), when a player in it:
//   - leaves: "RemoveUser" (the table's leave controls, the app quitting);
//   - comes back after a lapse of the link ("JoinSocket"), which sends that client to its menu;
//   - has had no connection for kRoomResumeSeconds after a disconnect;
// or when it has waited kRoomLifetimeSeconds.
//
// The sign-in's "Room" (no play_friends, zeros) is not a room request and is only logged.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "server/store/room_store.h"
#include "server/transport/dispatch.h"
#include "server/services.h"

namespace vd::server {

constexpr int kRoomLifetimeSeconds = 15 * 60;
// A player whose link dropped keeps the seat this long: the client's reconnection and sign-in
// take a few seconds.
constexpr int kRoomResumeSeconds = 30;

class Rooms {
public:
    explicit Rooms(Services& services) : s_(services) {}
    void Register(Dispatcher& dispatcher);

    void OnRoom(const Call& call);
    void OnLeave(const Call& call);       // "RemoveUser", "JoinSocket"
    void OnDisconnect(const Call& call);  // "disconnect"
    // Once a second: closes the rooms whose player stayed away too long, and those that waited
    // too long.
    void Tick();

private:
    void Create(const Call& call, const AccountRecord& account);
    void Join(const Call& call, const AccountRecord& account);
    void Answer(const Call& call, bool seated);
    void StartRoom(std::int64_t roomId);
    // Refunds every entry and closes the room; `leaver` (may be "") is not sent back to the menu.
    void Close(const RoomRow& room, const std::string& leaver, std::string_view why);

    Services& s_;
    std::map<std::string, std::int64_t, std::less<>> away_;  // account key -> when its seat lapses
};

}  // namespace vd::server
