// Load driver for the match engine: protocol-level players on loopback hold 1,000 concurrent
// connections, sign in and play 250 four-seat matches through quick play, against the local
// server in a process of its own. Beside it, in the same run and over the same transport, a plain
// WebSocket echo gives the baseline. It prints matches per second, the 50th and 99th percentile
// from "SelectDice" to "MoveDice" beside the echo's round trip, and the server's memory per
// connection. Bounded: a fixed number of players, a time limit, loopback only; it stops itself.
//
//   bench_match_load [--connections N[,N...]] [--io-threads N] [--repetitions N]
//                    [--client-threads N] [--echo-rounds N] [--time-limit SECONDS] [--think-ms N]
//
// Each count of connections runs --repetitions times, each time against a fresh server process;
// the figures printed for a count are the medians over its repetitions, and every ratio is a
// ratio of medians (the move's p99 over the echo's, matches per second over the first count's).
//
// The players answer at once (or after --think-ms, as people do) and the server's pacing (the
// pauses that let a client's walks finish) is zero, so a match lasts as long as its moves take:
// answering at once, every count of players keeps the machine busy, and matches per second
// show what it can do rather than how they grow with the players; matches end when a seat brings
// its four tokens home.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "core/outgoing_record.h"
#include "engine/log.h"
#include "net/codec.h"
#include "net/json.h"
#include "server/server.h"

namespace {

using namespace vd;
using Clock = std::chrono::steady_clock;
namespace beast = boost::beast;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

float Percentile(std::vector<float>& v, double p) {
    if (v.empty()) return 0;
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

// ---- the server process ----

// Runs in the child: the local server, its store in memory and its pauses for the client's
// animations at zero, plus an echo event for the baseline. Serves until SIGTERM. The bound port
// goes to the parent through `pipeOut`.
int ServeMatches(int pipeOut, int ioThreads, const std::string& dataDir) {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    server::ServerOptions options;
    options.logEvents = false;
    options.ioThreads = static_cast<std::size_t>(ioThreads);
    options.dataDir = dataDir;
    options.config.match.duration_seconds = 600;
    options.config.match.turn_seconds = 30;
    options.matchPacing = {};
    options.matchPacing.startPause = options.matchPacing.stepForward = std::chrono::milliseconds(0);
    options.matchPacing.stepBack = options.matchPacing.settle = std::chrono::milliseconds(0);
    // How long each piece of work held its thread, the game's split by whether it ran SQL, and
    // how late the match timers ran; one record per thread, each written on its own thread.
    struct ThreadRecord {
        std::vector<float> withStore, withoutStore, late;
        float longest = 0;
        std::string longestWhat;
    };
    const std::size_t threads = ioThreads > 0 ? static_cast<std::size_t>(ioThreads)
                                              : std::max(1u, std::thread::hardware_concurrency());
    std::vector<ThreadRecord> records(threads);
    records[0].withoutStore.reserve(1 << 22);
    options.meters.turn = [&](std::size_t thread, std::string_view what, std::chrono::nanoseconds held, bool storeWork) {
        ThreadRecord& r = records[thread];
        const float us = std::chrono::duration<float, std::micro>(held).count();
        (storeWork ? r.withStore : r.withoutStore).push_back(us);
        if (us > r.longest) {
            r.longest = us;
            r.longestWhat = std::string(what) + (storeWork ? ", with SQL" : "");
        }
    };
    options.meters.timer = [&](std::size_t thread, std::chrono::nanoseconds late) {
        records[thread].late.push_back(std::chrono::duration<float, std::micro>(late).count());
    };
    server::Server server(options);
    server.dispatcher().Add("Echo", server::Access::Anyone,
                            [&](const server::Call& c) { server.services().Emit(c.from, "Echoed", c.data); });
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "match load: the server cannot listen: %s\n", error.c_str());
        return 2;
    }
    const std::uint16_t port = server.port();
    if (::write(pipeOut, &port, sizeof port) != sizeof port) return 2;
    ::close(pipeOut);
    int received = 0;
    sigwait(&stop, &received);
    server.Stop();
    ThreadRecord& game = records[0];
    std::printf("    game thread: %zu events with SQL p50 %.0f us p99 %.0f us, %zu without p50 %.0f us p99 %.0f us; "
                "longest %.0f us (%s)\n",
                game.withStore.size(), Percentile(game.withStore, 0.5), Percentile(game.withStore, 0.99),
                game.withoutStore.size(), Percentile(game.withoutStore, 0.5), Percentile(game.withoutStore, 0.99),
                game.longest, game.longestWhat.c_str());
    // The match threads together: what their work held them for, and how late their timers ran.
    std::vector<float> held, late, gameLate = game.late;
    float longest = 0;
    std::string longestWhat;
    for (std::size_t t = 1; t < records.size(); ++t) {
        held.insert(held.end(), records[t].withoutStore.begin(), records[t].withoutStore.end());
        late.insert(late.end(), records[t].late.begin(), records[t].late.end());
        if (records[t].longest > longest) {
            longest = records[t].longest;
            longestWhat = records[t].longestWhat;
        }
    }
    if (!gameLate.empty())
        std::printf("    match timers on the game thread: %zu, late p50 %.0f us p99 %.0f us max %.0f us\n", gameLate.size(),
                    Percentile(gameLate, 0.5), Percentile(gameLate, 0.99),
                    *std::max_element(gameLate.begin(), gameLate.end()));
    if (!held.empty())
        std::printf("    match threads: %zu pieces of work p50 %.0f us p99 %.0f us, longest %.0f us (%s); %zu timers late "
                    "p50 %.0f us p99 %.0f us max %.0f us\n",
                    held.size(), Percentile(held, 0.5), Percentile(held, 0.99), longest, longestWhat.c_str(), late.size(),
                    Percentile(late, 0.5), Percentile(late, 0.99),
                    late.empty() ? 0.0f : *std::max_element(late.begin(), late.end()));
    std::fflush(stdout);
    return 0;
}

std::size_t ResidentBytes(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/statm";
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    const int got = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return got == 2 ? resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// ---- the players ----

struct Totals {
    std::atomic<int> open{0};
    std::atomic<int> failed{0};
    std::atomic<int> echoed{0};
    std::atomic<int> over{0};
    std::atomic<bool> closing{false};  // the run is over: closed sockets are not failures
    std::atomic<long long> firstStartUs{0};
    std::atomic<long long> lastOverUs{0};
    Clock::time_point born = Clock::now();
    long long Now() const { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - born).count(); }
};

std::string SelectRecord(int token) {
    TestObject r;
    r.select_dice = std::to_string(token);
    return r.ToJson();
}

class Player : public std::enable_shared_from_this<Player> {
public:
    Player(asio::io_context& io, int index, std::uint16_t port, Totals& totals, std::chrono::milliseconds think)
        : ws_(asio::make_strand(io)),
          thinking_(ws_.get_executor()),
          think_(think),
          port_(port),
          totals_(totals),
          mobile_(std::to_string(9000000000LL + index)),
          email_(mobile_ + "@vandoro.test") {}

    void Start() {
        auto self = shared_from_this();
        beast::get_lowest_layer(ws_).async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_),
                                                   [self](beast::error_code ec) {
                                                       if (ec) return self->Fail();
                                                       self->Handshake();
                                                   });
    }
    void Echo(int rounds) {
        asio::post(ws_.get_executor(), [self = shared_from_this(), rounds] {
            self->echoLeft_ = rounds;
            self->SendEcho();
        });
    }
    void StartGame() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->Emit("StartGame", {}); });
    }
    void Close() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
        });
    }

    std::vector<float> moveUs, echoUs;  // read once the io threads are done

private:
    void Handshake() {
        ws_.async_handshake("127.0.0.1", "/socket.io/?EIO=3&transport=websocket",
                            [self = shared_from_this()](beast::error_code ec) {
                                if (ec) return self->Fail();
                                self->Read();
                            });
    }
    void Fail() {
        if (!failed_ && !totals_.closing) totals_.failed++;
        failed_ = true;
    }

    // Read the next frame, handle it, and read again.
    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->Fail();
            const std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            self->OnFrame(text);
            self->Read();
        });
    }

    void OnFrame(std::string_view frame) {
        if (frame == "40") {
            TestObject r;
            r.name = "Load";
            r.email = email_;
            r.mobile = mobile_;
            r.deviceID = "load-" + mobile_;
            return Emit("RegisterAvailable", r.ToJson());
        }
        if (frame.size() < 2 || frame[0] != '4') return;
        auto packet = net::codec::ParseSio(frame.substr(1));
        if (!packet || packet->type != net::codec::SioType::Event) return;
        OnEvent(packet->name, packet->data);
    }

    void OnEvent(const std::string& name, const std::string& data) {
        if (name == "Echoed") return EchoBack();
        if (name == "VerifyUser") {
            totals_.open++;
            return;
        }
        if (name == "GameOver") {
            totals_.over++;
            const long long now = totals_.Now();
            long long seen = totals_.lastOverUs;
            while (seen < now && !totals_.lastOverUs.compare_exchange_weak(seen, now)) {
            }
            return;
        }
        auto args = net::JsonArgs::Parse(data.empty() ? "{}" : data);
        if (!args) return;
        if (name == "RoomConnected") {
            Emit("PlayerJoin", R"({"name":"Load","email":")" + email_ + R"(","room":")" + args->Raw("room") + R"("})");
        } else if (name == "YOU") {
            if (args->String("email") == email_) seat_ = args->Int("seat");
        } else if (name == "StartPlay" || name == "StartPlay2" || name == "ReButtonEnable") {
            if (name == "StartPlay") {
                long long none = 0;
                totals_.firstStartUs.compare_exchange_strong(none, totals_.Now());
            }
            if (args->Int("currPlay") == seat_) Think([this] { Emit("CLICK", {}); });
        } else if (name == "CLICKOUT") {
            if (args->Int("currPlay") != seat_ || args->String("cEnableChe") == "yes") return;
            const int die = args->Int("diceRValue");
            static constexpr const char* kValues[] = {"value1", "value2", "value3", "value4"};
            for (int t = 0; t < 4; ++t) {
                const int v = args->Int(kValues[t]);
                if (v != 56 && v + die <= 56) {
                    Think([this, t] {
                        selectSent_ = Clock::now();
                        awaitingMove_ = true;
                        Emit("SelectDice", SelectRecord(t + 1));
                    });
                    return;
                }
            }
        } else if (name == "MoveDice") {
            if (awaitingMove_ && args->Int("currPlay") == seat_) {
                awaitingMove_ = false;
                moveUs.push_back(std::chrono::duration<float, std::micro>(Clock::now() - selectSent_).count());
            }
        }
    }

    void SendEcho() {
        echoSent_ = Clock::now();
        Emit("Echo", SelectRecord(3));
    }
    void EchoBack() {
        echoUs.push_back(std::chrono::duration<float, std::micro>(Clock::now() - echoSent_).count());
        if (--echoLeft_ > 0) return SendEcho();
        totals_.echoed++;
    }

    // Queue one Socket.IO event; writes go out one at a time, in order.
    void Emit(std::string_view name, std::string_view data) {
        std::string frame = "4";
        net::codec::AppendEvent(frame, name, data);
        outbox_.push_back(std::move(frame));
        if (outbox_.size() == 1) Write();
    }
    void Write() {
        ws_.text(true);
        ws_.async_write(asio::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->Fail();
            self->outbox_.pop_front();
            if (!self->outbox_.empty()) self->Write();
        });
    }

    // A turn's answer after the player's think time (at once without one); the timer holds us.
    template <class F>
    void Think(F answer) {
        if (think_.count() == 0) return answer();
        thinking_.expires_after(think_);
        thinking_.async_wait([self = shared_from_this(), answer](beast::error_code ec) {
            if (!ec) answer();
        });
    }

    beast::websocket::stream<beast::tcp_stream> ws_;
    asio::steady_timer thinking_;
    std::chrono::milliseconds think_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    std::uint16_t port_;
    Totals& totals_;
    std::string mobile_;
    std::string email_;
    int seat_ = -1;
    bool failed_ = false;
    bool awaitingMove_ = false;
    Clock::time_point selectSent_;
    int echoLeft_ = 0;
    Clock::time_point echoSent_;
};

// ---- the run ----

struct Options {
    std::vector<int> connections{1000};
    int ioThreads = 0;  // 0: one per core
    int repetitions = 1;
    int clientThreads = 0;  // 0: half the cores, at least 4
    int thinkMs = 0;
    int echoRounds = 40;
    int timeLimit = 240;  // seconds for one run
    bool memoryStore = false;
};

constexpr const char* kUsage =
    "bench_match_load [--connections N[,N...]] [--io-threads N] [--repetitions N] [--client-threads N]\n"
    "                 [--echo-rounds N] [--time-limit SECONDS] [--think-ms N]\n"
    "  --connections     players, a multiple of 4 up to 8000 (default 1000); a list runs each count\n"
    "  --io-threads      the server's threads, its game thread among them; 0 is one per core (default 0)\n"
    "  --repetitions     runs per count, each against a fresh server; medians are printed (default 1)\n"
    "  --client-threads  the players' threads (default: half the cores, at least 4)\n"
    "  --echo-rounds     echo round trips per echoing player for the baseline (default 40)\n"
    "  --time-limit      seconds one run may take (default 240)\n"
    "  --think-ms        each player's pause before it rolls or moves, as a person takes (default 0: at once,\n"
    "                    so the matches run as fast as the machine allows)\n"
    "  --memory-store    keep the server's store in memory instead of a file in a temporary folder\n";

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--help" || key == "-h") return std::nullopt;
        if (key == "--memory-store") {
            o.memoryStore = true;
            continue;
        }
        if (i + 1 >= argc) return std::nullopt;
        const std::string text = argv[++i];
        const int value = std::atoi(text.c_str());
        if (key == "--connections") {
            o.connections.clear();
            for (std::size_t at = 0; at <= text.size();) {
                const std::size_t comma = std::min(text.find(',', at), text.size());
                o.connections.push_back(std::clamp(std::atoi(text.substr(at, comma - at).c_str()) / 4 * 4, 4, 8000));
                at = comma + 1;
            }
        } else if (key == "--io-threads") o.ioThreads = std::clamp(value, 0, 256);
        else if (key == "--repetitions") o.repetitions = std::clamp(value, 1, 50);
        else if (key == "--client-threads") o.clientThreads = std::clamp(value, 1, 256);
        else if (key == "--think-ms") o.thinkMs = std::clamp(value, 0, 10000);
        else if (key == "--echo-rounds") o.echoRounds = std::clamp(value, 1, 1000);
        else if (key == "--time-limit") o.timeLimit = std::clamp(value, 10, 3600);
        else return std::nullopt;
    }
    return o;
}
// Waits until `done` holds or the deadline passes, calling `sample` every 50 ms.
bool WaitUntil(Clock::time_point deadline, const std::function<bool()>& done, const std::function<void()>& sample = {}) {
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        if (sample) sample();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}


// One run's figures.
struct Figures {
    bool ok = false;
    double connectSeconds = 0;
    double echoP50 = 0, echoP99 = 0, moveP50 = 0, moveP99 = 0;
    double matchesPerSecond = 0;
    double restMb = 0, idleKbPerConnection = 0, playKbPerConnection = 0;
    int failed = 0;
};

Figures RunOnce(const Options& options, int connections) {
    Figures f;
    const int tables = connections / 4;
    // The store on disk, as the server keeps it, in a folder of the run's own.
    char folder[] = "/tmp/vandoro-match-load-XXXXXX";
    const std::string dataDir = options.memoryStore ? std::string() : std::string(::mkdtemp(folder) ? folder : "");
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return f;
    std::fflush(stdout);  // the child must not inherit what the parent has yet to write
    const pid_t child = ::fork();
    if (child < 0) return f;
    if (child == 0) {
        ::close(pipeFds[0]);
        std::_Exit(ServeMatches(pipeFds[1], options.ioThreads, dataDir));
    }
    ::close(pipeFds[1]);
    std::uint16_t port = 0;
    const bool gotPort = ::read(pipeFds[0], &port, sizeof port) == sizeof port;
    ::close(pipeFds[0]);
    auto stopServer = [child, dataDir] {
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::error_code ignored;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ignored);
    };
    if (!gotPort || port == 0) {
        std::fprintf(stderr, "match load: the server did not start\n");
        stopServer();
        return f;
    }

    const auto deadline = Clock::now() + std::chrono::seconds(options.timeLimit);
    const std::size_t baseRss = ResidentBytes(child);
    Totals totals;
    // One io context per players' thread, each player on one of them: the players' threads
    // share no queue, so the driver's own locks never pace the server's figures.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int clientThreads = options.clientThreads > 0 ? options.clientThreads : static_cast<int>(std::max(4u, cores / 2));
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> works;
    std::vector<std::thread> threads;
    for (int i = 0; i < clientThreads; ++i) {
        contexts.push_back(std::make_unique<asio::io_context>(1));
        works.push_back(asio::make_work_guard(*contexts.back()));
    }
    for (auto& io : contexts) threads.emplace_back([&io = *io] { io.run(); });

    std::vector<std::shared_ptr<Player>> players;
    for (int i = 0; i < connections; ++i)
        players.push_back(std::make_shared<Player>(*contexts[i % clientThreads], i, port, totals,
                                                   std::chrono::milliseconds(options.thinkMs)));
    const auto connectStart = Clock::now();
    for (auto& p : players) p->Start();
    const bool allOpen = WaitUntil(deadline, [&] { return totals.open + totals.failed >= connections; });
    f.connectSeconds = std::chrono::duration<double>(Clock::now() - connectStart).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the sign-ins' answers settle
    const std::size_t idleRss = ResidentBytes(child);

    // The baseline: one echoing player per table's worth, the way one mover per table acts.
    for (int i = 0; i < connections; i += 4) players[i]->Echo(options.echoRounds);
    const bool echoDone = WaitUntil(deadline, [&] { return totals.echoed + totals.failed >= tables; });

    std::size_t peakRss = idleRss;
    for (auto& p : players) p->StartGame();
    const bool matchesDone = WaitUntil(
        deadline, [&] { return totals.over + totals.failed >= connections; },
        [&] { peakRss = std::max(peakRss, ResidentBytes(child)); });

    f.failed = totals.failed;
    totals.closing = true;
    for (auto& p : players) p->Close();
    stopServer();
    works.clear();
    for (auto& io : contexts) io->stop();
    for (auto& t : threads) t.join();

    std::vector<float> moves, echoes;
    for (auto& p : players) {
        moves.insert(moves.end(), p->moveUs.begin(), p->moveUs.end());
        echoes.insert(echoes.end(), p->echoUs.begin(), p->echoUs.end());
    }
    f.moveP50 = Percentile(moves, 0.50);
    f.moveP99 = Percentile(moves, 0.99);
    f.echoP50 = Percentile(echoes, 0.50);
    f.echoP99 = Percentile(echoes, 0.99);
    const double playSeconds = (totals.lastOverUs - totals.firstStartUs) / 1e6;
    f.matchesPerSecond = playSeconds > 0 ? (totals.over / 4) / playSeconds : 0.0;
    const double kb = 1024.0;
    f.restMb = baseRss / kb / kb;
    f.idleKbPerConnection = (double(idleRss) - double(baseRss)) / kb / connections;
    // In play: what the total grew by over the idle server, per connection.
    f.playKbPerConnection = (double(peakRss) - double(idleRss)) / kb / connections;
    f.ok = allOpen && echoDone && matchesDone && f.failed == 0;
    return f;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = ParseOptions(argc, argv);
    if (!parsed) {
        std::fputs(kUsage, stdout);
        bool asked = false;
        for (int i = 1; i < argc; ++i) asked = asked || std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h";
        return asked ? 0 : 2;
    }
    const Options& options = *parsed;
    vd::log::SetLevel(vd::log::Level::Warn);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("match load: four-seat quick-play matches on loopback, server threads %s, %d repetition(s), "
                "medians shown; players think %d ms; %u cores\n",
                options.ioThreads == 0 ? "one per core" : std::to_string(options.ioThreads).c_str(), options.repetitions,
                options.thinkMs, cores);
    std::printf("%12s %10s %10s %10s %10s %8s %11s %12s %12s %9s\n", "connections", "echo p50", "echo p99", "move p50",
                "move p99", "p99 x", "matches/s", "vs first", "idle KB/conn", "play KB/conn");
    bool allOk = true;
    double firstRate = 0;
    for (const int connections : options.connections) {
        std::vector<double> e50, e99, m50, m99, rate, idle, play;
        for (int r = 0; r < options.repetitions; ++r) {
            const Figures f = RunOnce(options, connections);
            allOk = allOk && f.ok;
            if (!f.ok) std::fprintf(stderr, "match load: run %d at %d connections incomplete (%d failed)\n", r + 1,
                                    connections, f.failed);
            e50.push_back(f.echoP50);
            e99.push_back(f.echoP99);
            m50.push_back(f.moveP50);
            m99.push_back(f.moveP99);
            rate.push_back(f.matchesPerSecond);
            idle.push_back(f.idleKbPerConnection);
            play.push_back(f.playKbPerConnection);
        }
        const double echo99 = Median(e99), move99 = Median(m99), matches = Median(rate);
        if (firstRate == 0) firstRate = matches;
        std::printf("%12d %8.1fms %8.1fms %8.1fms %8.1fms %8.2f %11.1f %11.2fx %12.1f %12.1f\n", connections,
                    Median(e50) / 1000, echo99 / 1000, Median(m50) / 1000, move99 / 1000,
                    echo99 > 0 ? move99 / echo99 : -1.0, matches, firstRate > 0 ? matches / firstRate : 0.0,
                    Median(idle), Median(play));
        std::fflush(stdout);
    }
    std::printf("targets: p99 x (move p99 over echo p99) 3 or less; matches/s at 4,000 at least 3.5x that at 1,000\n");
    return allOk ? 0 : 1;
}
