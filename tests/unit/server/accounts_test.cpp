// Sign-in, registration with its bonus and referral credit, the one-device rule, and the
// connection's binding to its account.

#include <gmock/gmock.h>

#include "server/areas/accounts.h"
#include "server/store/secrets.h"
#include "unit/server/server_fixture.h"

namespace vd::test {
namespace {

using ::testing::ElementsAre;

// Sends the server client messages on numbered connections and checks what came back, what was
// stored and what was logged. The fixture's server, sink and clock are shared by the steps of a
// test, so an account made by Register on one connection is there for a sign-in on another.
// Answers pile up in sink.sent, which is why tests clear it before a step whose answers they count
// or expect to be absent. Time moves only where a test adds to now, which opens the next window
// for password guesses or SMS codes.
constexpr server::ConnectionId kFirst = 1, kSecond = 2;

// The rows run in order on one connection: the first is accepted and binds kSecond to the account,
// and the two refused ones after it must leave that binding alone.
TEST_F(ServerTest, SignInAnswersByWhatTheServerKnowsOfTheNumberAndTheDevice) {
    Register(kFirst, "9876500001");
    struct Case {
        const char* what;
        const char* mobile;
        const char* device;
        const char* answer;
    } cases[] = {
        {"known number on its device", "9876500001", "device-9876500001", "VerifyUser"},
        {"unknown number", "9876500002", "device-9876500002", "RegisterAvailable"},
        {"known number on another device", "9876500001", "another-phone", "OneDeviceOnly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ElementsAre demands exactly one answer, so the answers to the previous row have to go
        // first.
        sink.sent.clear();
        SignIn(kSecond, c.mobile, c.device);
        EXPECT_THAT(sink.NamesTo(kSecond), ElementsAre(c.answer));
    }
    // Only the accepted sign-in bound the connection.
    sink.sent.clear();
    // This sign-in is refused with OneDeviceOnly. GetDeposit is then answered only if the refusal
    // did not unbind the connection.
    SignIn(kSecond, "9876500001", "another-phone");
    TestObject deposit;
    deposit.email = Email("9876500001");
    Send(kSecond, "GetDeposit", deposit);
    EXPECT_TRUE(sink.Last(kSecond, "GetDeposit")) << "the earlier accepted sign-in still holds";
}

TEST_F(ServerTest, RegistrationCreatesTheAccountWithItsBonusAndAnswersAsANewUser) {
    LogLines log;
    Register(kFirst, "9876500001");
    const auto reply = sink.Last(kFirst, "VerifyUser");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->String("status"), "yes");
    EXPECT_EQ(reply->String("new_user"), "new");
    EXPECT_EQ(reply->String("name"), "Player 0001");
    EXPECT_EQ(reply->String("email"), Email("9876500001"));
    EXPECT_EQ(reply->String("mobile"), "9876500001");
    // Replies carry chips in whole units while the Chips helper reads hundredths: this 50 is the
    // 5000 expected further down.
    EXPECT_EQ(reply->Double("chips"), 50);
    EXPECT_EQ(reply->Double("cash"), 0);
    EXPECT_EQ(reply->Int("played"), 0);
    EXPECT_EQ(reply->String("referral_code").size(), 8u);
    EXPECT_FALSE(reply->String("id").empty());
    for (const char* key : {"account_number", "ifsc_code", "account_holder_name", "upi_id", "paytm"})
        EXPECT_TRUE(reply->Has(key)) << key;

    // The same registration again (a double tap) signs in without a second bonus.
    Register(kFirst, "9876500001");
    // The existing account is answered as "old", and the balance stays at 5000 instead of growing
    // to 10000.
    EXPECT_EQ(sink.Last(kFirst, "VerifyUser")->String("new_user"), "old");
    EXPECT_EQ(Chips("9876500001"), 5000);
    ExpectLedgerMatchesBalances();
    EXPECT_FALSE(log.Contains("9876500001")) << "the log names no account";
}

// The code is given at registration but pays only when the new account first deposits, so accounts
// that never pay earn their referrer nothing.
TEST_F(ServerTest, AReferralCodeCreditsItsOwnerOnceAtTheFirstDepositAndAnUnknownOneIsIgnored) {
    Register(kFirst, "9876500001");
    const std::string code = Account("9876500001").referralCode;

    Register(kSecond, "9876500002", code);
    Register(kSecond, "9876500002", code);  // sent again: the account exists, nothing new
    EXPECT_EQ(Chips("9876500001"), 5000) << "nothing for an account that never paid";
    sink.sent.clear();
    ASSERT_TRUE(Deposit("9876500002", 20));
    EXPECT_EQ(Chips("9876500001"), 5000 + server::kReferralCredit);
    // In hundredths the owner holds 5000 plus kReferralCredit, and the push shows this as 60, so
    // the credit comes to 1000. It goes to kFirst, although the deposit was made for the other
    // account.
    EXPECT_EQ(sink.Last(kFirst, "Updated_Chips")->Double("chips"), 60) << "the referrer hears of it at once";
    ASSERT_TRUE(Deposit("9876500002", 20));
    EXPECT_EQ(Chips("9876500001"), 5000 + server::kReferralCredit) << "once";
    Register(3, "9876500003", "NOSUCHCODE");
    ASSERT_TRUE(Deposit("9876500003", 20));
    EXPECT_EQ(Chips("9876500001"), 5000 + server::kReferralCredit);
    // The deposit of 20 adds 2000 hundredths to the 5000 of the registration bonus, so the unknown
    // code cost the new player nothing.
    EXPECT_EQ(Chips("9876500003"), 5000 + 2000) << "registered all the same";
    ExpectLedgerMatchesBalances();
}

TEST_F(ServerTest, BadRegistrationsAreRefusedWithOneLogLineAndCreateNothing) {
    // Each case starts from a fresh valid request and spoils one thing, so a refusal can be put
    // down to that thing alone.
    const auto base = [] {
        TestObject r;
        r.name = "Player";
        r.mobile = "9876500001";
        r.email = Email("9876500001");
        r.deviceID = "device";
        return r;
    };
    // The two cases with a bad number change the email along with it. Otherwise the mismatch
    // between email and mobile, which has a case of its own, could cause the refusal.
    struct Case {
        const char* what;
        void (*spoil)(TestObject&);
    } cases[] = {
        {"nine digits", [](TestObject& r) { r.mobile = "987650000"; r.email = "987650000@vandoro.test"; }},
        {"letters in the number", [](TestObject& r) { r.mobile = "98765abcde"; r.email = "98765abcde@vandoro.test"; }},
        {"an account key of another number", [](TestObject& r) { r.email = Email("9876500009"); }},
        {"another mail suffix", [](TestObject& r) { r.email = "9876500001@elsewhere.test"; }},
        {"a blank name", [](TestObject& r) { r.name = "   "; }},
        {"no device", [](TestObject& r) { r.deviceID.clear(); }},
        {"an overlong name", [](TestObject& r) { r.name = std::string(200, 'x'); }},
        {"a control character", [](TestObject& r) { r.name = "Play\ter"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round, so the count of one line belongs to this case only.
        LogLines log;
        sink.sent.clear();
        TestObject r = base();
        c.spoil(r);
        Send(kFirst, "RegisterAvailable", r);
        // A refusal is silent towards the client: no answer is sent, and the log line is the only
        // trace.
        EXPECT_TRUE(sink.sent.empty());
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_FALSE(server->services().FindAccount(r.email));
    }
}

TEST_F(ServerTest, MalformedDataIsRefusedAndTheServerGoesOn) {
    LogLines log;
    // Covers text that does not parse, valid JSON whose top level is not an object, and objects
    // whose email is itself an object or an array instead of a string.
    for (const char* data : {"not json", "[1,2]", "\"text\"", R"({"email":{"nested":1},"deviceID":"d"})",
                             R"({"email":["9876500001@vandoro.test"],"deviceID":"d"})"}) {
        SCOPED_TRACE(data);
        sink.sent.clear();
        server->Dispatch(kFirst, "UserRegister", data);
        EXPECT_TRUE(sink.sent.empty());
    }
    // This log outlives the loop, so five lines mean one for each of the five payloads.
    EXPECT_EQ(log.lines.size(), 5u);
    // The same connection still gets a normal answer: bad data neither closes it nor leaves it in
    // a broken state.
    SignIn(kFirst, "9876500001");
    EXPECT_THAT(sink.NamesTo(kFirst), ElementsAre("RegisterAvailable"));
}

TEST_F(ServerTest, ARequestNamingAnotherAccountOrFromASignedOutLinkIsRefusedAndLogged) {
    Register(kFirst, "9876500001");
    Register(kSecond, "9876500002");
    sink.sent.clear();
    TestObject foreign;
    foreign.email = Email("9876500002");
    {
        // Each block has its own log, so the reason found in it comes from its own request. The
        // two refusals differ: connection 1 is bound to another account, connection 3 to none.
        LogLines log;
        Send(kFirst, "GetDeposit", foreign);
        EXPECT_TRUE(log.Contains("GetDeposit from connection 1 refused: the email is not the connection's account"));
        EXPECT_FALSE(log.Contains("9876500002"));
    }
    {
        LogLines log;
        Send(3, "GetDeposit", foreign);
        EXPECT_TRUE(log.Contains("the connection has not signed in"));
    }
    EXPECT_TRUE(sink.sent.empty());

    TestObject own;
    own.email = Email("9876500001");
    // The refused request did not unbind the connection: asking for its own account still works.
    Send(kFirst, "GetDeposit", own);
    const auto deposit = sink.Last(kFirst, "GetDeposit");
    ASSERT_TRUE(deposit);
    EXPECT_EQ(deposit->String("status"), "yes");
    EXPECT_EQ(deposit->Double("chips"), 50);

    // A closed link forgets its account.
    server->Dispatch(kFirst, "disconnect", "\"transport close\"");
    sink.sent.clear();
    Send(kFirst, "GetDeposit", own);
    EXPECT_TRUE(sink.sent.empty());
}

// UserRegister carries both this full form and the later sign-ins with an email and a deviceID.
// The form names no device, so the account starts with an empty deviceId that a later sign-in has
// to fill.
TEST_F(ServerTest, TheLegacyFormRegistersOnceAndKeepsOnlyAPasswordHash) {
    TestObject form;
    form.name = "Asha";
    form.username = "asha";
    form.email = "asha@example.test";
    form.mobile = "9876500005";
    form.password = "secret-pass";
    Send(kFirst, "UserRegister", form);
    EXPECT_EQ(sink.Last(kFirst, "VerifyUser")->String("new_user"), "new");
    Send(kSecond, "UserRegister", form);
    EXPECT_THAT(sink.NamesTo(kSecond), ElementsAre("AlreadyRegisterd"));

    auto st = server->services().store().Prepare("SELECT password_hash FROM accounts WHERE email = ?1");
    st.Bind(1, form.email);
    ASSERT_TRUE(st.Next());
    // The stored text must not contain the password, yet must verify it. The second check differs
    // only in the case of the last letter, so the comparison is exact.
    EXPECT_EQ(st.Text(0).find("secret-pass"), std::string::npos);
    EXPECT_TRUE(server::VerifyPassword("secret-pass", st.Text(0)));
    EXPECT_FALSE(server::VerifyPassword("secret-pasS", st.Text(0)));

    // No device is bound yet: naming the e-mail from another link is not enough to bind one.
    TestObject signIn;
    signIn.email = form.email;
    signIn.deviceID = "someone-elses-phone";
    Send(3, "UserRegister", signIn);
    // The refusal is a VerifyUser with status "no", unlike the OneDeviceOnly sent once a device is
    // bound, and the account's deviceId stays empty.
    EXPECT_EQ(sink.Last(3, "VerifyUser")->String("status"), "no");
    EXPECT_EQ(server->services().FindAccount("asha@example.test")->deviceId, "");
    // The link that registered it binds its device, and that device only signs in afterwards.
    signIn.deviceID = "first-phone";
    Send(kFirst, "UserRegister", signIn);
    EXPECT_EQ(sink.Last(kFirst, "VerifyUser")->String("status"), "yes");
    // Connection 4 did not register the account and sends no password: the matching device is
    // enough by now.
    Send(4, "UserRegister", signIn);
    EXPECT_EQ(sink.Last(4, "VerifyUser")->String("status"), "yes");
    signIn.deviceID = "second-phone";
    Send(5, "UserRegister", signIn);
    EXPECT_THAT(sink.NamesTo(5), ElementsAre("OneDeviceOnly"));
}

TEST_F(ServerTest, ALegacyAccountIsBoundByItsPasswordWithAFewWrongGuessesAtATime) {
    TestObject form;
    form.name = "Ravi";
    form.username = "ravi";
    form.email = "ravi@example.test";
    form.mobile = "9876500006";
    form.password = "right-pass";
    Send(kFirst, "UserRegister", form);
    // Closing the link that registered the account takes away its right to bind a device without
    // the password, so the attempts below depend on the password alone.
    server->Dispatch(kFirst, "disconnect", "\"transport close\"");

    // Each attempt comes from a new connection with its own device, so the limit on guesses must
    // be kept for the account and not for the link. It also means sink.Last cannot return an older
    // attempt's answer. "none" stands for no VerifyUser at all.
    const auto signIn = [&](server::ConnectionId from, const char* password) {
        TestObject r;
        r.email = form.email;
        r.deviceID = "phone-" + std::to_string(from);
        r.password = password;
        Send(from, "UserRegister", r);
        const auto answer = sink.Last(from, "VerifyUser");
        return answer ? answer->String("status") : "none";
    };
    for (server::ConnectionId guess = 10; guess < 10 + server::kPasswordTries; ++guess)
        EXPECT_EQ(signIn(guess, "wrong-pass"), "no");
    EXPECT_EQ(signIn(20, "right-pass"), "no") << "too many wrong guesses: not even the right one is tried";
    // Moving the clock by exactly kPasswordTrySeconds is enough for guesses to be tried again.
    now += server::kPasswordTrySeconds;
    EXPECT_EQ(signIn(21, "right-pass"), "yes");
    EXPECT_EQ(signIn(22, "right-pass"), "none") << "bound to phone-21 now";
    EXPECT_THAT(sink.NamesTo(22), ElementsAre("OneDeviceOnly"));
}

TEST_F(ServerTest, SendSmsRecordsThatACodeWentOutButNotTheCode) {
    TestObject sms;
    sms.mobile = "9876500001";
    sms.otp = "123456";
    Send(kFirst, "SendSMS", sms);
    sms.otp = "12345";  // not six digits
    Send(kFirst, "SendSMS", sms);
    auto st = server->services().store().Prepare("SELECT * FROM sms_sent");
    int rows = 0;
    while (st.Next()) {
        ++rows;
        EXPECT_EQ(st.Text(1), "9876500001");
    }
    // The five-digit code left no row, so the one row belongs to the first, valid request.
    EXPECT_EQ(rows, 1);
}

TEST_F(ServerTest, SendSmsRowsAreBoundedPerNumberAndDeletedAfterADay) {
    // Returns -1 if the query yields no row, so a failed read cannot pass for a count of zero.
    const auto rows = [&](const char* mobile) {
        auto st = server->services().store().Prepare("SELECT COUNT(*) FROM sms_sent WHERE mobile = ?1");
        st.Bind(1, mobile);
        return st.Next() ? st.Int(0) : -1;
    };
    const auto send = [&](const char* mobile) {
        TestObject sms;
        sms.mobile = mobile;
        sms.otp = "123456";
        Send(kFirst, "SendSMS", sms);
    };
    LogLines log;
    // Sends three times the limit within one window, and only the first kSmsPerMobile leave rows.
    // The other number is sent to after that and still gets its row.
    for (int i = 0; i < 3 * server::kSmsPerMobile; ++i) send("9876500001");
    send("9876500002");
    EXPECT_EQ(rows("9876500001"), server::kSmsPerMobile);
    EXPECT_EQ(rows("9876500002"), 1);
    EXPECT_TRUE(log.Contains("too many codes to one number"));
    now += server::kSmsWindowSeconds;
    send("9876500001");
    EXPECT_EQ(rows("9876500001"), server::kSmsPerMobile + 1) << "a new hour, a new code";
    // Together with the step above, the clock is now kSmsRowSeconds + 1 past the first batch, so
    // those rows are too old. The later row is younger by kSmsWindowSeconds and stays. The rows
    // are counted after a send to a third number.
    now += server::kSmsRowSeconds - server::kSmsWindowSeconds + 1;
    send("9876500003");
    EXPECT_EQ(rows("9876500001"), 1) << "the ten a day old are gone, the newer one stays";
    EXPECT_EQ(rows("9876500002"), 0);
    EXPECT_EQ(rows("9876500003"), 1);
}

TEST_F(ServerTest, ANewConnectionHearsTheSettingsAndTheVersion) {
    server->Dispatch(kFirst, "connection", "");
    // ElementsAre also fixes the order: Settings comes before ApkVersion, and nothing else is
    // sent.
    EXPECT_THAT(sink.NamesTo(kFirst), ElementsAre("Settings", "ApkVersion"));
    const auto settings = sink.Last(kFirst, "Settings");
    EXPECT_EQ(settings->Int("commission"), server::kCommissionPercent);
    EXPECT_TRUE(settings->Has("upgrade_url"));
}

}  // namespace
}  // namespace vd::test
