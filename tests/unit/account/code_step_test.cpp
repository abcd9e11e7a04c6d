// The code step of a number the server does not know: the code drawn, sent by SMS through the
// gateway and reported; the countdown and the resend; checking the typed code; registration.

#include <algorithm>

#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// Drives the code step through a scene wired to a fake server link, HTTP client and random
// sources. The set-up submits a ten-digit number and lets the server answer RegisterAvailable, so
// a test begins with one code drawn, one SMS request unanswered and 0.25 s counted. From there the
// tests advance frames, answer or fail a request by its index, and run the scene's operations or
// press its buttons. Server events and gateway answers need a Frame() before their effect is
// checked. A drawn code counts until it is replaced, its 60 seconds end or the number is changed.
constexpr int kCode = 456789;
// The code the first resend draws. It is also the lower bound the step passes to the secure
// source, so the resend test works at the edge of the range.
constexpr int kSecondCode = 100100;
constexpr const char* kKey = "Zm9vYmFyYmF6cXV4K2tleS9zZWNyZXQ9PTEyMzQ1Njc4";  // 44 characters
constexpr const char* kGateway = "https://sms.example.test/send/";

class CodeStepTest : public LudoFixture {
protected:
    // Key, address and draws are set before Start(), so the scene starts with them in place. A
    // failed ASSERT here keeps the test body from running, so the tests can rely on the sign-in
    // request having gone out.
    void SetUp() override {
        settings.account.sms_api_key = kKey;
        settings.addresses.sms_send_url = kGateway;
        // Handed out in this order: the first value goes to the step opened below, the second to
        // the first resend.
        fake.secureRandom.ranges = {kCode, kSecondCode};
        Start();
        wire->Up();
        Frame();
        // The number has to be in the field before the submit, because the operation reads it from
        // there and sends nothing unless it has ten digits.
        objects().phoneNumber->text = "9876543210";
        ASSERT_TRUE(ludo->operations().Run("ClickLoginSubmit"));
        ASSERT_EQ(CountSent("UserRegister"), 1);
        wire->Event("RegisterAvailable", "{}");
        Frame();  // the step opens, and the countdown counts this frame
    }

    // The SMS requests made so far, in order (the internet check's GETs left out).
    std::vector<std::size_t> Posts() const {
        // Holds positions in fake.http.calls, not copies, because Respond, Fail and field take
        // such an index to name a request.
        std::vector<std::size_t> posts;
        for (std::size_t i = 0; i < fake.http.calls.size(); ++i)
            if (fake.http.calls[i].method == "POST") posts.push_back(i);
        return posts;
    }
    bool Run(std::string_view op) { return ludo->operations().Run(op); }
    void Type(std::string code) { objects().otpField->text = std::move(code); }
    bool RegistrationOpen() { return objects().registerReferPanel->activeSelf(); }
    // Lets the countdown run out: the code was sent 0.25 s before.
    void RunOutTheCountdown() { Frames(239); }
};

TEST_F(CodeStepTest, ANewNumberGetsACodeBySmsThatIsReportedOnceTheGatewayTookIt) {
    // The sign-in request had started the wait; opening the code step ends it.
    EXPECT_FALSE(ludo->state().loadingChe);
    EXPECT_FALSE(objects().loadingImg->activeSelf());
    EXPECT_TRUE(objects().otpPanel->activeInHierarchy());
    EXPECT_EQ(objects().enterOTPSentTxt->text, "Enter OTP sent to 9876543210");
    EXPECT_TRUE(objects().verifyBtn->activeSelf());
    EXPECT_FALSE(objects().resendBtn->activeSelf());
    EXPECT_EQ(LudoValues::instance().otpCode, kCode);
    // The code comes from the secure source, never from the game's draws.
    EXPECT_EQ(fake.secureRandom.rangeCalls, (std::vector<std::pair<int, int>>{{100100, 999999}}));
    EXPECT_TRUE(fake.random.rangeCalls.empty());

    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    const auto& call = fake.http.calls[posts[0]];
    EXPECT_EQ(call.url, kGateway);
    // The values are compared as they are handed to the HTTP client: the message already has + for
    // spaces and %26 for the ampersand, and the ten digits carry 91 in front.
    const HttpClient::Form expected = {
        {"apikey", kKey},
        {"numbers", "919876543210"},
        {"message", "Hii+Vandoro+user+your+OTP+is+456789+Please+Enter+%26+Login+Porvanel"},
        {"sender", "KARVEN"},
    };
    EXPECT_EQ(call.fields, expected);
    EXPECT_GT(call.timeoutSeconds, 0);
    EXPECT_LE(call.timeoutSeconds, 30);

    // Nothing is reported while the gateway has not answered, and the frames go on meanwhile.
    Frames(8);
    EXPECT_EQ(CountSent("SendSMS"), 0);
    // The opening frame and these 8 make 9 frames of 0.25 s, or 2.25 s; 57.75 s are left, and the
    // fraction is cut off.
    EXPECT_EQ(objects().resendTxt->text, "Resend code in 57");

    // The gateway's answer echoes the message and the key; the log shows neither.
    ASSERT_TRUE(fake.http.Respond(posts[0], 200,
                                  std::string(R"({"status":"success","message":{"content":"OTP is 456789"},"key":")") +
                                      kKey + "\"}"));
    Frame();
    ASSERT_EQ(CountSent("SendSMS"), 1);
    const auto sent = LastSent("SendSMS");
    ASSERT_TRUE(sent);
    // The server gets the number as typed, without the 91 that the SMS request adds.
    EXPECT_EQ(sent->String("mobile"), "9876543210");
    EXPECT_EQ(sent->String("otp"), "456789");
    EXPECT_EQ(CountLog("sms: the gateway answered 200"), 1);
    EXPECT_EQ(CountLog("456789"), 0);
    EXPECT_EQ(CountLog(kKey), 0);
    EXPECT_TRUE(objects().otpPanel->activeInHierarchy()) << "the step waits for the code";
}

TEST_F(CodeStepTest, OnlyTheDrawnCodeOpensTheRegistration) {
    // The right code has to be the last row: it closes the code panel, and the rows before it
    // expect the panel to stay open.
    const struct {
        const char* typed;
        bool opens;
    } cases[] = {
        {"456788", false},   // six digits, not the code
        {"45678", false},    // the code's beginning
        {"4567890", false},  // the code and one more
        {"", false},
        {"456789", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(c.typed);
        ASSERT_TRUE(Run("submitOTP"));
        EXPECT_EQ(RegistrationOpen(), c.opens);
        EXPECT_EQ(objects().otpPanel->activeSelf(), !c.opens);
    }
    EXPECT_TRUE(ludo->codeStep().resendTimerChe()) << "a correct code does not stop the countdown";
    // The last message is still the sign-in request of the set-up. The gateway has not answered in
    // this test, so there is no SendSMS after it either.
    EXPECT_TRUE(wire->sentNames().back() == "UserRegister") << "checking a code sends nothing";
}

TEST_F(CodeStepTest, CountdownShowsTheWholeSecondsLeftAndThenOffersAResend) {
    // The frames add up from row to row. After 1 + 120 frames 30.25 s have passed and 29.75 s are
    // left, shown as 29. At 59.5 s and 59.75 s the rest is below one second and reads 0, yet the
    // resend is offered only when the full 60 s are reached.
    const struct {
        int frames;  // after the frame that opened the step
        double elapsed;
        const char* text;
        bool verifyShown;
    } steps[] = {
        {0, 0.25, "Resend code in 59", true},
        {120, 30.25, "Resend code in 29", true},
        {117, 59.5, "Resend code in 0", true},
        {1, 59.75, "Resend code in 0", true},
        {1, 60, "", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.elapsed);
        Frames(step.frames);
        EXPECT_EQ(objects().resendTxt->text, step.text);
        EXPECT_EQ(objects().verifyBtn->activeSelf(), step.verifyShown);
        EXPECT_EQ(objects().resendBtn->activeSelf(), !step.verifyShown);
    }
    EXPECT_FALSE(ludo->codeStep().resendTimerChe());
    // The code is set to 0 when the time runs out, which is why typing the right digits below no
    // longer matches.
    EXPECT_EQ(ludo->codeStep().resendCode(), 0);
    Frames(8);
    EXPECT_EQ(objects().resendTxt->text, "") << "the countdown stays stopped";

    // Past the 60 seconds the code no longer opens the registration.
    Type("456789");
    ASSERT_TRUE(Run("submitOTP"));
    EXPECT_FALSE(RegistrationOpen());
}

TEST_F(CodeStepTest, AResendDrawsANewCodeAndOnlyTheNewOneCounts) {
    // The opening frame plus 239 more make 240 frames of 0.25 s, exactly the 60 s after which the
    // resend button appears.
    RunOutTheCountdown();
    ASSERT_TRUE(objects().resendBtn->activeSelf());
    GameObject* resend = ludo->root().FindDescendant("resendBtn");
    // Pressing the button found by name, instead of running the operation, also checks that the
    // scene binds this button to the resend.
    ASSERT_TRUE(resend && ludo->events().Press(*resend));

    EXPECT_EQ(LudoValues::instance().otpCode, kSecondCode);
    EXPECT_TRUE(objects().verifyBtn->activeSelf());
    EXPECT_FALSE(objects().resendBtn->activeSelf());
    EXPECT_TRUE(ludo->codeStep().resendTimerChe());
    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(fake.http.field(posts[1], "message"), "Hii+Vandoro+user+your+OTP+is+100100+Please+Enter+%26+Login+Porvanel");

    // The first request answers only now: its code is stale and is not reported.
    ASSERT_TRUE(fake.http.Respond(posts[0], 200, "ok"));
    // Both answers are successes and are taken up in the same frame, so the single report below
    // shows that the step tells them apart by request and not by status.
    ASSERT_TRUE(fake.http.Respond(posts[1], 200, "ok"));
    Frame();
    ASSERT_EQ(CountSent("SendSMS"), 1);
    EXPECT_EQ(LastSent("SendSMS")->String("otp"), "100100");

    Type("456789");
    ASSERT_TRUE(Run("submitOTP"));
    EXPECT_FALSE(RegistrationOpen());
    Type("100100");
    ASSERT_TRUE(Run("submitOTP"));
    EXPECT_TRUE(RegistrationOpen());
}

TEST_F(CodeStepTest, AGatewayThatFailsLeavesTheStepOpenAndReportsNothing) {
    // No answer at all and any of these statuses are treated alike. The 302 row matters because a
    // redirect is no error status, yet it does not count as the gateway having taken the message.
    const struct {
        const char* what;
        bool networkError;
        long status;
    } cases[] = {
        {"unreachable", true, 0},
        {"timed out", true, 0},
        {"server error", false, 500},
        {"refused", false, 403},
        {"moved", false, 302},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The newest request is the one this row fails: the set-up made the first, and the resend
        // at the end of each round makes the next.
        const std::size_t post = Posts().back();
        // The log keeps growing over the rounds, so each one is measured against the count before
        // it.
        const int logged = CountLog("the code was not reported");
        ASSERT_TRUE(c.networkError ? fake.http.Fail(post, c.what) : fake.http.Respond(post, c.status, "nope"));
        Frame();
        EXPECT_EQ(CountSent("SendSMS"), 0);
        EXPECT_TRUE(objects().otpPanel->activeInHierarchy());
        EXPECT_TRUE(ludo->codeStep().resendTimerChe()) << "the countdown goes on";
        EXPECT_EQ(CountLog("the code was not reported"), logged + 1);
        // After the countdown the player asks again; the next request fails the next way.
        while (!objects().resendBtn->activeSelf()) Frame();
        ASSERT_TRUE(Run("clickResend"));
    }
    ASSERT_TRUE(fake.http.Respond(Posts().back(), 200, "ok"));
    Frame();
    // One report after five failures and one success: none of the failed requests was reported
    // late.
    EXPECT_EQ(CountSent("SendSMS"), 1);
}

TEST_F(CodeStepTest, WithoutAGatewayAddressNothingIsSentAndTheStepStaysOpen) {
    settings.addresses.sms_send_url.clear();
    fake.secureRandom.ranges = {kCode};
    // The set-up has already made one request with the address in place, so the test compares with
    // this count and not with zero.
    const std::size_t before = Posts().size();
    Start();
    wire->Up();
    Frame();
    objects().phoneNumber->text = "9876543210";
    // The event alone opens the step here; no sign-in request is submitted after the second
    // Start().
    wire->Event("RegisterAvailable", "{}");
    Frame();
    EXPECT_EQ(Posts().size(), before);
    EXPECT_TRUE(objects().otpPanel->activeInHierarchy());
    EXPECT_EQ(CountLog("sms_send_url"), 1);
}

TEST_F(CodeStepTest, ChangingTheNumberLeavesTheStepAndEndsTheCode) {
    // Set by hand so that the check below sees the operation turn it off, and not a flag that was
    // never on.
    objects().loginPanelAnim->SetBool("SetLogin", true);
    ASSERT_TRUE(Run("ClickMobileChangeNumber"));
    EXPECT_FALSE(objects().otpPanel->activeSelf());
    EXPECT_EQ(objects().phoneNumber->text, "");
    EXPECT_FALSE(objects().loginPanelAnim->GetBool("SetLogin"));
    EXPECT_FALSE(objects().loginObj1->GetBool("SetObject1"));
    EXPECT_FALSE(ludo->codeStep().resendTimerChe());
    // Leaving the step zeroes the code just as the end of the countdown does, so the code already
    // sent cannot open the registration for another number.
    EXPECT_EQ(ludo->codeStep().resendCode(), 0);
    Type("456789");
    ASSERT_TRUE(Run("submitOTP"));
    EXPECT_FALSE(RegistrationOpen());
}

TEST_F(CodeStepTest, RegistrationNeedsANameOfFiveCharacters) {
    Type("456789");
    ASSERT_TRUE(Run("submitOTP"));
    ASSERT_TRUE(RegistrationOpen());
    objects().referField->text = "REF123";

    // Lengths count characters, not bytes: four accented letters are eight bytes.
    for (const char* name : {"Abcd", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", ""}) {
        SCOPED_TRACE(name);
        // Clears the message of the previous round, which would otherwise satisfy the check even
        // if this name raised none.
        objects().regNameTxt->text.clear();
        objects().regNameField2->text = name;
        ASSERT_TRUE(Run("submitPhoneNumber"));
        EXPECT_EQ(objects().regNameTxt->text, "Name is too short");
        // Counts what the client sent. The RegisterAvailable event that opened the step came from
        // the server under the same name and is not included.
        EXPECT_EQ(CountSent("RegisterAvailable"), 0);
        EXPECT_TRUE(RegistrationOpen());
    }

    objects().regNameField2->text = "Asha K";
    GameObject* submit = ludo->root().FindDescendant("registerBtn");
    ASSERT_TRUE(submit && ludo->events().Press(*submit));
    ASSERT_EQ(CountSent("RegisterAvailable"), 1);
    const auto sent = LastSent("RegisterAvailable");
    EXPECT_EQ(sent->String("name"), "Asha K");
    // No e-mail is asked for: the address is built from the phone number and a fixed domain.
    EXPECT_EQ(sent->String("email"), "9876543210@vandoro.test");
    EXPECT_EQ(sent->String("mobile"), "9876543210");
    EXPECT_EQ(sent->String("refer"), "REF123");
    EXPECT_EQ(sent->String("deviceID"), fake.device.id);
    EXPECT_TRUE(ludo->state().loadingChe);
    EXPECT_TRUE(objects().loadingImg->activeSelf());
    EXPECT_FALSE(RegistrationOpen());
    EXPECT_FALSE(objects().otpPanel->activeSelf());
}

TEST_F(CodeStepTest, OtpLoginSignsTheStoredNumberInAtOnceAndSendsAnyOtherThroughTheCode) {
    // The stored number decides the path: the same number in the field signs in directly, a
    // different one has to pass the code step.
    prefs.SetString("mobile", "9123456789");
    objects().phoneNumber->text = "9123456789";
    ASSERT_TRUE(Run("otpLogin"));
    // The first of the two is the request sent by the set-up.
    EXPECT_EQ(CountSent("UserRegister"), 2);
    EXPECT_FALSE(objects().otpPanel->activeSelf());
    EXPECT_EQ(Posts().size(), 1u) << "no new code";

    fake.secureRandom.ranges = {kSecondCode};
    objects().phoneNumber->text = "9000011111";
    ASSERT_TRUE(Run("otpLogin"));
    // Still two: for a number that is not the stored one, the code step opens without asking the
    // server first.
    EXPECT_EQ(CountSent("UserRegister"), 2);
    EXPECT_TRUE(objects().otpPanel->activeSelf());
    EXPECT_EQ(objects().enterOTPSentTxt->text, "Enter OTP sent to 9000011111");
    ASSERT_EQ(Posts().size(), 2u);
    EXPECT_EQ(fake.http.field(Posts()[1], "numbers"), "919000011111");
}

TEST_F(CodeStepTest, TheTypedCodeSurvivesTheAppLosingTheFocus) {
    Type("4567");
    // Losing the focus is the moment the typed text is kept; getting it back writes the text into
    // the field again.
    ludo->OnApplicationFocus(false);
    objects().otpField->text.clear();  // the platform emptied the field meanwhile
    ludo->OnApplicationFocus(true);
    EXPECT_EQ(objects().otpField->text, "4567");
}

}  // namespace
}  // namespace vd::test
