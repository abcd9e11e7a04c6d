/*
 * Starts matches and routes players' events to them through two maps: matches_ holds the running
 * matches by id, and seated_ leads from a connection to its match. StartMatch checks a table,
 * fills both maps and then starts the match. Leaving or disconnecting clears one connection from
 * seated_, while the end of a match clears the rest through Over and drops the match from matches_
 * a little later.
 */
#include "server/matches.h"

#include <set>

#include "engine/log.h"
#include "net/json.h"
#include "server/bots.h"
#include "server/match_wire.h"

namespace vd::server {

Matches::Matches(Transport& transport, MatchServices& services, RandomSource& random, MatchSettings settings)
    : transport_(transport), link_(transport), services_(services), random_(random), settings_(settings) {}

Matches::~Matches() = default;

void Matches::Install() {
    transport_.On("PlayerJoin", [this](const Event& e) {
        // An answer from a connection without a match is dropped without a log line, unlike CLICK
        // and SelectDice below.
        if (Match* m = Find(e.from)) m->OnRoomAnswer(e.from, e.data);
    });
    transport_.On("CLICK", [this](const Event& e) {
        if (Match* m = Find(e.from)) m->OnRoll(e.from);
        else vd::log::Warn("matches: refused CLICK from connection " + std::to_string(e.from) + ": not at a table");
    });
    transport_.On("SelectDice", [this](const Event& e) {
        if (Match* m = Find(e.from)) m->OnChoose(e.from, e.data);
        else vd::log::Warn("matches: refused SelectDice from connection " + std::to_string(e.from) + ": not at a table");
    });
    transport_.On("RemoveUser", [this](const Event& e) {
        if (Match* m = Find(e.from)) {
            // OnLeave may end the match and so run Over, which already clears seated_. Erasing by
            // key is harmless then, and matches_ still keeps the match alive during the call.
            m->OnLeave(e.from);
            seated_.erase(e.from);
        }
    });
    transport_.On("disconnect", [this](const Event& e) {
        if (Match* m = Find(e.from)) {
            m->OnGone(e.from);
            seated_.erase(e.from);
        }
    });
    transport_.On("Played", [this](const Event& e) { OnPlayed(e); });
}

bool Matches::StartMatch(TableRequest table) {
    auto refuse = [&](const std::string& why) {
        vd::log::Warn("matches: no match for this table: " + why);
        return false;
    };
    const int people = static_cast<int>(table.people.size());
    if (table.seats != 2 && table.seats != 4) return refuse("a table has 2 or 4 seats");
    if (people == 0) return refuse("nobody to play");
    if (people > table.seats) return refuse("more people than seats");
    if (people < table.seats && !table.bots) return refuse("empty seats and no bots");
    std::set<ConnectionId> connections;
    for (const TablePlayer& p : table.people) {
        // Insert reports false for a connection seen before, so one link can't fill two seats.
        // Connection 0 is refused as no link at all.
        if (!p.connection || !connections.insert(p.connection).second) return refuse("a person without a link of their own");
        if (Playing(p.connection)) return refuse("a person already at a table");
    }

    // Taken after the checks, so a refused table uses up no number.
    const long long serial = ++serial_;
    MatchSetup setup;
    setup.id = "m" + std::to_string(serial);
    setup.room = table.kind == TableRequest::Kind::PrivateRoom ? table.room : serial;
    setup.prizes = table.prizes;
    for (TablePlayer& p : table.people) {
        MatchSeat s;
        s.connection = p.connection;
        s.email = std::move(p.email);
        s.name = std::move(p.name);
        s.avatar = std::move(p.avatar);
        setup.seats.push_back(std::move(s));
    }
    // One person at a table of four brings three bots, and a full table asks for none. They are
    // added after the people, who therefore keep the first seats in the order given.
    for (const BotProfile& b : PickBots(table.seats - people, random_)) {
        MatchSeat s;
        s.bot = true;
        s.name = std::string(b.name);
        s.botPicture = b.picture;
        setup.seats.push_back(std::move(s));
    }

    auto match = std::make_shared<Match>(std::move(setup), settings_, link_, random_, services_,
                                         [this](Match& m) { Over(m); });
    // Both maps are filled before Start, so a match that ends or gets an event during its first
    // step is already registered.
    matches_[match->id()] = match;
    for (ConnectionId c : match->Connections()) seated_[c] = match;
    match->Start();
    return true;
}

Match* Matches::Find(ConnectionId connection) const {
    auto it = seated_.find(connection);
    return it == seated_.end() ? nullptr : it->second.get();
}

// Runs inside the match's own last step: the match stays alive until that step has returned.
void Matches::Over(Match& match) {
    // Erase returns the next iterator; stepping on from an erased one would be undefined.
    for (auto it = seated_.begin(); it != seated_.end();) {
        if (it->second.get() == &match) it = seated_.erase(it);
        else ++it;
    }
    // Dropping the last owner here would destroy the match while its own method is still on the
    // stack. The posted task runs later and takes the id by value, since the reference may be dead
    // by then.
    transport_.Post([this, id = match.id()] { matches_.erase(id); });
}

void Matches::OnPlayed(const Event& e) {
    const auto account = services_.AccountOf(e.from);
    auto args = net::JsonArgs::Parse(e.data);
    // The email sent must equal that of the account signed in on this connection. Unreadable
    // arguments or no account are refused the same way, with no answer to the client.
    if (!account || !args || args->String("email") != account->email) {
        vd::log::Warn("matches: refused Played from connection " + std::to_string(e.from) + ": not this account");
        return;
    }
    transport_.Emit(e.from, "Played", wire::Played(services_.PlayedCount(account->email)));
}

}  // namespace vd::server
