/*
 * Moves a balance and writes its ledger row as one step, by reading the old balance, checking the
 * limits and storing the new one. It relies on the caller's transaction to undo a half-done
 * change.
 */
#include "server/store/ledger.h"

#include "engine/log.h"

namespace vd::server {

std::string_view PurseName(Purse purse) { return purse == Purse::Chips ? "chips" : "cash"; }

std::optional<Paise> ChangeBalance(Store& store, const BalanceChange& change, std::int64_t now) {
    // Without a transaction, a ledger insert that failed after the update would leave a balance
    // its ledger cannot explain.
    if (!store.inTransaction()) {
        vd::log::Error("server: a balance change outside a transaction was refused");
        return std::nullopt;
    }
    // The column name comes from our own two literals, never from outside.
    const bool chips = change.purse == Purse::Chips;
    auto read = store.Prepare(chips ? "SELECT chips FROM accounts WHERE id = ?1" : "SELECT cash FROM accounts WHERE id = ?1");
    read.Bind(1, change.accountId);
    if (!read.Next()) return std::nullopt;
    const Paise before = read.Int(0);
    // With 500 in the purse, -500 passes and leaves 0, while -501 is refused. The amount is capped
    // before the sum is tested, so a huge credit is turned away before it is added.
    if (change.amount < -before || change.amount > kMaxAmount || before + change.amount > kMaxAmount * 100)
        return std::nullopt;
    const Paise after = before + change.amount;

    auto write = store.Prepare(chips ? "UPDATE accounts SET chips = ?1 WHERE id = ?2" : "UPDATE accounts SET cash = ?1 WHERE id = ?2");
    write.Bind(1, after).Bind(2, change.accountId);
    auto entry = store.Prepare(
        "INSERT INTO ledger (account_id, purse, amount, balance_after, reason, reference, at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    entry.Bind(1, change.accountId).Bind(2, PurseName(change.purse)).Bind(3, change.amount).Bind(4, after);
    entry.Bind(5, change.reason).Bind(6, change.reference).Bind(7, now);
    if (!write.Run() || !entry.Run()) return std::nullopt;
    return after;
}

Paise LedgerSum(Store& store, std::int64_t accountId, Purse purse) {
    // SUM over no rows is NULL, which COALESCE turns into 0 for an account without entries.
    auto st = store.Prepare("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE account_id = ?1 AND purse = ?2");
    st.Bind(1, accountId).Bind(2, PurseName(purse));
    return st.Next() ? st.Int(0) : 0;
}

}  // namespace vd::server
