// The profile: what opening it shows, editing a payout detail through the server (a value it
// refuses keeps the stored one and says why), and the edit box holding the detail edited.

#include <string>

#include "core/ludo_values.h"
#include "scene/layout_kit.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// Exercises the profile panel against the player values held in LudoValues and a fake server link.
// An edit runs in three stages: the selected button's name picks the detail and fills the edit
// box, the submit sends tag and text to the server, and the server's ProfileEdit event finally
// writes the value and its label. The stored value is therefore untouched between submit and
// answer. The tag is remembered from one edit to the next, and the last test follows a new detail
// into a withdrawal.
class ProfileTest : public LudoFixture {
protected:
    void SetUp() override {
        StartLinked();
        LudoValues& p = LudoValues::instance();
        p.email = "9876543210@vandoro.test";
        p.mobile = "9876543210";
        p.name = "Asha";
        p.points = 12.5f;
    }
    // The operation takes no argument and learns which detail is meant from the selected object's
    // name, so the name has to be set first. A failed ASSERT in here leaves this helper but not
    // the calling test.
    void Edit(std::string tag) {
        ludo->events().SetSelectedName(std::move(tag));
        ASSERT_TRUE(ludo->operations().Run("profileEdit"));
    }
};

TEST_F(ProfileTest, OpeningShowsTheIdentityAndOnlyTheDetailsThatAreFilled) {
    LudoValues& p = LudoValues::instance();
    p.accName = "Asha Rao";
    // Two details are left empty on purpose, between filled ones, to show that each label is
    // decided by its own value.
    p.accountNumber = "";
    p.ifscCode = "BANK0001234";
    p.upiId = "";
    p.payTm = "9876543210";
    // Opened beforehand so that the check below proves that opening the profile closes a leftover
    // edit box.
    objects().profileEditPanel->SetActive(true);
    ASSERT_TRUE(ludo->operations().Run("ClickProfileBtn"));
    LudoScene& s = objects();
    EXPECT_TRUE(s.profilePanel->activeSelf());
    EXPECT_FALSE(s.profileEditPanel->activeSelf());
    EXPECT_EQ(s.profileEmailTxt->text, "9876543210@vandoro.test");
    EXPECT_EQ(s.profileMobileTxt->text, "9876543210");
    EXPECT_EQ(s.profileNameTxt->text, "Asha");
    // The chip label shows p.points, 12.5 from the set-up, with the currency sign in front.
    EXPECT_EQ(s.prifileChipTxt->text, "₹12.5");
    EXPECT_EQ(s.profileAccoutNameTxt->text, "Asha Rao");
    EXPECT_EQ(s.profileAccountNumTxt->text, "Not filled") << "an empty detail keeps the scene text";
    EXPECT_EQ(s.profileIfscTxt->text, "BANK0001234");
    EXPECT_EQ(s.profileUpiTxt->text, "Not filled");
    EXPECT_EQ(s.profilePaytmTxt->text, "9876543210");
    EXPECT_EQ(s.profileAvatarImg->sprite, layout::DefaultAvatar()) << "no stored avatar: the default picture stays";
    ASSERT_TRUE(ludo->operations().Run("ClickProfileBtnCancel"));
    EXPECT_FALSE(s.profilePanel->activeSelf());
}

TEST_F(ProfileTest, EditButtonsPrefillTheirOwnValueNeverThePreviousText) {
    LudoValues& p = LudoValues::instance();
    p.accName = "Asha Rao";
    p.accountNumber = "000123";
    p.ifscCode = "BANK0001234";
    p.upiId = "asha@bank";
    p.payTm = "9000000009";
    // The order of the rows matters: the last one has an unknown tag and expects the PaytmEdit
    // left by the row before it.
    const struct {
        const char* tag;
        const char* field;     // the input's text afterwards
        const char* editing;   // profile_edit of the next submit
    } cases[] = {
        {"ANameEdit", "Asha Rao", "ANameEdit"},
        {"AccNumEdit", "000123", "AccNumEdit"},
        {"IfscEdit", "BANK0001234", "IfscEdit"},
        {"UpiEdit", "asha@bank", "UpiEdit"},
        {"PaytmEdit", "9000000009", "PaytmEdit"},
        {"SomethingElse", "typed before", "PaytmEdit"},  // only opens the panel; the last tag stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        objects().profileEditPanel->SetActive(false);
        // Stale text in the box: a known tag has to replace it with the stored value, while the
        // unknown tag leaves it as it is.
        objects().profileEditField->text = "typed before";
        objects().profilePaytmTxt->text = "label";
        Edit(c.tag);
        EXPECT_TRUE(objects().profileEditPanel->activeSelf());
        EXPECT_EQ(objects().profileEditField->text, c.field);
        // Of the five tags, PaytmEdit is the one that also refreshes the Paytm label, from "label"
        // to the stored number; the other rows must not touch it.
        EXPECT_EQ(objects().profilePaytmTxt->text, std::string(c.tag) == "PaytmEdit" ? "9000000009" : "label");
        // Empties the record of sent messages, so the count of one below belongs to this row
        // alone.
        wire->Clear();
        ASSERT_TRUE(ludo->operations().Run("profileEditSubmit"));
        Frame();
        ASSERT_EQ(CountSent("ProfileEdit"), 1);
        const auto sent = LastSent("ProfileEdit");
        EXPECT_EQ(sent->String("profile_edit"), c.editing);
        EXPECT_EQ(sent->String("profile_edit_str"), c.field);
        EXPECT_EQ(sent->String("email"), "9876543210@vandoro.test");
        // The submit closes the box at once, without waiting for the server's answer.
        EXPECT_FALSE(objects().profileEditPanel->activeSelf());
    }
}

TEST_F(ProfileTest, TheServersAnswerDecidesWhatIsStored) {
    Edit("UpiEdit");
    objects().profileEditField->text = "new@bank";
    ASSERT_TRUE(ludo->operations().Run("profileEditSubmit"));
    Frame();
    // The typed text has been sent but must not be stored yet, since the server may still refuse
    // it.
    EXPECT_EQ(LudoValues::instance().upiId, "") << "nothing changes before the answer";
    EXPECT_EQ(objects().profileUpiTxt->text, "Not filled");

    const struct {
        const char* data;
        // Pointers to members let one loop check, for each tag, both the stored field and the
        // label that belong to it.
        std::string LudoValues::*field;
        Ref<Text> LudoScene::*label;
        const char* value;
    } cases[] = {
        {R"({"edit":"ANameEdit","pStr":"Asha R"})", &LudoValues::accName, &LudoScene::profileAccoutNameTxt, "Asha R"},
        {R"({"edit":"AccNumEdit","pStr":"99887766"})", &LudoValues::accountNumber, &LudoScene::profileAccountNumTxt,
         "99887766"},
        {R"({"edit":"IfscEdit","pStr":"BANK0009999"})", &LudoValues::ifscCode, &LudoScene::profileIfscTxt,
         "BANK0009999"},
        {R"({"edit":"UpiEdit","pStr":"asha@bank"})", &LudoValues::upiId, &LudoScene::profileUpiTxt, "asha@bank"},
        {R"({"edit":"PaytmEdit","pStr":9123456789})", &LudoValues::payTm, &LudoScene::profilePaytmTxt, "9123456789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        wire->Event("ProfileEdit", c.data);
        Frame();
        EXPECT_EQ(LudoValues::instance().*c.field, c.value);
        EXPECT_EQ((objects().*c.label)->text, c.value);
    }

    // A value the server refused: the stored one stays (an empty one reads "Not filled") and a
    // notice says why.
    for (const char* stored : {"9123456789", ""}) {
        SCOPED_TRACE(stored);
        // Hidden again each round, because the notice of the first refusal would otherwise satisfy
        // the check of the second.
        objects().alreadyJoinedPanel->SetActive(false);
        wire->Event("ProfileEdit", std::string(R"({"edit":"PaytmEdit","refused":"yes","pStr":")") + stored + "\"}");
        Frame();
        EXPECT_EQ(LudoValues::instance().payTm, stored);
        // The first character of an empty C string is its terminator, so *stored is false exactly
        // for the empty value.
        EXPECT_EQ(objects().profilePaytmTxt->text, *stored ? stored : "Not filled");
        EXPECT_TRUE(objects().alreadyJoinedPanel->activeSelf());
        EXPECT_EQ(objects().lobbyInfoTxt->text, "Not saved: that value is not valid for this detail");
    }

    // An unknown tag changes nothing.
    wire->Event("ProfileEdit", R"({"edit":"NameEdit","pStr":"Mallory"})");
    wire->Event("ProfileEdit", R"({"edit":"upiedit","pStr":"other@bank"})");
    Frame();
    EXPECT_EQ(LudoValues::instance().upiId, "asha@bank");
    EXPECT_EQ(LudoValues::instance().name, "Asha");
    EXPECT_EQ(objects().profileUpiTxt->text, "asha@bank");
}

TEST_F(ProfileTest, ANewUpiDetailUnblocksTheNextUpiWithdrawal) {
    // 50 covers the 20 asked for below, so the missing UPI detail is what stops the first attempt.
    LudoValues::instance().cash = 50;
    ASSERT_TRUE(ludo->operations().Run("ClickWithdrawBtn"));
    objects().withdrawField->text = "20";
    ludo->events().SetSelectedName("UpiBtn");
    ASSERT_TRUE(ludo->operations().Run("ClickWithDrawSubmit"));
    EXPECT_EQ(objects().withDrawStatusTxt->text, "UPI details not filled");

    wire->Event("ProfileEdit", R"({"edit":"UpiEdit","pStr":"asha@bank"})");
    Frame();
    // The amount and the selected UpiBtn still stand from the first attempt; the stored detail is
    // the one thing that has changed.
    ASSERT_TRUE(ludo->operations().Run("ClickWithDrawSubmit"));
    Frame();
    EXPECT_EQ(objects().withDrawStatusTxt->text, "Processing...");
    // A single message over both attempts shows that the refused one never reached the server.
    ASSERT_EQ(CountSent("Withdraw"), 1);
    EXPECT_EQ(LastSent("Withdraw")->String("upi"), "asha@bank");
}

}  // namespace
}  // namespace vd::test
