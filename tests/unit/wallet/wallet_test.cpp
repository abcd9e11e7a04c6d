// The wallet: the balances the server sends and the texts each one touches, adding money
// through the payment page, the referral commission and the receipt links.

#include <string>

#include "core/ludo_values.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// Feeds balance events to a linked scene and runs the wallet's operations, then checks the player
// record, the texts, the panels, the requests sent and the addresses opened. Server data comes in
// through Deliver, which also runs the frame that handles it; player actions go through Call or a
// real button press. Points and cash live in the shared player record and are shown by different
// texts, so tests set the values they depend on. Tests that change a setting rebuild the scene
// with Make().Start() before using it.
class WalletTest : public LudoFixture {
protected:
    void SetUp() override {
        StartLinked();
    }
    void Deliver(std::string event, std::string data) {
        wire->Event(std::move(event), std::move(data));
        Frame();
    }
    // The name stands for the button last pressed, which addMoneyInInput reads. The empty default
    // wipes the name left by an earlier call, so it cannot leak into this one.
    bool Call(std::string_view op, std::string pressed = {}) {
        ludo->events().SetSelectedName(std::move(pressed));
        return ludo->operations().Run(op);
    }
    LudoValues& player() { return LudoValues::instance(); }
};

// The five balance texts, so a case can say which ones an event touched.
struct BalanceTexts {
    std::string playerCash, playerWCash, availableCash, walletwCash, walletCash;
};

// Points start at 40 and cash at 7, so those numbers in a case mean "unchanged". Points below zero
// are stored and shown as 0, while negative cash is kept. A missing status counts like "no", a
// number in quotes is accepted, and UpdateCash differs from Updated_Cash in leaving the available
// cash text alone.
TEST_F(WalletTest, EachBalanceEventTouchesExactlyItsTexts) {
    LudoScene& s = objects();
    const struct {
        const char* event;
        const char* data;
        float points, cash;
        BalanceTexts shown;  // "-" is the untouched scene text
    } cases[] = {
        {"GetDeposit", R"({"status":"yes","chips":250})", 250, 7, {"₹250", "-", "-", "-", "-"}},
        {"GetDeposit", R"({"status":"yes","chips":-3})", 0, 7, {"₹0", "-", "-", "-", "-"}},
        {"GetDeposit", R"({"status":"yes","chips":"12.5"})", 12.5f, 7, {"₹12.5", "-", "-", "-", "-"}},
        {"GetDeposit", R"({"status":"no","chips":900})", 40, 7, {"-", "-", "-", "-", "-"}},
        {"GetDeposit", R"({"chips":900})", 40, 7, {"-", "-", "-", "-", "-"}},
        {"Updated_Chips", R"({"chips":1234567.5})", 1234568, 7, {"₹1234568", "-", "-", "-", "-"}},
        {"Updated_Chips", R"({"chips":-1})", 0, 7, {"₹0", "-", "-", "-", "-"}},
        {"Updated_Cash", R"({"cash":18.25})", 40, 18.25f, {"-", "18.25", "18.25", "18.25", "-"}},
        {"Updated_Cash", R"({"cash":-2})", 40, -2, {"-", "-2", "-2", "-2", "-"}},
        {"UpdateCash", R"({"cash":30})", 40, 30, {"-", "30", "-", "30", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.data);
        // Set again for each case, because the one before may have changed them.
        player().points = 40;
        player().cash = 7;
        for (Text* t : {&*s.playerCashTxt, &*s.playerWCashTxt, &*s.availableCashTxt, &*s.walletwCashTxt,
                        &*s.walletCashTxt})
            t->text = "-";
        Deliver(c.event, c.data);
        // Near 1.2 million a float moves in steps of 0.125 and this comparison allows four of
        // them, so 1234567.5 also passes for 1234568. The exact text below is what fixes the
        // rounding to a whole number.
        EXPECT_FLOAT_EQ(player().points, c.points);
        EXPECT_FLOAT_EQ(player().cash, c.cash);
        EXPECT_EQ(s.playerCashTxt->text, c.shown.playerCash);
        EXPECT_EQ(s.playerWCashTxt->text, c.shown.playerWCash);
        EXPECT_EQ(s.availableCashTxt->text, c.shown.availableCash);
        EXPECT_EQ(s.walletwCashTxt->text, c.shown.walletwCash);
        EXPECT_EQ(s.walletCashTxt->text, c.shown.walletCash);
    }
}

// Any GetDeposit answer ends the wait, even one whose status is refused or not recognised;
// otherwise the player would be left behind the waiting image.
TEST_F(WalletTest, GetDepositHidesTheWaitingImageWhateverItsStatus) {
    for (const char* data : {R"({"status":"yes","chips":5})", R"({"status":"no"})", R"({"status":"YES"})"}) {
        SCOPED_TRACE(data);
        // The flag and the image are set by hand, as no request was made, and both must be cleared
        // by the answer.
        ludo->state().loadingChe = true;
        objects().loadingImg->SetActive(true);
        Deliver("GetDeposit", data);
        EXPECT_FALSE(ludo->state().loadingChe);
        EXPECT_FALSE(objects().loadingImg->activeSelf());
    }
    // The pushes answer no request: they leave the waiting image alone.
    ludo->state().loadingChe = true;
    objects().loadingImg->SetActive(true);
    Deliver("Updated_Chips", R"({"chips":5})");
    Deliver("Updated_Cash", R"({"cash":5})");
    EXPECT_TRUE(objects().loadingImg->activeSelf());
}

TEST_F(WalletTest, OpeningTheWalletShowsBothBalancesWithTheRupeeSign) {
    Deliver("Updated_Chips", R"({"chips":100})");
    Deliver("Updated_Cash", R"({"cash":12.5})");
    // The push writes the cash without a sign; opening the wallet writes the same text again with
    // one. This check shows that the sign comes from the opening.
    ASSERT_EQ(objects().walletwCashTxt->text, "12.5");
    ASSERT_TRUE(Call("ClickWalletBtn"));
    EXPECT_TRUE(objects().walletPanel->activeInHierarchy());
    EXPECT_EQ(objects().walletCashTxt->text, "₹100");
    EXPECT_EQ(objects().myBalanceTxt->text, "₹100");
    EXPECT_EQ(objects().walletwCashTxt->text, "₹12.5");

    // Opened by hand to show that leaving the wallet closes the settings panel too.
    objects().settingPanel->SetActive(true);
    ASSERT_TRUE(Call("ClickWalletBtnCancel"));
    EXPECT_FALSE(objects().walletPanel->activeSelf());
    EXPECT_FALSE(objects().settingPanel->activeSelf());
}

TEST_F(WalletTest, AddMoneyOpensThePaymentPageForAWholePositiveAmount) {
    player().email = "9876543210@vandoro.test";
    player().mobile = "9876543210";
    settings.addresses.domain_url = "pay.example.test";  // the controller keeps its own copy
    Make().Start();
    ASSERT_TRUE(Call("ClickInApp"));
    EXPECT_TRUE(objects().inAppPanel->activeSelf());
    EXPECT_FALSE(objects().topPanel->activeSelf());
    // Opening the panel puts 100 in the field, so a player who types nothing pays that amount.
    EXPECT_EQ(objects().moneyInput->text, "100");
    EXPECT_EQ(fake.audio.playedNames(), (std::vector<std::string>{"button"}));

    objects().moneyInput->text = "250";
    ASSERT_TRUE(Call("addMoney"));
    ASSERT_EQ(fake.urls.opened.size(), 1u);
    // A bare domain gets https, and the @ of the email is encoded.
    EXPECT_EQ(fake.urls.opened[0],
              "https://pay.example.test/payments?email=9876543210%40vandoro.test&amount=250&mobile=9876543210");
    EXPECT_TRUE(objects().inAppPanel->activeSelf()) << "the client stays where it is";

    // The whole text must be a positive whole number: a sign, fraction, comma, exponent or leading
    // space rules it out, and so does a value too large for an integer, such as the twenty nines.
    for (const char* typed : {"0", "-5", "", "12.5", "7,5", "1e3", " 50", "abc", "99999999999999999999"}) {
        SCOPED_TRACE(typed);
        // Hidden each time, so the message seen belongs to this text and not to the one before.
        objects().alreadyJoinedPanel->SetActive(false);
        objects().moneyInput->text = typed;
        ASSERT_TRUE(Call("addMoney"));
        // Said, unless there is nothing to say about an empty field.
        EXPECT_EQ(objects().alreadyJoinedPanel->activeSelf(), *typed != 0);
        if (*typed) EXPECT_EQ(objects().lobbyInfoTxt->text, "Enter a whole number of rupees");
        EXPECT_EQ(objects().moneyInput->text, typed) << "the text stays as typed";
    }
    EXPECT_EQ(fake.urls.opened.size(), 1u) << "no other amount opens anything";

    settings.addresses.domain_url.clear();  // no payment site: nothing opens, one line says why
    Make().Start();
    objects().moneyInput->text = "250";
    ASSERT_TRUE(Call("addMoney"));
    // Still the one address from the first payment: the fake's record outlives the rebuilt scene.
    EXPECT_EQ(fake.urls.opened.size(), 1u);
    EXPECT_EQ(CountLog("no payment site is configured"), 1);
}

// Needs no scene state, as the address is built from the arguments alone. The email's "&amount=1"
// becomes %26amount%3D1, which leaves amount=7 as the single amount in the query.
TEST_F(WalletTest, PaymentAddressEncodesIdentityAndKeepsPlainHttpOnlyOnThisMachine) {
    const struct {
        const char* domain;
        const char* email;
        const char* mobile;
        const char* url;
    } cases[] = {
        {"pay.example.test/shop", "a+b@x.test", "98 76", "https://pay.example.test/shop/payments?email=a%2Bb%40x.test&amount=7&mobile=98%2076"},
        {"127.0.0.1:3000", "a&amount=1@x", "1", "http://127.0.0.1:3000/payments?email=a%26amount%3D1%40x&amount=7&mobile=1"},
        {"localhost:8080", "e", "m", "http://localhost:8080/payments?email=e&amount=7&mobile=m"},
        {"[::1]:9", "e", "m", "http://[::1]:9/payments?email=e&amount=7&mobile=m"},
        {"127.0.0.1.evil.test", "e", "m", "https://127.0.0.1.evil.test/payments?email=e&amount=7&mobile=m"},
        {"localhost.evil.test", "e", "m", "https://localhost.evil.test/payments?email=e&amount=7&mobile=m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.domain);
        EXPECT_EQ(Wallet::PaymentAddress(c.domain, c.email, 7, c.mobile), c.url);
    }
}

// The button's own name is the amount, so renaming a button in the scene changes or breaks what it
// enters.
TEST_F(WalletTest, QuickAmountsGoIntoTheFieldByTheirNames) {
    ASSERT_TRUE(Call("ClickInApp"));
    for (const char* name : {"5", "10", "20", "50", "100", "500", "1000", "2000"}) {
        SCOPED_TRACE(name);
        GameObject* button = objects().inAppPanel->Find(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(ludo->events().Press(*button));  // a tap, as a finger makes it
        EXPECT_EQ(objects().moneyInput->text, name);
    }
    // Names outside the quick amounts are ignored, even a plain number like 200. The field keeps
    // 2000 from the last button of the loop above.
    for (const char* name : {"200", "", "UpiBtn"}) {
        ASSERT_TRUE(Call("addMoneyInInput", name));
        EXPECT_EQ(objects().moneyInput->text, "2000") << name;
    }
}

TEST_F(WalletTest, BackFromAddingMoneyAsksForTheBalanceAndWaits) {
    player().email = "9876543210@vandoro.test";
    ASSERT_TRUE(Call("ClickInApp"));
    // Hidden by hand, so that finding it active afterwards proves that going back shows the menu.
    objects().GameModeObj->SetActive(false);
    ASSERT_TRUE(Call("ClickBackInApp"));
    EXPECT_FALSE(objects().inAppPanel->activeSelf());
    EXPECT_TRUE(objects().topPanel->activeSelf());
    EXPECT_TRUE(objects().GameModeObj->activeSelf());
    EXPECT_TRUE(ludo->state().loadingChe);
    EXPECT_TRUE(objects().loadingImg->activeSelf());
    // The request goes out during the call itself, without a frame in between; the wait it starts
    // lasts until the GetDeposit answer below.
    ASSERT_EQ(CountSent("GetDeposit"), 1);
    EXPECT_EQ(LastSent("GetDeposit")->String("email"), "9876543210@vandoro.test");
    Deliver("GetDeposit", R"({"status":"yes","chips":350})");
    EXPECT_EQ(objects().playerCashTxt->text, "₹350");
    EXPECT_FALSE(objects().loadingImg->activeSelf());
}

// Back from adding money goes where the panel was opened from: the wallet, or the menu when a
// join or a stake that the balance could not pay opened it.
TEST_F(WalletTest, BackFromAddingMoneyReturnsToTheWalletThatOpenedIt) {
    objects().loginScreen->SetActive(false);  // signed in
    ASSERT_TRUE(Call("ClickWalletBtn"));
    ASSERT_TRUE(Call("ClickInApp"));
    // Adding money replaces the wallet on screen, so going back has to remember that the wallet
    // was open.
    EXPECT_FALSE(objects().walletPanel->activeSelf());
    ASSERT_EQ(ludo->backButton().Press(ludo->root(), ludo->operations()), BackButton::Result::Ran);
    EXPECT_FALSE(objects().inAppPanel->activeSelf());
    EXPECT_TRUE(objects().walletPanel->activeSelf()) << "back in the wallet";

    ASSERT_TRUE(Call("ClickWalletBtnCancel"));
    // The panel is shown without ClickInApp. The earlier visit from the wallet must not be
    // remembered here, or going back would open the wallet again.
    objects().inAppPanel->SetActive(true);  // as a join beyond the balance opens it
    ASSERT_TRUE(Call("ClickBackInApp"));
    EXPECT_FALSE(objects().walletPanel->activeSelf());
    EXPECT_TRUE(objects().GameModeObj->activeSelf());
}

// 250 gives 250 * 0.05 = 12.5. A balance of 0 sends nothing, and neither does a player whose mark
// is already stored.
TEST_F(WalletTest, ReferralCommissionIsFivePercentUnlessMarkedOrBroke) {
    const struct {
        float points;
        bool marked;
        const char* commission;  // null: nothing sent
    } cases[] = {
        {250, false, "12.5"},
        {33.3f, false, "1.66499996185303"},  // the float balance, in double precision, 15 digits
        {1, false, "0.05"},
        {0, false, nullptr},
        {250, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        prefs.DeleteKey("referCommission4");
        // Stored as 0 on purpose: it is the presence of the key that stops the commission, not its
        // value.
        if (c.marked) prefs.SetInt("referCommission4", 0);
        // Earlier requests are dropped, so the counts below belong to this case.
        wire->Clear();
        player().points = c.points;
        ludo->referCommission();
        Frame();
        if (!c.commission) {
            EXPECT_EQ(CountSent("ReferCommission"), 0);
            continue;
        }
        ASSERT_EQ(CountSent("ReferCommission"), 1);
        const auto sent = LastSent("ReferCommission");
        EXPECT_EQ(sent->String("commission"), c.commission);
        EXPECT_EQ(sent->String("referby_friends"), "");
    }
}

TEST_F(WalletTest, CopyAndReceiptLinks) {
    settings.account.support_phone = "9000000001";
    Make().Start();
    ASSERT_TRUE(Call("copyUPIID"));
    // An empty text still counts as a copy and still brings up the notice.
    EXPECT_EQ(fake.clipboard.copies, (std::vector<std::string>{""}));
    EXPECT_TRUE(objects().copiedPanel->activeSelf()) << "the copy notice shows";
    ASSERT_TRUE(Call("shareReceipt"));
    ASSERT_EQ(fake.urls.opened.size(), 1u);
    // The receipt chat uses the support number from the settings and keeps the text key, with
    // nothing after it.
    EXPECT_EQ(fake.urls.opened[0], "https://api.whatsapp.com/send?phone=%28%2B91%299000000001&text=");
}

}  // namespace
}  // namespace vd::test
