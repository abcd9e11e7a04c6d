#include "server/match/matches.h"

#include <algorithm>
#include <set>

#include "engine/log.h"
#include "server/match/bots.h"
#include "server/transport/field_rules.h"
#include "server/match/match_wire.h"

namespace vd::server {
Matches::Matches(MatchLink& link, MatchServices& services, RandomSource& random, MatchSettings settings)
    : link_(link), services_(services), random_(random), settings_(settings) {}

Matches::~Matches() = default;

void Matches::Register(Dispatcher& dispatcher) {
    static constexpr EventRow<Matches> kEvents[] = {
        {"PlayerJoin", Access::SignedIn, &Matches::OnPlayerJoin},
        {"CLICK", Access::SignedIn, &Matches::OnClick},
        {"SelectDice", Access::SignedIn, &Matches::OnSelectDice},
        {"FairSeed", Access::SignedIn, &Matches::OnFairSeed},
        {"RemoveUser", Access::SignedIn, &Matches::OnRemoveUser},
        {"Played", Access::SignedIn, &Matches::OnPlayed},
        {"disconnect", Access::Anyone, &Matches::OnDisconnect},
    };
    dispatcher.AddTable(*this, kEvents);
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
    // A person who is offline at the start, or busy at another table, keeps the seat without a
    // link: the turns run out on their own. A table with nobody on a link is not played.
    std::set<ConnectionId> connections;
    for (TablePlayer& p : table.people) {
        if (p.connection && (Playing(p.connection) || routes_.Routed(p.email))) {
            vd::log::Warn("matches: a person is already at a table; seated without a link");
            p.connection = 0;
        }
        if (p.connection && !connections.insert(p.connection).second) return refuse("one link for two seats");
    }
    if (connections.empty()) return refuse("nobody on a link to play");

    MatchSetup setup;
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
    setup.id = "m" + std::to_string(number);
    setup.room = table.kind == TableRequest::Kind::PrivateRoom ? table.room : number;
    for (TablePlayer& p : table.people) {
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

    auto match = std::make_shared<Match>(std::move(setup), settings_, link_, random_, services_,
                                         [this](Match& m) { Over(m); }, &routes_);
    matches_[match->id()] = match;
    match->Start();
    return true;
}

Rejoined Matches::Rejoin(std::string_view email, ConnectionId connection) {
    for (auto& [id, match] : matches_) {
        const int s = match->SeatOfAccount(email);
        if (s < 0 || match->over()) continue;
        if (match->seat(s).out) return {Rejoined::State::Over, 0};
        if (!match->Reattach(email, connection)) continue;
        return {Rejoined::State::Playing, match->current()};
    }
    if (auto it = std::find(endedAway_.begin(), endedAway_.end(), email); it != endedAway_.end()) {
        endedAway_.erase(it);
        return {Rejoined::State::Over, 0};
    }
    return {};
}

void Matches::Resend(ConnectionId connection) {
    if (Match* m = Find(connection)) m->ResendTo(connection);
}

Match* Matches::Find(ConnectionId connection) const { return routes_.MatchOf(connection); }

// Runs inside the match's own last step: the match stays alive until that step has returned.
void Matches::Over(Match& match) {
    constexpr std::size_t kRememberedAway = 4096;
    for (int s = 0; s < match.seatCount(); ++s) {
        const MatchSeat& seat = match.seat(s);
        if (seat.bot) continue;
        if (!match.ConnectionOf(s)) {
            endedAway_.push_back(seat.email);
            if (endedAway_.size() > kRememberedAway) endedAway_.pop_front();
        }
        routes_.Unlink(seat.email, &match);
    }
    link_.After(std::chrono::milliseconds(0), [this, id = match.id()] { matches_.erase(id); });
}

void Matches::OnPlayerJoin(const Call& call) {
    Match* m = Find(call.from);
    if (!m) return call.Refuse("not at a table");
    const auto email = call.fields.Text("email", kMaxEmailBytes);
    const auto avatar = call.fields.Text("avatarStr", kMaxAvatarBytes);
    // The picture is relayed to the other players: only Base64 text of a bounded size.
    if (!email || !avatar || !Base64Text(*avatar)) return call.Refuse("bad email or avatarStr field");
    m->OnRoomAnswer(call.from, *email, *avatar);
}

void Matches::OnClick(const Call& call) {
    if (Match* m = Find(call.from)) return m->OnRoll(call.from);
    call.Refuse("not at a table");
}

void Matches::OnSelectDice(const Call& call) {
    Match* m = Find(call.from);
    if (!m) return call.Refuse("not at a table");
    const auto choice = call.fields.Text("select_dice", 8);
    const int token = choice && choice->size() == 1 ? (*choice)[0] - '0' : 0;  // "1" to "4"
    m->OnChoose(call.from, token);
}

void Matches::OnFairSeed(const Call& call) {
    Match* m = Find(call.from);
    if (!m) return call.Refuse("not at a table");
    const auto seed = call.fields.Text("seed", 64);
    if (!seed) return call.Refuse("bad seed field");
    m->OnClientSeed(call.from, *seed);
}

void Matches::OnRemoveUser(const Call& call) {
    if (Match* m = Find(call.from)) m->OnLeave(call.from);
}

void Matches::OnDisconnect(const Call& call) {
    if (Match* m = Find(call.from)) m->OnGone(call.from);
}

void Matches::OnPlayed(const Call& call) {
    link_.Emit(call.from, "Played", wire::Played(services_.PlayedCount(std::string(call.account))));
}

}  // namespace vd::server
