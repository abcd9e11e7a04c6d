// CurlHttpClient while a name lookup hangs. This program defines getaddrinfo itself: one host
// name, kSlowHost, takes kLookupTime (or until the test lets it go) and then fails; every other
// name goes straight to the C library, so the rest of the program resolves as usual.

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "net/curl_http.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::string_view kSlowHost = "slow-lookup.test";
constexpr auto kLookupTime = 6s;

// The lookups of kSlowHost under way, and the switch that ends them early.
struct SlowLookups {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    bool released = false;

    int Wait() {
        std::unique_lock lock(mutex);
        ++running;
        changed.wait_for(lock, kLookupTime, [&] { return released; });
        --running;
        changed.notify_all();
        return EAI_NONAME;
    }
    // Ends the lookups still waiting and waits until they have returned to their callers.
    void ReleaseAll() {
        std::unique_lock lock(mutex);
        released = true;
        changed.notify_all();
        changed.wait_for(lock, 10s, [&] { return running == 0; });
        released = false;
    }
};

SlowLookups& Lookups() {
    static SlowLookups lookups;
    return lookups;
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) noexcept {
    if (node && std::string_view(node) == kSlowHost) return Lookups().Wait();
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, res);
}

namespace vd::net {
namespace {

const std::string kSlowUrl = "http://" + std::string(kSlowHost) + ":9/probe";

class SlowLookupTest : public ::testing::Test {
protected:
    void TearDown() override { Lookups().ReleaseAll(); }
};

// Hang checks, not timings: the frame loop must never wait for the lookup, which takes seconds;
// the bounds are many times what a poll or a teardown takes when nothing blocks.
TEST_F(SlowLookupTest, RequestTimingOutDuringTheLookupNeverBlocksAPoll) {
    CurlHttpClient client;
    auto request = client.Get(kSlowUrl, 1.0);
    auto longest = Clock::duration::zero();
    const auto deadline = Clock::now() + 2 * kLookupTime;
    while (!request->done() && Clock::now() < deadline) {
        const auto start = Clock::now();
        client.Poll();
        longest = std::max(longest, Clock::now() - start);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(request->done());
    EXPECT_TRUE(request->result().networkError);
    EXPECT_LT(longest, 500ms) << "the longest Poll() took "
                              << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
}

TEST_F(SlowLookupTest, DestroyingTheClientDoesNotWaitForTheLookup) {
    std::shared_ptr<HttpRequest> request;
    auto client = std::make_unique<CurlHttpClient>();
    request = client->Get(kSlowUrl, 30);
    for (int i = 0; i < 20; ++i) {  // the lookup thread is under way
        client->Poll();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_FALSE(request->done());
    const auto start = Clock::now();
    client.reset();
    const auto took = Clock::now() - start;
    EXPECT_TRUE(request->done());
    EXPECT_TRUE(request->result().networkError);
    EXPECT_LT(took, 1s) << "destruction took " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                        << " ms";
}

}  // namespace
}  // namespace vd::net
