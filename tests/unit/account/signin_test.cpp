// Sign-in: the request, the server's replies, the one-device rule, log-out, the sign-in
// screen's slide and the legacy registration form.

#include "scene/sms_notice.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// Runs sign-in from both ends: what the client sends when a form is submitted, and what the scene,
// the player values and the stored preferences become when the server replies. The set-up starts
// without a stored sign-in, so the tests begin on the sign-in screen. A submitted number turns the
// waiting picture on, and the reply then decides whether it stays. A verified account is written
// to LudoValues and to the preferences, and log-out changes the stored sign flag while leaving the
// account there. Timed notices are measured in frames of 0.25 s.
class SignInTest : public LudoFixture {
protected:
    void SetUp() override {
        Start();
        wire->Up();
        Frame();
        ASSERT_TRUE(objects().loginScreen->activeSelf());
    }
    bool Run(std::string_view op) { return ludo->operations().Run(op); }
    // Goes through the named button in the scene and so covers its binding too, where Run calls
    // the operation directly. A missing button gives false instead of a null dereference.
    bool Press(std::string_view name) {
        GameObject* o = ludo->root().FindDescendant(name);
        return o && ludo->events().Press(*o);
    }
    // The frame is part of the reply: it lets the scene take up the event, so callers can check
    // the effect right away.
    void Reply(std::string_view event, std::string data = "{}") {
        wire->Event(std::string(event), std::move(data));
        Frame();
    }
};

TEST_F(SignInTest, OnlyATenDigitNumberIsSent) {
    // The accepted number has to be last. It leaves loadingChe set, which the refused rows expect
    // to be false, and the checks after the loop read its message.
    const struct {
        const char* number;
        bool sent;
    } cases[] = {
        {"987654321", false},
        {"98765432101", false},
        {"", false},
        {"9876543210", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        wire->Clear();
        objects().phoneNumber->text = c.number;
        // The press succeeds for refused numbers too; the refusal shows in what is sent and in
        // loadingChe.
        ASSERT_TRUE(Press("loginSubmitBtn"));
        EXPECT_EQ(CountSent("UserRegister"), c.sent ? 1 : 0);
        EXPECT_EQ(ludo->state().loadingChe, c.sent);
    }
    const auto sent = LastSent("UserRegister");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->String("email"), "9876543210@vandoro.test");
    EXPECT_EQ(sent->String("deviceID"), fake.device.id);
    EXPECT_EQ(LudoValues::instance().mobile, "9876543210");
    EXPECT_TRUE(objects().loadingImg->activeSelf());
}

TEST_F(SignInTest, TheSignInRequestLeavesAnOpenCodeStep) {
    // The panel, the typed digits and the old name are put in place by hand, as leftovers that the
    // request has to clear.
    objects().otpPanel->SetActive(true);
    objects().otpField->text = "1234";
    LudoValues::instance().name = "Old name";
    objects().phoneNumber->text = "9876543210";
    ASSERT_TRUE(Run("ClickLoginSubmit"));
    EXPECT_FALSE(objects().otpPanel->activeSelf());
    EXPECT_EQ(objects().otpField->text, "");
    EXPECT_EQ(LudoValues::instance().name, "");
}

// A sign-in reply with every key, for the account `email`.
std::string Verified(std::string_view newUser, std::string_view chips = "-5") {
    std::string reply = R"({"status":"yes","name":"Asha","id":"u-17","chips":)";
    reply += chips;
    reply += R"(,"cash":"12.5","email":"9876543210@vandoro.test","referral_code":"ASHA17",)";
    reply += R"("account_number":"001122","ifsc_code":"VAND0001","account_holder_name":"Asha K","upi_id":"asha@upi",)";
    reply += R"("paytm":"9876543210","mobile":"9876543210","played":7,"new_user":")";
    reply += newUser;
    reply += "\"}";
    return reply;
}

TEST_F(SignInTest, AVerifiedAccountFillsThePlayerAndAsksForWhatANewOrKnownOneNeeds) {
    const struct {
        const char* newUser;
        std::vector<std::string> sent;
        // Whether the waiting picture is still up after the reply. A new account has nothing more
        // to wait for, a known one waits for its deposit.
        bool stillWaiting;
    } cases[] = {
        {"new", {"InsertDeposit"}, false},
        {"", {"GetDeposit", "GetNotifications"}, true},  // the deposit's answer hides the wait
        {"old", {"GetDeposit", "GetNotifications"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newUser);
        // Each row starts from an empty player and no sign flag, so the values checked below must
        // come from this row's reply.
        LudoValues::Reset();
        prefs.DeleteKey("sign");
        objects().loginScreen->SetActive(true);
        ludo->state().loadingChe = true;
        objects().loadingImg->SetActive(true);
        wire->Clear();
        Reply("VerifyUser", Verified(c.newUser));

        // Compares the complete list in order. With the default balance of -5 no ReferCommission
        // is among the messages, unlike in the test with 250 chips.
        EXPECT_EQ(wire->sentNames(), c.sent);
        const std::string& event = c.sent.front();
        EXPECT_EQ(LastSent(event)->String("email"), "9876543210@vandoro.test");
        // Only the rows for a known account send a second message, so LastSent has something to
        // return only there.
        if (c.sent.size() > 1) EXPECT_EQ(LastSent("GetNotifications")->String("status"), "you");
        EXPECT_EQ(ludo->state().loadingChe, c.stillWaiting);
        EXPECT_EQ(objects().loadingImg->activeSelf(), c.stillWaiting);
        EXPECT_FALSE(objects().loginScreen->activeSelf());

        const LudoValues& p = LudoValues::instance();
        EXPECT_EQ(p.name, "Asha");
        EXPECT_EQ(p._id, "u-17");
        // The reply says -5; it is raised to 0 in the stored value, and the label below follows.
        EXPECT_EQ(p.points, 0) << "a negative balance shows as 0";
        EXPECT_EQ(p.cash, 12.5f);
        EXPECT_EQ(p.email, "9876543210@vandoro.test");
        EXPECT_EQ(p.referCode, "ASHA17");
        EXPECT_EQ(p.accountNumber, "001122");
        EXPECT_EQ(p.ifscCode, "VAND0001");
        EXPECT_EQ(p.accName, "Asha K");
        EXPECT_EQ(p.upiId, "asha@upi");
        EXPECT_EQ(p.payTm, "9876543210");
        EXPECT_EQ(p.mobile, "9876543210");
        EXPECT_EQ(p.played, 7);
        // This label shows the chips, held in p.points, while playerWCashTxt shows p.cash. The two
        // are easily mixed up because both names speak of cash.
        EXPECT_EQ(objects().playerCashTxt->text, "₹0");
        EXPECT_EQ(objects().playerNameTxt->text, "Asha");
        EXPECT_EQ(objects().playerWCashTxt->text, "12.5");
        // The flag is the text "true", not a boolean. Together with the stored address and number
        // it is what log-out later turns to "false" or leaves in place.
        EXPECT_EQ(prefs.GetString("sign"), "true");
        EXPECT_EQ(prefs.GetString("username"), "9876543210@vandoro.test");
        EXPECT_EQ(prefs.GetString("mobile"), "9876543210");
    }
}

TEST_F(SignInTest, ABalanceReportsTheReferralCommissionUnlessTheDeviceOptedOut) {
    // "new" keeps the follow-up short: after the commission there is just InsertDeposit to expect.
    Reply("VerifyUser", Verified("new", "250"));
    EXPECT_EQ(objects().playerCashTxt->text, "₹250");
    ASSERT_EQ(CountSent("ReferCommission"), 1);
    EXPECT_EQ(LastSent("ReferCommission")->String("commission"), "12.5");
    EXPECT_EQ(LastSent("ReferCommission")->String("referby_friends"), "");
    EXPECT_EQ(wire->sentNames().back(), "InsertDeposit") << "the commission goes before the deposit";

    // A stored 0 opts out; with the key absent, as above, the commission is reported.
    prefs.SetInt("referCommission4", 0);
    Reply("VerifyUser", Verified("new", "250"));
    // The messages were not cleared in between, so a total still at 1 means the second reply
    // reported nothing.
    EXPECT_EQ(CountSent("ReferCommission"), 1);
}

TEST_F(SignInTest, AReturnFromTheRouletteLandsInTheRouletteLobby) {
    // Set before the reply, because the flag is looked at when the verified account chooses which
    // lobby to show.
    LudoValues::instance().enterRouletteChe = true;
    Reply("VerifyUser", Verified(""));
    EXPECT_FALSE(objects().GameModeObj->activeSelf());
    EXPECT_TRUE(objects().rouletteLobby->activeSelf());
}

TEST_F(SignInTest, ARefusedSignInShowsTheSignInScreenAndAnUnknownStatusChangesNothing) {
    // Hidden and put into waiting first, so that both outcomes can be seen: "maybe" must leave
    // this state alone, "no" must undo it.
    objects().loginScreen->SetActive(false);
    ludo->state().loadingChe = true;
    objects().loadingImg->SetActive(true);
    Reply("VerifyUser", R"({"status":"maybe","name":"X"})");
    EXPECT_FALSE(objects().loginScreen->activeSelf());
    EXPECT_TRUE(ludo->state().loadingChe);
    EXPECT_FALSE(prefs.HasKey("sign"));
    EXPECT_EQ(LudoValues::instance().name, "");

    Reply("VerifyUser", R"({"status":"no"})");
    EXPECT_TRUE(objects().loginScreen->activeSelf());
    EXPECT_FALSE(ludo->state().loadingChe);
    EXPECT_FALSE(objects().loadingImg->activeSelf());
    EXPECT_FALSE(prefs.HasKey("sign"));

    // Valid JSON but an array, so no key can be read from it. The event is dropped with one log
    // line.
    Reply("VerifyUser", "[1,2]");
    EXPECT_EQ(CountLog("\"VerifyUser\": argument is not a JSON object"), 1);
}

TEST_F(SignInTest, ASecondDeviceGetsTheTwoSecondNotice) {
    ludo->state().loadingChe = true;
    objects().loadingImg->SetActive(true);
    Reply("OneDeviceOnly");
    EXPECT_TRUE(objects().alreadyJoinedPanel->activeSelf());
    EXPECT_EQ(objects().lobbyInfoTxt->text, "One device one account only!");
    EXPECT_FALSE(ludo->state().loadingChe);
    EXPECT_FALSE(objects().loadingImg->activeSelf());

    Frames(7);  // 1.75 s
    EXPECT_TRUE(objects().alreadyJoinedPanel->activeSelf());
    // A second notice starts the two seconds afresh.
    Reply("OneDeviceOnly");
    Frames(7);
    EXPECT_TRUE(objects().alreadyJoinedPanel->activeSelf());
    // The eighth frame after the second reply completes 2 s, and the panel closes.
    Frame();
    EXPECT_FALSE(objects().alreadyJoinedPanel->activeSelf());
}

TEST_F(SignInTest, AlreadyRegisteredShowsTheAlertUntilItIsDismissed) {
    Reply("AlreadyRegisterd");
    EXPECT_TRUE(objects().alertPanel->activeSelf());
    EXPECT_EQ(objects().statusRegisterTxt->text, "This email is already register.");
    // This alert is closed by its button, unlike the one-device notice, which shares neither its
    // panel nor its timer.
    ASSERT_TRUE(Press("alertOkBtn"));
    EXPECT_FALSE(objects().alertPanel->activeSelf());
}

TEST_F(SignInTest, ServerStartedAsksForTheRoomWithTheTableValues) {
    // Two values are set and the rest keep their defaults, so the request shows both: "4" and
    // "23456" as given, "0" for the entry and prizes, and an empty table_id.
    ludo->state().player_count = 4;
    ludo->state().room = 23456;
    Reply("Server_Started");
    ASSERT_EQ(CountSent("Room"), 1);
    const auto room = LastSent("Room");
    EXPECT_EQ(room->String("player_count"), "4");
    EXPECT_EQ(room->String("room"), "23456");
    for (const char* key : {"entry", "prize1", "prize2", "prize3"}) EXPECT_EQ(room->String(key), "0") << key;
    EXPECT_EQ(room->String("table_id"), "");
}

TEST_F(SignInTest, RegisterAvailableFromTheServerOpensTheCodeStep) {
    // The number is submitted first because the step that the reply opens is for the number in
    // this field.
    objects().phoneNumber->text = "9876543210";
    ASSERT_TRUE(Run("ClickLoginSubmit"));
    Reply("RegisterAvailable");
    EXPECT_FALSE(ludo->state().loadingChe);
    EXPECT_TRUE(objects().otpPanel->activeInHierarchy());
}

TEST_F(SignInTest, LogOutKeepsTheAccountOnTheDeviceButSignsOut) {
    // Signs in first, so that there is an account to keep and a flag of "true" to turn off.
    Reply("VerifyUser", Verified(""));
    objects().settingPanel->SetActive(true);
    objects().registerPanel->SetActive(true);
    objects().statusTxt->text = "Processing...";
    // Drops the messages that the sign-in caused; whatever is in the list after the press would
    // come from the log-out.
    wire->Clear();
    ASSERT_TRUE(Press("logOutBtn"));

    EXPECT_EQ(prefs.GetString("sign"), "false");
    EXPECT_TRUE(objects().loginScreen->activeSelf());
    EXPECT_FALSE(objects().settingPanel->activeSelf());
    EXPECT_FALSE(objects().registerPanel->activeSelf());
    EXPECT_EQ(objects().statusTxt->text, "");
    EXPECT_EQ(fake.audio.playedNames().back(), "button");
    EXPECT_TRUE(wire->sent.empty()) << "the server is not told";
    EXPECT_EQ(prefs.GetString("username"), "9876543210@vandoro.test");
    EXPECT_EQ(prefs.GetString("mobile"), "9876543210");
    EXPECT_EQ(LudoValues::instance().name, "Asha");

    // The next start shows the sign-in screen, although the account is still stored.
    Start();
    wire->Up();
    Frame();
    EXPECT_TRUE(objects().loginScreen->activeSelf());
    EXPECT_EQ(CountSent("UserRegister"), 0);
}

TEST_F(SignInTest, TouchingTheNumberSlidesTheFormAndFocusesTheField) {
    // The focus starts on the other field, to show that it is moved and not merely added.
    objects().otpField->focused = true;
    ASSERT_TRUE(Run("ClickMobileValueChange"));
    EXPECT_TRUE(objects().phoneNumber->focused);
    EXPECT_FALSE(objects().otpField->focused);
    EXPECT_TRUE(objects().loginPanelAnim->GetBool("SetLogin"));
    EXPECT_TRUE(objects().loginObj1->GetBool("SetObject1"));
    // Going back resets both animation flags; leaving one set would keep part of the form in its
    // moved position.
    ASSERT_TRUE(Run("ClickBackLoginTouch"));
    EXPECT_FALSE(objects().loginPanelAnim->GetBool("SetLogin"));
    EXPECT_FALSE(objects().loginObj1->GetBool("SetObject1"));
}

TEST_F(SignInTest, LegacyFormNamesTheFirstFieldThatFailsInItsFixedOrder) {
    // The rows below fill this by position, so the order of the members has to match theirs: name,
    // username, e-mail, mobile, password.
    struct Form {
        const char* name;
        const char* username;
        const char* email;
        const char* mobile;
        const char* password;
    };
    // The first two rows break several rules and still name the password, which is checked first.
    // The next five each break one rule at its limit: five digits are too few for a mobile and six
    // are enough, and the at-sign must be present but not in first place.
    const struct {
        const char* what;
        Form form;
        const char* message;  // null: the form is sent
    } cases[] = {
        {"everything wrong", {"", "", "@x", "12", "123456"}, "Password must be 7 character above"},
        {"short password, bad e-mail", {"A", "a", "nomail", "123456", "123456"}, "Password must be 7 character above"},
        {"short mobile", {"A", "a", "a@b", "12345", "1234567"}, "Invalid Mobile Number"},
        {"at-sign first", {"A", "a", "@b.test", "123456", "1234567"}, "Invalid Email"},
        {"no at-sign", {"A", "a", "b.test", "123456", "1234567"}, "Invalid Email"},
        {"no username", {"A", "", "a@b", "123456", "1234567"}, "Fill theUsername"},
        {"no name", {"", "a", "a@b", "123456", "1234567"}, "Fill the Name"},
        {"seven characters count, not bytes", {"A", "a", "a@b", "123456", "\xC3\xA9\xC3\xA9\xC3\xA9"},
         "Password must be 7 character above"},
        {"valid", {"Asha", "asha", "a@b.test", "987654", "secret7"}, nullptr},
    };
    objects().registerPanel->SetActive(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wire->Clear();
        LudoScene& s = objects();
        s.regNameField->text = c.form.name;
        s.regUsernameField->text = c.form.username;
        s.regEmailField->text = c.form.email;
        s.regMobileField->text = c.form.mobile;
        s.regPasswordField->text = c.form.password;
        ASSERT_TRUE(Press("registerSubmitBtn"));
        // A row with a message must stop before anything is sent, so the checks of the request are
        // skipped for it.
        if (c.message) {
            EXPECT_EQ(s.statusTxt->text, c.message);
            EXPECT_TRUE(wire->sent.empty());
            continue;
        }
        EXPECT_EQ(s.statusTxt->text, "Processing...");
        ASSERT_EQ(CountSent("UserRegister"), 1);
        const auto sent = LastSent("UserRegister");
        EXPECT_EQ(sent->String("name"), "Asha");
        EXPECT_EQ(sent->String("username"), "asha");
        EXPECT_EQ(sent->String("email"), "a@b.test");
        EXPECT_EQ(sent->String("mobile"), "987654");
        EXPECT_EQ(sent->String("password"), "secret7");
    }
    ASSERT_TRUE(Press("registerCancelBtn"));
    // Cancelling also clears the status line, so "Processing..." is not still there when the form
    // is opened again.
    EXPECT_EQ(objects().statusTxt->text, "");
    EXPECT_FALSE(objects().registerPanel->activeSelf());
}

TEST_F(SignInTest, ATextMessageShowsOverEveryScreenForAFewSeconds) {
    GameObject& notice = *objects().smsNotice;
    EXPECT_EQ(ludo->root().children().back().get(), &notice) << "drawn last, over everything";
    // Called directly and not through a server event, so the text is in place without a frame in
    // between.
    ShowSmsNotice(*ludo, "Your code is 123");
    EXPECT_TRUE(notice.activeSelf());
    EXPECT_EQ(objects().smsNoticeTxt->text, "Your code is 123");

    Frames(20);  // 5 s
    ShowSmsNotice(*ludo, "Your code is 456");
    EXPECT_EQ(objects().smsNoticeTxt->text, "Your code is 456");
    // 20 + 23 frames put this 10.75 s after the first message but 5.75 s after the second, so the
    // notice is still up on the second one's time.
    Frames(23);  // a newer message is shown for its own time
    EXPECT_TRUE(notice.activeSelf());
    // The 24th frame after the second message makes 6 s, the time a notice stays.
    Frame();
    EXPECT_FALSE(notice.activeSelf());
}

}  // namespace
}  // namespace vd::test
