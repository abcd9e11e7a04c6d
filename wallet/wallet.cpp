/*
 * Shows the player's two balances, opens the payment page for adding chips and takes in the
 * balances the server sends. Points are the chips and cash is the winnings; both live in the
 * shared LudoValues, and the handlers change them through StoreChips and StoreCash so that value
 * and text move together. The payment itself happens on the opened page, so leaving the add-money
 * panel sends GetDeposit to learn the new chips balance. Loading then stays on until that answer
 * is handled.
 */
#include "wallet/wallet.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "core/format.h"
#include "core/ludo_values.h"
#include "core/outgoing_record.h"
#include "core/short_notice.h"
#include "core/url.h"
#include "engine/log.h"

namespace vd {
namespace {

// The quick amounts of the add-money panel: each button's name is the amount it puts in.
constexpr std::string_view kQuickAmounts[] = {"5", "10", "20", "50", "100", "500", "1000", "2000"};

}  // namespace

// The domain goes in as it stands, so it must be given without a scheme or a closing slash. The
// e-mail and mobile are encoded because characters such as "@", "&" or "+" would otherwise be
// misread in a query; "@" becomes "%40".
std::string Wallet::PaymentAddress(std::string_view domainUrl, std::string_view email, long long amount,
                                   std::string_view mobile) {
    std::string url = IsLoopbackHost(domainUrl) ? "http://" : "https://";
    url += domainUrl;
    url += "/payments?email=";
    url += PercentEncode(email);
    url += "&amount=";
    url += std::to_string(amount);
    url += "&mobile=";
    url += PercentEncode(mobile);
    return url;
}

// The texts are filled from the stored balances at each opening, before the panel is shown. The
// chips appear in two places and the winnings in one.
void Wallet::ClickWalletBtn() {
    const LudoValues& player = LudoValues::instance();
    LudoScene& s = ctx_.scene;
    s.walletCashTxt->text = Rupees(player.points);
    s.walletwCashTxt->text = Rupees(player.cash);
    s.myBalanceTxt->text = Rupees(player.points);
    s.walletPanel->SetActive(true);
}

void Wallet::ClickWalletBtnCancel() {
    ctx_.scene.settingPanel->SetActive(false);
    ctx_.scene.walletPanel->SetActive(false);
}

// Puts in 100 as the starting amount and notes that the wallet opened the panel, which
// ClickBackInApp reads on the way out.
void Wallet::ClickInApp() {
    LudoScene& s = ctx_.scene;
    s.walletPanel->SetActive(false);
    s.inAppPanel->SetActive(true);
    s.topPanel->SetActive(false);
    ctx_.actions.soundPlay(0);
    s.refreshPanel->SetActive(false);
    s.moneyInput->text = "100";
    addMoneyFromWallet_ = true;
}

// The name itself becomes the amount, so a quick button works only if its name is in
// kQuickAmounts. Any other name leaves the input unchanged.
void Wallet::addMoneyInInput() {
    const std::string_view pressed = ctx_.events.selectedName();
    if (std::find(std::begin(kQuickAmounts), std::end(kQuickAmounts), pressed) != std::end(kQuickAmounts))
        ctx_.scene.moneyInput->text = pressed;
}

void Wallet::addMoney() {
    const std::string& typed = ctx_.scene.moneyInput->text;
    const std::optional<long long> amount = ParseWholeNumber(typed);
    // Zero and negative numbers parse but are refused just like text that is no whole number. An
    // empty input is refused without a notice.
    if (!amount || *amount <= 0) {
        if (!typed.empty()) ShowShortNotice(ctx_, std::string(kWholeRupees));
        return;
    }
    const std::string& site = ctx_.settings.addresses.domain_url;
    if (site.empty()) {
        log::Warn("wallet: no payment site is configured (domain_url)");
        return;
    }
    const LudoValues& player = LudoValues::instance();
    OpenAddress(ctx_, PaymentAddress(site, player.email, *amount, player.mobile));
}

void Wallet::ClickBackInApp() {
    LudoScene& s = ctx_.scene;
    s.inAppPanel->SetActive(false);
    s.topPanel->SetActive(true);
    s.GameModeObj->SetActive(true);
    TestObject record;
    record.email = LudoValues::instance().email;
    Emit(ctx_.socket, "GetDeposit", record);
    ctx_.SetLoading(true);
    ctx_.actions.soundPlay(0);
    // Reads the flag and resets it in one step, so a later visit that did not start from the
    // wallet does not end there.
    if (std::exchange(addMoneyFromWallet_, false)) ClickWalletBtn();
}

// The UPI identifier this client copies is empty; the copy still shows its notice.
void Wallet::copyUPIID() { ctx_.actions.CopyToClipboard({}); }

// The support chat, opening with no text: the player attaches the payment receipt there.
void Wallet::shareReceipt() { ctx_.actions.WhatsAppMe({}); }

void Wallet::referCommission() {
    const LudoValues& player = LudoValues::instance();
    if (ctx_.prefs().HasKey("referCommission4") || player.points == 0) return;
    TestObject record;
    // 250 chips give 12.5 before formatting. The cast comes first so that the division and the
    // product are done in double.
    record.commission = FormatCommission(static_cast<double>(player.points) / 100 * 5);
    record.referby_friends = player.referby_friends;
    Emit(ctx_.socket, "ReferCommission", record);
}

// A balance of -3 is stored as 0. NaN compares false with everything, so the same test turns it
// into 0 as well.
void Wallet::StoreChips(float chips) {
    LudoValues& player = LudoValues::instance();
    player.points = chips > 0 ? chips : 0;  // NaN too
    ctx_.scene.playerCashTxt->text = Rupees(player.points);
}

// Unlike the chips, the winnings are stored just as they arrive, with no lower limit. The flag
// tells whether the withdrawal form's own text follows too.
void Wallet::StoreCash(float cash, bool available) {
    LudoValues& player = LudoValues::instance();
    player.cash = cash;
    const std::string shown = FormatNumber(cash);
    ctx_.scene.playerWCashTxt->text = shown;
    ctx_.scene.walletwCashTxt->text = shown;
    if (available) ctx_.scene.availableCashTxt->text = shown;
}

void Wallet::OnGetDepositConnected(const net::JsonArgs& data) {
    const auto args = ReadArgs("GetDeposit", data);
    if (!args) return;
    // Only "yes" brings a balance to store; with any other status the chips keep their last value.
    if (args->String("status") == "yes") StoreChips(args->Float("chips"));
    // Whatever the answer, the request it answers is over.
    ctx_.SetLoading(false);
}

void Wallet::OnUpdated_ChipsConnected(const net::JsonArgs& data) {
    if (const auto args = ReadArgs("Updated_Chips", data)) StoreChips(args->Float("chips"));
}

void Wallet::OnUpdated_CashConnected(const net::JsonArgs& data) {
    if (const auto args = ReadArgs("Updated_Cash", data)) StoreCash(args->Float("cash"), true);
}

// Differs from Updated_Cash only in leaving availableCashTxt alone.
void Wallet::OnUpdateCashConnected(const net::JsonArgs& data) {
    if (const auto args = ReadArgs("UpdateCash", data)) StoreCash(args->Float("cash"), false);
}

}  // namespace vd
