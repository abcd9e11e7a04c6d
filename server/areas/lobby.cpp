/*
 * Answers the tournament list, takes paid entries, and turns waiting entries into matches or
 * refunds. OnAddUserTournaments charges the fee and writes an entry in the store. Tick later reads
 * the store for entries whose start is near or due, and hands those due to Start or refunds them.
 * No waiting player is kept in memory, so the store is the one state the handlers and Tick share.
 * Start cuts one start's entries into tables, books each in its own transaction and only then
 * hands it over.
 */
#include "server/areas/lobby.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/log.h"
#include "server/transport/field_rules.h"
#include "server/transport/json_writer.h"
#include "server/match/tables.h"
#include "server/store/match_book.h"
#include "server/store/tournament_store.h"

namespace vd::server {
namespace {

// Builds the ledger key of one start, e.g. "t1" at 1200 gives "t1@1200". The fee, the match
// booking and the refund each build it from the same id and start time, so they carry the same
// text.
std::string Reference(std::string_view tournamentId, std::int64_t startAt) {
    return std::string(tournamentId) + "@" + std::to_string(startAt);
}

std::vector<BookedEntry> Booked(const std::vector<TournamentEntry>& entries) {
    std::vector<BookedEntry> out;
    for (const auto& e : entries) out.push_back({e.accountId, e.email, e.paid});
    return out;
}

std::vector<PaidSeat> Seats(const std::vector<TournamentEntry>& entries) {
    std::vector<PaidSeat> out;
    for (const auto& e : entries) out.push_back({e.email, e.paid});
    return out;
}

Paise PrizePool(const TournamentConfig& t) {
    Paise sum = 0;
    for (Paise p : t.prizes) sum += p;
    return sum;
}

// Ranks are counted from 0. A rank past the configured prizes shows a zero amount, so a tournament
// with a single prize still fills the second and third fields.
std::string PrizeText(const TournamentConfig& t, std::size_t rank) {
    return RupeesText(rank < t.prizes.size() ? t.prizes[rank] : 0);
}

}  // namespace

void Lobby::Register(Dispatcher& dispatcher) {
    static constexpr EventRow<Lobby> kEvents[] = {
        {"GetDocuments", Access::Anyone, &Lobby::OnGetDocuments},
        {"AddUserTournaments", Access::SignedIn, &Lobby::OnAddUserTournaments},
    };
    dispatcher.AddTable(*this, kEvents);
}

// 65 seconds give "01:05" and 6000 give "100:00". A negative count, possible for a joined start
// that is due but not yet handled by Tick, shows as "00:00".
std::string CountdownText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int64_t minutes = seconds / 60, rest = seconds % 60;
    std::string out = minutes < 10 ? "0" + std::to_string(minutes) : std::to_string(minutes);
    out += rest < 10 ? ":0" : ":";
    out += std::to_string(rest);
    return out;
}

// A period of 60 seconds closes entries 3 seconds ahead; a period of 59 gives 0. NextStart is at
// least one second away, so with 0 the closing test cannot be met for a new join.
int EntriesCloseSeconds(const TournamentConfig& t) {
    return t.start_every_seconds >= kEntriesCloseFromPeriod ? kEntriesCloseSeconds : 0;
}

// Integer division drops the part of the period already run: with a period of 60, both 120 and 179
// give 180. The period must be above zero, since it is the divisor.
std::int64_t Lobby::NextStart(const TournamentConfig& t, std::int64_t now) {
    const std::int64_t period = t.start_every_seconds;
    return (now / period + 1) * period;
}

// Returns a pointer into the configured list, not a copy, so it is valid only as long as that list
// stays unchanged. Null means the id is not configured.
const TournamentConfig* Lobby::Find(std::string_view id) const {
    for (const auto& t : s_.config().tournaments)
        if (t.id == id) return &t;
    return nullptr;
}

// One tournament row. With bots, the players shown grow towards full tables as the start
// nears, as bots would take the seats that people leave empty.
std::string Lobby::Row(const TournamentConfig& t, int slot, std::int64_t secondsLeft, int people, bool joined,
                       bool starting) const {
    const std::int64_t period = t.start_every_seconds;
    int shown = people;
    // With 5 people, tables of 4 and half the period gone, two tables have 3 empty seats; half of
    // those is 1.5, rounded to 2, so 7 players are shown. With nobody waiting, one table is still
    // assumed. The clamp keeps the result between the real count and full tables.
    if (t.bots) {
        const int tables = std::max(1, (people + t.players - 1) / t.players);
        const int empty = tables * t.players - people;
        const std::int64_t elapsed = std::clamp<std::int64_t>(period - secondsLeft, 0, period);
        shown += static_cast<int>((2 * empty * elapsed + period) / (2 * period));  // rounded to the nearest
    }
    // A joined player's row is never shown as closed, whatever the time left.
    const bool closed = !joined && secondsLeft <= EntriesCloseSeconds(t);
    return JsonObject()
        .Int("tCount", slot)
        .Text("status", "yes")
        .Text("running", starting ? "starting" : closed ? "reconnect" : "running")
        .Text("name", t.name)
        .Money("entry", t.entry)
        .Text("chJoined", joined ? "yes" : "no")
        .Text("chJoined2", joined ? "yes" : "no")
        .Money("pricePool", PrizePool(t))
        .Text("cMinutes", CountdownText(secondsLeft))
        .Int("cMinutes2", secondsLeft)
        .Text("bot", t.bots ? "Yes" : "No")
        .Text("totalPlayers", std::to_string(shown))
        .Text("realTotalPlayers", std::to_string(people))
        .Text("tournamentID", t.id)
        .Text("firstprize", PrizeText(t, 0))
        .Text("secondprize", PrizeText(t, 1))
        .Text("thirdprize", PrizeText(t, 2))
        .Int("players", t.players)
        .Close();
}

// Sends one row per configured tournament, then the closing row. The slot number is the position
// in the settings, which Tick also uses, so its later rows carry the same number.
void Lobby::OnGetDocuments(const Call& call) {
    const std::int64_t now = s_.Now();
    const auto counts = WaitingCounts(s_.store());
    std::string joinedId;
    std::int64_t joinedStart = 0;
    // The event is open to anyone, so a caller who is not signed in has no entry to look up.
    if (!call.account.empty()) {
        if (auto joined = JoinedTournament(s_.store(), call.account)) std::tie(joinedId, joinedStart) = *joined;
    }
    const auto& all = s_.config().tournaments;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& t = all[i];
        const auto count = counts.find(t.id);
        const int people = count == counts.end() ? 0 : count->second;
        const bool joined = t.id == joinedId;
        // A joined row counts down to the start that was booked, not to the next one on the clock.
        // The two differ once the booked start has come and Tick has not yet dealt with it.
        const std::int64_t left = (joined ? joinedStart : NextStart(t, now)) - now;
        const int slot = static_cast<int>(i);
        s_.Emit(call.from, "GetDocuments", Row(t, slot, left, people, joined, false));
        // Near the start the joined player gets a second row for the same slot, now marked
        // "starting", without having to wait for the next Tick.
        if (joined && left <= kStartingWindowSeconds)
            s_.Emit(call.from, "GetDocuments", Row(t, slot, left, people, true, true));
    }
    // Here tCount holds the number of tournaments instead of a slot; the "complete" status tells
    // the two uses apart.
    s_.Emit(call.from, "GetDocuments",
            JsonObject().Int("tCount", static_cast<std::int64_t>(all.size())).Text("status", "complete").Close());
}

// Checks the fields, the tournament, the account and the closing time before opening a
// transaction, so a bad request costs no write. Messages to the client wait until the
// transaction's scope has ended.
void Lobby::OnAddUserTournaments(const Call& call) {
    const auto id = call.fields.Text("tournamentID", 16);
    const auto avatar = call.fields.Text("avatarStr", kMaxAvatarBytes);
    if (!id) return call.Refuse("bad tournamentID field");
    if (!avatar || !Base64Text(*avatar)) return call.Refuse("bad avatarStr field");
    const TournamentConfig* t = Find(*id);
    if (!t) return call.Refuse("no such tournament");
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");

    const std::int64_t now = s_.Now();
    const std::int64_t startAt = NextStart(*t, now);
    // With a period of 60 and a start at 120, a join at 116 is accepted and one at 117 is refused.
    if (startAt - now <= EntriesCloseSeconds(*t)) {
        call.Refuse("entries for this start are closed");
        return s_.Emit(call.from, "EntriesClosed", "{}");
    }
    const std::string reference = Reference(t->id, startAt);
    bool alreadyJoined = false;
    bool paid = false;
    {
        // The check for an earlier entry, the charge and the new entry belong to one transaction.
        // Split apart, a second join could slip in between the check and the insert, or a fee
        // could be kept without an entry.
        Transaction tx(s_.store());
        if (!tx.ok()) return call.Refuse("the store is busy");
        alreadyJoined = WaitingForATable(s_.store(), account->id);
        if (!alreadyJoined) {
            // A free tournament skips the ledger and counts as paid. Otherwise a failed balance
            // change leaves paid false, and the scope ends without a commit.
            paid = t->entry == 0 || s_.ChangeBalance({account->id, Purse::Chips, -t->entry, "entry_fee", reference});
            if (paid && (!AddTournamentEntry(s_.store(), t->id, startAt, account->id, t->entry, now) || !tx.Commit()))
                return call.Refuse("the store failed");
        }
    }
    if (alreadyJoined) return s_.Emit(call.from, "AlreadyJoined", "{}");
    if (!paid) {
        call.Refuse("the chips balance is below the entry fee");
        return s_.PushBalance(call.account, Purse::Chips);  // the client's balance was stale
    }
    // An empty avatar leaves the stored one as it is. This runs after the commit, so a refused
    // join does not change the picture.
    if (!avatar->empty()) SetAvatar(s_.store(), account->id, *avatar);
    // A free entry moved no chips, so there is no new balance to send.
    if (t->entry > 0) s_.PushBalance(call.account, Purse::Chips);
}

// Reads the clock once, so the countdown rows and the due starts are judged against the same
// second.
void Lobby::Tick() {
    const std::int64_t now = s_.Now();
    // Who is about to start hears the seconds left.
    {
        const auto soon = StartingSoon(s_.store(), now, now + kStartingWindowSeconds);
        // The waiting counts are queried only when somebody is about to start; otherwise an empty
        // container of the same type stands in.
        const auto counts = soon.empty() ? decltype(WaitingCounts(s_.store())){} : WaitingCounts(s_.store());
        const auto& all = s_.config().tournaments;
        for (const auto& [id, startAt, email] : soon) {
            // The init capture gives the lambda its own name for the structured binding id.
            const auto it = std::find_if(all.begin(), all.end(), [&wanted = id](const auto& t) { return t.id == wanted; });
            // A tournament no longer in the settings has no row to show; its entries are refunded
            // below once their start is due.
            if (it == all.end()) continue;
            const auto count = counts.find(id);
            s_.EmitToAccount(email, "GetDocuments",
                             Row(*it, static_cast<int>(it - all.begin()), startAt - now,
                                 count == counts.end() ? 0 : count->second, true, true));
        }
    }
    // Then the starts that are due.
    const auto starts = DueStarts(s_.store(), now);
    for (const auto& [id, startAt] : starts) {
        const TournamentConfig* t = Find(id);
        // A start due at 600 is still played at 660, and refunded from 661 on.
        if (t && now - startAt <= kLateStartSeconds) {
            Start(*t, startAt);
            continue;
        }
        // The tournament left the settings, or the server was down at its start.
        const auto entries = WaitingEntries(s_.store(), id, startAt);
        // The reference is built from the stored id, not from t, which may be null here.
        const std::string reference = Reference(id, startAt);
        if (RefundEntries(s_, Seats(entries), reference,
                          [&](Store& store) { return MarkEntries(store, entries, "refunded"); },
                          "Your tournament could not start while the server was down"))
            vd::log::Info("server: tournament " + reference + " missed its start; " + std::to_string(entries.size()) +
                          " entries refunded");
    }
}

// Seats the people in tables of the tournament's size, in the order they joined.
void Lobby::Start(const TournamentConfig& t, std::int64_t startAt) {
    // Rows are read afresh for this one start, so each call works on what is still waiting.
    const auto entries = WaitingEntries(s_.store(), t.id, startAt);
    const std::string reference = Reference(t.id, startAt);
    const std::int64_t now = s_.Now();
    // Ten entries at tables of 4 give groups of 4, 4 and 2; only the last can be short. The table
    // size must be above zero, or the loop would not advance.
    for (std::size_t first = 0; first < entries.size(); first += static_cast<std::size_t>(t.players)) {
        const std::vector<TournamentEntry> table(entries.begin() + static_cast<std::ptrdiff_t>(first),
                                       entries.begin() + static_cast<std::ptrdiff_t>(std::min(
                                           entries.size(), first + static_cast<std::size_t>(t.players))));
        // Marks just this table's entries, so a refund leaves the other tables of the start alone.
        // It holds table by reference and is therefore valid only within this pass of the loop.
        const auto refunded = [&](Store& store) { return MarkEntries(store, table, "refunded"); };
        // A lone player without bots has nobody to play. With bots, or with two or more people, a
        // short table still goes ahead.
        if (table.size() == 1 && !t.bots) {
            // The player is told only once the refund has succeeded.
            if (RefundEntries(s_, Seats(table), reference, refunded)) {
                s_.EmitToAccount(table[0].email, "NoOtherPlayer", "{}");
                vd::log::Info("server: tournament " + reference + " had no opponent for one player; refunded");
            }
            continue;
        }
        TableRequest request;
        request.kind = TableRequest::Kind::Tournament;
        request.tournamentID = t.id;
        request.seats = t.players;
        // The store counts in hundredths of a rupee and the request in rupees: 2550 becomes 25.5.
        // The prizes are converted the same way.
        request.entry = static_cast<double>(t.entry) / 100;
        for (Paise p : t.prizes) request.prizes.push_back(static_cast<double>(p) / 100);
        request.bots = t.bots;
        for (const auto& e : table)
            if (const auto account = s_.FindAccount(e.email)) request.people.push_back(SeatFor(s_, *account));
        // Booked and seated in one step, before the hand-over: the fees are the match's from
        // here on, and a table handed over is never started a second time.
        std::optional<std::int64_t> matchId;
        {
            Transaction tx(s_.store());
            if (tx.ok()) matchId = BookMatch(s_.store(), MatchKind::Tournament, reference, t.prizes, Booked(table), now);
            // The match comes first because the entries are seated under its id. If a step fails,
            // nothing is committed and the loop goes on to the next table, so one failure does not
            // hold up the others.
            if (!matchId || !SeatEntries(s_.store(), table, *matchId) || !tx.Commit()) {
                vd::log::Error("server: tournament " + reference + " could not seat a table; trying again");
                continue;
            }
        }
        request.matchId = *matchId;
        // The request is moved away and must not be read after this. The other arguments are the
        // same three that RefundEntries takes for this table.
        HandOverTable(s_, std::move(request), Seats(table), reference, refunded);
    }
}

}  // namespace vd::server
