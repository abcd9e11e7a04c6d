/*
 * Keeps payment tokens as rows found by their digest, from insertion through lookup to a single
 * use. Pruning is a separate call, so a caller that bounds the table should prune first, then
 * count, then add. FindPaymentToken only reports what the row says, while UsePaymentToken is the
 * step that claims it.
 */
#include "server/store/payment_store.h"

namespace vd::server {
namespace {

// Takes the statement by value so that it can own a temporary straight from Prepare. COUNT(*)
// yields a row even for an empty table, so the 0 is only for a query that gives none.
std::int64_t CountOf(Statement st) { return st.Next() ? st.Int(0) : 0; }

}  // namespace

bool PruneOldPaymentTokens(Store& store, std::int64_t now) {
    auto st = store.Prepare("DELETE FROM payment_tokens WHERE created_at < ?1");
    // The comparison is strict: at now = 10000 the cutoff is 6400, so a token made at 6400 stays
    // and one made at 6399 goes.
    st.Bind(1, now - kPaymentTokenSeconds);
    return st.Run();
}

// Counts used tokens too, and expired ones until they are pruned.
std::int64_t PaymentTokensOf(Store& store, std::int64_t accountId) {
    auto st = store.Prepare("SELECT COUNT(*) FROM payment_tokens WHERE account_id = ?1");
    st.Bind(1, accountId);
    return CountOf(std::move(st));
}

std::int64_t PaymentTokens(Store& store) { return CountOf(store.Prepare("SELECT COUNT(*) FROM payment_tokens")); }

// The digest is the table's primary key and the amount must be above zero, so a repeated digest or
// a zero amount fails the insert.
bool AddPaymentToken(Store& store, std::string_view digest, std::int64_t accountId, Paise amount, std::int64_t now) {
    auto st = store.Prepare(
        "INSERT INTO payment_tokens (token_hash, account_id, amount, created_at) VALUES (?1, ?2, ?3, ?4)");
    st.Bind(1, digest).Bind(2, accountId).Bind(3, amount).Bind(4, now);
    return st.Run();
}

std::optional<PaymentTokenRow> FindPaymentToken(Store& store, std::string_view digest) {
    auto st = store.Prepare("SELECT account_id, amount, created_at, used_at FROM payment_tokens WHERE token_hash = ?1");
    st.Bind(1, digest);
    if (!st.Next()) return std::nullopt;
    // A used or outdated token is still returned; the caller has to judge used and createdAt
    // itself.
    return PaymentTokenRow{st.Int(0), st.Int(1), st.Int(2), !st.IsNull(3)};
}

bool UsePaymentToken(Store& store, std::string_view digest, std::int64_t now) {
    auto st = store.Prepare("UPDATE payment_tokens SET used_at = ?1 WHERE token_hash = ?2 AND used_at IS NULL");
    st.Bind(1, now).Bind(2, digest);
    // The test for unused and the marking are one statement, so of two attempts on the same token
    // only one changes a row. An unknown digest changes none and also gives false.
    return st.Run() && store.Changes() == 1;
}

}  // namespace vd::server
