/*
 * Writes payouts and referral commissions, and reads the ledger without changing it. A withdrawal
 * takes two calls: AddPendingPayout returns the new id, and LinkPayoutToLedger ties that row to
 * its ledger row, which is how HistoryPage finds the payout method. A commission is recorded as
 * paid or held, and MarkCommissionPaid settles a held one later.
 */
#include "server/store/wallet_store.h"

namespace vd::server {

bool HasDeposited(Store& store, std::int64_t accountId) {
    auto st = store.Prepare("SELECT 1 FROM ledger WHERE account_id = ?1 AND reason = 'payment' LIMIT 1");
    st.Bind(1, accountId);
    return st.Next();
}

std::optional<std::int64_t> AddPendingPayout(Store& store, std::int64_t accountId, Paise amount,
                                             std::string_view method, std::string_view detail, std::int64_t now) {
    auto st = store.Prepare(
        "INSERT INTO payouts (account_id, amount, method, detail, state, created_at) "
        "VALUES (?1, ?2, ?3, ?4, 'pending', ?5)");
    st.Bind(1, accountId).Bind(2, amount).Bind(3, method).Bind(4, detail).Bind(5, now);
    if (!st.Run()) return std::nullopt;
    // SQLite keeps one last id per connection, so it has to be read before another insert runs.
    return store.LastInsertId();
}

bool LinkPayoutToLedger(Store& store, std::int64_t payoutId, std::int64_t ledgerId) {
    auto st = store.Prepare("UPDATE payouts SET ledger_id = ?1 WHERE id = ?2");
    st.Bind(1, ledgerId).Bind(2, payoutId);
    return st.Run();
}

std::optional<std::vector<HistoryRow>> HistoryPage(Store& store, std::int64_t accountId, int limit,
                                                    std::int64_t offset) {
    // The LEFT JOIN keeps ledger rows that have no payout, and COALESCE gives them an empty
    // method. Limit 20 with offset 40 returns the 41st to 60th newest rows.
    auto st = store.Prepare(
        "SELECT l.amount, l.reason, l.reference, l.at, COALESCE(p.method, '') FROM ledger l "
        "LEFT JOIN payouts p ON p.ledger_id = l.id WHERE l.account_id = ?1 ORDER BY l.id DESC LIMIT ?2 OFFSET ?3");
    st.Bind(1, accountId).Bind(2, limit).Bind(3, offset);
    std::vector<HistoryRow> rows;
    while (st.Next()) rows.push_back({st.Int(0), st.Text(1), st.Text(2), st.Int(3), st.Text(4)});
    // Next returns false both at the end and on an error; without this check a page cut short
    // would pass for a complete one.
    if (st.failed()) return std::nullopt;
    return rows;
}

std::optional<Referrer> ReferrerAwaitingCommission(Store& store, std::int64_t accountId) {
    // An account without a referrer yields no row through the inner join. Any commission row ends
    // the wait, even one still held back.
    auto st = store.Prepare(
        "SELECT r.id, r.email FROM accounts a JOIN accounts r ON r.id = a.referred_by WHERE a.id = ?1 "
        "AND NOT EXISTS (SELECT 1 FROM referral_commissions c WHERE c.account_id = a.id)");
    st.Bind(1, accountId);
    if (!st.Next()) return std::nullopt;
    return Referrer{st.Int(0), st.Text(1)};
}

bool RecordCommission(Store& store, std::int64_t accountId, std::int64_t referrerId, Paise amount, bool paid,
                      std::int64_t now) {
    auto st = store.Prepare(
        "INSERT INTO referral_commissions (account_id, referrer_id, amount, at, paid_at) VALUES (?1, ?2, ?3, ?4, ?5)");
    st.Bind(1, accountId).Bind(2, referrerId).Bind(3, amount).Bind(4, now);
    // A null paid_at is what marks a commission as held; HeldReferralOf and MarkCommissionPaid
    // both look for it.
    if (paid) st.Bind(5, now);
    else st.BindNull(5);
    return st.Run();
}

std::optional<HeldReferral> HeldReferralOf(Store& store, std::int64_t accountId, std::string_view creditReference) {
    // The credit is looked up in the referrer's ledger (r.id), but the commission under the
    // referred account (a.id). A commission already paid, or none at all, reads as 0.
    auto st = store.Prepare(
        "SELECT r.id, r.email, "
        "NOT EXISTS (SELECT 1 FROM ledger l WHERE l.account_id = r.id AND l.reason = 'referral' AND l.reference = ?2), "
        "COALESCE((SELECT c.amount FROM referral_commissions c WHERE c.account_id = a.id AND c.paid_at IS NULL), 0) "
        "FROM accounts a JOIN accounts r ON r.id = a.referred_by WHERE a.id = ?1");
    st.Bind(1, accountId).Bind(2, creditReference);
    if (!st.Next()) return std::nullopt;
    return HeldReferral{{st.Int(0), st.Text(1)}, st.Int(2) != 0, st.Int(3)};
}

bool MarkCommissionPaid(Store& store, std::int64_t accountId, std::int64_t now) {
    // The null check keeps the first payment time: a second call changes no row and still returns
    // true.
    auto st = store.Prepare("UPDATE referral_commissions SET paid_at = ?1 WHERE account_id = ?2 AND paid_at IS NULL");
    st.Bind(1, now).Bind(2, accountId);
    return st.Run();
}

}  // namespace vd::server
