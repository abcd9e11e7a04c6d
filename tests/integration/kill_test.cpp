// A self-playing client killed with SIGKILL at random moments, fifty times, against a real
// vandoro-server: each start finds its preferences and device id as they were and signs in by
// itself, with no code step.

#include <chrono>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "integration/e2e_fixture.h"
#include "integration/stored_preferences.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kServerSettings = R"([match]
duration_seconds = 25
turn_seconds = 6
search_seconds = 4
bot_min_delay_ms = 100
bot_max_delay_ms = 300
)";
constexpr const char* kNumber = "9876500071";
constexpr int kKills = 50;

// How often the server logged receiving `event` so far.
int Received(const std::filesystem::path& serverLog, const std::string& event) {
    const std::string text = ReadFile(serverLog), line = " event " + event + "\n";
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}
// A signed-in client that starts quick play asks for a table with "StartGame": the mark that a
// start signed in and is playing.
int SignIns(const std::filesystem::path& serverLog) { return Received(serverLog, "StartGame"); }

class KillEndToEnd : public EndToEnd {
protected:
    std::unique_ptr<ChildProcess> Client(int run) {
        std::vector<std::string> argv = ClientArgs("client");
        argv.insert(argv.end(), {"--autoplay", "--phone", kNumber});
        const std::string tag = "client-" + std::to_string(run);
        return std::make_unique<ChildProcess>(argv, Path(tag + ".out"), Path(tag + ".err"));
    }
    bool AwaitSignIns(int count, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (SignIns(Path("server.err")) < count)
            if (std::chrono::steady_clock::now() > deadline) return false;
            else std::this_thread::sleep_for(20ms);
        return true;
    }
};

TEST_F(KillEndToEnd, FiftyKillsKeepThePreferencesAndTheDeviceAndEachStartSignsInByItself) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kServerSettings));
    // The first start signs up through the code step and starts playing; its sign-in afterwards
    // is the first "UserRegister".
    {
        auto first = Client(0);
        ASSERT_TRUE(first->started());
        ASSERT_TRUE(AwaitSignIns(1, 60s)) << ReadFile(Path("client-0.err")) << server->errors();
        std::this_thread::sleep_for(1s);
        first->Kill();
    }
    const auto prefsFile = Path("client") / "prefs.sqlite3";
    std::string check;
    const auto before = StoredPreferences(prefsFile, &check);
    ASSERT_EQ(check, "ok");
    for (const char* key : {"sign", "mobile", "username"}) ASSERT_TRUE(before.count(key)) << "no stored " << key;
    const std::string device = ReadFile(Path("client") / "device-id");
    ASSERT_FALSE(device.empty());
    const int codesSent = Received(Path("server.err"), "SendSMS");

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    int signIns = SignIns(Path("server.err"));
    for (int run = 1; run <= kKills; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        auto client = Client(run);
        ASSERT_TRUE(client->started());
        if (run % 5 == 0) {
            // Some kills land in the start-up itself, before the sign-in.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 300)(random)));
        } else {
            ASSERT_TRUE(AwaitSignIns(signIns + 1, 30s)) << "no sign-in by itself\n" << ReadFile(Path("client-" + std::to_string(run) + ".err"));
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(random)));
        }
        client->Kill();
        signIns = SignIns(Path("server.err"));
        const auto after = StoredPreferences(prefsFile, &check);
        ASSERT_EQ(check, "ok");
        for (const char* key : {"sign", "mobile", "username"}) ASSERT_EQ(after.count(key) ? after.at(key) : "", before.at(key)) << key;
        ASSERT_EQ(ReadFile(Path("client") / "device-id"), device);
    }
    // One more start, left alone: it signs in without the code step and plays.
    auto last = Client(kKills + 1);
    ASSERT_TRUE(AwaitSignIns(signIns + 1, 30s));
    last->Kill();
    EXPECT_EQ(Received(Path("server.err"), "SendSMS"), codesSent) << "no start asked for a code again";
}

}  // namespace
}  // namespace vd::test
