// The withdrawal form: the local checks in their order, what goes out, and the server's answer.

#include <string>

#include "core/ludo_values.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// The fixture starts each test from a linked scene and a known player whose winnings are 40 and
// whose UPI and Paytm details are both filled, so a test changes only what it is about. LudoValues
// is one shared instance, which is why SetUp writes these fields again before each test. The tests
// then drive the form by running its operations by name, or feed it a server event through the
// wire, and read back the scene's texts, the loading state and the sent requests.
class WithdrawalTest : public LudoFixture {
protected:
    void SetUp() override {
        StartLinked();
        LudoValues& p = LudoValues::instance();
        p._id = "u-17";
        p.email = "9876543210@vandoro.test";
        p.cash = 40;
        p.upiId = "player@bank";
        p.payTm = "9876543210";
    }
    // The submit operation takes no argument and learns the method from the selected name, so that
    // name has to be set first. This also lets a test press a name that belongs to neither method,
    // such as "OtherBtn" or an empty one. A failed ASSERT_TRUE here leaves only this helper, and
    // the calling test goes on to its own checks.
    void Submit(std::string pressed) {
        ludo->events().SetSelectedName(std::move(pressed));
        ASSERT_TRUE(ludo->operations().Run("ClickWithDrawSubmit"));
        Frame();
    }
};

// Several checks can fail at once, and the later one overwrites the earlier message. With 900
// against winnings of 40 and no UPI detail, "Cash not available" is set first and "UPI details not
// filled" replaces it. With 4 against winnings of 3, the minimum message likewise replaces the one
// about cash.
TEST_F(WithdrawalTest, ShowsTheLastApplicableMessageAndSendsOnlyWhenAllPass) {
    const struct {
        const char* what;
        const char* button;
        const char* upiAmount;
        const char* paytmAmount;
        float cash;
        const char* upi;
        const char* paytm;
        const char* status;  // what the status text shows afterwards
        // One flag drives three expectations: a request went out, the loading image is on and
        // loadingChe is set. They must agree in each row, since a refused submit has no answer
        // coming that would end the loading state.
        bool sent;
    } cases[] = {
        {"amount equal to the winnings", "UpiBtn", "40", "", 40, "player@bank", "", "Processing...", true},
        {"one rupee more", "UpiBtn", "41", "", 40, "player@bank", "", "Cash not available", false},
        {"four, enough winnings", "UpiBtn", "4", "", 40, "player@bank", "", "Minimum is 5 Rupees", false},
        {"four, above the winnings", "UpiBtn", "4", "", 3, "player@bank", "", "Minimum is 5 Rupees", false},
        {"negative amount", "UpiBtn", "-10", "", 40, "player@bank", "", "Minimum is 5 Rupees", false},
        {"five, no UPI detail", "UpiBtn", "5", "", 40, "", "9876543210", "UPI details not filled", false},
        {"empty amount, no UPI detail", "UpiBtn", "", "", 40, "", "", "UPI details not filled", false},
        {"too large, no UPI detail", "UpiBtn", "900", "", 40, "", "", "UPI details not filled", false},
        {"empty amount, detail filled", "UpiBtn", "", "", 40, "player@bank", "", "Fill Withdraw Amount", false},
        {"Paytm reads only its own field", "PaytmBtn", "20", "", 40, "player@bank", "9876543210",
         "Fill Withdraw Amount", false},
        {"Paytm, no Paytm detail", "PaytmBtn", "", "20", 40, "player@bank", "", "PayTM details not filled", false},
        {"Paytm within the winnings", "PaytmBtn", "", "25", 40, "", "9876543210", "Processing...", true},
        {"not a whole number", "UpiBtn", "12.5", "", 40, "player@bank", "", "Enter a whole number of rupees", false},  // said, not sent
        {"no method named", "OtherBtn", "20", "20", 40, "player@bank", "9876543210", "earlier text", false},
        {"nothing pressed", "", "20", "20", 40, "player@bank", "9876543210", "earlier text", false},
    };
    // The scene and the player carry over from one row to the next, so each row sets every input
    // again and puts the loading state back to off. Without that, a row that sends would leave the
    // next one looking as if it had sent too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LudoValues& p = LudoValues::instance();
        p.cash = c.cash;
        p.upiId = c.upi;
        p.payTm = c.paytm;
        objects().withdrawField->text = c.upiAmount;
        objects().withdrawPaytmField->text = c.paytmAmount;
        // The form never writes this text itself, so finding it afterwards proves that a press
        // naming no method returned before touching the status.
        objects().withDrawStatusTxt->text = "earlier text";
        ludo->state().loadingChe = false;
        objects().loadingImg->SetActive(false);
        // Forgets the requests of earlier rows, so that the count below is 0 or 1 for this row
        // alone.
        wire->Clear();
        Submit(c.button);
        EXPECT_EQ(objects().withDrawStatusTxt->text, c.status);
        EXPECT_EQ(CountSent("Withdraw"), c.sent ? 1 : 0);
        EXPECT_EQ(objects().loadingImg->activeSelf(), c.sent);
        EXPECT_EQ(ludo->state().loadingChe, c.sent);
    }
}

TEST_F(WithdrawalTest, SendsBothDetailsWhicheverMethod) {
    const struct {
        const char* button;
        const char* field;
        const char* wType;
    } cases[] = {{"UpiBtn", "withdrawField", "UPI"}, {"PaytmBtn", "withdrawPaytmField", "PayTM"}};
    // Opening the form clears both amount fields, so it comes before the loop fills them.
    ASSERT_TRUE(ludo->operations().Run("ClickWithdrawBtn"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        wire->Clear();
        // The two amounts differ so that reading the wrong field shows up in withdrawAmt. Both lie
        // between the minimum of 5 and the winnings of 40, so neither is refused.
        objects().withdrawField->text = "7";
        objects().withdrawPaytmField->text = "9";
        // Pressed as a finger would: the button's own name tells the method.
        GameObject* button = objects().withdrawPanel->FindDescendant(c.button);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(ludo->events().Press(*button));
        Frame();
        // Asserted rather than expected, because the lines below dereference the last sent record.
        ASSERT_EQ(CountSent("Withdraw"), 1);
        const auto sent = LastSent("Withdraw");
        EXPECT_EQ(sent->String("_id"), "u-17");
        EXPECT_EQ(sent->String("email"), "9876543210@vandoro.test");
        // The field name is made a std::string so that the characters are compared and not two
        // pointers.
        EXPECT_EQ(sent->String("withdrawAmt"), std::string(c.field) == "withdrawField" ? "7" : "9");
        EXPECT_EQ(sent->String("wTypeStr"), c.wType);
        EXPECT_EQ(sent->String("upi"), "player@bank");
        EXPECT_EQ(sent->String("paytm"), "9876543210");
    }
}

// The fields and the status start with leftovers, so the empty texts checked below can only come
// from opening the form. 12.5 also shows that a balance with a fraction is displayed as it is.
TEST_F(WithdrawalTest, OpeningEmptiesTheFormAndShowsTheWinnings) {
    LudoValues::instance().cash = 12.5f;
    objects().withdrawField->text = "3";
    objects().withdrawPaytmField->text = "4";
    objects().withDrawStatusTxt->text = "old";
    ASSERT_TRUE(ludo->operations().Run("ClickWithdrawBtn"));
    EXPECT_TRUE(objects().withdrawPanel->activeSelf());
    EXPECT_EQ(objects().availableCashTxt->text, "12.5");
    EXPECT_EQ(objects().withdrawField->text, "");
    EXPECT_EQ(objects().withdrawPaytmField->text, "");
    EXPECT_EQ(objects().withDrawStatusTxt->text, "");
    // Opening has already emptied the status, so it is filled again. Otherwise the last check
    // would pass even if going back cleared nothing.
    objects().withDrawStatusTxt->text = "shown";
    ASSERT_TRUE(ludo->operations().Run("ClickWithDrawBack"));
    EXPECT_FALSE(objects().withdrawPanel->activeSelf());
    EXPECT_EQ(objects().withDrawStatusTxt->text, "");
}

// The status text is shown as received, but only the exact word "success" counts. "Success" with a
// capital is displayed and still leaves the winnings at 40, although its answer carries a cash of
// 0. An answer with no status shows an empty text and changes no balance.
TEST_F(WithdrawalTest, TheAnswerShowsItsStatusAndOnlySuccessMovesTheWinnings) {
    const struct {
        const char* data;
        const char* status;
        float cash;
        const char* winnings;  // the three winnings texts
        const char* fields;    // both amount fields
    } cases[] = {
        {R"({"status":"success","cash":15})", "success", 15, "15", ""},
        {R"({"status":"Insufficient winnings","cash":0})", "Insufficient winnings", 40, "-", "25"},
        {R"({"status":"Success","cash":0})", "Success", 40, "-", "25"},
        {R"({"cash":1})", "", 40, "-", "25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        LudoValues::instance().cash = 40;
        LudoValues::instance().points = 99;
        LudoScene& s = objects();
        // The dash marks the three winnings texts as untouched. A refused answer must leave it
        // standing, while success replaces it with "15" in all three.
        s.availableCashTxt->text = s.playerWCashTxt->text = s.walletwCashTxt->text = "-";
        s.playerCashTxt->text = "chips";
        s.withdrawField->text = s.withdrawPaytmField->text = "25";
        // Loading is switched on as a submit would leave it, so the last two checks prove that the
        // answer ends it whether it was a success or not.
        ludo->state().loadingChe = true;
        s.loadingImg->SetActive(true);
        wire->Event("Withdraw", c.data);
        Frame();
        EXPECT_EQ(s.withDrawStatusTxt->text, c.status);
        EXPECT_FLOAT_EQ(LudoValues::instance().cash, c.cash);
        EXPECT_EQ(s.availableCashTxt->text, c.winnings);
        EXPECT_EQ(s.playerWCashTxt->text, c.winnings);
        EXPECT_EQ(s.walletwCashTxt->text, c.winnings);
        EXPECT_EQ(s.withdrawField->text, c.fields);
        EXPECT_EQ(s.withdrawPaytmField->text, c.fields);
        // The chips are a separate balance: a withdrawal's answer must change neither their value
        // nor their text.
        EXPECT_FLOAT_EQ(LudoValues::instance().points, 99);
        EXPECT_EQ(s.playerCashTxt->text, "chips");
        EXPECT_FALSE(s.loadingImg->activeSelf());
        EXPECT_FALSE(ludo->state().loadingChe);
    }
}

}  // namespace
}  // namespace vd::test
