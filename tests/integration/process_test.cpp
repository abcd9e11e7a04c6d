// Our programs as separate processes on loopback: vandoro-server on its own, and the vandoro
// client (headless) against the local server in this process.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integration/e2e_support.h"
#include "integration/link_harness.h"
#include "net/curl_http.h"
#include "net/json.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// Every key of the record each outgoing event carries, in the order it is written.
constexpr const char* kRecordKeys[] = {
    "test", "test2", "name", "points", "room", "player_count", "arrowValue", "win", "entryPoint",
    "winPoint", "email", "password", "mobile", "refer", "username", "bankname", "accountnumber", "ifsc",
    "withdrawAmt", "cash", "commission", "referby_friends", "BootAmt", "MaxBlind", "tableType", "ptprice",
    "room_id", "select_dice", "prize1", "prize2", "prize3", "entry", "_id", "profile_edit",
    "profile_edit_str", "play_friends", "join", "seconds", "table_id", "tournamentID", "avatarStr",
    "wTypeStr", "upi", "paytm", "deviceID", "otp", "played", "status", "no", "entryFee", "credit",
};
// Guards against a key dropped from or added to the list by accident, since RecordProblem takes
// its expected key count from this array.
static_assert(std::size(kRecordKeys) == 51);

// Empty when `json` is a full record: every key present, in order, and nothing else.
std::string RecordProblem(const std::string& json) {
    // Gives the first problem found as text rather than a bool, so that a failed comparison with
    // "" names the key or the count that is wrong.
    auto args = net::JsonArgs::Parse(json);
    if (!args) return "not a JSON object";
    std::size_t at = 0;
    for (const char* key : kRecordKeys) {
        if (!args->Has(key)) return std::string("missing ") + key;
        // Each search starts just past the previous key, so a key that stands too early is not
        // found and is reported as out of order. The quotes and the colon in the pattern keep
        // "test" from matching "test2".
        auto found = json.find("\"" + std::string(key) + "\":", at);
        if (found == std::string::npos) return std::string("out of order: ") + key;
        at = found + 1;
    }
    std::size_t keys = 0;
    // Counts each quote followed by a colon as one key, so an added or repeated key takes the
    // total past 51. This relies on values that do not hold those two characters side by side.
    for (std::size_t i = 0; (i = json.find("\":", i)) != std::string::npos; ++i) ++keys;
    if (keys != std::size(kRecordKeys)) return std::to_string(keys) + " keys";
    return {};
}

bool Exists(const char* path) { return std::filesystem::exists(path); }

TEST(ServerProgram, ServesProbeAndHeartbeatLogsSafeNamesNotPayloadsAndStopsOnSigterm) {
    if (!Exists(VANDORO_SERVER_BIN)) GTEST_SKIP() << "vandoro-server is not built: " << VANDORO_SERVER_BIN;
    TempDir dir;
    // At debug, where each event received has its line.
    ChildProcess server({VANDORO_SERVER_BIN, "--port", "0", "--data-dir", (dir.path() / "data").string(),
                         "--log-level", "debug"},
                        dir.path() / "out", dir.path() / "err");
    ASSERT_TRUE(server.started());
    // Port 0 lets the system choose a free port, so the real one has to be learnt from the running
    // server before anything can connect.
    auto port = ListeningPort(server);
    ASSERT_TRUE(port) << server.output() << server.errors();

    net::CurlHttpClient http;
    auto probe = http.Get("http://127.0.0.1:" + std::to_string(*port) + "/probe", 5);
    // The request moves forward only while Poll is called, so the test drives it itself and gives
    // up after five seconds.
    for (auto until = std::chrono::steady_clock::now() + 5s; !probe->done() && std::chrono::steady_clock::now() < until;) {
        http.Poll();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(probe->done());
    EXPECT_EQ(probe->result().status, 200);
    EXPECT_EQ(probe->result().body, "ok");

    LinkClient client(LoopbackLink(*port), {"ContinueSockets"});
    client.socket().Connect();
    ASSERT_TRUE(client.WaitFor("connect", 1, 5s));
    // The line break in this event name would start a log line of its own if the name were written
    // as received.
    client.socket().Emit("Evil\nInjected line", "{}");
    client.socket().Emit("ContinueSockets", R"({"seconds":"1","password":"hunter2-SECRET"})");
    // The answer shows that the heartbeat was handled before the server is told to stop, so its
    // log line can be expected below.
    ASSERT_TRUE(client.WaitFor("ContinueSockets {}", 1, 5s));

    server.Signal(SIGTERM);
    // Status 0 means that the server caught the signal and shut down by itself; a process ended by
    // SIGTERM would be reported as 128 + 15 = 143.
    EXPECT_EQ(server.WaitExit(5s), 0);
    // This has to hold for the next check to mean anything: it proves that the event was logged,
    // so the missing password was left out rather than the whole line.
    EXPECT_THAT(server.errors(), HasSubstr("ContinueSockets"));
    EXPECT_THAT(server.errors(), Not(HasSubstr("hunter2-SECRET")));
    EXPECT_THAT(server.errors(), Not(HasSubstr("\nInjected line")));  // a name cannot forge a log line
}

TEST(ServerProgram, BadUsageOrAnAddressItCannotTakeExitsWithStatusTwo) {
    if (!Exists(VANDORO_SERVER_BIN)) GTEST_SKIP() << "vandoro-server is not built: " << VANDORO_SERVER_BIN;
    // Holds a port in this process for the whole test, so that the fourth case asks for an address
    // already in use.
    LocalServer taken;
    ASSERT_TRUE(taken.started);
    // 70000 is above the highest port, 65535, and "many" is not a number. The remaining cases
    // cover a bad host, a taken port and an unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "70000"},
        {"--port", "many"},
        {"--host", "not-an-address"},
        {"--port", std::to_string(taken.server.port())},
        {"--unknown-option"},
    };
    for (const auto& extra : cases) {
        SCOPED_TRACE(extra.back());
        // A new folder for each case keeps the output of one run out of the checks on the next.
        TempDir dir;
        std::vector<std::string> argv = {VANDORO_SERVER_BIN, "--data-dir", (dir.path() / "data").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        ChildProcess server(argv, dir.path() / "out", dir.path() / "err");
        EXPECT_EQ(server.WaitExit(5s), 2) << server.errors();
        EXPECT_THAT(server.output(), Not(HasSubstr("listening on")));
    }
}

// Without a display and without --headless the client says so in one line and stops, instead
// of running with a window nobody can see.
TEST(ClientProgram, WithoutADisplayItSaysSoInOneLineAndExitsWithTwo) {
    if (!Exists(VANDORO_CLIENT_BIN)) GTEST_SKIP() << "vandoro is not built yet: " << VANDORO_CLIENT_BIN;
    TempDir dir;
    // env removes the three variables for the child alone, so the test gives the same result on a
    // desktop as on a machine without a screen.
    ChildProcess client({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
                         VANDORO_CLIENT_BIN, "--data-dir", (dir.path() / "data").string()},
                        dir.path() / "out", dir.path() / "err");
    EXPECT_EQ(client.WaitExit(10s), 2);
    const std::string err = client.errors();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_THAT(err, HasSubstr("no display found"));
    EXPECT_THAT(err, HasSubstr("--headless"));
    EXPECT_TRUE(client.output().empty()) << client.output();
}

TEST(ClientProgram, HeadlessClientKeepsItsHeartbeatAndRejoinsAfterTheServerCloses) {
    if (!Exists(VANDORO_CLIENT_BIN)) GTEST_SKIP() << "vandoro is not built yet: " << VANDORO_CLIENT_BIN;
    LocalServer local;
    ASSERT_TRUE(local.started) << local.error;
    TempDir dir;
    const auto dump = dir.path() / "scene.json";
    std::filesystem::create_directory(dir.path() / "data");
    {
        std::ofstream config(dir.path() / "vandoro.toml");
        // Sets a short reconnect time, so that the new connection can come within the four seconds
        // allowed below.
        config << "[server]\nreconnectTime = 500\n";
    }
    ChildProcess client({VANDORO_CLIENT_BIN, "--headless", "--config", (dir.path() / "vandoro.toml").string(),
                         "--server", "ws://127.0.0.1:" + std::to_string(local.server.port()), "--data-dir",
                         (dir.path() / "data").string(), "--script", "-", "--dump-scene", dump.string()},
                        dir.path() / "out", dir.path() / "err", true);
    ASSERT_TRUE(client.started());

    // The first beat comes about 2 s after the link is up; a build under the sanitizers takes a
    // while longer to start.
    ASSERT_TRUE(local.recorder.WaitForCount("ContinueSockets", 1, 15s)) << client.errors();
    // The link is dropped from the server's side, after a first beat has shown that it worked. The
    // counts below run from the start of the test, so 2 means one connection or beat before the
    // drop and one after it.
    local.transport().CloseAll();
    EXPECT_TRUE(local.recorder.WaitForCount("connection", 2, 4s)) << "the client did not reconnect";
    EXPECT_TRUE(local.recorder.WaitForCount("ContinueSockets", 2, 10s)) << "no beat on the new link";

    client.Send("quit");
    // Waiting for the exit comes before the recorded beats and the scene file are read, so neither
    // can still be changing.
    ASSERT_EQ(client.WaitExit(15s), 0) << client.errors();
    auto beats = local.recorder.Named("ContinueSockets");
    EXPECT_GE(beats.size(), 2u);
    for (const auto& beat : beats) {
        EXPECT_EQ(RecordProblem(beat.data), "") << beat.data;
        auto args = net::JsonArgs::Parse(beat.data);
        ASSERT_TRUE(args);
        EXPECT_THAT(args->String("seconds"), ::testing::AnyOf("0", "1", "2"));
        // String would hide the difference between "1" and 1, so the raw JSON is checked for its
        // opening quote.
        EXPECT_EQ(args->Raw("seconds").front(), '"');  // text on the wire, not a number
    }
    EXPECT_THAT(ReadFile(dump), HasSubstr(R"("path":"Canvas/loginScreen","active":true)"));
}

}  // namespace
}  // namespace vd::test
