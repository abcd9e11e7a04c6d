#pragma once
// The money soak's checks, read from the store of a stopped server: the ledger against the
// balances, every match's prizes against its table or pot, every roulette session against the
// roulette rule, every match a stop cut short refunded once, and nothing left pending.

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "server/store/ledger.h"
#include "server/store/match_book.h"
#include "server/store/roulette_rule.h"
#include "server/store/store.h"

namespace vd::soak {

struct Check {
    std::string name;
    long long looked = 0;  // what it went through
    std::vector<std::string> faults;
};

inline void Fault(Check& c, const std::string& what) {
    if (c.faults.size() < 20) c.faults.push_back(what);
    else if (c.faults.size() == 20) c.faults.push_back("...");
}

inline Check LedgerMatchesBalances(server::Store& store) {
    Check c{"the ledger sums to every balance", 0, {}};
    auto st = store.Prepare("SELECT id, chips, cash FROM accounts");
    while (st.Next()) {
        ++c.looked;
        const auto id = st.Int(0);
        if (server::LedgerSum(store, id, server::Purse::Chips) != st.Int(1) ||
            server::LedgerSum(store, id, server::Purse::Cash) != st.Int(2))
            Fault(c, "account " + std::to_string(id) + ": the ledger and the balances differ");
    }
    return c;
}

// Each prize row is one rank of the match's table paid once to one of its people; a room's
// winner takes exactly the pot; only settled matches paid anything.
inline Check PrizesMatchTheirTables(server::Store& store) {
    Check c{"every match's prizes are its table or its pot, paid once", 0, {}};
    auto matches = store.Prepare("SELECT id, kind, prizes, state FROM matches");
    while (matches.Next()) {
        ++c.looked;
        const std::int64_t id = matches.Int(0);
        const std::string kind = matches.Text(1), state = matches.Text(3);
        std::multiset<server::Paise> table;
        std::stringstream list(matches.Text(2));
        for (std::string p; std::getline(list, p, ',');) table.insert(std::stoll(p));
        std::set<std::int64_t> people;
        for (const auto& e : server::BookedEntries(store, id)) people.insert(e.accountId);

        auto prizes = store.Prepare("SELECT account_id, amount FROM ledger WHERE reason = 'prize' AND reference = ?1");
        prizes.Bind(1, server::MatchReference(id));
        server::Paise paid = 0;
        std::set<std::int64_t> payees;
        const std::string m = server::MatchReference(id);
        while (prizes.Next()) {
            const auto amount = prizes.Int(1);
            paid += amount;
            const auto rank = table.find(amount);
            if (rank == table.end()) Fault(c, m + ": a prize of " + std::to_string(amount) + " paise is no rank's");
            else table.erase(rank);
            if (!payees.insert(prizes.Int(0)).second) Fault(c, m + ": one player paid twice");
            if (kind != "quick" && !people.count(prizes.Int(0))) Fault(c, m + ": a prize to someone not at the table");
        }
        if (paid > 0 && state != "settled") Fault(c, m + ": prizes paid, but the match is " + state);
        if (kind == "room" && state == "settled" && !table.empty()) Fault(c, m + ": the room's pot was not paid");
    }
    return c;
}

// The roulette rule, from each session's ledger rows alone: the least stakes its wins must
// have cost and the credit it got back fit in its credit, and so does the plain top-multiple
// bound (no more than 100 times the credits that were not returned).
inline Check RouletteWithinTheRule(server::Store& store) {
    Check c{"every roulette session obeys the roulette rule", 0, {}};
    auto rows = store.Prepare(
        "SELECT reference, reason, amount FROM ledger WHERE reason LIKE 'roulette_%' ORDER BY reference, id");
    struct Session {
        std::int64_t credit = 0, charged = 0, returned = 0, won = 0;
        bool badWin = false;
    };
    std::map<std::string, Session> sessions;
    while (rows.Next()) {
        Session& s = sessions[rows.Text(0)];
        const std::string reason = rows.Text(1);
        const std::int64_t amount = rows.Int(2);
        if (reason == "roulette_entry") s.credit += -amount / 100;
        if (reason == "roulette_return") s.returned += amount / 100;
        if (reason == "roulette_win") {
            const auto charge = amount % 100 == 0 ? server::LeastStakeFor(amount / 100) : std::nullopt;
            if (!charge) s.badWin = true;
            s.charged += charge.value_or(0);
            s.won += amount / 100;
        }
    }
    for (const auto& [reference, s] : sessions) {
        ++c.looked;
        if (s.badWin) Fault(c, reference + ": a win no spin can pay");
        if (s.charged + s.returned > s.credit)
            Fault(c, reference + ": charges " + std::to_string(s.charged) + " and returned " +
                         std::to_string(s.returned) + " exceed the credit " + std::to_string(s.credit));
        if (s.won > 100 * (s.credit - s.returned)) Fault(c, reference + ": won more than the top multiple allows");
    }
    return c;
}

// Each match a stop cut short: refunded, one refund row of its entry per paying player, no
// prize. And no match anywhere has a second refund row for one player.
inline Check CutShortRefundedOnce(server::Store& store, const std::set<std::int64_t>& cutShort) {
    Check c{"every match cut short by a stop was refunded once", 0, {}};
    for (const std::int64_t id : cutShort) {
        ++c.looked;
        const std::string m = server::MatchReference(id);
        auto state = store.Prepare("SELECT state FROM matches WHERE id = ?1");
        state.Bind(1, id);
        if (!state.Next() || state.Text(0) != "refunded") Fault(c, m + ": not refunded");
        for (const auto& e : server::BookedEntries(store, id)) {
            auto refunds = store.Prepare(
                "SELECT COUNT(*), COALESCE(SUM(amount), 0) FROM ledger WHERE reason = 'refund' AND reference = ?1 "
                "AND account_id = ?2");
            refunds.Bind(1, m).Bind(2, e.accountId);
            refunds.Next();
            const bool once = e.entry == 0 ? refunds.Int(0) == 0 : refunds.Int(0) == 1 && refunds.Int(1) == e.entry;
            if (!once) Fault(c, m + ": account " + std::to_string(e.accountId) + " refunded " +
                                     std::to_string(refunds.Int(0)) + " times");
        }
        auto prizes = store.Prepare("SELECT COUNT(*) FROM ledger WHERE reason = 'prize' AND reference = ?1");
        prizes.Bind(1, m);
        if (prizes.Next() && prizes.Int(0) > 0) Fault(c, m + ": cut short, yet paid prizes");
    }
    auto twice = store.Prepare(
        "SELECT reference, account_id FROM ledger WHERE reason = 'refund' GROUP BY reference, account_id "
        "HAVING COUNT(*) > 1 AND reference LIKE 'm%'");
    while (twice.Next()) Fault(c, twice.Text(0) + ": account " + std::to_string(twice.Int(1)) + " refunded twice");
    return c;
}

inline Check NothingPending(server::Store& store) {
    Check c{"nothing is left pending after a restart", 0, {}};
    const std::pair<const char*, const char*> kinds[] = {
        {"matches still playing", "SELECT COUNT(*) FROM matches WHERE state = 'playing'"},
        {"private rooms still open", "SELECT COUNT(*) FROM rooms WHERE state = 'open'"},
        {"tournament entries still waiting", "SELECT COUNT(*) FROM tournament_entries WHERE state = 'waiting'"},
        {"tournament entries seated at a match that did not settle",
         "SELECT COUNT(*) FROM tournament_entries e WHERE e.state = 'seated' AND NOT EXISTS "
         "(SELECT 1 FROM matches m WHERE m.id = e.match_id AND m.state = 'settled')"},
    };
    for (const auto& [what, sql] : kinds) {
        ++c.looked;
        auto st = store.Prepare(sql);
        if (st.Next() && st.Int(0) > 0) Fault(c, std::to_string(st.Int(0)) + " " + what);
    }
    return c;
}

}  // namespace vd::soak
