/*
 * Gives entry fees back when a table gets no match or a stop cut it short. HandOverTable offers
 * the table to the host and, on a refusal, builds a bookkeeping callback for RefundEntries, which
 * moves the money and runs that callback inside one transaction. RefundWhatAStopLeft takes the
 * same path for matches and rooms found in the store, adding a note for the players. Clients hear
 * of new balances after the commit, so a refund that failed is not announced.
 */
#include "server/match/tables.h"

#include "engine/log.h"
#include "server/store/match_book.h"
#include "server/store/notification_store.h"
#include "server/store/room_store.h"
#include "server/store/tournament_store.h"
#include "server/transport/json_writer.h"

namespace vd::server {
namespace {

std::string RefundNote(std::string_view note, Paise paid) {
    return std::string(note) + ": your entry fee of \u20B9" + RupeesText(paid) + " is back in your chips.";
}

}  // namespace

TablePlayer SeatFor(Services& services, const AccountRecord& account) {
    TablePlayer p;
    // An account with no connection gets 0, which Matches::StartMatch turns down as a person
    // without a link.
    p.connection = services.ConnectionOf(account.email).value_or(0);
    p.email = account.email;
    p.name = account.name;
    p.avatar = account.avatar;
    return p;
}

bool RefundEntries(Services& services, const std::vector<PaidSeat>& paid, std::string_view reference,
                   const std::function<bool(Store&)>& markRefunded, std::string_view note) {
    {
        // The inner block ends the transaction before the pushes below. A return from inside it
        // skips Commit.
        Transaction tx(services.store());
        if (!tx.ok()) return false;
        for (const auto& seat : paid) {
            // A seat that paid nothing gets no ledger entry and no note, and its account is not
            // looked up. A table of free seats still runs markRefunded and commits.
            if (seat.paid <= 0) continue;
            const auto account = services.FindAccount(seat.email);
            // One missing account or failed balance change fails the refund for the whole table,
            // not just for that seat.
            if (!account || !services.ChangeBalance({account->id, Purse::Chips, seat.paid, "refund", reference}))
                return false;
            if (!note.empty() &&
                !AddNotification(services.store(), account->id, RefundNote(note, seat.paid), services.Now()))
                return false;
        }
        // Runs while the transaction is open, so the money and the record that it was returned are
        // committed together. An empty function means there is nothing to record.
        if (markRefunded && !markRefunded(services.store())) return false;
        if (!tx.Commit()) return false;
    }
    for (const auto& seat : paid) {
        if (seat.paid <= 0) continue;
        services.PushBalance(seat.email, Purse::Chips);
        if (!note.empty())
            services.EmitToAccount(seat.email, "NotificationsAlarm", JsonObject().Text("alarm", "yes").Close());
    }
    return true;
}

bool HandOverTable(Services& services, TableRequest table, const std::vector<PaidSeat>& paid,
                   std::string_view reference, const std::function<bool(Store&)>& markRefunded) {
    // Read now, because the table is moved into StartMatch and its fields can't be relied on
    // afterwards.
    const std::int64_t matchId = table.matchId;
    MatchHost* host = services.matchHost();
    if (host && host->StartMatch(std::move(table))) return true;

    const std::string why = host ? "the match engine declined it" : "no match engine is running";
    const std::string refunded = matchId ? MatchReference(matchId) : std::string(reference);
    const auto mark = [&](Store& store) {
        // A matchId of 0 means the table was not booked, so there is no match row to close. Each
        // absent half counts as done; each present half must succeed or the refund is undone.
        return (!matchId || CloseRefunded(store, matchId, services.Now())) && (!markRefunded || markRefunded(store));
    };
    if (!RefundEntries(services, paid, refunded, mark)) {
        vd::log::Error("server: table " + refunded + " could not be refunded: the store failed");
        return false;
    }
    vd::log::Info("server: table " + refunded + " (" + std::string(reference) + ") of " +
                  std::to_string(paid.size()) + " refunded: " + why);
    // The caller gets false whether or not the refund worked; only the log tells the two apart.
    return false;
}

int RefundWhatAStopLeft(Services& services) {
    Store& store = services.store();
    int refunded = 0;
    // Matches go before rooms: OpenRooms is read after this loop, once CloseRoomOfMatch has run
    // for the refunded matches.
    for (const std::int64_t matchId : PlayingMatches(store)) {
        std::vector<PaidSeat> paid;
        for (const BookedEntry& e : BookedEntries(store, matchId)) paid.push_back({e.email, e.entry});
        const auto mark = [&](Store& s) {
            return CloseRefunded(s, matchId, services.Now()) && RefundSeatedEntries(s, matchId) &&
                   CloseRoomOfMatch(s, matchId);
        };
        const std::string reference = MatchReference(matchId);
        if (!RefundEntries(services, paid, reference, mark, "The server stopped during your match, so it did not count")) {
            vd::log::Error("server: match " + reference + ", cut short by a stop, could not be refunded: the store failed");
            // One failure does not hold up the others, and it is left out of the count.
            continue;
        }
        // Counts matches and rooms, not entries: two matches of four people and one room make 3.
        ++refunded;
        vd::log::Info("server: match " + reference + " was cut short by a stop; " + std::to_string(paid.size()) +
                      " entries refunded");
    }
    for (const RoomRow& room : OpenRooms(store)) {
        std::vector<PaidSeat> paid;
        for (const RoomMember& m : RoomMembers(store, room.id)) paid.push_back({m.email, m.paid});
        const std::string reference = RoomReference(room.number);
        const std::string note = "Private room " + std::to_string(room.number) + " closed when the server stopped";
        if (!RefundEntries(services, paid, reference,
                           [id = room.id](Store& s) { return SetRoomState(s, id, "closed"); }, note)) {
            vd::log::Error("server: " + reference + ", open at a stop, could not be refunded: the store failed");
            continue;
        }
        ++refunded;
        vd::log::Info("server: " + reference + " was open at a stop; closed and " + std::to_string(paid.size()) +
                      " entries refunded");
    }
    return refunded;
}

}  // namespace vd::server
