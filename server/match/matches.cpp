/*
 * Seats tables on match desks and passes their players' events on. StartMatch checks a table,
 * fills the maps and posts the setup to a desk; when the match ends, the desk reports back through
 * ToGame and Ended takes the entries out. An account's entry in seatsOf_ lasts until its match
 * ends, while playing_ and linked_ follow the connection, so Rejoin can still find the desk after
 * a disconnect. The maps have no lock: code running on a desk must go through ToGame before
 * touching them.
 */
#include "server/match/matches.h"

#include <algorithm>
#include <set>

#include "engine/log.h"
#include "server/match/bots.h"
#include "server/match/match_wire.h"

namespace vd::server {

// The same four names are bound to OnMatchEvent in Register, which handles those that still reach
// the game's thread; keep the two lists in step.
const std::vector<std::string>& Matches::MovedEvents() {
    static const std::vector<std::string> names{"PlayerJoin", "CLICK", "SelectDice", "FairSeed"};
    return names;
}

// The game's thread has to see these as well, because their handlers drop the connection from its
// maps.
const std::vector<std::string>& Matches::CopiedEvents() {
    static const std::vector<std::string> names{"RemoveUser", "disconnect"};
    return names;
}

// The empty picker makes StartMatch use desk 0 for every table.
Matches::Matches(MatchLink& link, MatchServices& services, RandomSource& random, MatchSettings settings)
    : Matches(link, {&link}, services, random, settings, {}) {}

Matches::Matches(MatchLink& game, const std::vector<MatchLink*>& desks, MatchServices& services, RandomSource& random,
                 MatchSettings settings, DeskPicker pick)
    : game_(game), services_(services), random_(random), settings_(settings), pick_(std::move(pick)) {
    for (std::size_t i = 0; i < desks.size(); ++i) {
        // The desk calls this on its own thread, so it only moves the seats into a task for the
        // game's thread. The index `i` is what seatsOf_ and playing_ store for the desk.
        desks_.push_back(std::make_unique<MatchDesk>(
            *desks[i], services_, random, settings_, [this, i](MatchDesk& desk, const Match&, std::vector<EndedSeat> seats) {
                desk.link().ToGame([this, i, seats = std::move(seats)] { Ended(i, seats); });
            }));
    }
}

Matches::~Matches() = default;

void Matches::Register(Dispatcher& dispatcher) {
    // "disconnect" is open to anyone, since a connection can drop before signing in; OnDisconnect
    // ignores one that has no seat.
    static constexpr EventRow<Matches> kEvents[] = {
        {"PlayerJoin", Access::SignedIn, &Matches::OnMatchEvent},
        {"CLICK", Access::SignedIn, &Matches::OnMatchEvent},
        {"SelectDice", Access::SignedIn, &Matches::OnMatchEvent},
        {"FairSeed", Access::SignedIn, &Matches::OnMatchEvent},
        {"RemoveUser", Access::SignedIn, &Matches::OnRemoveUser},
        {"Played", Access::SignedIn, &Matches::OnPlayed},
        {"disconnect", Access::Anyone, &Matches::OnDisconnect},
    };
    dispatcher.AddTable(*this, kEvents);
}

// Every refusal comes before the first change to the maps, so a refused table leaves nothing to
// undo.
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
    // A person who is offline at the start, or busy at another table, keeps the seat without a
    // link: the turns run out on their own. A table with nobody on a link is not played.
    std::set<ConnectionId> connections;
    for (TablePlayer& p : table.people) {
        if (p.connection && (Playing(p.connection) || linked_.count(p.email))) {
            vd::log::Warn("matches: a person is already at a table; seated without a link");
            p.connection = 0;
        }
        // Links cleared to 0 above are left out, so several people without a link do not count as
        // sharing one.
        if (p.connection && !connections.insert(p.connection).second) return refuse("one link for two seats");
    }
    if (connections.empty()) return refuse("nobody on a link to play");

    MatchSetup setup;
    // Prizes are converted before the booking, so a bad amount does not leave a row in the match
    // book.
    for (double prize : table.prizes) {
        const auto paise = PaiseFromRupees(prize);
        if (!paise) return refuse("a prize that is no amount");
        setup.prizes.push_back(*paise);
    }
    // The match's number comes from the store, so that no restart gives it out again.
    std::int64_t number = table.matchId;
    if (!number) {
        const auto booked = services_.BookMatch();
        if (!booked) return refuse("the match could not be booked");
        number = *booked;
    }
    // Number 812 gives the id "m812" and room 812; a private room keeps its own room number.
    setup.id = "m" + std::to_string(number);
    setup.room = table.kind == TableRequest::Kind::PrivateRoom ? table.room : number;
    ConnectionId first = 0;
    // Seats follow the order of `people`, with bots after them. `first` becomes the first
    // connection that is not 0, which the picker gets below.
    for (TablePlayer& p : table.people) {
        if (!first) first = p.connection;
        MatchSeat s;
        s.connection = p.connection;
        s.email = std::move(p.email);
        s.name = std::move(p.name);
        s.avatar = std::move(p.avatar);
        setup.seats.push_back(std::move(s));
    }
    for (const BotProfile& b : PickBots(table.seats - people, random_)) {
        MatchSeat s;
        s.bot = true;
        s.name = std::string(b.name);
        s.botPicture = b.picture;
        setup.seats.push_back(std::move(s));
    }

    // The remainder keeps the picked index in range: 5 with three desks gives desk 2.
    const std::size_t d = pick_ && desks_.size() > 1 ? pick_(first) % desks_.size() : 0;
    // The maps and the count are filled before Post, because with one desk Open runs inside that
    // call, and an end reported from there must find them. A person without a link goes into
    // seatsOf_ only, which is enough for a later Rejoin.
    for (const MatchSeat& s : setup.seats) {
        if (s.bot) continue;
        seatsOf_[s.email].push_back(d);
        if (!s.connection) continue;
        playing_[s.connection] = {d, s.email};
        linked_[s.email] = s.connection;
    }
    ++running_;
    desks_[d]->link().Post([desk = desks_[d].get(), setup = std::move(setup)]() mutable { desk->Open(std::move(setup)); });
    return true;
}

void Matches::Rejoin(std::string_view email, ConnectionId connection, std::function<void(Rejoined)> answer) {
    const auto seats = seatsOf_.find(std::string(email));
    if (seats == seatsOf_.end() || seats->second.empty()) return answer(Away(email));
    // The account's oldest match that still seats it.
    const std::size_t d = seats->second.front();
    MatchDesk& desk = *desks_[d];
    // The email is copied because the view may not outlive this call. `answer` goes to the desk as
    // well; here it is called only when the state is neither Over nor Playing.
    desk.link().Post([this, &desk, d, email = std::string(email), connection, answer = std::move(answer)] {
        const Rejoined where = desk.Rejoin(email, connection, answer);
        if (where.state == Rejoined::State::Over) return;
        desk.link().ToGame([this, d, email, connection, where, answer] {
            if (where.state == Rejoined::State::Playing) return Relinked(email, connection, d);
            answer(Away(email));  // ended just now: the desk told us before this
        });
    });
}

Rejoined Matches::Away(std::string_view email) {
    // The entry is used up by the answer, so asking again gives the default Rejoined.
    if (auto it = std::find(endedAway_.begin(), endedAway_.end(), email); it != endedAway_.end()) {
        endedAway_.erase(it);
        return {Rejoined::State::Over, 0};
    }
    return {};
}

void Matches::Relinked(const std::string& email, ConnectionId connection, std::size_t desk) {
    // The replaced connection loses its entry, so its late "disconnect" finds no seat and cannot
    // reach the desk through here.
    if (auto old = linked_.find(email); old != linked_.end() && old->second != connection) playing_.erase(old->second);
    linked_[email] = connection;
    playing_[connection] = {desk, email};
}

void Matches::Ended(std::size_t desk, const std::vector<EndedSeat>& seats) {
    constexpr std::size_t kRememberedAway = 4096;
    --running_;
    for (const EndedSeat& seat : seats) {
        if (auto it = seatsOf_.find(seat.email); it != seatsOf_.end()) {
            auto& desks = it->second;
            // Takes out one entry only, as an account can have two matches on one desk: {0, 0}
            // becomes {0}.
            if (auto one = std::find(desks.begin(), desks.end(), desk); one != desks.end()) desks.erase(one);
            if (desks.empty()) seatsOf_.erase(it);
        }
        if (!seat.linked) {
            endedAway_.push_back(seat.email);
            if (endedAway_.size() > kRememberedAway) endedAway_.pop_front();
            continue;
        }
        if (auto link = linked_.find(seat.email); link != linked_.end()) {
            const auto at = playing_.find(link->second);
            // The link may belong to another match of the same account. If desk 0 ends while the
            // connection plays on desk 2, both entries stay.
            if (at != playing_.end() && at->second.desk == desk) {
                playing_.erase(at);
                linked_.erase(link);
            }
        }
    }
}

void Matches::Pass(std::size_t desk, const Call& call) {
    MatchDesk& to = *desks_[desk];
    // Event name and data are copied, since on another thread the task runs after the call has
    // returned.
    to.link().Post([&to, from = call.from, name = std::string(call.event), data = std::string(call.data)] {
        to.OnEvent(from, name, data);
    });
}

void Matches::Unlink(ConnectionId connection) {
    const auto it = playing_.find(connection);
    if (it == playing_.end()) return;
    // Removes the account's link only if it still points to this connection, so a newer one
    // survives. seatsOf_ is left alone, as the match still seats the account.
    if (auto link = linked_.find(it->second.email); link != linked_.end() && link->second == connection) linked_.erase(link);
    playing_.erase(it);
}

void Matches::OnMatchEvent(const Call& call) {
    const auto it = playing_.find(call.from);
    if (it == playing_.end()) return call.Refuse("not at a table");
    Pass(it->second.desk, call);
}

void Matches::OnRemoveUser(const Call& call) {
    const auto it = playing_.find(call.from);
    if (it == playing_.end()) return;
    // Pass goes first: it needs the desk from `it`, which Unlink erases.
    Pass(it->second.desk, call);
    Unlink(call.from);
}

void Matches::OnDisconnect(const Call& call) {
    const auto it = playing_.find(call.from);
    if (it == playing_.end()) return;
    Pass(it->second.desk, call);
    Unlink(call.from);
}

void Matches::OnPlayed(const Call& call) {
    game_.Emit(call.from, "Played", wire::Played(services_.PlayedCount(std::string(call.account))));
}

}  // namespace vd::server
