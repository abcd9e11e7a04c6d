#pragma once
// The wallet's events: withdrawals of winnings, the transaction history, and the referral
// commission. Balances change only through the ledger (ledger.h), so the history is the ledger
// itself, newest first, ten rows a page.
//
// A withdrawal is checked against the winnings and the payout detail the profile holds, then
// moves the amount out of the winnings into a pending payout in one transaction; two requests
// racing for the same winnings cannot both pass, because the second sees the first's balance.
// A withdrawal needs at least one completed deposit on the account (kNoDepositYet otherwise).
//
// The referral commission is the server's own figure (5 % of the player's chips when first
// reported), once per account into the referrer's winnings, whatever the client claims. Like
// the referral credit (accounts.h), it is paid only once the referred account has made its
// first deposit: reported before, it is held back and paid with that deposit (PayHeldReferral).

#include "server/transport/dispatch.h"
#include "server/services.h"

namespace vd::server {

constexpr Paise kMinimumWithdrawal = 5 * 100;
constexpr int kReferralCommissionPercent = 5;
constexpr int kHistoryPage = 10;
constexpr std::string_view kNoDepositYet = "Withdrawals open after your first deposit";

class Wallet {
public:
    explicit Wallet(Services& services) : s_(services) {}
    void Register(Dispatcher& dispatcher);

    void OnWithdraw(const Call& call);
    void OnGetHistory(const Call& call);
    void OnReferCommission(const Call& call);

private:
    // The "Withdraw" answer: a status text and the winnings after it.
    void AnswerWithdraw(const Call& call, std::string_view status, Paise cash);

    Services& s_;
};

// What a referral's ledger rows refer to: the referred account.
std::string ReferralReference(std::int64_t accountId);
// Inside the caller's transaction, after a deposit on the account: pays its referrer what was
// held back for it, the referral credit and a held commission, each once. The referrer's
// e-mail when something was paid ("" when nothing was due), nullopt when the store failed.
std::optional<std::string> PayHeldReferral(Services& services, std::int64_t accountId);
// After the commit: tells the referrer of what PayHeldReferral paid.
void PushReferralPaid(Services& services, std::string_view referrerEmail);

}  // namespace vd::server
