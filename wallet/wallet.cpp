#include "wallet/wallet.h"

#include "core/format.h"
#include "core/ludo_values.h"
#include "core/test_object.h"

namespace vd {

// The balances are not handled yet: each handler reads its argument and stops.
void Wallet::OnUpdateCashConnected(std::string_view data) { ReadArgs("UpdateCash", data); }
void Wallet::OnGetDepositConnected(std::string_view data) { ReadArgs("GetDeposit", data); }
void Wallet::OnUpdated_CashConnected(std::string_view data) { ReadArgs("Updated_Cash", data); }
void Wallet::OnUpdated_ChipsConnected(std::string_view data) { ReadArgs("Updated_Chips", data); }

void Wallet::referCommission() {
    const LudoValues& player = LudoValues::instance();
    if (ctx_.prefs().HasKey("referCommission4") || player.points == 0) return;
    TestObject record;
    record.commission = FormatCommission(static_cast<double>(player.points) / 100 * 5);
    record.referby_friends = player.referby_friends;
    Emit(ctx_.socket, "ReferCommission", record);
}

}  // namespace vd
