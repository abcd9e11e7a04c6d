// The local server's game over real sockets on loopback: the client's own link and HTTP client
// against the server in this process, and vandoro-server as a program of its own.

#include <chrono>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/outgoing_record.h"
#include "integration/e2e_support.h"
#include "integration/link_harness.h"
#include "net/curl_http.h"
#include "net/json.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Plays the client's side against the server over loopback, once with the server inside the test
// process and once with the built program started as a child. A Player opens a link, sends events
// as records and walks the received events once, in arrival order, so a test must ask for answers
// in the order they come. The program tests read the port from the server's first line before a
// Player connects, then judge the run by exit status, log text and the data folder. The names
// below go to each Player's link, and every event the tests await or count is among them.
const std::vector<std::string> kAnswers = {"VerifyUser", "RegisterAvailable", "OneDeviceOnly", "AlreadyJoined",
                                           "Updated_Chips", "GetDeposit", "GetDocuments", "RoomNotAvailable",
                                           "RoomConnected"};

// A client link that signs in like the game does.
class Player {
public:
    // Blocks for up to five seconds until the link is up. A failed connect does not throw; it only
    // leaves connected() false, so a test that needs a clear failure checks that first.
    Player(int port, std::string mobile, std::string device)
        : client_(LoopbackLink(port), kAnswers), mobile_(std::move(mobile)), device_(std::move(device)) {
        client_.socket().Connect();
        connected_ = client_.WaitFor("connect", 1, 5s);
    }
    bool connected() const { return connected_; }
    std::string email() const { return mobile_ + "@vandoro.test"; }

    void Emit(std::string_view event, const TestObject& record) { vd::Emit(client_.socket(), event, record); }
    // Signs in with address and device alone, for an account that exists already. A first sign-up
    // goes through Register(), which also sends name and number. Both are answered by VerifyUser.
    void SignIn() {
        TestObject r;
        r.email = email();
        r.deviceID = device_;
        Emit("UserRegister", r);
    }
    void Register() {
        TestObject r;
        // Keeps the digits from the seventh on, so "9876500001" becomes "Player 0001". A mobile
        // shorter than six characters would make substr throw.
        r.name = "Player " + mobile_.substr(6);
        r.email = email();
        r.mobile = mobile_;
        r.deviceID = device_;
        Emit("RegisterAvailable", r);
    }
    // The first event of that name after `from`, waiting for it; its data.
    std::optional<std::string> Await(std::string_view name, std::chrono::milliseconds limit = 5s) {
        std::optional<std::string> found;
        // The condition resumes at next_ rather than at the start, so an event that came in before
        // this call but was not yet passed is still found. Events of other names met on the way
        // are passed for good, and a later Await for them will not see them. On timeout everything
        // received so far has been passed and the result is empty.
        client_.RunUntil(
            [&] {
                const auto& seen = client_.seen();
                for (; next_ < seen.size(); ++next_) {
                    // Each entry is the event name, a space and the data. Matching with the space
                    // included keeps "Room" from matching "RoomConnected ...", and the data then
                    // starts at name.size() + 1.
                    if (seen[next_].rfind(std::string(name) + " ", 0) == 0) {
                        found = seen[next_].substr(name.size() + 1);
                        // Steps past the match before returning, so a second Await of the same
                        // name gives the next such event and not this one again.
                        ++next_;
                        return true;
                    }
                }
                return false;
            },
            limit);
        return found;
    }
    // Runs the link for the whole span without moving next_, so whatever arrives stays available
    // to both Count() and Await().
    void Pump(std::chrono::milliseconds span) { client_.RunFor(span); }
    // Counts over everything received since the link was made, including events Await() has
    // already passed.
    std::size_t Count(std::string_view name) const {
        std::size_t n = 0;
        for (const auto& s : client_.seen()) n += s.rfind(std::string(name) + " ", 0) == 0;
        return n;
    }
    // Asks the server for the balance instead of tracking it here. Waiting for the answer passes
    // any unread events before it, so await those first. A timeout gives -1, which matches no
    // balance the tests expect.
    double Chips() {
        TestObject r;
        r.email = email();
        Emit("GetDeposit", r);
        const auto answer = Await("GetDeposit");
        return answer ? net::JsonArgs::Parse(*answer)->Double("chips") : -1;
    }

private:
    LinkClient client_;
    std::string mobile_, device_;
    // Index of the first event Await() has not looked at; it only moves forward.
    std::size_t next_ = 0;
    bool connected_ = false;
};

TEST(ServerGame, TwoLinksOfOneAccountRacingToJoinPayTheEntryOnce) {
    LocalServer local;
    ASSERT_TRUE(local.started) << local.error;
    const int port = local.server.port();
    // Same number and same device on both links: the first creates the account, and the second
    // signs in to it once it exists.
    Player first(port, "9876500001", "phone-1"), second(port, "9876500001", "phone-1");
    ASSERT_TRUE(first.connected() && second.connected());
    first.Register();
    ASSERT_TRUE(first.Await("VerifyUser"));
    second.SignIn();
    ASSERT_TRUE(second.Await("VerifyUser"));

    TestObject join;
    join.tournamentID = "t2";  // ten rupees in the defaults
    join.email = first.email();
    AwaitRoomBeforeTheNextStart(5 * 60, 5);  // clear of the seconds before a start, when entries close
    // The requests alternate between the links, so the test does not depend on which one is served
    // first.
    for (int round = 0; round < 3; ++round) {
        first.Emit("AddUserTournaments", join);
        second.Emit("AddUserTournaments", join);
    }
    first.Pump(500ms);
    second.Pump(500ms);
    // Three rounds on two links make six requests. One is accepted and the other five must be
    // refused, whichever link each refusal lands on, hence the sum.
    EXPECT_EQ(first.Count("AlreadyJoined") + second.Count("AlreadyJoined"), 5u);
    // The 50 of a new account less one entry of 10; a second charge would show as 30.
    EXPECT_EQ(first.Chips(), 40);
}

TEST(ServerGame, ARoomMadeOnOneLinkIsJoinedFromAnotherByItsNumber) {
    LocalServer local;
    ASSERT_TRUE(local.started) << local.error;
    const int port = local.server.port();
    Player asha(port, "9876500001", "phone-a"), ravi(port, "9876500002", "phone-r");
    asha.Register();
    ravi.Register();
    ASSERT_TRUE(asha.Await("VerifyUser") && ravi.Await("VerifyUser"));

    TestObject create;
    create.player_count = "2";
    create.room = "31415";
    create.entry = "5";
    create.prize1 = create.prize2 = create.prize3 = "0";
    create.play_friends = "yes";
    asha.Emit("Room", create);
    // value_or turns a timeout into an empty string, which fails the match with a readable message
    // instead of reading an empty optional.
    EXPECT_THAT(asha.Await("RoomNotAvailable").value_or(""), HasSubstr(R"("status":"yes")"));

    TestObject join;
    join.player_count = "2";
    // A number nobody has made is tried first, to show that the later "yes" depends on the number
    // and not merely on asking to join.
    join.room = "27182";
    join.play_friends = "yes";
    join.join = "yes";
    ravi.Emit("Room", join);
    EXPECT_THAT(ravi.Await("RoomNotAvailable").value_or(""), HasSubstr(R"("status":"no")"));
    join.room = "31415";
    ravi.Emit("Room", join);
    EXPECT_THAT(ravi.Await("RoomNotAvailable").value_or(""), HasSubstr(R"("status":"yes")"));
    // The full room goes to the match engine: both are seated, and the entries stay paid.
    EXPECT_EQ(asha.Await("RoomConnected").value_or(""), R"({"room":31415})");
    EXPECT_EQ(ravi.Await("RoomConnected").value_or(""), R"({"room":31415})");
    // Each started with 50 and paid 5. The join record sets no entry, so the price comes from the
    // room as it was created.
    EXPECT_EQ(ravi.Chips(), 45);
    EXPECT_EQ(asha.Chips(), 45);
}

TEST(ServerGame, TheCodeSentThroughTheSmsStandInIsReadFromTheOutboxAndAPaymentReachesTheLink) {
    LocalServer local;
    ASSERT_TRUE(local.started) << local.error;
    const std::string base = "http://127.0.0.1:" + std::to_string(local.server.port());
    net::CurlHttpClient http;
    // The client process hears of each message as it arrives (a listener set while running).
    std::mutex heardMutex;
    std::vector<std::string> heard;
    // The callback holds references to the mutex and the vector, and takes the lock because it may
    // run while the test is using them.
    local.server.SetOutboxListener([&](const server::OutboxMessage& m) {
        std::lock_guard lock(heardMutex);
        heard.push_back(m.numbers + ": " + m.message);
    });

    // The form as the client's SMS request builds it: the message encoded once beforehand.
    const HttpClient::Form sms = {{"apikey", ""},
                                  {"numbers", "919876500001"},
                                  {"message", "Hii+Vandoro+user+your+OTP+is+482913+Please+Enter+%26+Login+Porvanel"},
                                  {"sender", "KARVEN"}};
    const auto sent = Fetch(http, http.PostForm(base + "/send/", sms, 5));
    ASSERT_FALSE(sent.networkError) << sent.error;
    EXPECT_EQ(sent.status, 200);
    const auto outbox = Fetch(http, http.Get(base + "/outbox", 5));
    ASSERT_FALSE(outbox.networkError) << outbox.error;
    // The text comes out fully decoded, with "+" back to a space and "%26" back to "&".
    EXPECT_EQ(outbox.body,
              R"([{"numbers":"919876500001","message":"Hii Vandoro user your OTP is 482913 Please Enter & Login Porvanel"}])");
    {
        std::lock_guard lock(heardMutex);
        EXPECT_EQ(heard, std::vector<std::string>{"919876500001: Hii Vandoro user your OTP is 482913 Please Enter & Login Porvanel"});
    }

    Player asha(local.server.port(), "9876500001", "phone-a");
    asha.Register();
    ASSERT_TRUE(asha.Await("VerifyUser"));
    // The address sits in a query string, so its "@" is written as %40 here.
    const auto page = Fetch(http, http.Get(base + "/payments?email=9876500001%40vandoro.test&amount=100&mobile=9876500001", 5));
    ASSERT_FALSE(page.networkError) << page.error;
    ASSERT_EQ(page.status, 200);
    HttpClient::Form pay;
    const std::regex hidden(R"re(<input type="hidden" name="(\w+)" value="([^"]*)">)re");
    // Collects the hidden fields as a browser would on submitting the page, so the payment carries
    // the values the server itself put there. The page writes "@" as an entity, which has to be
    // turned back before posting.
    for (std::sregex_iterator it(page.body.begin(), page.body.end(), hidden), end; it != end; ++it)
        pay.emplace_back((*it)[1].str() == "email" ? "email" : (*it)[1].str(),
                         std::regex_replace((*it)[2].str(), std::regex("&#64;"), "@"));
    ASSERT_EQ(pay.size(), 4u);
    const auto paid = Fetch(http, http.PostForm(base + "/payments", pay, 5));
    ASSERT_FALSE(paid.networkError) << paid.error;
    EXPECT_EQ(paid.status, 200);
    // The opening 50 plus the 100 paid, pushed to the open link without the player asking.
    EXPECT_THAT(asha.Await("Updated_Chips").value_or(""), HasSubstr(R"("chips":150)"));
    // Posting the identical form again must be refused with 409, and the balance read afterwards
    // must still be 150, so one page pays once.
    const auto again = Fetch(http, http.PostForm(base + "/payments", pay, 5));
    ASSERT_FALSE(again.networkError) << again.error;
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(asha.Chips(), 150);
    local.server.SetOutboxListener(nullptr);  // the listener's captures go before the server
}

TEST(ServerProgram, AccountsLiveInTheDataFolderAcrossRestarts) {
    TempDir dir;
    const std::string data = (dir.path() / "data").string();
    // Both runs use one data folder. The first creates the account; the second must find it, which
    // shows as "old" in the answer, and must not grant the opening 50 again.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Port 0 lets the system pick a free port, which is then read back from the server's
        // output.
        ChildProcess server({VANDORO_SERVER_BIN, "--port", "0", "--data-dir", data, "--log-level", "warn"},
                            dir.path() / "out", dir.path() / "err");
        const auto port = ListeningPort(server);
        ASSERT_TRUE(port) << server.output() << server.errors();
        Player asha(*port, "9876500001", "phone-a");
        ASSERT_TRUE(asha.connected());
        if (run == 0) {
            asha.Register();
            EXPECT_THAT(asha.Await("VerifyUser").value_or(""), HasSubstr(R"("new_user":"new")"));
        } else {
            asha.SignIn();
            EXPECT_THAT(asha.Await("VerifyUser").value_or(""), HasSubstr(R"("new_user":"old")"));
        }
        EXPECT_EQ(asha.Chips(), 50);
        server.Signal(SIGTERM);
        EXPECT_EQ(server.WaitExit(5s), 0);
        EXPECT_THAT(server.errors(), Not(HasSubstr("event UserRegister"))) << "info lines are off at warn";
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data) / "vandoro-server.db"));
}

// Info is what a person follows; every event received is a debug line. A lobby left open asks
// four times a second, so at info it must print nothing per request.
TEST(ServerProgram, EachEventReceivedIsLoggedAtDebugOnly) {
    TempDir dir;
    const struct {
        const char* level;  // null: the default
        bool eventLines;
    } cases[] = {{nullptr, false}, {"info", false}, {"debug", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level ? c.level : "default");
        std::vector<std::string> args{VANDORO_SERVER_BIN, "--port", "0", "--data-dir", (dir.path() / "data").string()};
        // For the null case the option is left out altogether, so the server's own default is what
        // gets tested.
        if (c.level) args.insert(args.end(), {"--log-level", c.level});
        ChildProcess server(args, dir.path() / "out", dir.path() / "err");
        const auto port = ListeningPort(server);
        ASSERT_TRUE(port) << server.output() << server.errors();
        Player asha(*port, "9876500001", "phone-a");
        ASSERT_TRUE(asha.connected());
        asha.Register();
        ASSERT_TRUE(asha.Await("VerifyUser"));
        for (int i = 0; i < 3; ++i) asha.Emit("GetDocuments", TestObject{});
        // An answer proves the request arrived, so a missing log line below means it was held back
        // by the level and not that nothing was sent.
        ASSERT_TRUE(asha.Await("GetDocuments"));
        server.Signal(SIGTERM);
        EXPECT_EQ(server.WaitExit(5s), 0);
        // Read after the server has exited, so its log is complete, and from both streams, so it
        // does not matter which one carries the lines.
        const std::string log = server.output() + server.errors();
        EXPECT_EQ(log.find("event GetDocuments") != std::string::npos, c.eventLines) << log;
        EXPECT_EQ(log.find("event RegisterAvailable") != std::string::npos, c.eventLines);
    }
}

TEST(ServerProgram, ASettingsFileWithAnUnknownKeyOrAWrongTypeStopsItWithStatusTwo) {
    TempDir dir;
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[match]\nturn_seconds = \"ten\"\n", "[match] turn_seconds"},
        {"[account]\nbonus = 5\n", "[account] bonus: unknown key"},
        {"[[tournament]]\nname = \"Solo\"\nplayers = 3\n", "players: expected 2 or 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        {
            // The inner scope closes the file, and so flushes it, before the server starts and
            // reads it.
            std::ofstream config(dir.path() / "server.toml");
            config << c.text;
        }
        ChildProcess server({VANDORO_SERVER_BIN, "--port", "0", "--data-dir", (dir.path() / "data").string(),
                             "--config", (dir.path() / "server.toml").string()},
                            dir.path() / "out", dir.path() / "err");
        // The server must stop by itself: no signal is sent, and the output must show that it
        // never began to listen.
        EXPECT_EQ(server.WaitExit(5s), 2);
        EXPECT_THAT(server.errors(), HasSubstr(c.message));
        EXPECT_THAT(server.output(), Not(HasSubstr("listening on")));
    }
    {
        std::ofstream config(dir.path() / "server.toml");
        config << "[[tournament]]\nname = \"Solo\"\nplayers = 2\nentry = 3\n";
    }
    ChildProcess server({VANDORO_SERVER_BIN, "--port", "0", "--data-dir", (dir.path() / "data").string(), "--config",
                         (dir.path() / "server.toml").string()},
                        dir.path() / "out", dir.path() / "err");
    const auto port = ListeningPort(server);
    ASSERT_TRUE(port) << server.errors();
    Player asha(*port, "9876500001", "phone-a");
    TestObject none;
    asha.Emit("GetDocuments", none);
    EXPECT_THAT(asha.Await("GetDocuments").value_or(""), HasSubstr(R"("name":"Solo")"));
    // One request is answered by several events: the tournaments, then a closing "complete". As
    // the very next event after "Solo" must be the closing one, this also shows that the file's
    // single tournament replaces the defaults instead of joining them.
    EXPECT_THAT(asha.Await("GetDocuments").value_or(""), HasSubstr(R"("status":"complete")"));
}

}  // namespace
}  // namespace vd::test
