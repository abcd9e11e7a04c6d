/*
 * Holds the running matches by id and hands each client event to the match its connection is
 * routed to. One route table is shared by the matches opened here: it names the match and the
 * account behind a connection, and its changes are passed on to the link. A match enters through
 * Open, may get a returning player's new connection through Rejoin, and leaves through Over, which
 * unlinks its people before the match is dropped.
 */
#include "server/match/match_desk.h"

#include "engine/log.h"
#include "server/transport/dispatch.h"
#include "server/transport/field_rules.h"

namespace vd::server {

MatchDesk::MatchDesk(MatchLink& link, MatchServices& services, RandomSource& random, const MatchSettings& settings,
                     OverHandler onOver)
    : link_(link), services_(services), random_(random), settings_(settings), onOver_(std::move(onOver)) {
    routes_.SetWatcher([&link](ConnectionId connection, bool routed) { link.RouteEvents(connection, routed); });
}

MatchDesk::~MatchDesk() {
    // Detached before the matches go, so a route change made while they are destroyed cannot reach
    // the link.
    routes_.SetWatcher({});  // the transport may be gone already
    matches_.clear();
}

void MatchDesk::Open(MatchSetup setup) {
    auto match = std::make_shared<Match>(std::move(setup), settings_, link_, random_, services_,
                                         [this](Match& m) { Over(m); }, &routes_);
    // Stored before Start, so the map already owns the match when its first step runs.
    matches_[match->id()] = match;
    match->Start();
}

void MatchDesk::OnEvent(ConnectionId from, std::string_view name, std::string_view data) {
    Match* m = routes_.MatchOf(from);
    // Handled before parsing, so a closed connection is reported whatever its data holds.
    if (name == "disconnect") {
        if (m) m->OnGone(from);
        return;
    }
    const auto fields = Fields::Parse(data);
    const std::string_view account = routes_.AccountOf(from);
    if (!fields) return Call{from, name, Fields::Empty(), account, data}.Refuse("the data is not a JSON object");
    const Call call{from, name, *fields, account, data};
    if (name == "RemoveUser") {
        if (m) m->OnLeave(from);
        return;
    }
    if (!m) return call.Refuse("not at a table");
    // The same check as the dispatcher's for a signed-in connection, as the event may come
    // straight from the connection's thread.
    const auto email = call.fields.Text("email", kMaxEmailBytes);
    if (!email) return call.Refuse("bad email field");
    // An empty email passes; a filled one must equal the routed account.
    if (!email->empty() && *email != account) return call.Refuse("the email is not the connection's account");

    if (name == "PlayerJoin") {
        const auto avatar = call.fields.Text("avatarStr", kMaxAvatarBytes);
        // The picture is relayed to the other players: only Base64 text of a bounded size.
        if (!avatar || !Base64Text(*avatar)) return call.Refuse("bad email or avatarStr field");
        m->OnRoomAnswer(from, *email, *avatar);
    } else if (name == "CLICK") {
        m->OnRoll(from);
    } else if (name == "SelectDice") {
        const auto choice = call.fields.Text("select_dice", 8);
        // "3" gives 3, while "12" or a missing field gives 0. "9" still comes through as 9, so the
        // range is left to the match.
        const int token = choice && choice->size() == 1 ? (*choice)[0] - '0' : 0;  // "1" to "4"
        m->OnChoose(from, token);
    } else if (name == "FairSeed") {
        const auto seed = call.fields.Text("seed", 64);
        if (!seed) return call.Refuse("bad seed field");
        m->OnClientSeed(from, *seed);
    }
}

Rejoined MatchDesk::Rejoin(std::string_view email, ConnectionId connection,
                           const std::function<void(Rejoined)>& answer) {
    for (auto& [id, match] : matches_) {
        const int s = match->SeatOfAccount(email);
        // A finished match stays in the map until its delayed erase, so it is passed over here.
        if (s < 0 || match->over()) continue;
        if (match->seat(s).out) {
            answer({Rejoined::State::Over, 0});
            return {Rejoined::State::Over, 0};
        }
        if (!match->Reattach(email, connection)) continue;
        const Rejoined where{Rejoined::State::Playing, match->current()};
        // Answered before the resend, so the caller hears the result ahead of the board events.
        answer(where);
        match->ResendTo(connection);
        return where;
    }
    // No seat was found: `answer` has not been called, and only the return value tells the caller.
    return {};
}

// Runs inside the match's own last step: the match stays alive until that step has returned.
void MatchDesk::Over(Match& match) {
    std::vector<EndedSeat> seats;
    for (int s = 0; s < match.seatCount(); ++s) {
        const MatchSeat& seat = match.seat(s);
        if (seat.bot) continue;
        // The connected flag is read before Unlink takes the route away.
        seats.push_back({seat.email, match.ConnectionOf(s) != 0});
        routes_.Unlink(seat.email, &match);
    }
    if (onOver_) onOver_(*this, match, std::move(seats));
    link_.After(std::chrono::milliseconds(0), [this, id = match.id()] { matches_.erase(id); });
}

}  // namespace vd::server
