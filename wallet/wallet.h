#pragma once
// wallet/: the player's money. The two balances and adding chips through the payment page
// (wallet), withdrawals of winnings (withdrawal), and the transaction history (history). The
// server keeps the balances; the client shows what it says, never a chips balance below 0.

#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class Wallet {
public:
    explicit Wallet(LudoContext& ctx) : ctx_(ctx) {}

    void OnUpdateCashConnected(std::string_view data);
    void OnGetDepositConnected(std::string_view data);
    void OnUpdated_CashConnected(std::string_view data);
    void OnUpdated_ChipsConnected(std::string_view data);

    // Run by the sign-in once it has stored the balances: reports 5 % of the chips balance as
    // the referral commission, unless the device carries "referCommission4" or there are no chips.
    void referCommission();

private:
    LudoContext& ctx_;
};

}  // namespace vd
