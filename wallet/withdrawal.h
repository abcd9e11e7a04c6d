#pragma once
// Withdrawals of the winnings balance to a UPI address or a Paytm account. The form checks the
// amount against the winnings, the minimum and the payout detail stored in the profile, sends
// the request, and shows the server's answer as it comes.

#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class Withdrawal {
public:
    explicit Withdrawal(LudoContext& ctx) : ctx_(ctx) {}

    void ClickWithdrawBtn();
    void ClickWithDrawSubmit();  // by the pressed button's name: "UpiBtn" or "PaytmBtn"
    void ClickWithDrawBack();

    void OnWithdrawConnected(const net::JsonArgs& data);

private:
    LudoContext& ctx_;
};

}  // namespace vd
