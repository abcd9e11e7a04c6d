#include "wallet/wallet.h"

namespace vd {

// The balances are not handled yet: each handler reads its argument and stops.
void Wallet::OnUpdateCashConnected(std::string_view data) { ReadArgs("UpdateCash", data); }
void Wallet::OnGetDepositConnected(std::string_view data) { ReadArgs("GetDeposit", data); }
void Wallet::OnUpdated_CashConnected(std::string_view data) { ReadArgs("Updated_Cash", data); }
void Wallet::OnUpdated_ChipsConnected(std::string_view data) { ReadArgs("Updated_Chips", data); }

}  // namespace vd
