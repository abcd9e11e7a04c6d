// The network's faults mid-match, end to end: a self-playing vandoro client against a real
// vandoro-server through the loopback fault proxy, one pair per fault, all at once. Through each
// fault the client's frame loop keeps answering (a scene dump), it gets back onto a working link,
// rejoins the same match, rolls again and plays the match to its end, and its stored preferences
// are as they were. Each fault's recovery time (from the fault's end to the client's next roll)
// is printed.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "integration/e2e_fixture.h"
#include "integration/loopback_proxy.h"
#include "integration/stored_preferences.h"
#include "tests/support/child_process.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Turns that wait, skips that do not run out while a fault lasts, a match that ends in the test.
constexpr const char* kServerConfig =
    "[match]\nduration_seconds = 60\nturn_seconds = 8\nskips_out = 10\nsearch_seconds = 1\n"
    "bot_min_delay_ms = 200\nbot_max_delay_ms = 400\n";

struct Fault {
    const char* name;
    bool rejoins;   // the client's seat was lost and it must take it back
    bool newLink;   // ... on a new connection
    std::function<void(LoopbackProxy&)> apply;  // returns when the fault is over
};

const std::vector<Fault>& Faults() {
    static const std::vector<Fault> faults = {
        {"drop", true, true, [](LoopbackProxy& p) { p.Cut(); std::this_thread::sleep_for(3s); p.Restore(); }},
        {"delay", false, false, [](LoopbackProxy& p) { p.Delay(500ms); std::this_thread::sleep_for(10s); p.Delay(0ms); }},
        // The rest of the stream then reads as the cut frame's missing bytes: the link may stay
        // up, misread for a while, until the heartbeat notices and the client rejoins.
        {"truncate", true, false, [](LoopbackProxy& p) { p.TruncateNextFrame(); }},
        {"reset", true, true, [](LoopbackProxy& p) { p.Reset(); }},
        // 20 s is inside the link's ping window, so the link itself may live through it: the
        // client's heartbeat notices the silence and rejoins on whichever link answers.
        {"stall", true, false, [](LoopbackProxy& p) { p.Stall(20s); std::this_thread::sleep_for(20s); }},
    };
    return faults;
}

int Count(const std::string& text, const std::regex& pattern) {
    return int(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

// One fault from the table, on a server, proxy and client of its own under `folder`.
class FaultRun {
public:
    FaultRun(const Fault& fault, std::filesystem::path folder, std::string number)
        : fault_(fault), folder_(std::move(folder)), number_(std::move(number)) {}

    void Run() {
        std::filesystem::create_directories(folder_ / "server");
        std::filesystem::create_directories(folder_ / "client");
        std::ofstream(folder_ / "server.toml") << kServerConfig;
        // At debug the server logs each event received, which the test waits on.
        ChildProcess server({VANDORO_SERVER_BIN, "--port", "0", "--data-dir", (folder_ / "server").string(), "--config",
                             (folder_ / "server.toml").string(), "--log-level", "debug"},
                            folder_ / "server.out", folder_ / "server.err");
        const auto port = ListeningPort(server);
        if (!port) return Problem("the server did not start");
        LoopbackProxy proxy(static_cast<std::uint16_t>(*port));
        if (!proxy.ok()) return Problem("no proxy");
        std::ofstream(folder_ / "client.toml") << "[server]\nreconnectTime = 500\n[addresses]\nsms_send_url = "
                                                  "\"http://127.0.0.1:" << *port << "/send/\"\n";
        ChildProcess client({VANDORO_CLIENT_BIN, "--headless", "--data-dir", (folder_ / "client").string(), "--config",
                             (folder_ / "client.toml").string(), "--server",
                             "ws://127.0.0.1:" + std::to_string(proxy.port()), "--autoplay", "--phone", number_,
                             "--script", "-", "--quit-after", "200"},
                            folder_ / "client.out", folder_ / "client.err", true);
        const auto serverLog = [&] { return server.output() + server.errors(); };
        const auto clientLog = [&] { return ReadFile(folder_ / "client" / "vandoro.log"); };
        const std::regex roll(R"(connection (\d+) event CLICK)");
        // With a script the player chooses the table: quick play, once signed in.
        for (const char* line : {"wait-for loginScreen active 60", "wait-for loginScreen inactive 90", "wait 1",
                                 "call callPlayFunc"})
            client.Send(line);

        if (!Await(serverLog, roll, 1, 90s)) return Problem("never rolled before the fault");
        const std::string first = Match(serverLog(), R"(connection (\d+) event CLICK)");
        std::string check;
        const auto before = StoredPreferences(folder_ / "client" / "prefs.sqlite3", &check);

        const auto start = Clock::now();
        auto applying = std::async(std::launch::async, [&] {
            fault_.apply(proxy);
            return Clock::now();
        });
        std::this_thread::sleep_for(1s);
        client.Send("dump " + (folder_ / "during.json").string());
        if (AwaitInFile(folder_ / "during.json", [](const std::string& d) { return d; }, 5s).empty())
            Problem("the frame loop did not answer a dump during the fault");
        const auto over = applying.get();
        length = std::chrono::duration<double>(over - start).count();
        const int rollsAtEnd = Count(serverLog(), roll);

        if (fault_.rejoins) {
            const std::regex back(R"(connection (\d+) took its seat back)");
            if (!Await(serverLog, back, 1, 60s)) return Problem("never took its seat back");
            if (fault_.newLink && Match(serverLog(), R"(connection (\d+) took its seat back)") == first)
                Problem("took its seat back on the connection the fault broke");
        }
        if (!Await(serverLog, roll, rollsAtEnd + 1, 60s)) return Problem("never rolled again after the fault");
        recovery = std::chrono::duration<double>(Clock::now() - over).count();
        if (!Await(clientLog, std::regex("autoplay: match over"), 1, 120s)) return Problem("the match did not end");

        const auto after = StoredPreferences(folder_ / "client" / "prefs.sqlite3", &check);
        if (check != "ok") Problem("the preferences' file: " + check);
        for (const char* key : {"sign", "mobile", "username"})
            if (!before.count(key) || !after.count(key) || after.at(key) != before.at(key))
                Problem(std::string("the stored ") + key + " changed");
        client.Send("quit");
        if (client.WaitExit(30s) != 0) Problem("the client did not quit cleanly");
        server.Signal(SIGTERM);
        server.WaitExit(10s);
    }

    std::vector<std::string> problems;
    double length = 0;     // seconds the fault lasted
    double recovery = -1;  // seconds from its end to the client's next roll

private:
    void Problem(std::string what) { problems.push_back(std::move(what)); }
    static bool Await(const std::function<std::string()>& read, const std::regex& pattern, int count,
                      std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (Count(read(), pattern) < count)
            if (Clock::now() > deadline) return false;
            else std::this_thread::sleep_for(100ms);
        return true;
    }

    const Fault& fault_;
    std::filesystem::path folder_;
    std::string number_;
};

class FaultEndToEnd : public EndToEnd {};

TEST_F(FaultEndToEnd, TheClientComesBackFromEveryFaultMidMatchAndFinishesIt) {
    std::vector<std::unique_ptr<FaultRun>> runs;
    int n = 0;
    for (const Fault& f : Faults())
        runs.push_back(std::make_unique<FaultRun>(f, Path(f.name), "98765000" + std::to_string(80 + n++)));
    std::vector<std::thread> threads;
    for (auto& run : runs) threads.emplace_back([&run] { run->Run(); });
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const char* name = Faults()[i].name;
        std::cout << "fault " << name << " (" << runs[i]->length << " s): rolled again " << runs[i]->recovery
                  << " s after it ended\n";
        for (const std::string& p : runs[i]->problems) ADD_FAILURE() << name << ": " << p;
        if (!runs[i]->problems.empty())
            std::cerr << "--- " << name << " client\n" << ReadFile(Path(name) / "client" / "vandoro.log") << "--- " << name
                      << " server\n" << ReadFile(Path(name) / "server.err");
    }
}

}  // namespace
}  // namespace vd::test
