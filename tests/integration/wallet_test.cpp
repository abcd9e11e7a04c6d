// The wallet end to end: a real vandoro client, headless and steered through its script input,
// against a real vandoro-server on loopback. The player registers, earns a referral commission
// once a friend who registered with their code pays money in, adds money through the local
// payment page (opened through BROWSER, fetched and paid as a browser would), sets a UPI
// address, has a withdrawal above the winnings refused, withdraws within them, and finds it in
// the history. Then neither program's log holds a secret of the session.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/outgoing_record.h"
#include "integration/e2e_fixture.h"
#include "integration/link_harness.h"
#include "integration/log_scan.h"
#include "net/curl_http.h"
#include "net/json.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kNumber = "9876500011";
constexpr const char* kFriend = "9876500012";
constexpr const char* kSmsKey = "sms-key-4f9c2e7d81";

class WalletEndToEnd : public EndToEnd {
protected:
    void TearDown() override {
        EndToEnd::TearDown();
        if (hadBrowser_) setenv("BROWSER", browser_.c_str(), 1);
        else unsetenv("BROWSER");
    }

    // The browser the client opens addresses with: a small program that writes down each one.
    void InstallFetcher() {
        const auto fetcher = Path("fetcher");
        Write("fetcher", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + Path("opened.txt").string() + "\"\n");
        std::filesystem::permissions(fetcher, std::filesystem::perms::owner_all);
        if (const char* old = std::getenv("BROWSER")) browser_ = old, hadBrowser_ = true;
        setenv("BROWSER", (fetcher.string() + " %s").c_str(), 1);
    }

    std::string browser_;
    bool hadBrowser_ = false;
};

TEST_F(WalletEndToEnd, DepositThroughThePaymentPageWithdrawWithinTheWinningsAndSeeItInTheHistory) {
    ASSERT_NO_FATAL_FAILURE(StartServer("[account]\nsignup_bonus = 200\n"));
    const std::string address = "127.0.0.1:" + std::to_string(port);
    // The payment page is the server's; the SMS key is one more secret for the logs to keep.
    WriteClientSettings(port, "domain_url = \"" + address + "\"\n[account]\nsms_api_key = \"" + kSmsKey + "\"\n");
    InstallFetcher();
    std::vector<std::string> argv = ClientArgs("client");
    argv.insert(argv.end(), {"--script", "-"});
    ChildProcess client(argv, Path("client.out"), Path("client.err"), true);
    ASSERT_TRUE(client.started());

    // Registration through the code step, with the code from the server's outbox.
    SignUp(client, port, kNumber, "AshaRao", "₹200");
    const auto code = CodeFromOutbox(port, std::string("91") + kNumber, 5s);
    ASSERT_TRUE(code);
    net::CurlHttpClient http;
    const std::string base = "http://" + address;
    Steer(client, {"call ClickReferEarnBtn", "dump " + Path("refer.json").string()});
    const std::string referral = AwaitInFile(
        Path("refer.json"), [](const std::string& d) { return Match(d, R"re(/referCopyTxt"[^}]*"text":"([A-Z0-9]{8})")re"); },
        30s);
    ASSERT_FALSE(referral.empty()) << client.errors();

    // A friend registers with the code and reports at once; the 5 % of their 200 chips, and the
    // referral credit, wait for the friend's first deposit.
    LinkClient friendLink(LoopbackLink(port), {"VerifyUser"});
    friendLink.socket().Connect();
    ASSERT_TRUE(friendLink.WaitFor("connect", 1, 10s));
    TestObject registration;
    registration.name = "Ravi";
    registration.mobile = kFriend;
    registration.email = std::string(kFriend) + "@vandoro.test";
    registration.deviceID = "friend-device";
    registration.refer = referral;
    Emit(friendLink.socket(), "RegisterAvailable", registration);
    ASSERT_TRUE(friendLink.RunUntil([&] { return !friendLink.seen().empty() && friendLink.seen().back().starts_with("VerifyUser"); }, 10s));
    TestObject report;
    report.commission = "10";
    Emit(friendLink.socket(), "ReferCommission", report);
    friendLink.RunFor(200ms);
    const std::string friendFields = std::string("email=") + kFriend + "%40vandoro.test&amount=20&mobile=" + kFriend;
    const HttpResult friendPage = Fetch(http, http.Get(base + "/payments?" + friendFields, 5));
    const std::string friendToken = Match(friendPage.body, R"re(name="token" value="([0-9a-f]{32})")re");
    ASSERT_FALSE(friendToken.empty()) << friendPage.body;
    const HttpClient::Form friendPay = {{"email", std::string(kFriend) + "@vandoro.test"}, {"amount", "20"},
                                        {"mobile", kFriend}, {"token", friendToken}};
    ASSERT_EQ(Fetch(http, http.PostForm(base + "/payments", friendPay, 5)).status, 200);
    Steer(client, {"call ClickReferEarnBack", "wait-text playerWCashTxt 10"});

    // Adding money: the page opens through BROWSER, is fetched and paid as a browser would.
    Steer(client, {"call ClickInApp", "type moneyInput 250", "call addMoney"});
    const std::string opened = AwaitInFile(Path("opened.txt"), [](const std::string& t) { return Match(t, R"((\S+))"); }, 20s);
    ASSERT_EQ(opened, base + "/payments?email=" + kNumber + "%40vandoro.test&amount=250&mobile=" + kNumber);
    const HttpResult page = Fetch(http, http.Get(opened, 5));
    ASSERT_EQ(page.status, 200) << page.body;
    const std::string token = Match(page.body, R"re(name="token" value="([0-9a-f]{32})")re");
    ASSERT_FALSE(token.empty()) << page.body;
    const HttpClient::Form pay = {{"email", std::string(kNumber) + "@vandoro.test"}, {"amount", "250"},
                                  {"mobile", kNumber}, {"token", token}};
    EXPECT_EQ(Fetch(http, http.PostForm(base + "/payments", pay, 5)).status, 200);
    EXPECT_EQ(Fetch(http, http.PostForm(base + "/payments", pay, 5)).status, 409) << "a token pays once";
    // 200 of the bonus, 10 for the friend's registration, 250 paid.
    Steer(client, {"wait-text playerCashTxt ₹460", "call ClickBackInApp", "wait-for loadingImg inactive 10",
                   "wait-text playerCashTxt ₹460"});

    // The UPI address through the profile, confirmed by the server.
    Steer(client, {"call ClickProfileBtn", "call profileEdit UpiEdit", "type profileEditField asha@okbank",
                   "call profileEditSubmit", "wait-text profileUpiTxt asha@okbank", "call ClickProfileBtnCancel"});

    // Above the winnings: refused on the spot, nothing sent. Within them: paid out.
    Steer(client, {"call ClickWalletBtn", "wait-text walletwCashTxt ₹10", "call ClickWithdrawBtn",
                   "type withdrawField 11", "call ClickWithDrawSubmit UpiBtn",
                   "wait-text withDrawStatusTxt Cash not available", "type withdrawField 6",
                   "call ClickWithDrawSubmit UpiBtn", "wait-text withDrawStatusTxt success",
                   "wait-text availableCashTxt 4", "wait-text playerWCashTxt 4", "call ClickWithDrawBack",
                   "call clickTransactionHistory", "wait-text historyListObjects[0]/Method Withdrawal (UPI)",
                   "wait-text historyListObjects[0]/Amount -₹6", "wait-text historyListObjects[1]/Method Deposit",
                   "wait-text historyListObjects[1]/Amount +₹250",
                   "wait-text historyListObjects[2]/Method Referral commission",
                   "wait-text historyListObjects[3]/Method Referral bonus",
                   "wait-text historyListObjects[4]/Method Bonus", "wait-text historyListObjects[4]/Amount +₹200",
                   "dump " + Path("history.json").string(), "quit"});
    ASSERT_EQ(client.WaitExit(90s), 0) << client.errors();
    const std::string history = ReadFile(Path("history.json"));
    EXPECT_EQ(history.find("historyListObjects[5]"), std::string::npos) << "the refused withdrawal left no row";
    StopServer();
    ExpectNoSecretInLogs(dir.path(), {{"the one-time code", *code},
                                      {"the SMS key", kSmsKey},
                                      {"the payment token", token},
                                      {"the friend's payment token", friendToken},
                                      {"the payout address", "asha@okbank"}},
                         3);
}

}  // namespace
}  // namespace vd::test
