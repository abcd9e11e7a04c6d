#pragma once
// Withdrawals of the winnings balance to a bank account, UPI or Paytm.

#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class Withdrawal {
public:
    explicit Withdrawal(LudoContext& ctx) : ctx_(ctx) {}

    void OnWithdrawConnected(std::string_view data);

private:
    LudoContext& ctx_;
};

}  // namespace vd
