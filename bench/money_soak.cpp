// The money soak: a seeded driver of random protocol players against vandoro-server in a process
// of its own, which it stops at random moments (SIGKILL and SIGTERM mixed) and starts again on
// the same data folder. The players sign up, deposit through the local payment page, join
// tournaments, make, join and leave private rooms, play their matches, play quick play, run
// roulette sessions that claim as much as the server allows, and withdraw. After a last restart,
// with the server stopped, it reads the store and checks the money (money_soak_checks.h). Run
// by hand; the test suite does not run it.
//
//   bench_money_soak [--seconds 600] [--seed 1] [--players 12] [--stops 20]
//
// Bounded: a fixed number of players, the time given, loopback only. Exit status 0 when every
// check held, 1 when one did not, 2 when the server could not be run.

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "bench/money_soak_checks.h"
#include "integration/wire_player.h"
#include "server/server.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using vd::test::WirePlayer;

// Short matches, fast bots and tournaments every few seconds, so that a few minutes hold many
// matches and every stop finds some under way.
constexpr const char* kConfig =
    "[match]\nduration_seconds = 10\nturn_seconds = 2\nskips_out = 3\nsearch_seconds = 1\n"
    "bot_min_delay_ms = 10\nbot_max_delay_ms = 60\n"
    "[account]\nsignup_bonus = 50\n"
    "[[tournament]]\nname = \"1v1 Battle\"\nplayers = 2\nentry = 10\nprizes = [18]\nstart_every_seconds = 6\nbots = true\n"
    "[[tournament]]\nname = \"2 Winners\"\nplayers = 4\nentry = 5\nprizes = [12, 6]\nstart_every_seconds = 8\n"
    "bots = true\n"
    "[[tournament]]\nname = \"1 Winners\"\nplayers = 4\nentry = 0\nprizes = [5]\nstart_every_seconds = 7\nbots = true\n";
constexpr int kLongestPeriod = 8;

struct Counts {
    std::atomic<long> operations{0}, signIns{0}, deposits{0}, tournamentJoins{0}, roomsMade{0}, roomsJoined{0},
        roomsLeft{0}, quickPlays{0}, matchesToTheEnd{0}, rouletteSessions{0}, claimsPaid{0}, claimsRefused{0},
        withdrawals{0}, withdrawalsRefused{0};
};

// What the players and the stopper share.
struct Shared {
    std::atomic<int> port{0};  // 0 while the server is down
    std::atomic<unsigned> epoch{0};
    std::atomic<bool> done{false};
    std::mutex roomsMutex;
    std::vector<std::string> openRooms;  // numbers made and not yet filled
    Counts counts;
};

class Player {
public:
    Player(int index, std::uint64_t seed, Shared& shared)
        : rng_(seed * 1'000'003 + static_cast<std::uint64_t>(index)),
          mobile_(std::to_string(9100000000LL + index)),
          upi_("soak" + std::to_string(index) + "@upi"),
          shared_(shared) {}

    void Run() {
        while (!shared_.done) {
            const int port = shared_.port;
            const unsigned epoch = shared_.epoch;
            if (!port) {
                std::this_thread::sleep_for(50ms);
                continue;
            }
            WirePlayer w(port, mobile_);
            // A registration whose answer a stop cut off is a sign-in the next time.
            if (!w.joined() || !(registered_ ? w.SignIn() : (w.Register() || w.SignIn()))) {
                std::this_thread::sleep_for(100ms);
                continue;
            }
            registered_ = true;
            shared_.counts.signIns++;
            while (!shared_.done && shared_.epoch == epoch) {
                Act(w, epoch);
                shared_.counts.operations++;
            }
        }
    }

private:
    int Roll(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Current(unsigned epoch) const { return !shared_.done && shared_.epoch == epoch; }

    void Act(WirePlayer& w, unsigned epoch) {
        const auto [chips, cash] = w.Balances();
        if (chips < 0) return;
        const int pick = Roll(0, 99);
        if (chips < 20 || pick < 10) return Deposit(w);
        if (pick < 30) return Tournament(w, epoch);
        if (pick < 45) return MakeRoom(w, epoch);
        if (pick < 60) return JoinRoom(w, epoch);
        if (pick < 70) return QuickPlay(w, epoch);
        if (pick < 85) return Roulette(w, static_cast<int>(chips));
        if (cash >= 5) return Withdraw(w, static_cast<int>(cash));
        std::this_thread::sleep_for(std::chrono::milliseconds(Roll(20, 200)));
    }

    void Deposit(WirePlayer& w) {
        if (w.Deposit(Roll(1, 10) * 10)) shared_.counts.deposits++;
    }

    // Plays the table it was seated at to its end, unless a stop comes first.
    void Play(WirePlayer& w, unsigned epoch, std::chrono::seconds seatWait) {
        if (!w.Await("RoomConnected", seatWait)) return;
        // The player answers the seating itself, so hand the event back to the match loop.
        w.link().Send("PlayerJoin", R"({"name":"p","email":")" + w.email() + R"(","avatarStr":""})");
        const auto deadline = SteadyClock::now() + 40s;
        while (Current(epoch) && SteadyClock::now() < deadline)
            if (w.link().PlayToGameOver(w.email(), 1s)) {
                shared_.counts.matchesToTheEnd++;
                return;
            }
    }

    void Tournament(WirePlayer& w, unsigned epoch) {
        static const char* kIds[] = {"t1", "t2", "t3"};
        w.JoinTournament(kIds[Roll(0, 2)]);
        shared_.counts.tournamentJoins++;
        Play(w, epoch, std::chrono::seconds(kLongestPeriod + 3));
    }

    void MakeRoom(WirePlayer& w, unsigned epoch) {
        const std::string number = std::to_string(Roll(10000, 49999));
        w.CreateRoom(number, Roll(0, 3) == 0 ? "4" : "2", Roll(0, 1) ? "5" : "10");
        if (w.RoomAnswer() != "yes") return;
        shared_.counts.roomsMade++;
        {
            std::lock_guard lock(shared_.roomsMutex);
            shared_.openRooms.push_back(number);
        }
        const bool filled = w.Await("RoomConnected", std::chrono::seconds(Roll(2, 8))).has_value();
        {
            std::lock_guard lock(shared_.roomsMutex);
            std::erase(shared_.openRooms, number);
        }
        if (!filled) {
            w.Leave();  // every entry comes back
            shared_.counts.roomsLeft++;
            return;
        }
        w.link().Send("PlayerJoin", R"({"name":"p","email":")" + w.email() + R"(","avatarStr":""})");
        PlayOn(w, epoch);
    }

    void JoinRoom(WirePlayer& w, unsigned epoch) {
        std::string number;
        {
            std::lock_guard lock(shared_.roomsMutex);
            if (shared_.openRooms.empty()) return;
            number = shared_.openRooms[static_cast<std::size_t>(Roll(0, static_cast<int>(shared_.openRooms.size()) - 1))];
        }
        w.JoinRoom(number);
        if (w.RoomAnswer() != "yes") return;
        shared_.counts.roomsJoined++;
        Play(w, epoch, 10s);
    }

    void QuickPlay(WirePlayer& w, unsigned epoch) {
        w.Emit("StartGame", vd::TestObject{});
        shared_.counts.quickPlays++;
        Play(w, epoch, 5s);
    }

    void PlayOn(WirePlayer& w, unsigned epoch) {
        const auto deadline = SteadyClock::now() + 40s;
        while (Current(epoch) && SteadyClock::now() < deadline)
            if (w.link().PlayToGameOver(w.email(), 1s)) {
                shared_.counts.matchesToTheEnd++;
                return;
            }
    }

    // Claims as much as the server lets through, big and small, then asks for the whole credit
    // back: the rule decides what it keeps.
    void Roulette(WirePlayer& w, int chips) {
        const int credit = std::min(chips, Roll(1, 3) * 10);
        if (!w.OpenRoulette(credit)) return;
        shared_.counts.rouletteSessions++;
        static const int kClaims[] = {1000, 500, 100, 30, 10, 5, 2, 3};
        int refused = 0;
        for (int i = 0; i < 20 && refused < 4; ++i) {
            if (w.ClaimWin(kClaims[Roll(0, 7)])) {
                shared_.counts.claimsPaid++;
            } else {
                shared_.counts.claimsRefused++;
                ++refused;
            }
        }
        w.EndRoulette(credit);
    }

    void Withdraw(WirePlayer& w, int cash) {
        const std::string answer = w.Withdraw(Roll(5, std::max(5, cash)), upi_);
        if (answer == "success") shared_.counts.withdrawals++;
        else shared_.counts.withdrawalsRefused++;
    }

    std::mt19937_64 rng_;
    std::string mobile_, upi_;
    Shared& shared_;
    bool registered_ = false;
};

class ServerRuns {
public:
    ServerRuns(std::filesystem::path dir) : dir_(std::move(dir)) { std::ofstream(dir_ / "server.toml") << kConfig; }

    // A new vandoro-server on the data folder; its port, or 0.
    int Start() {
        const std::string tag = "run" + std::to_string(++runs_);
        server_ = std::make_unique<vd::test::ChildProcess>(
            std::vector<std::string>{VANDORO_SERVER_BIN, "--port", "0", "--data-dir", (dir_ / "data").string(), "--config",
                                     (dir_ / "server.toml").string(), "--log-level", "warn"},
            dir_ / (tag + ".out"), dir_ / (tag + ".err"));
        const auto line = server_->WaitForLine("listening on ", 20s);
        std::smatch m;
        if (!line || !std::regex_match(*line, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"))) return 0;
        return std::stoi(m[1]);
    }
    bool Stop(int signal) {
        server_->Signal(signal);
        return server_->WaitExit(20s).has_value();
    }
    std::filesystem::path store() const { return dir_ / "data" / vd::server::kServerStoreFile; }
    std::string errors() const { return server_ ? server_->errors() : std::string(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<vd::test::ChildProcess> server_;
    int runs_ = 0;
};

// The matches that are playing in the store of a stopped server: the ones this stop cut short.
std::vector<std::int64_t> PlayingNow(const std::filesystem::path& file) {
    vd::server::Store store;
    if (!store.Open(file.string())) return {};
    return vd::server::PlayingMatches(store);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The money soak: random players against vandoro-server, stopped and started again"};
    int seconds = 600, players = 12, stops = 20;
    std::uint64_t seed = 1;
    app.add_option("--seconds", seconds, "how long the players play")->check(CLI::Range(20, 3600));
    app.add_option("--seed", seed, "the players' and the stops' seed");
    app.add_option("--players", players, "protocol players")->check(CLI::Range(2, 200));
    app.add_option("--stops", stops, "stops of the server, SIGKILL and SIGTERM mixed")->check(CLI::Range(0, 200));
    CLI11_PARSE(app, argc, argv);
    ::signal(SIGPIPE, SIG_IGN);

    vd::test::TempDir dir;
    ServerRuns runs(dir.path());
    Shared shared;
    shared.port = runs.Start();
    if (!shared.port) {
        std::fprintf(stderr, "money soak: the server did not start\n%s", runs.errors().c_str());
        return 2;
    }
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<Player>> all;
    for (int i = 0; i < players; ++i) {
        all.push_back(std::make_unique<Player>(i, seed, shared));
        threads.emplace_back([p = all.back().get()] { p->Run(); });
    }

    // The stops, at seeded moments over the run.
    std::mt19937_64 rng(seed);
    std::vector<double> at;
    for (int i = 0; i < stops; ++i) at.push_back(std::uniform_real_distribution<double>(0.05, 0.95)(rng) * seconds);
    std::sort(at.begin(), at.end());
    const auto begun = SteadyClock::now();
    std::set<std::int64_t> cutShort;
    int kills = 0, terms = 0;
    for (const double t : at) {
        std::this_thread::sleep_until(begun + std::chrono::milliseconds(static_cast<long long>(t * 1000)));
        const bool kill = std::uniform_int_distribution<int>(0, 1)(rng) == 0;
        shared.port = 0;
        shared.epoch++;
        if (!runs.Stop(kill ? SIGKILL : SIGTERM)) {
            std::fprintf(stderr, "money soak: the server did not stop\n");
            return 2;
        }
        (kill ? kills : terms)++;
        for (const std::int64_t id : PlayingNow(runs.store())) cutShort.insert(id);
        shared.port = runs.Start();
        if (!shared.port) {
            std::fprintf(stderr, "money soak: the server did not start again\n%s", runs.errors().c_str());
            return 2;
        }
    }
    std::this_thread::sleep_until(begun + std::chrono::seconds(seconds));
    shared.done = true;
    for (auto& t : threads) t.join();

    // A last stop and start with nobody connected: what the players left waiting starts with no
    // link and is refunded; then a clean stop, and the store is read.
    shared.epoch++;
    runs.Stop(SIGKILL);
    ++kills;
    for (const std::int64_t id : PlayingNow(runs.store())) cutShort.insert(id);
    if (!runs.Start()) return 2;
    std::this_thread::sleep_for(std::chrono::seconds(kLongestPeriod + 3));
    runs.Stop(SIGTERM);

    vd::server::Store store;
    if (!store.Open(runs.store().string())) return 2;
    const vd::soak::Check checks[] = {
        vd::soak::LedgerMatchesBalances(store), vd::soak::PrizesMatchTheirTables(store),
        vd::soak::RouletteWithinTheRule(store), vd::soak::CutShortRefundedOnce(store, cutShort),
        vd::soak::NothingPending(store),
    };
    const Counts& c = shared.counts;
    std::printf("money soak: seed %llu, %d players, %d s\n", static_cast<unsigned long long>(seed), players, seconds);
    std::printf("operations %ld: sign-ins %ld, deposits %ld, tournament joins %ld, rooms made %ld / joined %ld / left %ld,\n"
                "  quick plays %ld, matches played to the end %ld, roulette sessions %ld (claims paid %ld, refused %ld),\n"
                "  withdrawals %ld (refused %ld)\n",
                c.operations.load(), c.signIns.load(), c.deposits.load(), c.tournamentJoins.load(), c.roomsMade.load(),
                c.roomsJoined.load(), c.roomsLeft.load(), c.quickPlays.load(), c.matchesToTheEnd.load(),
                c.rouletteSessions.load(), c.claimsPaid.load(), c.claimsRefused.load(), c.withdrawals.load(),
                c.withdrawalsRefused.load());
    std::printf("stops %d (SIGKILL %d, SIGTERM %d), matches cut short %zu\n", kills + terms, kills, terms, cutShort.size());
    auto booked = store.Prepare(
        "SELECT kind, state, COUNT(*) FROM matches GROUP BY kind, state ORDER BY kind, state");
    std::printf("matches in the book:");
    while (booked.Next())
        std::printf(" %s %s %lld;", booked.Text(0).c_str(), booked.Text(1).c_str(), static_cast<long long>(booked.Int(2)));
    std::printf("\n");
    bool clean = true;
    for (const auto& check : checks) {
        std::printf("%-58s %s (%lld looked at)\n", check.name.c_str(), check.faults.empty() ? "held" : "FAILED",
                    check.looked);
        for (const auto& f : check.faults) std::printf("    %s\n", f.c_str());
        clean = clean && check.faults.empty();
    }
    return clean ? 0 : 1;
}
