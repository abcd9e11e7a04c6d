/*
 * Ties a balance change to the note some reasons earn and to the event that tells the client.
 * ApplyBalanceChange opens the transaction, changes the balance inside it and pushes after the
 * commit, while noted accounts gather in noted_ until TakeNotedAccounts empties it.
 */
#include "server/services.h"

#include <chrono>

#include "engine/log.h"
#include "server/transport/json_writer.h"
#include "server/store/notification_store.h"

namespace vd::server {

std::int64_t SystemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void Services::EmitToAccount(std::string_view email, std::string_view name, std::string_view data) {
    if (const auto connection = sessions_.ConnectionOf(email)) sink_.Emit(*connection, name, data);
}

std::optional<Paise> Services::ChangeBalance(const BalanceChange& change) {
    if (!EarnsNote(change.reason)) return server::ChangeBalance(store_, change, Now());
    // The note goes first, so that the ledger row stays the last insert, which callers link to.
    const auto note = NoteBalanceChange(store_, change, Now());
    if (!note) return std::nullopt;
    const auto after = server::ChangeBalance(store_, change, Now());
    if (!after) {
        // A caller may still commit its transaction after a refused change, so the note is deleted
        // here instead of being left to a rollback.
        DeleteNotification(store_, *note);
        return std::nullopt;
    }
    noted_.push_back(change.accountId);
    return after;
}

std::optional<Paise> Services::ApplyBalanceChange(const AccountBalanceChange& change) {
    const auto account = FindAccount(change.email);
    if (!account) return std::nullopt;
    std::optional<Paise> after;
    {
        Transaction tx(store_);
        if (!tx.ok()) return std::nullopt;
        after = ChangeBalance({account->id, change.purse, change.amount, change.reason, change.reference});
        // A failed commit also returns before the push, so the client never hears of a balance
        // that was not stored.
        if (!after || !tx.Commit()) return std::nullopt;
    }
    PushBalance(change.email, change.purse);
    return after;
}

void Services::PushBalance(std::string_view email, Purse purse) {
    // The account is read again, so the event carries the stored balance rather than a figure
    // passed along by the caller.
    const auto account = FindAccount(email);
    if (!account) return;
    if (purse == Purse::Chips) EmitToAccount(email, "Updated_Chips", JsonObject().Money("chips", account->chips).Close());
    else EmitToAccount(email, "Updated_Cash", JsonObject().Money("cash", account->cash).Close());
}

}  // namespace vd::server
