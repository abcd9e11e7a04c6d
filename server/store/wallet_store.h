#pragma once
// The wallet's rows in the store: pending payouts, the history read from the ledger, whether
// an account has paid money in, and the referral commissions, paid or held back until the
// referred account's first deposit. Balances are not written here: they change only through
// ChangeBalance (ledger.h), in the caller's transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/money.h"
#include "server/store/store.h"

namespace vd::server {

// Whether the account has made at least one completed deposit (a payment in the ledger).
bool HasDeposited(Store& store, std::int64_t accountId);

// Inside the caller's transaction: the new payout's id, or nullopt.
std::optional<std::int64_t> AddPendingPayout(Store& store, std::int64_t accountId, Paise amount,
                                             std::string_view method, std::string_view detail, std::int64_t now);
bool LinkPayoutToLedger(Store& store, std::int64_t payoutId, std::int64_t ledgerId);

struct HistoryRow {
    Paise amount = 0;
    std::string reason, reference;
    std::int64_t at = 0;
    std::string payoutMethod;  // "" for rows that are not withdrawals
};
// The account's ledger newest first; nullopt when the store failed.
std::optional<std::vector<HistoryRow>> HistoryPage(Store& store, std::int64_t accountId, int limit,
                                                    std::int64_t offset);

struct Referrer {
    std::int64_t id = 0;
    std::string email;
};
// Who referred the account, while its commission has not been reported yet.
std::optional<Referrer> ReferrerAwaitingCommission(Store& store, std::int64_t accountId);
// Records the account's commission, paid at `now` or (paid false) held back.
bool RecordCommission(Store& store, std::int64_t accountId, std::int64_t referrerId, Paise amount, bool paid,
                      std::int64_t now);

// What the account's referrer is still owed for it: the referral credit when its ledger row is
// missing, and a commission held back. Empty when nobody referred the account.
struct HeldReferral {
    Referrer referrer;
    bool creditDue = false;
    Paise commission = 0;  // 0 when none is held
};
std::optional<HeldReferral> HeldReferralOf(Store& store, std::int64_t accountId, std::string_view creditReference);
bool MarkCommissionPaid(Store& store, std::int64_t accountId, std::int64_t now);

}  // namespace vd::server
