#pragma once
// What the server's areas share, and what the match engine reaches: the store, the settings,
// who is signed in where, sending events, the clock, and the one way to change a balance.
//
// Everything here runs on the game's thread (see server.h), nothing locks; only Emit may be
// called from a match thread too (the transport's sending is thread-safe).
//
// For the match engine, typically:
//   services.FindAccount(email)->name / ->avatar          the player's name and avatar
//   services.ConnectionOf(email)                          where the player is connected now
//   services.ApplyBalanceChange({email, Purse::Cash, prize, "prize", matchId})
//                                                         pays a prize, writes the ledger and
//                                                         pushes "Updated_Cash" to the player

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/store/account_store.h"
#include "server/config.h"
#include "server/store/ledger.h"
#include "server/match/match_host.h"
#include "server/store/money.h"
#include "server/transport/sessions.h"
#include "server/store/store.h"
#include "server/transport/transport.h"

namespace vd::server {

// Where sent events go: the transport in the server, a recorder in tests.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void Emit(ConnectionId to, std::string_view name, std::string_view data) = 0;
};

// Unix seconds; a manual clock in tests.
using Clock = std::function<std::int64_t()>;
std::int64_t SystemSeconds();

struct AccountBalanceChange {
    std::string_view email;
    Purse purse = Purse::Chips;
    Paise amount = 0;  // positive credits, negative debits
    std::string_view reason;
    std::string_view reference;
};

class Services {
public:
    Services(Store& store, const ServerConfig& config, SessionRegistry& sessions, EventSink& sink, Clock clock)
        : store_(store), config_(config), sessions_(sessions), sink_(sink), clock_(std::move(clock)) {}

    Store& store() { return store_; }
    const ServerConfig& config() const { return config_; }
    SessionRegistry& sessions() { return sessions_; }
    std::int64_t Now() const { return clock_(); }

    void Emit(ConnectionId to, std::string_view name, std::string_view data) { sink_.Emit(to, name, data); }
    // To the account's current connection; nothing when it is not connected.
    void EmitToAccount(std::string_view email, std::string_view name, std::string_view data);

    std::optional<AccountRecord> FindAccount(std::string_view email) { return server::FindAccount(store_, email); }
    std::optional<ConnectionId> ConnectionOf(std::string_view email) const { return sessions_.ConnectionOf(email); }

    // Inside the caller's Transaction (ledger.h); pushes nothing, so that the caller pushes
    // once after its commit (PushBalance). A change that earns a note (a prize, a payment, a
    // withdrawal) writes it in the same transaction; the bell follows on the next tick.
    std::optional<Paise> ChangeBalance(const BalanceChange& change);
    // The accounts noted since the last call (Notifications::Tick).
    std::vector<std::int64_t> TakeNotedAccounts() { return std::exchange(noted_, {}); }
    // One change in a transaction of its own, then the push. The new balance, or nullopt
    // (unknown account, too little balance, store failure) with nothing changed.
    std::optional<Paise> ApplyBalanceChange(const AccountBalanceChange& change);
    // "Updated_Chips" {"chips":N} or "Updated_Cash" {"cash":N} with the stored balance, to the
    // account's current connection.
    void PushBalance(std::string_view email, Purse purse);

    // Where full tables go; null until the match engine is plugged in (the tables are then
    // refunded, see tables.h).
    MatchHost* matchHost() const { return matchHost_; }
    void SetMatchHost(MatchHost* host) { matchHost_ = host; }

private:
    Store& store_;
    const ServerConfig& config_;
    SessionRegistry& sessions_;
    EventSink& sink_;
    Clock clock_;
    MatchHost* matchHost_ = nullptr;
    std::vector<std::int64_t> noted_;
};

}  // namespace vd::server
