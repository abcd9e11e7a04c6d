// Sign-in end to end: real vandoro clients, headless and steered through their script input,
// against a real vandoro-server on loopback, and against the local server inside the client.
// A fresh install signs in through the code step with the code the phone received, registers
// and sees its sign-up bonus; the next start signs in by itself.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integration/e2e_fixture.h"
#include "net/curl_http.h"
#include "net/json.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr const char* kNumber = "9876543210";
constexpr const char* kName = "Player3210";

class SignInEndToEnd : public EndToEnd {
protected:
    std::unique_ptr<ChildProcess> Client(const std::vector<std::string>& extra, std::string_view tag, bool interactive) {
        std::vector<std::string> argv = {VANDORO_CLIENT_BIN, "--headless", "--data-dir", Path("client").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return std::make_unique<ChildProcess>(argv, Path(std::string(tag) + ".out"), Path(std::string(tag) + ".err"),
                                              interactive);
    }

    // The code step: the number typed and sent, the code step shown.
    static void AskForACode(ChildProcess& client) {
        Steer(client, {"wait-for loginScreen active 20", "wait-for loadingImg inactive 20",
                       std::string("type phoneNumber ") + kNumber,
                       "press loginSubmitBtn", "wait-for otpPanel active 20"});
    }
    // The code typed, the registration sent, the home screen with its balance awaited.
    static void Register(ChildProcess& client, const std::string& code, std::string_view bonus) {
        Steer(client, {"type otpField " + code, "press verifyBtn", "wait-for registerReferPanel active 10",
                       std::string("type regNameField2 ") + kName, "press registerBtn",
                       "wait-text playerCashTxt " + std::string(bonus), std::string("wait-text playerNameTxt ") + kName,
                       "wait-for loginScreen inactive 5",
                       "quit"});
    }
};

TEST_F(SignInEndToEnd, AFreshInstallRegistersWithTheTextedCodeAndTheNextStartSignsInByItself) {
    ASSERT_NO_FATAL_FAILURE(StartServer("[account]\nsignup_bonus = 75\n"));
    const std::vector<std::string> link = {"--config", Path("client.toml").string(), "--server",
                                           "ws://127.0.0.1:" + std::to_string(port)};

    std::vector<std::string> steered = link;
    steered.insert(steered.end(), {"--script", "-"});
    auto first = Client(steered, "first", true);
    ASSERT_TRUE(first->started());
    AskForACode(*first);
    const auto code = CodeFromOutbox(port, std::string("91") + kNumber, 20s);
    ASSERT_TRUE(code) << "no text message in the outbox\n" << first->errors();
    Register(*first, *code, "₹75");
    ASSERT_EQ(first->WaitExit(60s), 0) << first->errors();

    // The server heard of the code only once the stand-in had taken it, and the code stays out
    // of both programs' logs.
    const std::string log = ReadFile(Path("client") / "vandoro.log");
    const std::string serverLog = server->output() + server->errors();
    EXPECT_THAT(log, HasSubstr("sms: the gateway answered 200"));
    EXPECT_THAT(serverLog, HasSubstr("event SendSMS"));
    EXPECT_EQ(log.find(*code), std::string::npos);
    EXPECT_EQ(serverLog.find(*code), std::string::npos);

    // The second start signs in from what the first one stored, without the sign-in screen.
    Write("second.script", std::string("wait-text playerNameTxt ") + kName + "\nwait-text playerCashTxt ₹75\n" +
                               "dump " + Path("second.json").string() + "\nquit\n");
    std::vector<std::string> again = link;
    again.insert(again.end(), {"--script", Path("second.script").string()});
    auto second = Client(again, "second", false);
    ASSERT_EQ(second->WaitExit(60s), 0) << second->errors();
    const std::string dump = ReadFile(Path("second.json"));
    EXPECT_FALSE(Active(dump, "loginScreen"));
    EXPECT_FALSE(Active(dump, "otpPanel"));
    EXPECT_EQ(DumpedText(dump, "playerWCashTxt"), "0");
}

TEST_F(SignInEndToEnd, OnTheLocalServerInsideTheClientThePhoneNoticeShowsTheCode) {
    auto client = Client({"--script", "-"}, "embedded", true);
    ASSERT_TRUE(client->started());
    AskForACode(*client);
    const auto shown = Path("notice.json");
    Steer(*client, {"wait-for smsNotice active 20", "dump " + shown.string()});
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::string dump;
    while (std::chrono::steady_clock::now() < deadline) {
        dump = ReadFile(shown);
        if (!DumpedText(dump, "smsNoticeTxt").empty()) break;
        std::this_thread::sleep_for(50ms);
    }
    const std::string text = DumpedText(dump, "smsNoticeTxt");
    std::smatch m;
    const std::regex code(R"(^Hii Vandoro user your OTP is (\d{6}) Please Enter & Login Porvanel$)");
    ASSERT_TRUE(std::regex_match(text, m, code)) << "the notice reads: " << text << "\n" << client->errors();
    Register(*client, m[1], "₹50");
    ASSERT_EQ(client->WaitExit(60s), 0) << client->errors();
}

}  // namespace
}  // namespace vd::test
