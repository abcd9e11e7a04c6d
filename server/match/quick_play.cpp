#include "server/match/quick_play.h"

#include <algorithm>

#include "engine/log.h"

namespace vd::server {

QuickPlay::QuickPlay(MatchLink& link, Matches& matches, MatchServices& services)
    : link_(link), matches_(matches), services_(services) {}

void QuickPlay::Register(Dispatcher& dispatcher) {
    static constexpr EventRow<QuickPlay> kEvents[] = {
        {"StartGame", Access::Anyone, &QuickPlay::OnStartGame},  // refusals answer "NoOtherPlayer"
        {"RemoveUser", Access::SignedIn, &QuickPlay::OnLeave},
        {"disconnect", Access::Anyone, &QuickPlay::OnLeave},
    };
    dispatcher.AddTable(*this, kEvents);
}

// A refused search is told so: the client's search panel would otherwise wait for ever. A
// second request while searching is the same search and gets no answer of its own.
void QuickPlay::OnStartGame(const Call& call) {
    const ConnectionId from = call.from;
    const auto refuse = [&](std::string_view why) {
        call.Refuse(why);
        link_.Emit(from, "NoOtherPlayer", "{}");
    };
    if (call.account.empty()) return refuse("the connection has not signed in");
    if (matches_.Playing(from)) return refuse("already at a table");
    const bool searching =
        std::any_of(queue_.begin(), queue_.end(), [from](const Waiter& w) { return w.player.connection == from; });
    if (searching) return call.Refuse("already searching");
    auto player = services_.AccountOf(from);
    if (!player) return refuse("the account is gone");

    player->connection = from;
    const std::uint64_t serial = ++serial_;
    queue_.push_back({serial, std::move(*player)});
    if (queue_.size() >= kSeats) return Seat(kSeats);
    const auto wait = std::chrono::seconds(std::max(0, matches_.settings().searchSeconds));
    link_.After(wait, [this, serial] { Due(serial); });
}

void QuickPlay::OnLeave(const Call& call) {
    std::erase_if(queue_, [from = call.from](const Waiter& w) { return w.player.connection == from; });
}

// The oldest waiter's time is up (unless a table took it meanwhile): seat whoever is waiting.
void QuickPlay::Due(std::uint64_t serial) {
    const bool stillWaiting =
        std::any_of(queue_.begin(), queue_.end(), [serial](const Waiter& w) { return w.serial == serial; });
    if (stillWaiting) Seat(std::min<std::size_t>(queue_.size(), kSeats));
}

void QuickPlay::Seat(std::size_t count) {
    TableRequest table;
    table.kind = TableRequest::Kind::QuickPlay;
    table.seats = kSeats;
    table.bots = true;
    // Someone another table took while they waited is simply no longer searching.
    for (std::size_t i = 0; i < count; ++i)
        if (!matches_.Playing(queue_[i].player.connection)) table.people.push_back(queue_[i].player);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(count));
    if (table.people.empty()) return;
    const std::vector<TablePlayer> people = table.people;
    if (matches_.StartMatch(std::move(table))) return;
    for (const TablePlayer& p : people) link_.Emit(p.connection, "NoOtherPlayer", "{}");
}

}  // namespace vd::server
