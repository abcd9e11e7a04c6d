/*
 * Stores private rooms and their members, and moves rooms through their states. The room queries
 * share one column list and differ in their WHERE clause; Rooms decodes the rows and First narrows
 * them to one. AddRoom creates the open room without seating anyone, and AddRoomMember adds each
 * player, the creator included. StartRoomAs then ties the room to a match, and CloseRoomOfMatch
 * later finds it through that tie.
 */
#include "server/store/room_store.h"

namespace vd::server {
namespace {

// The order must match the positions read in Rooms, which in turn follow the field order of
// RoomRow. The trailing space lets a WHERE clause be appended directly.
constexpr std::string_view kRoomColumns = "SELECT id, number, seats, entry FROM rooms ";

std::vector<RoomRow> Rooms(Statement& st) {
    std::vector<RoomRow> out;
    while (st.Next()) out.push_back({st.Int(0), static_cast<int>(st.Int(1)), static_cast<int>(st.Int(2)), st.Int(3)});
    return out;
}

std::optional<RoomRow> First(Statement& st) {
    auto all = Rooms(st);
    if (all.empty()) return std::nullopt;
    return all.front();
}

}  // namespace

std::string RoomReference(int number) { return "room " + std::to_string(number); }

// The state test is what makes the number unambiguous: it is unique among open rooms only, and
// started or closed rooms may carry the same one.
std::optional<RoomRow> OpenRoomByNumber(Store& store, int number) {
    auto st = store.Prepare(std::string(kRoomColumns) + "WHERE number = ?1 AND state = 'open'");
    st.Bind(1, number);
    return First(st);
}

// Finds a room in whatever state it is. RoomRow has no state field, so the caller cannot tell from
// the result whether the room is still open.
std::optional<RoomRow> FindRoom(Store& store, std::int64_t roomId) {
    auto st = store.Prepare(std::string(kRoomColumns) + "WHERE id = ?1");
    st.Bind(1, roomId);
    return First(st);
}

// The table bars an account from sitting twice in one room, not from sitting in two rooms. Keeping
// an account to one open room is up to the code that adds members; with two, which one comes back
// is not defined.
std::optional<RoomRow> OpenRoomOf(Store& store, std::int64_t accountId) {
    auto st = store.Prepare(std::string(kRoomColumns) +
                            "WHERE state = 'open' AND id IN (SELECT room_id FROM room_members WHERE account_id = ?1)");
    st.Bind(1, accountId);
    return First(st);
}

std::vector<RoomRow> OpenRooms(Store& store) {
    auto st = store.Prepare(std::string(kRoomColumns) + "WHERE state = 'open' ORDER BY id");
    return Rooms(st);
}

// A room created exactly at `before` is left out.
std::vector<RoomRow> OpenRoomsBefore(Store& store, std::int64_t before) {
    auto st = store.Prepare(std::string(kRoomColumns) + "WHERE state = 'open' AND created_at < ?1 ORDER BY id");
    st.Bind(1, before);
    return Rooms(st);
}

std::vector<RoomMember> RoomMembers(Store& store, std::int64_t roomId) {
    // joined_at has whole seconds, so the rowid settles the order of players who sat down within
    // the same second.
    auto st = store.Prepare(
        "SELECT m.account_id, a.email, m.entry FROM room_members m JOIN accounts a ON a.id = m.account_id "
        "WHERE m.room_id = ?1 ORDER BY m.joined_at, m.rowid");
    st.Bind(1, roomId);
    std::vector<RoomMember> out;
    while (st.Next()) out.push_back({st.Int(0), st.Text(1), st.Int(2)});
    return out;
}

// room.id is ignored, as the store assigns the id. The insert fails when another open room has the
// number, or when seats is neither 2 nor 4.
std::optional<std::int64_t> AddRoom(Store& store, const RoomRow& room, std::int64_t creatorId, std::int64_t now) {
    auto st = store.Prepare(
        "INSERT INTO rooms (number, seats, entry, state, creator, created_at) VALUES (?1, ?2, ?3, 'open', ?4, ?5)");
    st.Bind(1, room.number).Bind(2, room.seats).Bind(3, room.entry).Bind(4, creatorId).Bind(5, now);
    if (!st.Run()) return std::nullopt;
    return store.LastInsertId();
}

// Free seats are not counted here, so the caller must check for a full room first. A second row
// for the same room and account breaks the table's UNIQUE rule.
bool AddRoomMember(Store& store, std::int64_t roomId, std::int64_t accountId, Paise entry, std::int64_t now) {
    auto st = store.Prepare("INSERT INTO room_members (room_id, account_id, entry, joined_at) VALUES (?1, ?2, ?3, ?4)");
    st.Bind(1, roomId).Bind(2, accountId).Bind(3, entry).Bind(4, now);
    return st.Run();
}

// Sets the state whatever it was before, unlike StartRoomAs, and does not report whether the room
// exists. The schema admits only 'open', 'started' and 'closed'.
bool SetRoomState(Store& store, std::int64_t roomId, std::string_view state) {
    auto st = store.Prepare("UPDATE rooms SET state = ?1 WHERE id = ?2");
    st.Bind(1, state).Bind(2, roomId);
    return st.Run();
}

// State and match id change in one statement, so no started room from here lacks its match. False
// also means the room was no longer open, and the caller must then not go on with the match.
bool StartRoomAs(Store& store, std::int64_t roomId, std::int64_t matchId) {
    auto st = store.Prepare("UPDATE rooms SET state = 'started', match_id = ?1 WHERE id = ?2 AND state = 'open'");
    st.Bind(1, matchId).Bind(2, roomId);
    return st.Run() && store.Changes() == 1;
}

bool CloseRoomOfMatch(Store& store, std::int64_t matchId) {
    auto st = store.Prepare("UPDATE rooms SET state = 'closed' WHERE match_id = ?1 AND state = 'started'");
    st.Bind(1, matchId);
    // The changed rows are not counted, because a match that did not come from a room is a normal
    // case.
    return st.Run();
}

}  // namespace vd::server
