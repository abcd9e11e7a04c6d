// The wallet: the top bar's balances, the wallet panel, adding money, the withdrawal form and
// the transaction history.

#include <iterator>

#include "scene/layout_kit.h"

namespace vd::layout {
namespace {

// The top bar's balances open the wallet when tapped, and so does a tile of the game modes.
void BuildWalletEntries(Scene& scene, LudoScene& s) {
    ButtonBox(scene, *s.topPanel, "walletBtn", {-40, -22}, {210, 40}, {0, 0, 0, 0}, {}, "ClickWalletBtn");
    GameObject& tile = ButtonBox(scene, *s.GameModeObj, "walletTile", {0, -380}, {420, 70}, palette::kTile, {},
                                 "ClickWalletBtn");
    Label(tile, "Text", {0, 0}, {420, 70}, "Wallet", type::kHeading);
}

void BuildWalletPanel(Scene& scene, GameObject& menu, LudoScene& s) {
    // The card ends above the home screen's row of Refer, Support and About: a modal card
    // covers a button whole or not at all.
    GameObject& panel = ModalCard(menu, "walletPanel", s.walletPanel, {480, 620});
    Label(panel, "title", {0, 268}, {440, 50}, "Wallet", type::kTitle, palette::kGold);
    Label(panel, "myBalanceCaption", {-90, 203}, {220, 40}, "My balance", type::kBody);
    s.myBalanceTxt = Ref<Text>(Label(panel, "myBalanceTxt", {110, 203}, {180, 40}, "\u20B90", type::kHeading, palette::kGold));

    GameObject& chips = Card(panel, "depositCard", {0, 85}, {440, 170}, palette::kTile);
    Label(chips, "caption", {0, 55}, {400, 34}, "Deposit (for entry fees)", type::kBody);
    s.walletCashTxt = Ref<Text>(Label(chips, "walletCashTxt", {0, 10}, {400, 44}, "\u20B90", type::kTitle, palette::kGold));
    ButtonBox(scene, chips, "addMoneyBtn", {0, -50}, {240, 52}, palette::kAction, "Add money", "ClickInApp");

    GameObject& wins = Card(panel, "winningsCard", {0, -97}, {440, 170}, palette::kTile);
    Label(wins, "caption", {0, 55}, {400, 34}, "Winnings (withdrawable)", type::kBody);
    s.walletwCashTxt = Ref<Text>(Label(wins, "walletwCashTxt", {0, 10}, {400, 44}, "0", type::kTitle, palette::kGold));
    ButtonBox(scene, wins, "withdrawBtn", {0, -50}, {240, 52}, palette::kAction, "Withdraw", "ClickWithdrawBtn");

    ButtonBox(scene, panel, "historyBtn", {-115, -243}, {200, 56}, palette::kQuiet, "History",
              "clickTransactionHistory");
    ButtonBox(scene, panel, "walletCloseBtn", {115, -243}, {200, 56}, palette::kQuiet, "Close", "ClickWalletBtnCancel");
}

void BuildAddMoney(Scene& scene, GameObject& menu, LudoScene& s) {
    s.inAppPanel = &Box(menu, "inAppPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& panel = *s.inAppPanel;
    Label(panel, "title", {0, 400}, {500, 60}, "Add money", type::kTitle, palette::kGold);
    Label(panel, "prompt", {0, 320}, {500, 40}, "Choose or type an amount in rupees", type::kBody);
    // The quick amounts: each button's name is the amount it puts into the field.
    constexpr const char* kAmounts[] = {"5", "10", "20", "50", "100", "500", "1000", "2000"};
    for (int i = 0; i < static_cast<int>(std::size(kAmounts)); ++i) {
        const float x = -180 + 120.0f * static_cast<float>(i % 4);
        const float y = 230 - 90.0f * static_cast<float>(i / 4);
        ButtonBox(scene, panel, kAmounts[i], {x, y}, {104, 70}, palette::kTile, std::string("\u20B9") + kAmounts[i],
                  "addMoneyInInput");
    }
    Label(panel, "amountCaption", {-170, 40}, {120, 40}, "Amount", type::kBody);
    s.moneyInput = Ref<InputField>(Field(panel, "moneyInput", {50, 40}, {300, 64}, 6, true));
    ButtonBox(scene, panel, "addMoneySubmit", {0, -60}, {340, 70}, palette::kAction, "Pay", "addMoney");
    Label(panel, "receiptHint", {0, -150}, {500, 60}, "Paid by UPI? Send us the receipt.", type::kBody);
    ButtonBox(scene, panel, "copyUpiBtn", {-115, -220}, {200, 56}, palette::kQuiet, "Copy UPI ID", "copyUPIID");
    ButtonBox(scene, panel, "shareReceiptBtn", {115, -220}, {200, 56}, palette::kQuiet, "Send receipt",
              "shareReceipt");
    ButtonBox(scene, panel, "inAppBackBtn", {0, -360}, {300, 64}, palette::kQuiet, "Back", "ClickBackInApp");
}

void BuildWithdraw(Scene& scene, GameObject& menu, LudoScene& s) {
    s.withdrawPanel = &Box(menu, "withdrawPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& panel = *s.withdrawPanel;
    Label(panel, "title", {0, 400}, {500, 60}, "Withdraw winnings", type::kTitle, palette::kGold);
    // The winnings come as a bare number: the sign is the art's.
    Label(panel, "availableCaption", {-60, 320}, {240, 40}, "Available", type::kBody);
    s.availableCashTxt =
        Ref<Text>(RupeeAmount(panel, "availableCashTxt", {92, 320}, {160, 40}, "0", type::kHeading, palette::kGold));

    // One card per method; the submit button's name says which method it is.
    struct Method {
        const char* card;
        const char* caption;
        const char* field;
        const char* button;
        float y;
        Ref<InputField> LudoScene::*amount;
    };
    const Method kMethods[] = {
        {"upiCard", "To your UPI address", "withdrawField", "UpiBtn", 170, &LudoScene::withdrawField},
        {"paytmCard", "To your Paytm number", "withdrawPaytmField", "PaytmBtn", -40, &LudoScene::withdrawPaytmField},
    };
    for (const Method& m : kMethods) {
        GameObject& card = Card(panel, m.card, {0, m.y}, {480, 180}, palette::kTile);
        Label(card, "caption", {0, 60}, {440, 36}, m.caption, type::kBody);
        s.*m.amount = Ref<InputField>(Field(card, m.field, {-80, -5}, {260, 60}, 7, true, "Amount"));
        ButtonBox(scene, card, m.button, {150, -5}, {150, 60}, palette::kAction, "Withdraw", "ClickWithDrawSubmit");
    }
    s.withDrawStatusTxt = Ref<Text>(Label(panel, "withDrawStatusTxt", {0, -180}, {480, 50}, "", type::kBody, palette::kGold));
    Label(panel, "detailHint", {0, -240}, {480, 40}, "Payout details are set in your profile", type::kCaption);
    ButtonBox(scene, panel, "withdrawBackBtn", {0, -360}, {300, 64}, palette::kQuiet, "Back", "ClickWithDrawBack");
}

void BuildHistory(Scene& scene, GameObject& menu, LudoScene& s) {
    s.TransactionHistoryPanel = &Box(menu, "TransactionHistoryPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& panel = *s.TransactionHistoryPanel;
    Label(panel, "title", {0, 420}, {500, 60}, "Transactions", type::kTitle, palette::kGold);

    // Columns of a row, shared by the header and the row template.
    struct Column {
        const char* name;
        const char* header;
        float x;
        float width;
    };
    constexpr Column kColumns[] = {
        {"No", "#", -228, 36}, {"Date", "Date", -140, 130}, {"Method", "Method", -5, 130},
        {"Amount", "Amount", 100, 80}, {"GameName", "Game", 195, 100},
    };
    // The table's card holds the header and a page of rows.
    Card(panel, "historyCard", {0, 60}, {536, 664}, palette::kPanel);
    GameObject& header = RowCard(panel, "historyHeader", {0, 355}, {520, 44}, palette::kBar);
    for (const Column& c : kColumns) Label(header, c.name, {c.x, 0}, {c.width, 40}, c.header, type::kCaption, palette::kGold);

    // Under the first row's place: a page with rows covers it.
    Label(panel, "historyEmptyTxt", {0, 295}, {480, 50}, "No transactions to show", type::kBody, palette::kSoftText);
    // A scrolling list as the lobby's: a page fits in it, and rows past a page (late rows of an
    // earlier request join the newer list) scroll into view instead of running over the buttons.
    GameObject& list = Node(panel, "historyList", {0, 25}, {520, 600});
    list.Add<ScrollRect>();
    s.historyScrollContent = &Node(list, "historyScrollContent", {0, 0}, {520, 600});
    // The template sits at the first row's place in the list's own coordinates; every other row
    // shows its stripe.
    GameObject& row = Box(panel, "historyItemTemplate", {0, 270}, {520, 58}, palette::kRow, false);
    Box(row, "stripe", {0, 0}, {520, 58}, palette::kRowAlt, false);
    for (const Column& c : kColumns) Label(row, c.name, {c.x, 0}, {c.width, 54}, "", type::kCaption);
    s.historyItemTemplate = &row;

    ButtonBox(scene, panel, "previousHistoryBtn", {-130, -330}, {220, 60}, palette::kTile, "Previous",
              "PreviousHistory");
    ButtonBox(scene, panel, "nextHistoryBtn", {130, -330}, {220, 60}, palette::kTile, "Next", "NextHistory");
    ButtonBox(scene, panel, "historyBackBtn", {0, -410}, {300, 60}, palette::kQuiet, "Back",
              "clickTransactionHistoryBack");
}

}  // namespace

void BuildWallet(Scene& scene, GameObject& menu, LudoScene& s) {
    BuildWalletEntries(scene, s);
    s.refreshPanel = &Node(menu, "refreshPanel", {0, 0}, kCanvas, false);
    BuildWalletPanel(scene, menu, s);
    BuildAddMoney(scene, menu, s);
    BuildWithdraw(scene, menu, s);
    BuildHistory(scene, menu, s);
}

}  // namespace vd::layout
