// Fair dice and the match record with real programs: a self-playing client plays one quick-play
// match with three bots against vandoro-server and shows "Dice verified"; its record replays
// headless at eight times the pace to the same board and result screen, the server's export of
// the match holds the same events, and a few lines of Python check the record as the README
// says. A server whose dice are tampered with after the commitment makes the client show
// "Dice check failed"; a damaged record given to --replay is a message and a clean stop.

#include <cstdlib>
#include <fstream>
#include <regex>

#include <boost/json.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integration/e2e_fixture.h"

namespace vd::test {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

// One short match: the clock ends it after 20 seconds, the bots act at once.
constexpr const char* kServerSettings = R"([match]
duration_seconds = 20
turn_seconds = 6
search_seconds = 1
bot_min_delay_ms = 100
bot_max_delay_ms = 200
)";

// The objects of a scene dump by path.
std::map<std::string, json::object> Objects(const std::string& dump) {
    std::map<std::string, json::object> out;
    boost::system::error_code ec;
    const json::value doc = json::parse(dump, ec);
    if (ec || !doc.is_object() || !doc.get_object().contains("objects")) return out;
    for (const json::value& o : doc.at("objects").as_array()) out[std::string(o.at("path").as_string())] = o.as_object();
    return out;
}

// The events of a record after its header, as (name, data parsed) pairs, leaving out the
// link's own heartbeat answers, which are no part of the table's stream.
std::vector<std::pair<std::string, json::value>> TableEvents(const std::string& record) {
    std::vector<std::pair<std::string, json::value>> out;
    std::istringstream lines(record);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const json::value e = json::parse(line);
        const std::string name(e.at("event").as_string());
        if (name == "ContinueSockets") continue;
        const json::string& data = e.at("data").as_string();
        out.emplace_back(name, data.empty() ? json::value() : json::parse(data));
    }
    return out;
}

class FairDiceEndToEnd : public EndToEnd {
protected:
    // A fresh self-playing client that signs in as `phone`, plays one quick-play match and
    // dumps the result screen to `folder`.json 1.5 s after it shows, once the last walks are over
    // (self-play leaves it after two).
    int PlayOneMatch(const std::string& folder, const std::string& phone, int link = 0) {
        Write(folder + ".script", "wait-text playerCashTxt ₹50\ncall callPlayFunc\nwait-for GameOverPanel active 90\n"
                                  "wait 1.5\ndump " + Path(folder + ".json").string() + "\nquit\n");
        std::vector<std::string> argv = ClientArgs(folder, link);
        argv.insert(argv.end(), {"--autoplay", "--phone", phone, "--script", Path(folder + ".script").string()});
        ChildProcess client(argv, Path(folder + ".out"), Path(folder + ".err"));
        return client.WaitExit(150s).value_or(-1);
    }
    std::string RecordOf(const std::string& folder) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(Path(folder) / "matches")) files.push_back(entry.path());
        EXPECT_EQ(files.size(), 1u) << "one match, one record";
        return files.empty() ? "" : files[0].string();
    }
    static std::string DiceCheckText(const std::map<std::string, json::object>& scene) {
        auto it = scene.find("Canvas/GameOverPanel/diceCheck/diceCheckTxt");
        if (it == scene.end() || !it->second.at("activeInHierarchy").as_bool()) return "(not shown)";
        return std::string(it->second.at("text").as_string());
    }
};

TEST_F(FairDiceEndToEnd, AMatchWithBotsIsVerifiedReplayedExportedAndCheckedInPython) {
    StartServer(kServerSettings);
    ASSERT_EQ(PlayOneMatch("client", "9876500071"), 0) << ReadFile(Path("client.err"));
    const auto live = Objects(ReadFile(Path("client.json")));
    EXPECT_EQ(DiceCheckText(live), "Dice verified");
    EXPECT_TRUE(live.at("Canvas/GameOverPanel/diceCheck/diceCheckMark").at("activeInHierarchy").as_bool());
    EXPECT_FALSE(live.at("Canvas/GameOverPanel/diceCheck/diceCheckCross").at("activeInHierarchy").as_bool());
    const std::string recordFile = RecordOf("client");
    ASSERT_FALSE(recordFile.empty());
    const std::string record = ReadFile(recordFile);

    // The replay: never connects (no --server, no local server), the same board at the end.
    Write("replay.script", "wait-for GameOverPanel active 60\nwait 1.5\ndump " + Path("replay.json").string() + "\nquit\n");
    ChildProcess replay({VANDORO_CLIENT_BIN, "--headless", "--data-dir", Path("replayer").string(), "--replay", recordFile,
                         "--replay-speed", "8", "--script", Path("replay.script").string()},
                        Path("replay.out"), Path("replay.err"));
    ASSERT_EQ(replay.WaitExit(60s), 0) << replay.errors();
    EXPECT_THAT(replay.errors(), ::testing::HasSubstr("fair dice: verified"));
    EXPECT_THAT(replay.errors(), ::testing::Not(::testing::HasSubstr("link: up")));
    const auto again = Objects(ReadFile(Path("replay.json")));
    int compared = 0;
    for (const auto& [path, object] : live) {
        if (path.rfind("Canvas/boardScreen", 0) != 0 && path.rfind("Canvas/GameOverPanel", 0) != 0) continue;
        // The circles round the tokens the die can move go when the player taps one: a tap of
        // the player's own, which the record of what the table said does not hold.
        if (path.find("heroRotateCircle") != std::string::npos) continue;
        json::object expected = object, got = again.count(path) ? again.at(path) : json::object{};
        // The turn bar fills with the clock, not with the events.
        if (path == "Canvas/boardScreen/_bar") expected.erase("fill"), got.erase("fill");
        EXPECT_EQ(json::serialize(got), json::serialize(expected)) << path;
        ++compared;
    }
    EXPECT_GT(compared, 100);

    // The operator's copy: the match id from the record's header.
    const std::string match = Match(record, R"re("match":"([^"]+)")re");
    ASSERT_FALSE(match.empty());
    ChildProcess exporter({VANDORO_SERVER_BIN, "--data-dir", Path("server").string(), "--export-match", match},
                          Path("export.jsonl"), Path("export.err"));
    ASSERT_EQ(exporter.WaitExit(20s), 0) << exporter.errors();
    const auto exported = TableEvents(ReadFile(Path("export.jsonl")));
    EXPECT_GT(exported.size(), 50u);
    EXPECT_EQ(exported, TableEvents(record));

    // A player's own check, in another language, from the README alone.
    const std::string python = FindOnPath("python3");
    if (python.empty()) GTEST_SKIP() << "no python3 on this machine for the script's check";
    ChildProcess check({python, VANDORO_SOURCE_DIR "/tests/integration/check_match.py", recordFile}, Path("check.out"),
                       Path("check.err"));
    EXPECT_EQ(check.WaitExit(20s), 0) << check.output() << check.errors();
    EXPECT_THAT(check.output(), ::testing::StartsWith("verified "));
}

TEST_F(FairDiceEndToEnd, AServerThatTampersWithARollAfterItsCommitmentFailsTheCheck) {
    Write("server.toml", kServerSettings);
    ::setenv("VANDORO_TEST_HOOKS", "1", 1);
    server = std::make_unique<ChildProcess>(
        std::vector<std::string>{VANDORO_SERVER_BIN, "--port", "0", "--data-dir", Path("server").string(), "--config",
                                 Path("server.toml").string(), "--test-tamper-roll", "3"},
        Path("server.out"), Path("server.err"));
    ::unsetenv("VANDORO_TEST_HOOKS");
    const auto listening = ListeningPort(*server);
    ASSERT_TRUE(listening) << server->errors();
    port = *listening;
    WriteClientSettings(port);

    ASSERT_EQ(PlayOneMatch("client", "9876500072"), 0) << ReadFile(Path("client.err"));
    const auto scene = Objects(ReadFile(Path("client.json")));
    EXPECT_EQ(DiceCheckText(scene), "Dice check failed");
    EXPECT_TRUE(scene.at("Canvas/GameOverPanel/diceCheck/diceCheckCross").at("activeInHierarchy").as_bool());
    EXPECT_THAT(ReadFile(Path("client.err")), ::testing::ContainsRegex("fair dice: check failed for match [^:]+: roll 3 shows"));

    const std::string python = FindOnPath("python3");
    if (python.empty()) GTEST_SKIP() << "no python3 on this machine for the script's check";
    ChildProcess check({python, VANDORO_SOURCE_DIR "/tests/integration/check_match.py", RecordOf("client")},
                       Path("check.out"), Path("check.err"));
    EXPECT_EQ(check.WaitExit(20s), 1);
    EXPECT_THAT(check.output(), ::testing::HasSubstr("roll 3 does not follow"));
}

TEST_F(FairDiceEndToEnd, TheTamperingSwitchNeedsTheTestHooks) {
    ChildProcess refused({VANDORO_SERVER_BIN, "--port", "0", "--data-dir", Path("server").string(), "--test-tamper-roll", "3"},
                         Path("refused.out"), Path("refused.err"));
    EXPECT_EQ(refused.WaitExit(20s), 2);
    EXPECT_THAT(refused.errors(), ::testing::HasSubstr("needs VANDORO_TEST_HOOKS=1"));
}

TEST_F(FairDiceEndToEnd, ADamagedRecordGivenToReplayIsAMessageAndACleanStop) {
    Write("cut.jsonl", R"({"record":"vandoro-match","version":1,"match":"m1","email":"","seed":"","started":0})"
                       "\n" R"({"t":0,"event":"RoomConnected","data":"{}"})" "\n" R"({"t":5,"event":"CLI)");
    ChildProcess replay({VANDORO_CLIENT_BIN, "--headless", "--data-dir", Path("replayer").string(), "--replay",
                         Path("cut.jsonl").string()},
                        Path("cut.out"), Path("cut.err"));
    EXPECT_EQ(replay.WaitExit(20s), 2);
    EXPECT_THAT(replay.errors(), ::testing::HasSubstr("cut.jsonl: line 3: not a JSON object"));
}

}  // namespace
}  // namespace vd::test
