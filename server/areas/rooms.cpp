#include "server/areas/rooms.h"

#include <string>
#include <vector>

#include "engine/log.h"
#include "server/transport/field_rules.h"
#include "server/transport/json_writer.h"
#include "server/match/tables.h"

namespace vd::server {
namespace {

struct RoomRow {
    std::int64_t id = 0;
    int number = 0;
    int seats = 0;
    Paise entry = 0;
};

struct Member {
    std::string email;
    Paise paid = 0;
};

std::string Reference(int number) { return "room " + std::to_string(number); }

// The five-digit number the client drew; nullopt for anything else.
std::optional<int> RoomNumber(const std::string& text) {
    if (!Digits(text, 5) || text[0] == '0') return std::nullopt;
    return std::stoi(text);
}

std::optional<RoomRow> OpenRoom(Store& store, int number) {
    auto st = store.Prepare("SELECT id, number, seats, entry FROM rooms WHERE number = ?1 AND state = 'open'");
    st.Bind(1, number);
    if (!st.Next()) return std::nullopt;
    return RoomRow{st.Int(0), static_cast<int>(st.Int(1)), static_cast<int>(st.Int(2)), st.Int(3)};
}

std::vector<Member> Members(Store& store, std::int64_t roomId) {
    auto st = store.Prepare(
        "SELECT a.email, m.entry FROM room_members m JOIN accounts a ON a.id = m.account_id "
        "WHERE m.room_id = ?1 ORDER BY m.joined_at, m.rowid");
    st.Bind(1, roomId);
    std::vector<Member> out;
    while (st.Next()) out.push_back({st.Text(0), st.Int(1)});
    return out;
}

bool SetState(Store& store, std::int64_t roomId, std::string_view state) {
    auto st = store.Prepare("UPDATE rooms SET state = ?1 WHERE id = ?2");
    st.Bind(1, state).Bind(2, roomId);
    return st.Run();
}

// The seat's entry and the membership, inside the caller's transaction.
bool Seat(Services& s, const RoomRow& room, const AccountRecord& account) {
    if (room.entry > 0 &&
        !s.ChangeBalance({account.id, Purse::Chips, -room.entry, "entry_fee", Reference(room.number)}))
        return false;
    auto st = s.store().Prepare("INSERT INTO room_members (room_id, account_id, entry, joined_at) VALUES (?1, ?2, ?3, ?4)");
    st.Bind(1, room.id).Bind(2, account.id).Bind(3, room.entry).Bind(4, s.Now());
    return st.Run();
}

std::vector<PaidSeat> Seats(const std::vector<Member>& members) {
    std::vector<PaidSeat> out;
    for (const auto& m : members) out.push_back({m.email, m.paid});
    return out;
}

}  // namespace

void Rooms::Register(Dispatcher& dispatcher) {
    static constexpr EventRow<Rooms> kEvents[] = {
        {"Room", Access::SignedIn, &Rooms::OnRoom},
    };
    dispatcher.AddTable(*this, kEvents);
}

void Rooms::Answer(const Call& call, bool seated) {
    s_.Emit(call.from, "RoomNotAvailable", JsonObject().Text("status", seated ? "yes" : "no").Close());
}

void Rooms::OnRoom(const Call& call) {
    const auto friends = call.fields.Text("play_friends", 8);
    const auto join = call.fields.Text("join", 8);
    if (!friends || !join) return call.Refuse("bad play_friends or join field");
    if (*friends != "yes") return call.Refuse("not a private-room request");
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    if (*join == "yes") return Join(call, *account);
    Create(call, *account);
}

void Rooms::Create(const Call& call, const AccountRecord& account) {
    const auto roomText = call.fields.Text("room", 8);
    const auto seatsText = call.fields.Text("player_count", 4);
    const auto entryText = call.fields.Text("entry", 16);
    const auto number = roomText ? RoomNumber(*roomText) : std::nullopt;
    const auto entry = entryText ? ParseRupees(*entryText) : std::nullopt;
    const bool seatsOk = seatsText && (*seatsText == "2" || *seatsText == "4");
    if (!number || !seatsOk || !entry) {
        call.Refuse(!number ? "bad room field" : !seatsOk ? "bad player_count field" : "bad entry field");
        return Answer(call, false);
    }
    const RoomRow wanted{0, *number, std::stoi(*seatsText), *entry};
    bool seated = false;
    {
        Transaction tx(s_.store());
        if (!tx.ok()) return Answer(call, false);
        if (WaitingForATable(s_.store(), account.id)) {
            call.Refuse("the player already waits for another table");
            return Answer(call, false);
        }
        if (OpenRoom(s_.store(), wanted.number)) {
            call.Refuse("the room number is taken");
            return Answer(call, false);
        }
        auto insert = s_.store().Prepare(
            "INSERT INTO rooms (number, seats, entry, state, creator, created_at) VALUES (?1, ?2, ?3, 'open', ?4, ?5)");
        insert.Bind(1, wanted.number).Bind(2, wanted.seats).Bind(3, wanted.entry).Bind(4, account.id).Bind(5, s_.Now());
        if (!insert.Run()) return Answer(call, false);
        RoomRow room = wanted;
        room.id = s_.store().LastInsertId();
        seated = Seat(s_, room, account) && tx.Commit();
    }
    if (!seated) call.Refuse("the room could not be made (balance below the entry?)");
    else if (wanted.entry > 0) s_.PushBalance(account.email, Purse::Chips);
    Answer(call, seated);
}

void Rooms::Join(const Call& call, const AccountRecord& account) {
    const auto roomText = call.fields.Text("room", 8);
    const auto number = roomText ? RoomNumber(*roomText) : std::nullopt;
    if (!number) {
        call.Refuse("bad room field");
        return Answer(call, false);
    }
    std::optional<RoomRow> room;
    bool seated = false, full = false;
    {
        Transaction tx(s_.store());
        if (!tx.ok()) return Answer(call, false);
        room = OpenRoom(s_.store(), *number);
        if (!room) return Answer(call, false);
        const auto members = Members(s_.store(), room->id);
        for (const auto& m : members)
            if (m.email == account.email) return Answer(call, true);  // a second tap
        if (members.size() >= static_cast<std::size_t>(room->seats)) return Answer(call, false);
        if (WaitingForATable(s_.store(), account.id)) {
            call.Refuse("the player already waits for another table");
            return Answer(call, false);
        }
        seated = Seat(s_, *room, account) && tx.Commit();
        full = seated && members.size() + 1 == static_cast<std::size_t>(room->seats);
    }
    if (!seated) {
        call.Refuse("the seat could not be taken (balance below the entry?)");
        s_.PushBalance(account.email, Purse::Chips);
        return Answer(call, false);
    }
    if (room->entry > 0) s_.PushBalance(account.email, Purse::Chips);
    Answer(call, true);
    if (full) StartRoom(room->id);
}

void Rooms::StartRoom(std::int64_t roomId) {
    RoomRow room;
    {
        auto st = s_.store().Prepare("SELECT id, number, seats, entry FROM rooms WHERE id = ?1");
        st.Bind(1, roomId);
        if (!st.Next()) return;
        room = {st.Int(0), static_cast<int>(st.Int(1)), static_cast<int>(st.Int(2)), st.Int(3)};
    }
    const auto members = Members(s_.store(), roomId);
    // Marked started first: a room handed over is never handed over again.
    {
        Transaction tx(s_.store());
        if (!tx.ok() || !SetState(s_.store(), roomId, "started") || !tx.Commit())
            return vd::log::Error("server: " + Reference(room.number) + " is full but could not be started");
    }
    TableRequest request;
    request.kind = TableRequest::Kind::PrivateRoom;
    request.room = room.number;
    request.seats = room.seats;
    request.entry = static_cast<double>(room.entry) / 100;
    request.prizes = {static_cast<double>(room.entry * room.seats) / 100};
    request.bots = false;
    for (const auto& m : members)
        if (const auto account = s_.FindAccount(m.email)) request.people.push_back(SeatFor(s_, *account));
    HandOverTable(s_, std::move(request), Seats(members), Reference(room.number),
                  [roomId](Store& store) { return SetState(store, roomId, "closed"); });
}

void Rooms::Tick() {
    auto st = s_.store().Prepare("SELECT id, number FROM rooms WHERE state = 'open' AND created_at < ?1");
    st.Bind(1, s_.Now() - kRoomLifetimeSeconds);
    std::vector<std::pair<std::int64_t, int>> stale;
    while (st.Next()) stale.emplace_back(st.Int(0), static_cast<int>(st.Int(1)));
    for (const auto& [id, number] : stale) {
        const auto members = Members(s_.store(), id);
        if (RefundEntries(s_, Seats(members), Reference(number),
                          [roomId = id](Store& store) { return SetState(store, roomId, "closed"); }))
            vd::log::Info("server: " + Reference(number) + " was not filled in time; closed and refunded");
    }
}

}  // namespace vd::server
