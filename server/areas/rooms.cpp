/*
 * Seats players in private rooms, turns a full room into a match, and refunds one that breaks up
 * early. A "Room" request goes to Create or Join, which take the fee and the seat in one
 * transaction; the join that fills the last seat goes on to StartRoom. Leaving, a lapsed
 * disconnect and old age all end in Close. Rooms and members live in the store, while the
 * deadlines of disconnected players are kept only in memory, in away_, and are acted on by Tick.
 * Amounts are in paise until a table request is filled in.
 */
#include "server/areas/rooms.h"

#include <string>
#include <vector>

#include "engine/log.h"
#include "server/transport/field_rules.h"
#include "server/transport/json_writer.h"
#include "server/match/tables.h"
#include "server/store/match_book.h"
#include "server/store/room_store.h"
#include "server/store/tournament_store.h"

namespace vd::server {
namespace {

// The five-digit number the client drew; nullopt for anything else.
std::optional<int> RoomNumber(const std::string& text) {
    // A leading zero is refused because "01234" would become 1234 and lose a digit. What passes
    // lies between 10000 and 99999, so std::stoi can neither throw nor overflow.
    if (!Digits(text, 5) || text[0] == '0') return std::nullopt;
    return std::stoi(text);
}

// The seat's entry and the membership, inside the caller's transaction.
bool Seat(Services& s, const RoomRow& room, const AccountRecord& account) {
    // A free room makes no ledger entry. When this returns false the caller must not commit, or a
    // fee could stand without a seat.
    if (room.entry > 0 &&
        !s.ChangeBalance({account.id, Purse::Chips, -room.entry, "entry_fee", RoomReference(room.number)}))
        return false;
    // The entry is kept with the member as the amount paid; refunds and the match booking read it
    // from there.
    return AddRoomMember(s.store(), room.id, account.id, room.entry, s.Now());
}

// The match booking needs the account id beside the email; Seats below gives the shorter form that
// refunds and the hand-over take.
std::vector<BookedEntry> Booked(const std::vector<RoomMember>& members) {
    std::vector<BookedEntry> out;
    for (const auto& m : members) out.push_back({m.accountId, m.email, m.paid});
    return out;
}

std::vector<PaidSeat> Seats(const std::vector<RoomMember>& members) {
    std::vector<PaidSeat> out;
    for (const auto& m : members) out.push_back({m.email, m.paid});
    return out;
}

}  // namespace

void Rooms::Register(Dispatcher& dispatcher) {
    static constexpr EventRow<Rooms> kEvents[] = {
        {"Room", Access::SignedIn, &Rooms::OnRoom},
        {"RemoveUser", Access::SignedIn, &Rooms::OnLeave},
        {"JoinSocket", Access::Anyone, &Rooms::OnLeave},
        {"disconnect", Access::Anyone, &Rooms::OnDisconnect},
    };
    dispatcher.AddTable(*this, kEvents);
}

void Rooms::Answer(const Call& call, bool seated) {
    s_.Emit(call.from, "RoomNotAvailable", JsonObject().Text("status", seated ? "yes" : "no").Close());
}

// Until the request is known to be for a private room and the account is found, a refusal sends no
// "RoomNotAvailable". From Create or Join on, each outcome sends one.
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
    // The id stays 0 until AddRoom returns the real one, which Seat needs for the membership.
    const RoomRow wanted{0, *number, std::stoi(*seatsText), *entry};
    bool seated = false;
    {
        // The checks and the writes share this transaction. Its block closes before the balance is
        // pushed, so the client is sent the committed figure.
        Transaction tx(s_.store());
        if (!tx.ok()) return Answer(call, false);
        if (WaitingForATable(s_.store(), account.id)) {
            call.Refuse("the player already waits for another table");
            return Answer(call, false);
        }
        if (OpenRoomByNumber(s_.store(), wanted.number)) {
            call.Refuse("the room number is taken");
            return Answer(call, false);
        }
        const auto id = AddRoom(s_.store(), wanted, account.id, s_.Now());
        if (!id) return Answer(call, false);
        RoomRow room = wanted;
        room.id = *id;
        // Commit is reached only if the fee and the membership both went in, so `seated` means
        // that the seat is stored.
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
        room = OpenRoomByNumber(s_.store(), *number);
        if (!room) return Answer(call, false);
        const auto members = RoomMembers(s_.store(), room->id);
        // Comes before the full and waiting checks, so a player already in this room hears "yes"
        // again and pays nothing more.
        for (const auto& m : members)
            if (m.email == account.email) return Answer(call, true);  // a second tap
        if (members.size() >= static_cast<std::size_t>(room->seats)) return Answer(call, false);
        if (WaitingForATable(s_.store(), account.id)) {
            call.Refuse("the player already waits for another table");
            return Answer(call, false);
        }
        seated = Seat(s_, *room, account) && tx.Commit();
        // `members` was read before this seat was added, hence the + 1: with 3 members read in a
        // room for 4, 3 + 1 equals 4 and the room is full.
        full = seated && members.size() + 1 == static_cast<std::size_t>(room->seats);
    }
    if (!seated) {
        call.Refuse("the seat could not be taken (balance below the entry?)");
        // Sent on failure too, as the client may be showing more chips than the server holds.
        s_.PushBalance(account.email, Purse::Chips);
        return Answer(call, false);
    }
    if (room->entry > 0) s_.PushBalance(account.email, Purse::Chips);
    // Answered before the start, so the last player hears of the seat before the table is handed
    // over.
    Answer(call, true);
    if (full) StartRoom(room->id);
}

// Runs after the last seat is committed. If booking fails, the room stays open with its members,
// and Tick closes and refunds it once its lifetime is over.
void Rooms::StartRoom(std::int64_t roomId) {
    const auto found = FindRoom(s_.store(), roomId);
    if (!found) return;
    const RoomRow room = *found;
    const auto members = RoomMembers(s_.store(), roomId);
    // Booked and marked started in one step, before the hand-over: the fees are the match's
    // from here on, and a room handed over is never handed over again.
    std::optional<std::int64_t> matchId;
    {
        Transaction tx(s_.store());
        if (tx.ok())
            matchId = BookMatch(s_.store(), MatchKind::Room, RoomReference(room.number), {room.entry * room.seats},
                                Booked(members), s_.Now());
        // An unopened transaction is caught here as well, since matchId is then still empty.
        if (!matchId || !StartRoomAs(s_.store(), roomId, *matchId) || !tx.Commit())
            return vd::log::Error("server: " + RoomReference(room.number) + " is full but could not be started");
    }
    TableRequest request;
    request.kind = TableRequest::Kind::PrivateRoom;
    request.room = room.number;
    request.seats = room.seats;
    // The table request counts in rupees: an entry of 5000 paise with 4 seats gives 50.0 here and
    // a single prize of 200.0 below.
    request.entry = static_cast<double>(room.entry) / 100;
    request.prizes = {static_cast<double>(room.entry * room.seats) / 100};
    request.bots = false;
    request.matchId = *matchId;
    for (const auto& m : members)
        if (const auto account = s_.FindAccount(m.email)) request.people.push_back(SeatFor(s_, *account));
    // The callback holds the room id by value, so it does not depend on this function's locals.
    // `request` is moved from and must not be read afterwards.
    HandOverTable(s_, std::move(request), Seats(members), RoomReference(room.number),
                  [roomId](Store& store) { return SetRoomState(store, roomId, "closed"); });
}

void Rooms::OnLeave(const Call& call) {
    if (call.account.empty()) return;  // the resume asks who it is first
    const auto account = s_.FindAccount(call.account);
    if (!account) return;
    // Dropped whether or not a room is open, so that Tick does not act on an old deadline later.
    away_.erase(account->email);
    if (const auto room = OpenRoomOf(s_.store(), account->id))
        Close(*room, account->email, call.event == "JoinSocket" ? "a player came back after a lapse" : "a player left");
}

void Rooms::OnDisconnect(const Call& call) {
    if (call.account.empty()) return;
    const auto account = s_.FindAccount(call.account);
    // Only players in an open room get a deadline. A drop at second 1000 lapses at 1030, and
    // another disconnect starts the wait again.
    if (account && OpenRoomOf(s_.store(), account->id)) away_[account->email] = s_.Now() + kRoomResumeSeconds;
}

void Rooms::Close(const RoomRow& room, const std::string& leaver, std::string_view why) {
    // Read once, before the refund, because the same list serves the refunds and then the notices.
    const auto members = RoomMembers(s_.store(), room.id);
    const std::string note = "Private room " + std::to_string(room.number) + " closed before it filled";
    // If the refund fails, the function stops before telling anyone that the room is gone.
    if (!RefundEntries(s_, Seats(members), RoomReference(room.number),
                       [id = room.id](Store& store) { return SetRoomState(store, id, "closed"); }, note))
        return vd::log::Error("server: " + RoomReference(room.number) + " could not be closed: the store failed");
    vd::log::Info("server: " + RoomReference(room.number) + " closed and refunded: " + std::string(why));
    // Whoever still waits at the table goes back to the menu and hears why.
    for (const RoomMember& m : members) {
        // The leaver's deadline is cleared too, so this comes before the skip. An empty leaver, as
        // Tick passes for an old room, matches no member and everyone is told.
        away_.erase(m.email);
        if (m.email == leaver) continue;
        s_.EmitToAccount(m.email, "SocketActive", JsonObject().Text("active", "no").Close());
        s_.EmitToAccount(m.email, "NoOtherPlayer", "{}");
    }
}

void Rooms::Tick() {
    const std::int64_t now = s_.Now();
    std::vector<std::string> gone;
    // Names are collected first and rooms closed afterwards, because Close erases from away_ and
    // could invalidate this loop's iterator.
    for (auto it = away_.begin(); it != away_.end();) {
        // Tested before the deadline, so a player who is connected again keeps the seat even if
        // the time has just run out.
        if (s_.ConnectionOf(it->first)) {
            it = away_.erase(it);  // back within the window
        } else if (now >= it->second) {
            gone.push_back(it->first);
            it = away_.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::string& email : gone) {
        const auto account = s_.FindAccount(email);
        // Two players of one room can lapse on the same tick; the first closes it and the second
        // then finds no open room.
        if (const auto room = account ? OpenRoomOf(s_.store(), account->id) : std::nullopt)
            Close(*room, email, "a player lost the connection");
    }
    // Queried after the loop above, so a room just closed there is not closed a second time.
    for (const RoomRow& stale : OpenRoomsBefore(s_.store(), now - kRoomLifetimeSeconds))
        Close(stale, {}, "it was not filled in time");
}

}  // namespace vd::server
