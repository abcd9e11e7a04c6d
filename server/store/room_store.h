#pragma once
// Private rooms as rows of the store. A room is "open" while it fills, "started" once its
// match took it, and "closed" when it ended without one (its entries refunded). A room number
// names one open room at a time; the row id names the room for good.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/money.h"
#include "server/store/store.h"

namespace vd::server {

struct RoomRow {
    std::int64_t id = 0;
    int number = 0;
    int seats = 0;
    Paise entry = 0;
};

struct RoomMember {
    std::int64_t accountId = 0;
    std::string email;
    Paise paid = 0;
};

// "room 12345": what the ledger's entry fees and refunds of a room refer to.
std::string RoomReference(int number);

std::optional<RoomRow> OpenRoomByNumber(Store& store, int number);
std::optional<RoomRow> FindRoom(Store& store, std::int64_t roomId);
// The open room the account sits in, if any.
std::optional<RoomRow> OpenRoomOf(Store& store, std::int64_t accountId);
// Every open room, or those opened before `before`.
std::vector<RoomRow> OpenRooms(Store& store);
std::vector<RoomRow> OpenRoomsBefore(Store& store, std::int64_t before);
// In the order they sat down.
std::vector<RoomMember> RoomMembers(Store& store, std::int64_t roomId);

// Inside the caller's transaction.
std::optional<std::int64_t> AddRoom(Store& store, const RoomRow& room, std::int64_t creatorId, std::int64_t now);
bool AddRoomMember(Store& store, std::int64_t roomId, std::int64_t accountId, Paise entry, std::int64_t now);
bool SetRoomState(Store& store, std::int64_t roomId, std::string_view state);
// A full room started as the booked match `matchId`.
bool StartRoomAs(Store& store, std::int64_t roomId, std::int64_t matchId);
// The room that started as `matchId` closed (its match refunded); nothing when there is none.
bool CloseRoomOfMatch(Store& store, std::int64_t matchId);

}  // namespace vd::server
