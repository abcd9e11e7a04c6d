#pragma once
// wallet/: the player's money. The two balances and adding chips through the payment page
// (wallet), withdrawals of winnings (withdrawal), and the transaction history (history). The
// server keeps the balances; the client shows what it last said, never a chips balance below
// 0, and never works a balance out itself. Every number shown goes through FormatNumber.

#include <string>
#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class Wallet {
public:
    explicit Wallet(LudoContext& ctx) : ctx_(ctx) {}

    // The payment page for `amount` rupees: https, or http on a loopback host (the local
    // server's own page); e-mail and mobile percent-encoded.
    static std::string PaymentAddress(std::string_view domainUrl, std::string_view email, long long amount,
                                      std::string_view mobile);

    // Controls.
    void ClickWalletBtn();
    void ClickWalletBtnCancel();
    void ClickInApp();
    void addMoneyInInput();  // by the pressed button's name
    void addMoney();
    void ClickBackInApp();
    void copyUPIID();
    void shareReceipt();

    void OnUpdateCashConnected(const net::JsonArgs& data);
    void OnGetDepositConnected(const net::JsonArgs& data);
    void OnUpdated_CashConnected(const net::JsonArgs& data);
    void OnUpdated_ChipsConnected(const net::JsonArgs& data);

    // Run by the sign-in once it has stored the balances: reports 5 % of the chips balance as
    // the referral commission, unless the device carries "referCommission4" or there are no chips.
    void referCommission();

private:
    void StoreChips(float chips);
    void StoreCash(float cash, bool available);

    LudoContext& ctx_;
    bool addMoneyFromWallet_ = false;  // the add-money panel goes back to the wallet that opened it
};

}  // namespace vd
