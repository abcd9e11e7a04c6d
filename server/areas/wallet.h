#pragma once
// The wallet's events: withdrawals of winnings, the transaction history, and the referral
// commission. Balances change only through the ledger (ledger.h), so the history is the ledger
// itself, newest first, ten rows a page.
//
// A withdrawal is checked against the winnings and the payout detail the profile holds, then
// moves the amount out of the winnings into a pending payout in one transaction; two requests
// racing for the same winnings cannot both pass, because the second sees the first's balance.
// The referral commission is the server's own figure (5 % of the player's chips when first
// reported), paid once per account into the referrer's winnings, whatever the client claims.

#include "server/transport/dispatch.h"
#include "server/services.h"

namespace vd::server {

constexpr Paise kMinimumWithdrawal = 5 * 100;
constexpr int kReferralCommissionPercent = 5;
constexpr int kHistoryPage = 10;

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

}  // namespace vd::server
