#include "wallet/withdrawal.h"

namespace vd {

// Withdrawals are not handled yet: the handler reads its argument and stops.
void Withdrawal::OnWithdrawConnected(std::string_view data) { ReadArgs("Withdraw", data); }

}  // namespace vd
