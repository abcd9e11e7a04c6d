// The server's bounds under attack from outside, over real loopback sockets: requests left half
// sent, peers that never read their answers, and money routes asked for under another name.

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "integration/e2e_support.h"
#include "integration/raw_websocket.h"
#include "server/server.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A player's connection: the upgrade, the open packet and the namespace's "40", in time.
bool PlayerConnects(int port) {
    // The 3000 is the receive timeout in milliseconds, which is what "in time" means here. Both
    // packets are read before either is judged, and their order is part of the check: a missing
    // "40" leaves an empty optional, which compares unequal and gives false.
    RawConnection c(port, 3000);
    if (!c.connected() || c.Upgrade(kSocketIoTarget) != 101) return false;
    const auto open = c.ReadText();
    const auto joined = c.ReadText();
    return open && open->starts_with("0{") && joined == "40";
}

// The status of one GET on a connection of its own, or 0 when the request could not even be
// written, so a caller that expects 200 sees a dead server as an ordinary mismatch.
int Probe(int port) {
    RawConnection c(port, 3000);
    if (!c.Write("GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) return 0;
    return c.ReadStatus();
}

// Holds `count` requests half sent, half of them stuck in their headers and half trickling a
// body a byte at a time, and opens a fresh one whenever the server ends one.
class HalfSentRequests {
public:
    // All the requests are opened on the caller's thread before the worker starts. From then on
    // only the worker touches held_, which is why the vector needs no lock.
    HalfSentRequests(int port, int count) : port_(port) {
        for (int i = 0; i < count; ++i) held_.push_back(Open(i));
        thread_ = std::thread([this] { Run(); });
    }
    // The flag has to be set before the join, or Run would never return. Run looks at it before
    // every peer as well as every round, so the join does not wait for a whole pass.
    ~HalfSentRequests() {
        stop_ = true;
        thread_.join();
    }
    int reopened() const { return reopened_; }

private:
    std::unique_ptr<RawConnection> Open(int i) {
        auto c = std::make_unique<RawConnection>(port_, 100);
        // Even slots stop inside a header value, so the blank line that ends the headers never
        // comes. Odd slots promise 100000 body bytes and send 8; at one more byte per round of at
        // least 100 ms, the rest would take over two and a half hours.
        if (i % 2 == 0) c->Write("GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
        else c->Write("POST /send/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\nnumbers=");
        return c;
    }
    void Run() {
        while (!stop_) {
            for (std::size_t i = 0; i < held_.size() && !stop_; ++i) {
                // The byte written fits the slot's state: "x" lengthens the open header value, "9"
                // the form body. A replacement goes into the same slot, so its parity, and with it
                // the kind of request, stays the same.
                if (held_[i]->Ended() || !held_[i]->Write(i % 2 == 0 ? "x" : "9")) {
                    held_[i] = Open(static_cast<int>(i));
                    ++reopened_;
                }
            }
            std::this_thread::sleep_for(100ms);
        }
    }

    int port_;
    std::vector<std::unique_ptr<RawConnection>> held_;
    std::atomic<bool> stop_{false};
    std::atomic<int> reopened_{0};
    std::thread thread_;
};

TEST(TransportAttack, HalfSentRequestsHeldOpenLeaveRoomForPlayersAndTheProbe) {
    server::ServerOptions options;
    options.logEvents = false;
    // Far fewer threads than the 64 held requests: if an unfinished request occupied a thread,
    // three of them would be enough to shut the players out.
    options.ioThreads = 3;
    server::Server server(options);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const int port = server.port();

    HalfSentRequests attack(port, 64);
    std::this_thread::sleep_for(300ms);  // every one of them accepted and held by now
    int connected = 0;
    // The players come one after another, each closing its connection before the next begins. The
    // bound below tolerates 4 failures in 80.
    for (int i = 0; i < 80; ++i) connected += PlayerConnects(port) ? 1 : 0;
    EXPECT_GE(connected, 76) << "of 80 players, while 64 requests were held half sent";
    EXPECT_EQ(Probe(port), 200);
}

// The address sanitizer keeps freed memory in quarantine and adds its shadow: resident memory
// there says nothing about the server's own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryMeansSomething = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang is asked through __has_feature, which stands in a nested #if because a compiler without it
// could not parse the call in the same condition as the defined() test.
constexpr bool kResidentMemoryMeansSomething = false;
#else
constexpr bool kResidentMemoryMeansSomething = true;
#endif
#else
constexpr bool kResidentMemoryMeansSomething = true;
#endif

// Linux reports the figure in kB: for "VmRSS: 2048 kB" the label's 6 characters are cut, stoul
// stops at the unit, and the result is 2097152. A process that is gone gives 0, which cannot raise
// a peak.
std::size_t ResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
    return 0;
}

TEST(TransportAttack, PeersThatNeverReadAreDroppedWithinTheOutputBound) {
    TempDir dir;
    ChildProcess server({VANDORO_SERVER_BIN, "--port", "0", "--data-dir", (dir.path() / "data").string(), "--log-level",
                         "warn"},
                        dir.path() / "out", dir.path() / "err");
    const auto port = ListeningPort(server);
    ASSERT_TRUE(port) << server.errors();
    const std::size_t before = ResidentBytes(server.pid());

    constexpr int kPeers = 60;
    constexpr int kRequests = 3000;
    std::vector<std::unique_ptr<RawConnection>> peers;
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<RawConnection>(*port, 3000, 4096));
        ASSERT_EQ(peers.back()->Upgrade(kSocketIoTarget), 101);  // and nothing read after that
    }
    std::atomic<bool> sending{true};
    std::size_t peak = before;
    // peak is a plain variable written only by this thread until the join, and read by the test
    // only after it. Keep fatal assertions out of the stretch between: an early return would
    // destroy a joinable thread and end the program.
    std::thread sampler([&] {
        while (sending) {
            peak = std::max(peak, ResidentBytes(server.pid()));
            std::this_thread::sleep_for(20ms);
        }
    });
    std::vector<std::thread> senders;
    for (auto& peer : peers) {
        // Each sender has one peer to itself, and the vector no longer grows, so the reference
        // stays valid. The peers are looked at again only after all senders have been joined.
        senders.emplace_back([&peer] {
            for (int i = 0; i < kRequests; ++i)
                if (!peer->SendText(R"(42["GetDocuments"])")) return;  // dropped: the server is gone for it
        });
    }
    for (auto& t : senders) t.join();
    const auto deadline = Clock::now() + 25s;  // a stalled backlog goes after 10 s
    auto dropped = [&] {
        int n = 0;
        for (auto& peer : peers) n += peer->Ended() ? 1 : 0;
        return n;
    };
    while (dropped() < kPeers && Clock::now() < deadline) std::this_thread::sleep_for(50ms);
    // Sampling goes on through the wait for the drops, so the peak covers the time when the
    // backlogs are still held and not just the sending.
    sending = false;
    sampler.join();

    constexpr std::size_t kMiB = 1 << 20;
    EXPECT_EQ(dropped(), kPeers) << "peers that never read were kept";
    if (kResidentMemoryMeansSomething) EXPECT_LT(peak, 128 * kMiB) << "resident " << before / kMiB << " MiB before, " << peak / kMiB << " MiB at the peak";
    peers.clear();
    EXPECT_EQ(Probe(*port), 200);
    std::printf("resident %zu MiB before, %zu MiB at the peak, %zu MiB after\n", before / kMiB, peak / kMiB,
                ResidentBytes(server.pid()) / kMiB);
}

TEST(TransportAttack, MoneyAndMessageRoutesRefuseAnotherHostName) {
    server::ServerOptions options;
    options.logEvents = false;
    server::Server server(options);
    ASSERT_TRUE(server.Start());
    // Every request gets a fresh connection, so one refusal cannot affect the next. A failed write
    // gives 0, which matches neither 403 nor 200.
    auto status = [&](const std::string& request) {
        RawConnection c(server.port(), 3000);
        return c.Write(request) ? c.ReadStatus() : 0;
    };
    const std::string form = "numbers=919876500002&message=hello";
    for (const char* host : {"rebound.example", "rebound.example:80"}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(status(std::string("GET /payments?email=a%40b.test&amount=5 HTTP/1.1\r\nHost: ") + host + "\r\n\r\n"), 403);
        EXPECT_EQ(status(std::string("POST /send/ HTTP/1.1\r\nHost: ") + host +
                         "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                         std::to_string(form.size()) + "\r\n\r\n" + form),
                  403);
        EXPECT_EQ(status(std::string("GET /outbox HTTP/1.1\r\nHost: ") + host + "\r\n\r\n"), 403);
    }
    // The same form and the same outbox request as above, now under the address and port the
    // server listens on: the 200s show that the Host header made the difference.
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(status("POST /send/ HTTP/1.1\r\nHost: " + host +
                     "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                     std::to_string(form.size()) + "\r\n\r\n" + form),
              200);
    EXPECT_EQ(status("GET /outbox HTTP/1.1\r\nHost: " + host + "\r\n\r\n"), 200);
}

}  // namespace
}  // namespace vd::test
