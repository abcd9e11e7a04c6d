// The money rules of the local server under attack from outside: protocol-level players over
// real sockets against the real vandoro-server, each trying a way to make or take money that
// the rules close. After every attack the server stops and the ledger is summed against every
// balance in its store.

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "integration/e2e_fixture.h"
#include "integration/socket_player.h"
#include "net/curl_http.h"
#include "net/json.h"
#include "server/areas/accounts.h"
#include "server/areas/payments.h"
#include "server/server.h"
#include "server/store/ledger.h"
#include "server/store/store.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;

// One scripted player: its own WebSocket, events out, the answers it waits for.
class Scripted {
public:
    Scripted(int port, std::string mobile) : link_(port, 200), mobile_(std::move(mobile)) {}
    bool joined() const { return link_.joined(); }
    std::string email() const { return mobile_ + "@vandoro.test"; }
    const std::string& mobile() const { return mobile_; }

    // Sends `event` with the account's e-mail and `more` (already JSON, without braces).
    void Send(std::string_view event, const std::string& more = {}) {
        link_.Send(event, "{\"email\":\"" + email() + "\"" + (more.empty() ? "" : "," + more) + "}");
    }
    std::optional<net::JsonArgs> Await(std::string_view event, std::chrono::milliseconds limit = 5s) {
        const auto r = link_.WaitFor(event, limit);
        if (!r) return std::nullopt;
        // An event that carries no data still counts as an answer: it is read as an empty object.
        // No value therefore means that the time ran out or that the data was not a JSON object.
        return net::JsonArgs::Parse(r->data.empty() ? "{}" : r->data);
    }

    // Registers through "RegisterAvailable" as a script can, without the code step.
    std::optional<net::JsonArgs> Register(const std::string& refer = {}) {
        // The name takes the digits after the sixth, so 9876500101 signs up as "Made 0101". A
        // number shorter than six characters would make substr throw. The device id "dev-" plus
        // the mobile is what a later SignIn has to repeat to come back as the same device.
        Send("RegisterAvailable", "\"name\":\"Made " + mobile_.substr(6) + "\",\"mobile\":\"" + mobile_ +
                                      "\",\"deviceID\":\"dev-" + mobile_ + "\",\"refer\":\"" + refer + "\"");
        return Await("VerifyUser");
    }
    std::optional<net::JsonArgs> SignIn(const std::string& device, const std::string& password = {}) {
        Send("UserRegister", "\"deviceID\":\"" + device + "\",\"username\":\"\",\"password\":\"" + password + "\"");
        return Await("VerifyUser", 2s);
    }
    // The balances in rupees, from "GetDeposit".
    std::pair<double, double> Balances() {
        // Besides reading the balances this serves as a barrier: the answer comes after the events
        // sent earlier on this link were handled, so tests call it after reports that have no
        // answer of their own. Without an answer both values are -1, which matches none of the
        // expected balances.
        Send("GetDeposit");
        const auto answer = Await("GetDeposit");
        return answer ? std::pair{answer->Double("chips"), answer->Double("cash")} : std::pair{-1.0, -1.0};
    }
    void SetUpi(const std::string& upi) {
        Send("ProfileEdit", "\"profile_edit\":\"UpiEdit\",\"profile_edit_str\":\"" + upi + "\"");
        // Waiting for the answer keeps the UPI change ahead of whatever the test does next; its
        // content is not looked at.
        Await("ProfileEdit");
    }
    // The status text of the answer to a withdrawal by UPI.
    std::string Withdraw(const std::string& rupees, const std::string& upi) {
        Send("Withdraw", "\"_id\":\"\",\"withdrawAmt\":\"" + rupees + "\",\"wTypeStr\":\"UPI\",\"upi\":\"" + upi + "\"");
        const auto answer = Await("Withdraw");
        return answer ? answer->String("status") : "no answer";
    }
    SocketPlayer& link() { return link_; }

private:
    SocketPlayer link_;
    std::string mobile_;
};

class MoneyAttack : public EndToEnd {
protected:
    // Pays `rupees` into the player's chips through the local payment page, as a browser would.
    bool Deposit(const std::string& mobile, int rupees) {
        // Payment takes two requests: the GET returns a form holding a token, and the POST has to
        // send that token back with the same e-mail, amount and mobile. In the query string the @
        // is written as %40, while the form fields are given as plain text.
        net::CurlHttpClient http;
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        const std::string amount = std::to_string(rupees);
        const HttpResult page = Fetch(http, http.Get(base + "/payments?email=" + mobile + "%40vandoro.test&amount=" +
                                                         amount + "&mobile=" + mobile, 5));
        const std::string token = Match(page.body, R"re(name="token" value="([0-9a-f]{32})")re");
        // A refused page, such as one answered with 429, or a page without a token of 32
        // lower-case hex digits ends the deposit here, before anything is posted.
        if (page.status != 200 || token.empty()) return false;
        const HttpClient::Form pay = {{"email", mobile + "@vandoro.test"}, {"amount", amount}, {"mobile", mobile},
                                      {"token", token}};
        return Fetch(http, http.PostForm(base + "/payments", pay, 5)).status == 200;
    }

    // Stops the server and sums the ledger of every account against its balances.
    void ExpectLedgerSumsToBalances() {
        // The server has to be down before its store is opened, so that the balances and the
        // ledger are read at rest. Tests call this after their last exchange with a player;
        // anything that needs the server afterwards must start it again.
        StopServer();
        server::Store store;
        ASSERT_TRUE(store.Open((Path("server") / server::kServerStoreFile).string()));
        auto accounts = store.Prepare("SELECT id, chips, cash FROM accounts");
        int checked = 0;
        while (accounts.Next()) {
            ++checked;
            // Both sides are integers as the store keeps them, not the rupee doubles of Balances,
            // so the comparison is exact. Each purse is checked on its own, because an excess in
            // chips could otherwise hide a shortage in cash.
            EXPECT_EQ(server::LedgerSum(store, accounts.Int(0), server::Purse::Chips), accounts.Int(1));
            EXPECT_EQ(server::LedgerSum(store, accounts.Int(0), server::Purse::Cash), accounts.Int(2));
        }
        // An empty accounts table would skip the loop and pass without having compared anything.
        EXPECT_GT(checked, 0);
    }

    // How many lines of the server's log hold `part`.
    std::size_t ServerLogLines(std::string_view part) const {
        std::size_t n = 0;
        std::istringstream lines(server->errors() + server->output());
        // A line adds one however often it holds the text, since the comparison yields 0 or 1.
        for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(MoneyAttack, RouletteClaimsPastWhatTheCreditCouldWinAreRefusedAndTheForgedSumCannotBeWithdrawn) {
    ASSERT_NO_FATAL_FAILURE(StartServer(""));
    Scripted player(port, "9876500101");
    ASSERT_TRUE(player.joined());
    ASSERT_TRUE(player.Register());
    ASSERT_TRUE(Deposit(player.mobile(), 100)) << "a real deposit, so that only the roulette's rule can refuse";
    player.SetUpi("made@okbank");

    player.Send("VerifyChips", "\"entryFee\":\"10\"");
    // The answer shows that the entry fee was taken and the session is open before the first claim
    // goes out.
    ASSERT_TRUE(player.Await("Updated_Chips"));
    // The claims go out without waiting for answers, and the forged "GameEnd" follows them.
    // Balances then waits until they are handled. The first claim uses up all ten credits (10 x
    // 100 = 1,000), which leaves the other 49 to be refused.
    for (int claim = 0; claim < 50; ++claim) player.Send("GameWin", "\"cash\":\"1000\"");
    player.Send("GameEnd", "\"credit\":\"10\"");
    const auto [chips, cash] = player.Balances();
    // Ten credits can win at most ten on one number at the top multiple, 100: 1,000, and then
    // none of the ten is left to return.
    EXPECT_EQ(cash, 1000);
    // Sign-up bonus 50, plus the deposit of 100, less the entry of 10, makes 140. Had the forged
    // "GameEnd" been believed, its ten credits would have brought this to 150.
    EXPECT_EQ(chips, 50 + 100 - 10);
    EXPECT_EQ(ServerLogLines("GameWin from connection"), 49u) << "one line for each refused claim";
    // 50,000 is what fifty claims of 1,000 would come to if each were paid. The cash must still be
    // 1,000 afterwards, so the refused withdrawal took nothing either.
    EXPECT_NE(player.Withdraw("50000", "made@okbank"), "success");
    EXPECT_EQ(player.Balances().second, 1000);
    ExpectLedgerSumsToBalances();
}

TEST_F(MoneyAttack, MadeUpAccountsEarnTheirReferrerNothingWithdrawableUntilTheyDeposit) {
    ASSERT_NO_FATAL_FAILURE(StartServer(""));
    Scripted referrer(port, "9876500200");
    const auto me = referrer.Register();
    ASSERT_TRUE(me);
    const std::string code = me->String("referral_code");
    referrer.SetUpi("farm@okbank");

    // Forty scripted sign-ups with the code, each reporting its commission at once.
    for (int i = 1; i <= 40; ++i) {
        // The padding keeps the numbers at ten digits, from 9876500301 to 9876500340. The deposits
        // further down name the first two of them.
        Scripted made(port, "98765003" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        ASSERT_TRUE(made.Register(code)) << i;
        made.Send("ReferCommission", "\"commission\":\"10\"");
        made.Balances();  // answered after the report was handled
    }
    auto [chips, cash] = referrer.Balances();
    EXPECT_EQ(chips, 50) << "no referral credit for accounts that never paid";
    EXPECT_EQ(cash, 0) << "no commission either";
    EXPECT_NE(referrer.Withdraw("100", "farm@okbank"), "success");

    // Two of them pay real money: what was held back for them is paid then, once.
    ASSERT_TRUE(Deposit("9876500301", 10));
    // The second account pays twice on purpose. The referral credit of 10 must come once for each
    // account, so the referrer ends with 50 + 20 = 70 chips; paying it for each deposit would give
    // 80.
    ASSERT_TRUE(Deposit("9876500302", 10));
    ASSERT_TRUE(Deposit("9876500302", 10));
    std::tie(chips, cash) = referrer.Balances();
    EXPECT_EQ(chips, 50 + 2 * 10);
    EXPECT_EQ(cash, 2 * 2.5) << "5 % of each one's fifty chips, as reported";
    // The sum asked for is exactly the cash held, 2 x 2.5 = 5, so a lack of money cannot be the
    // reason for the refusal. After the referrer's own deposit the same request succeeds and
    // leaves 0.
    EXPECT_EQ(referrer.Withdraw("5", "farm@okbank"), "Withdrawals open after your first deposit");
    ASSERT_TRUE(Deposit(referrer.mobile(), 10));
    EXPECT_EQ(referrer.Withdraw("5", "farm@okbank"), "success");
    EXPECT_EQ(referrer.Balances().second, 0);
    ExpectLedgerSumsToBalances();
}

TEST_F(MoneyAttack, PairsOfMadeUpAccountsCyclingTheirBonusThroughPrivateRoomsCannotWithdrawIt) {
    ASSERT_NO_FATAL_FAILURE(StartServer(""));
    for (int pair = 0; pair < 3; ++pair) {
        SCOPED_TRACE(pair);
        Scripted winner(port, "987650040" + std::to_string(pair)), loser(port, "987650041" + std::to_string(pair));
        ASSERT_TRUE(winner.Register() && loser.Register());
        // Each pair gets its own room number, 41000 to 41002, because all three pairs play on the
        // same running server.
        const std::string room = std::to_string(41000 + pair);
        // The entry of 50 is the whole sign-up bonus. The prizes are sent as zero, yet the winner
        // is expected to receive both entries, 50 + 50 = 100, as cash.
        winner.Send("Room", "\"player_count\":\"2\",\"room\":\"" + room +
                                "\",\"entry\":\"50\",\"prize1\":\"0\",\"prize2\":\"0\",\"prize3\":\"0\","
                                "\"play_friends\":\"yes\"");
        ASSERT_TRUE(winner.Await("RoomNotAvailable"));
        loser.Send("Room", "\"player_count\":\"2\",\"room\":\"" + room + "\",\"play_friends\":\"yes\",\"join\":\"yes\"");
        ASSERT_TRUE(loser.Await("RoomConnected"));
        loser.Send("PlayerJoin", "\"name\":\"l\",\"room\":\"" + room + "\",\"avatarStr\":\"\"");
        loser.Send("RemoveUser");  // one side leaves at once
        ASSERT_TRUE(winner.link().PlayToGameOver(winner.email(), 30s));
        EXPECT_EQ(winner.Balances().second, 100) << "the pot is the winner's";
        winner.SetUpi("pair" + std::to_string(pair) + "@okbank");
        EXPECT_EQ(winner.Withdraw("100", "pair" + std::to_string(pair) + "@okbank"),
                  "Withdrawals open after your first deposit");
        // One pair deposits and the other two do not, so the test sees both outcomes for the same
        // winnings of 100.
        if (pair == 0) {
            ASSERT_TRUE(Deposit(winner.mobile(), 20));
            EXPECT_EQ(winner.Withdraw("100", "pair0@okbank"), "success") << "a real deposit opens withdrawals";
        }
    }
    ExpectLedgerSumsToBalances();
}

TEST_F(MoneyAttack, AnAccountFromTheLegacyFormIsNotTakenByWhoeverNamesItsEmail) {
    ASSERT_NO_FATAL_FAILURE(StartServer(""));
    const std::string email = "asha.rao@mail.test";
    {
        SocketPlayer owner(port, 2000);
        // This form carries no device id, so after it the password is the one thing that ties the
        // account to its owner.
        owner.Send("UserRegister", R"({"name":"Asha","username":"asha","email":")" + email +
                                       R"(","mobile":"9876500500","password":"correct horse"})");
        const auto made = owner.WaitFor("VerifyUser", 5s);
        ASSERT_TRUE(made);
        ASSERT_EQ(net::JsonArgs::Parse(made->data)->String("status"), "yes");
    }
    // Each try opens a new link, so nothing from an earlier sign-in on a connection can help a
    // later one. Silence within two seconds gives "none", which counts as not signed in.
    const auto signIn = [&](const std::string& device, const std::string& password) {
        SocketPlayer link(port, 2000);
        link.Send("UserRegister", R"({"email":")" + email + R"(","deviceID":")" + device +
                                      R"(","username":"","password":")" + password + R"("})");
        const auto answer = link.WaitFor("VerifyUser", 2s);
        return answer ? net::JsonArgs::Parse(answer->data)->String("status") : "none";
    };
    EXPECT_NE(signIn("attacker-phone", ""), "yes") << "knowing the e-mail is not enough";
    EXPECT_NE(signIn("attacker-phone", "wrong guess"), "yes");
    // The order of these checks matters. This sign-in binds "owner-phone", which lets the next one
    // succeed without a password and makes the last one fail although its password is right.
    EXPECT_EQ(signIn("owner-phone", "correct horse"), "yes") << "the password binds the owner's device";
    EXPECT_EQ(signIn("owner-phone", ""), "yes") << "which then signs in as every bound device does";
    EXPECT_NE(signIn("attacker-phone", "correct horse"), "yes") << "and is the only one";
    ExpectLedgerSumsToBalances();
}

TEST_F(MoneyAttack, AnonymousRequestsAddOnlyBoundedRowsToTheStore) {
    ASSERT_NO_FATAL_FAILURE(StartServer(""));
    Scripted player(port, "9876500600");
    ASSERT_TRUE(player.Register());
    net::CurlHttpClient http;
    const std::string page = "http://127.0.0.1:" + std::to_string(port) +
                             "/payments?email=9876500600%40vandoro.test&amount=10&mobile=9876500600";
    int shown = 0, tooMany = 0;
    for (int i = 0; i < 300; ++i) {
        const int status = Fetch(http, http.Get(page, 5)).status;
        shown += status == 200;
        tooMany += status == 429;
    }
    // The two counts together make 300, so an answer with a status other than 200 or 429 would
    // fail one of the checks.
    EXPECT_EQ(shown, server::kPaymentPagesPerAccount);
    EXPECT_EQ(tooMany, 300 - server::kPaymentPagesPerAccount);
    SocketPlayer anyone(port, 200);
    // The 300 reports for one number may leave at most kSmsPerMobile rows. The 30 numbers after
    // them, 9876500700 to 9876500729, report once each and add one row apiece, hence kSmsPerMobile
    // + 30 below.
    for (int i = 0; i < 300; ++i) anyone.Send("SendSMS", R"({"mobile":"9876500601","otp":"123456"})");
    for (int i = 0; i < 30; ++i)
        anyone.Send("SendSMS", R"({"mobile":"98765007)" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                                   R"(","otp":"123456"})");
    // An answer on the same link comes after every report before it was handled.
    anyone.Send("UserRegister", R"({"email":"9876500799@vandoro.test","deviceID":"d","username":"","password":""})");
    ASSERT_TRUE(anyone.WaitFor("RegisterAvailable", 10s));
    ASSERT_EQ(player.Balances().first, 50) << "the server is still answering";
    ExpectLedgerSumsToBalances();

    server::Store store;
    ASSERT_TRUE(store.Open((Path("server") / server::kServerStoreFile).string()));
    // The queries run after the server has stopped. A count of -1 stands for a query that gave no
    // row, which no expected number equals.
    const auto count = [&](const char* sql) {
        auto st = store.Prepare(sql);
        return st.Next() ? st.Int(0) : -1;
    };
    EXPECT_EQ(count("SELECT COUNT(*) FROM payment_tokens"), server::kPaymentPagesPerAccount);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sms_sent"), server::kSmsPerMobile + 30);
}

TEST_F(MoneyAttack, ARouletteSessionLeftIdleGivesBackWhatItsClaimsLeaveAndTellsThePlayer) {
    ASSERT_NO_FATAL_FAILURE(StartServer(""));
    {
        Scripted player(port, "9876500800");
        ASSERT_TRUE(player.Register());
        player.Send("VerifyChips", "\"entryFee\":\"10\"");
        ASSERT_TRUE(player.Await("Updated_Chips"));
        player.Send("GameWin", "\"cash\":\"300\"");  // three credits at the top multiple
        // Reading the balance makes sure the claim was handled before the link drops. The claim of
        // 300 uses 300 / 100 = 3 of the ten credits and leaves 7.
        ASSERT_EQ(player.Balances().second, 300);
    }  // the app dies at the table: no "GameEnd"
    StopServer();
    {
        // Three hours pass: the session's last report is that old when the server starts again.
        server::Store store;
        ASSERT_TRUE(store.Open((Path("server") / server::kServerStoreFile).string()));
        // Moving the stored time back by 3 x 3,600 = 10,800 seconds replaces the real wait. The
        // server is stopped meanwhile, and the block closes this store before the server starts
        // again.
        ASSERT_TRUE(store.Exec("UPDATE roulette_entries SET last_report_at = last_report_at - 3 * 3600"));
    }
    ASSERT_NO_FATAL_FAILURE(StartServer(""));
    Scripted back(port, "9876500800");
    ASSERT_EQ(back.SignIn("dev-9876500800")->String("status"), "yes");
    // The refund may arrive some time after the start, so the balance is polled for up to ten
    // seconds. The loop ends at 50 - 10 + 7 = 47 chips; if that never comes, the check after it
    // reports the balance found.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (back.Balances().first != 47 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(back.Balances(), std::pair(50.0 - 10 + 7, 300.0)) << "the seven credits the claim left";
    ExpectLedgerSumsToBalances();

    server::Store store;
    ASSERT_TRUE(store.Open((Path("server") / server::kServerStoreFile).string()));
    auto note = store.Prepare("SELECT COUNT(*) FROM notifications WHERE message LIKE '%₹7 came back to your chips%'");
    ASSERT_TRUE(note.Next());
    // Exactly one note: none would leave the player untold, and two would suggest that the session
    // was settled twice.
    EXPECT_EQ(note.Int(0), 1);
}

}  // namespace
}  // namespace vd::test
