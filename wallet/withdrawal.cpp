#include "wallet/withdrawal.h"

#include <optional>
#include <string>

#include "core/format.h"
#include "core/ludo_values.h"
#include "core/outgoing_record.h"

namespace vd {
namespace {

// The two methods, chosen by the pressed submit button's name.
struct MethodRow {
    std::string_view button;
    Ref<InputField> LudoScene::*amountField;
    std::string LudoValues::*detail;
    std::string_view missing;  // the message when the detail is empty
    std::string_view wType;    // what the server is told
};
const MethodRow kMethods[] = {
    {"UpiBtn", &LudoScene::withdrawField, &LudoValues::upiId, "UPI details not filled", "UPI"},
    {"PaytmBtn", &LudoScene::withdrawPaytmField, &LudoValues::payTm, "PayTM details not filled", "PayTM"},
};

constexpr long long kMinimum = 5;  // rupees

// The message a submit shows, or nullopt when the request may go out: the last applicable of
// amount missing or above the winnings, below the minimum, detail missing. `amount` holds the
// text's number whenever the text is not empty.
std::optional<std::string> Check(std::string_view amountText, std::optional<long long> amount, double cash,
                                 std::string_view detail, std::string_view missingDetail) {
    std::optional<std::string> message;
    if (amountText.empty()) {
        message = "Fill Withdraw Amount";
    } else {
        if (cash < static_cast<double>(*amount)) message = "Cash not available";
        if (*amount < kMinimum) message = "Minimum is 5 Rupees";
    }
    if (detail.empty()) message = std::string(missingDetail);
    return message;
}

}  // namespace

void Withdrawal::ClickWithdrawBtn() {
    LudoScene& s = ctx_.scene;
    s.availableCashTxt->text = FormatNumber(LudoValues::instance().cash);
    s.withdrawField->text.clear();
    s.withdrawPaytmField->text.clear();
    s.withDrawStatusTxt->text.clear();
    s.withdrawPanel->SetActive(true);
}

void Withdrawal::ClickWithDrawBack() {
    ctx_.scene.withdrawPanel->SetActive(false);
    ctx_.scene.withDrawStatusTxt->text.clear();
}

void Withdrawal::ClickWithDrawSubmit() {
    const std::string_view pressed = ctx_.events.selectedName();
    const MethodRow* method = nullptr;
    for (const MethodRow& row : kMethods)
        if (row.button == pressed) method = &row;
    // A control that names no method would send an unchecked request with no amount.
    if (!method) return;

    LudoScene& s = ctx_.scene;
    const LudoValues& player = LudoValues::instance();
    const std::string& amountText = (s.*method->amountField)->text;
    const std::optional<long long> amount = ParseWholeNumber(amountText);
    if (!amountText.empty() && !amount) {  // not a whole number: said, and nothing sent
        s.withDrawStatusTxt->text = std::string(kWholeRupees);
        return;
    }

    if (auto message = Check(amountText, amount, player.cash, player.*method->detail, method->missing)) {
        s.withDrawStatusTxt->text = std::move(*message);
        return;
    }
    TestObject record;
    record._id = player._id;
    record.email = player.email;
    record.withdrawAmt = amountText;
    record.wTypeStr = method->wType;
    record.upi = player.upiId;
    record.paytm = player.payTm;
    Emit(ctx_.socket, "Withdraw", record);
    s.withDrawStatusTxt->text = "Processing...";
    ctx_.SetLoading(true);
}

void Withdrawal::OnWithdrawConnected(const net::JsonArgs& data) {
    const auto args = ReadArgs("Withdraw", data);
    if (!args) return;
    LudoScene& s = ctx_.scene;
    const std::string status = args->String("status");
    s.withDrawStatusTxt->text = status;
    if (status == "success") {
        LudoValues& player = LudoValues::instance();
        player.cash = args->Float("cash");
        const std::string shown = FormatNumber(player.cash);
        s.availableCashTxt->text = shown;
        s.playerWCashTxt->text = shown;
        s.walletwCashTxt->text = shown;
        s.withdrawField->text.clear();
        s.withdrawPaytmField->text.clear();
    }
    ctx_.SetLoading(false);
}

}  // namespace vd
