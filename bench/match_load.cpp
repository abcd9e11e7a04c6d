// Load driver for the match engine: protocol-level players on loopback hold 1,000 concurrent
// connections, sign in and play 250 four-seat matches through quick play, against the local
// server in a process of its own. Beside it, in the same run and over the same transport, a plain
// WebSocket echo gives the baseline. It prints matches per second, the 50th and 99th percentile
// from "SelectDice" to "MoveDice" beside the echo's round trip, and the server's memory per
// connection. Bounded: a fixed number of players, a time limit, loopback only; it stops itself.
//
//   bench_match_load [--connections N] [--echo-rounds N] [--time-limit SECONDS]
//
// The players answer at once and the server's pacing (the pauses that let a client's walks
// finish) is zero, so a match lasts as long as its moves take; matches end when a seat brings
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
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "core/outgoing_record.h"
#include "net/codec.h"
#include "net/json.h"
#include "server/server.h"

namespace {

using namespace vd;
using Clock = std::chrono::steady_clock;
namespace beast = boost::beast;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// ---- the server process ----

// Runs in the child: the local server, its store in memory and its pauses for the client's
// animations at zero, plus an echo event for the baseline. Serves until SIGTERM. The bound port
// goes to the parent through `pipeOut`.
int ServeMatches(int pipeOut) {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    server::ServerOptions options;
    options.logEvents = false;
    options.config.match.duration_seconds = 600;
    options.config.match.turn_seconds = 30;
    options.matchPacing = {};
    options.matchPacing.startPause = options.matchPacing.stepForward = std::chrono::milliseconds(0);
    options.matchPacing.stepBack = options.matchPacing.settle = std::chrono::milliseconds(0);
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
    Player(asio::io_context& io, int index, std::uint16_t port, Totals& totals)
        : ws_(asio::make_strand(io)),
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
            if (args->Int("currPlay") == seat_) Emit("CLICK", {});
        } else if (name == "CLICKOUT") {
            if (args->Int("currPlay") != seat_ || args->String("cEnableChe") == "yes") return;
            const int die = args->Int("diceRValue");
            static constexpr const char* kValues[] = {"value1", "value2", "value3", "value4"};
            for (int t = 0; t < 4; ++t) {
                const int v = args->Int(kValues[t]);
                if (v != 56 && v + die <= 56) {
                    selectSent_ = Clock::now();
                    awaitingMove_ = true;
                    Emit("SelectDice", SelectRecord(t + 1));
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

    beast::websocket::stream<beast::tcp_stream> ws_;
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
    int connections = 1000;
    int echoRounds = 40;
    int timeLimit = 240;  // seconds for the whole run
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg != "--help" && arg != "-h") continue;
        std::printf("usage: bench_match_load [--connections N] [--echo-rounds N] [--time-limit SECONDS]\n"
                    "  N protocol players (default 1000, at most 4000) sign in and play four-seat matches through\n"
                    "  quick play against the local server; prints matches per second, SelectDice -> MoveDice\n"
                    "  against a plain WebSocket echo, and the server's memory per connection\n");
        std::exit(0);
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (key == "--connections") o.connections = std::clamp(value / 4 * 4, 4, 4000);
        else if (key == "--echo-rounds") o.echoRounds = std::clamp(value, 1, 1000);
        else if (key == "--time-limit") o.timeLimit = std::clamp(value, 10, 3600);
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

float Percentile(std::vector<float>& v, double p) {
    if (v.empty()) return 0;
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const int tables = options.connections / 4;

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return 2;
    const pid_t child = ::fork();
    if (child < 0) return 2;
    if (child == 0) {
        ::close(pipeFds[0]);
        std::_Exit(ServeMatches(pipeFds[1]));
    }
    ::close(pipeFds[1]);
    std::uint16_t port = 0;
    const bool gotPort = ::read(pipeFds[0], &port, sizeof port) == sizeof port;
    ::close(pipeFds[0]);
    auto stopServer = [child] {
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
    };
    if (!gotPort || port == 0) {
        std::fprintf(stderr, "match load: the server did not start\n");
        stopServer();
        return 2;
    }

    const auto deadline = Clock::now() + std::chrono::seconds(options.timeLimit);
    const std::size_t baseRss = ResidentBytes(child);
    Totals totals;
    asio::io_context io;
    auto work = asio::make_work_guard(io);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&io] { io.run(); });

    std::vector<std::shared_ptr<Player>> players;
    for (int i = 0; i < options.connections; ++i) players.push_back(std::make_shared<Player>(io, i, port, totals));
    const auto connectStart = Clock::now();
    for (auto& p : players) p->Start();
    const bool allOpen = WaitUntil(deadline, [&] { return totals.open + totals.failed >= options.connections; });
    const double connectSeconds = std::chrono::duration<double>(Clock::now() - connectStart).count();
    const std::size_t idleRss = ResidentBytes(child);

    // The baseline: one echoing player per table's worth, the way one mover per table acts.
    for (int i = 0; i < options.connections; i += 4) players[i]->Echo(options.echoRounds);
    const bool echoDone = WaitUntil(deadline, [&] { return totals.echoed + totals.failed >= tables; });

    std::size_t peakRss = idleRss;
    for (auto& p : players) p->StartGame();
    const bool matchesDone = WaitUntil(
        deadline, [&] { return totals.over + totals.failed >= options.connections; },
        [&] { peakRss = std::max(peakRss, ResidentBytes(child)); });

    const int failedInRun = totals.failed;
    totals.closing = true;
    for (auto& p : players) p->Close();
    stopServer();
    work.reset();
    io.stop();
    for (auto& t : threads) t.join();

    std::vector<float> moves, echoes;
    for (auto& p : players) {
        moves.insert(moves.end(), p->moveUs.begin(), p->moveUs.end());
        echoes.insert(echoes.end(), p->echoUs.begin(), p->echoUs.end());
    }
    const float moveP50 = Percentile(moves, 0.50), moveP99 = Percentile(moves, 0.99);
    const float echoP50 = Percentile(echoes, 0.50), echoP99 = Percentile(echoes, 0.99);
    const double playSeconds = (totals.lastOverUs - totals.firstStartUs) / 1e6;
    const int finished = totals.over / 4;
    const double kb = 1024.0;

    std::printf("match load: %d connections, %d four-seat matches, server on 127.0.0.1:%u\n", options.connections,
                tables, static_cast<unsigned>(port));
    std::printf("  registered and signed in:  %d of %d in %.2f s%s\n", totals.open.load(), options.connections,
                connectSeconds, allOpen ? "" : " (time limit)");
    std::printf("  echo round trip:           p50 %8.0f us   p99 %8.0f us   (%zu samples, %d concurrent)%s\n", echoP50,
                echoP99, echoes.size(), tables, echoDone ? "" : " (time limit)");
    std::printf("  SelectDice -> MoveDice:    p50 %8.0f us   p99 %8.0f us   (%zu moves)\n", moveP50, moveP99,
                moves.size());
    std::printf("  p99 ratio, match / echo:   %.2f   (target 5 or less)\n", echoP99 > 0 ? moveP99 / echoP99 : -1.0);
    std::printf("  matches finished:          %d of %d in %.2f s: %.1f matches per second%s\n", finished, tables,
                playSeconds, playSeconds > 0 ? finished / playSeconds : 0.0, matchesDone ? "" : " (time limit)");
    std::printf("  server memory:             %.1f MB at rest; per connection %.1f KB idle, %.1f KB in play\n",
                baseRss / kb / kb, (double(idleRss) - double(baseRss)) / kb / options.connections,
                (double(peakRss) - double(baseRss)) / kb / options.connections);
    if (failedInRun) std::printf("  connections that failed:   %d\n", failedInRun);
    return allOpen && echoDone && matchesDone && failedInRun == 0 ? 0 : 1;
}
