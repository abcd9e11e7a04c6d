// The `vandoro` program, headless, against the standard Socket.IO 2.x server: the heartbeat's
// record as it crosses the wire, the sign-in screen of a fresh install, the goodbye on quitting,
// and a server that goes away and comes back while the client runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "json_text.h"
#include "net/json.h"
#include "peer.h"
#include "tests/support/temp_dir.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

// Every outgoing record carries these keys, in this order.
constexpr const char* kRecordKeys[] = {
    "test",        "test2",          "name",          "points",       "room",         "player_count",
    "arrowValue",  "win",            "entryPoint",    "winPoint",     "email",        "password",
    "mobile",      "refer",          "username",      "bankname",     "accountnumber", "ifsc",
    "withdrawAmt", "cash",           "commission",    "referby_friends", "BootAmt",   "MaxBlind",
    "tableType",   "ptprice",        "room_id",       "select_dice",  "prize1",       "prize2",
    "prize3",      "entry",          "_id",           "profile_edit", "profile_edit_str", "play_friends",
    "join",        "seconds",        "table_id",      "tournamentID", "avatarStr",    "wTypeStr",
    "upi",         "paytm",          "deviceID",      "otp",          "played",       "status",
    "no",          "entryFee",       "credit",
};
// ExpectHeartbeat reads `seconds` at index 37 of this list, so a key added or moved before it
// means changing that number too.
static_assert(std::size(kRecordKeys) == 51);

constexpr int kReconnectMs = 1000;

// Checks one emitted record: all keys in order, no white space, `test` the number 0, every other
// value a text, empty unless `texts` gives it (key, JSON text) or `seconds` is given.
void ExpectRecord(const PeerLine& line, const std::vector<std::pair<std::string, std::string>>& texts = {}) {
    SCOPED_TRACE(line.raw);
    const auto argument = EventArgument(line.raw, line.name);
    ASSERT_TRUE(argument) << "not an event with one argument";
    const auto members = FlatMembers(*argument);
    ASSERT_TRUE(members) << "not a flat object without white space";
    // Must be fatal: the loop indexes kRecordKeys by position in the received list, so a longer
    // list would read past the array.
    ASSERT_EQ(members->size(), std::size(kRecordKeys));
    for (std::size_t i = 0; i < members->size(); ++i) {
        const Member& m = (*members)[i];
        EXPECT_EQ(m.key, kRecordKeys[i]) << "at " << i;
        if (i == 0) {
            EXPECT_EQ(m.value, "0");
            continue;
        }
        // Values are compared as JSON text, so an empty text is two quote characters, not an empty
        // string. If `texts` names a key twice, the last entry wins.
        std::string expected = R"("")";
        for (const auto& [key, value] : texts) {
            if (key == m.key) expected = value;
        }
        EXPECT_EQ(m.value, expected) << m.key;
    }
}

// Each test gets a peer that is already listening and a scratch directory of its own. The test
// starts the client itself, since the arguments depend on the peer's port.
class ClientProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // Without node or the peer's packages the tests fail in continuous integration, where a
        // skip could go unnoticed, and are skipped elsewhere. Either way the test body does not
        // run.
        if (const std::string why = Peer::Missing(); !why.empty()) {
            if (InContinuousIntegration()) FAIL() << why;
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(fs::exists(VANDORO_CLIENT_BIN)) << VANDORO_CLIENT_BIN;
        ASSERT_FALSE(temp_.path().empty()) << "no scratch directory";
        dir_ = temp_.path();
        std::string why;
        ASSERT_TRUE(peer_.Start({}, &why)) << why;
    }

    // Runs even when SetUp failed or skipped, which is why dir_ may still be empty. The client is
    // killed first so that it writes nothing more while the log is read.
    void TearDown() override {
        client_.Kill();
        if (HasFailure() && !dir_.empty()) std::cerr << "client output:\n" << ReadFile(dir_ / "client.log");
    }

    // A failed assertion in here only leaves this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void StartClient(std::vector<std::string> args) {
        ChildProcess::Options run;
        run.argv = {VANDORO_CLIENT_BIN, "--headless", "--data-dir", (dir_ / "data").string(),
                    "--dump-scene", (dir_ / "scene.json").string()};
        run.argv.insert(run.argv.end(), args.begin(), args.end());
        run.out = dir_ / "client.log";
        std::string why;
        ASSERT_TRUE(client_.Start(run, &why)) << why;
    }

    void ExpectCleanExit() {
        // The limit only catches a hang. A client ended by a signal reports 128 plus the signal's
        // number, so the check for 0 covers crashes too.
        const auto status = client_.WaitExit(90s);
        ASSERT_TRUE(status) << "the client did not quit by itself";
        EXPECT_EQ(*status, 0);
    }

    // A fresh install opens on the sign-in screen once the link is up.
    void ExpectSignInScreen() {
        // Call this after ExpectCleanExit, as both tests do, so that the client is no longer
        // writing the dump.
        const std::string dump = ReadFile(dir_ / "scene.json");
        const auto object = ObjectHolding(dump, R"("path":"Canvas/loginScreen")");
        ASSERT_TRUE(object) << "no Canvas/loginScreen in the scene dump";
        const auto fields = net::JsonArgs::Parse(*object);
        ASSERT_TRUE(fields) << *object;
        EXPECT_TRUE(fields->Bool("active")) << *object;
    }

    static std::vector<PeerLine> Events(const Peer& peer, std::string_view name) {
        std::vector<PeerLine> events = peer.Lines(PeerLine::Kind::Event);
        std::erase_if(events, [&](const PeerLine& l) { return l.name != name; });
        return events;
    }

    // `seconds` may be 0, 1 or 2, so the value found is handed on as the expected one and
    // ExpectRecord checks the other 50 keys strictly. A packet that cannot be split gives an empty
    // text, which matches none of the three.
    static void ExpectHeartbeat(const PeerLine& line) {
        const auto members = FlatMembers(EventArgument(line.raw, line.name).value_or(""));
        const std::string seconds = members && members->size() > 37 ? (*members)[37].value : "";
        EXPECT_TRUE(seconds == R"("0")" || seconds == R"("1")" || seconds == R"("2")") << line.raw;
        ExpectRecord(line, {{"seconds", seconds}});
    }

    TempDir temp_;
    fs::path dir_;
    Peer peer_;
    ChildProcess client_;
};

TEST_F(ClientProgram, HeartbeatCarriesTheWholeRecordEveryTwoSeconds) {
    const std::string server = "ws://127.0.0.1:" + std::to_string(peer_.port());
    ASSERT_NO_FATAL_FAILURE(StartClient({"--server", server, "--quit-after", "6"}));
    ExpectCleanExit();

    const auto heartbeats = Events(peer_, "ContinueSockets");
    ASSERT_GE(heartbeats.size(), 2u);
    for (const PeerLine& line : heartbeats) ExpectHeartbeat(line);
    for (std::size_t i = 1; i < heartbeats.size(); ++i) {
        // Timestamps are in milliseconds: beats at 10000 and 12010 give a gap of 2010, well inside
        // the band.
        const double gap = heartbeats[i].t - heartbeats[i - 1].t;
        EXPECT_GT(gap, 1000) << "heartbeat " << i;
        EXPECT_LT(gap, 3500) << "heartbeat " << i;
    }
    ExpectSignInScreen();

    // Quitting says goodbye with two empty records, then leaves the namespace.
    const auto drop = peer_.WaitFor([](const PeerLine& l) { return l.kind == PeerLine::Kind::Disconnect; }, 5s);
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->reason, "client namespace disconnect");
    // Taken only after the disconnect was seen; a list read earlier could lack the goodbye
    // records.
    const auto events = peer_.Lines(PeerLine::Kind::Event);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].name, "RemoveUser");
    EXPECT_EQ(events.back().name, "CheckInternet");
    ExpectRecord(events[events.size() - 2]);
    ExpectRecord(events.back());
    EXPECT_EQ(peer_.Lines(PeerLine::Kind::Connect).size(), 1u);
}

TEST_F(ClientProgram, ComesBackWhenTheServerRestartsMidRun) {
    const fs::path config = dir_ / "vandoro.toml";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the client starts.
    std::ofstream(config) << "[server]\n"
                          << "url = \"127.0.0.1\"\n"
                          << "port = " << peer_.port() << "\n"
                          << "reconnectTime = " << kReconnectMs << "\n";
    ASSERT_NO_FATAL_FAILURE(StartClient({"--config", config.string(), "--quit-after", "12"}));

    ASSERT_TRUE(peer_.WaitFor([](const PeerLine& l) { return l.kind == PeerLine::Kind::Connect; }, 30s))
        << "the client never connected";
    const int port = peer_.port();
    // Stop waits for the process to exit, so the old server no longer holds the port when the new
    // one asks for it.
    ASSERT_TRUE(peer_.Stop());

    // A second Peer has its own list of lines, so the connect found below can only be the client's
    // return, not its first connection.
    Peer restarted;
    std::string why;
    ASSERT_TRUE(restarted.Start({.port = port}, &why)) << why;
    const auto connect = restarted.WaitFor([](const PeerLine& l) { return l.kind == PeerLine::Kind::Connect; }, 10s);
    ASSERT_TRUE(connect) << "the client did not come back";
    // startedAt is taken when the test sees the peer listening; a client that gets in just before
    // gives a negative difference, which passes too.
    EXPECT_LE(connect->t - restarted.startedAt(), kReconnectMs + 1000);

    // The heartbeat goes on over the new connection.
    const auto heartbeat = restarted.WaitFor(
        [](const PeerLine& l) { return l.kind == PeerLine::Kind::Event && l.name == "ContinueSockets"; }, 5s);
    ASSERT_TRUE(heartbeat);
    EXPECT_EQ(heartbeat->sid, connect->sid);
    ExpectHeartbeat(*heartbeat);

    ExpectCleanExit();
    ExpectSignInScreen();
}

}  // namespace
}  // namespace vd::test
