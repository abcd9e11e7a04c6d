// CurlHttpClient against a real HTTP server on loopback (the local server's transport), a port
// that refuses, and a listener that never answers.

#include "net/curl_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "server/transport/transport.h"

namespace vd::net {
namespace {

using Clock = std::chrono::steady_clock;

// A listening TCP socket on loopback that never accepts: connections complete in the kernel's
// backlog and then hear nothing, which is what a hung server looks like to a client.
class SilentListener {
public:
    // The address keeps port 0, so the kernel picks a free port at bind, and getsockname then
    // tells which one. It has to come after bind, since before that there is no port to read.
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len);
        ::listen(fd_, 8);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    // Closing the socket makes the port refuse connections, which RefusedPort relies on.
    ~SilentListener() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port nobody listens on.
int RefusedPort() {
    // A port the kernel has just handed out as free is unlikely to belong to another service,
    // unlike a fixed number.
    SilentListener probe;
    return probe.port();  // closed again when `probe` goes
}

// Each test gets a fresh server and client. The test's thread drives the client through Await,
// while the server's handlers may run on another thread, so what the form handler stores is kept
// under a mutex.
class CurlHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Route("GET", "/ok", [](const server::Request&) { return server::Response{200, "text/plain", "hello"}; });
        server_.Route("GET", "/boom", [](const server::Request&) { return server::Response{500, "text/plain", "broken"}; });
        // 5 << 20 is 5242880 bytes, which has to stay above the client's bound on an answer's size
        // for the test of that bound to mean anything.
        server_.Route("GET", "/huge", [](const server::Request&) {
            return server::Response{200, "text/plain", std::string(5 << 20, 'z')};
        });
        server_.Route("POST", "/form", [this](const server::Request& r) {
            std::lock_guard lock(mutex_);
            formBody_ = r.body;
            formType_ = r.contentType;
            return server::Response{200, "text/plain", "thanks"};
        });
        std::string error;
        // A fatal failure in SetUp keeps the test body from running against a server that is not
        // there.
        ASSERT_TRUE(server_.Start(&error)) << error;
    }

    // The path is joined straight to the port, so it has to start with a slash.
    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(server_.port()) + std::string(path);
    }

    // Polls as the frame loop would until the request is done; fails the test past `limit`.
    void Await(const HttpRequest& request, std::chrono::seconds limit = std::chrono::seconds(10)) {
        // The steady clock keeps a change of the system time from cutting the wait short or
        // stretching it.
        auto deadline = Clock::now() + limit;
        while (!request.done() && Clock::now() < deadline) {
            client_.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(request.done()) << "request still running after " << limit.count() << " s";
    }

    server::Transport server_;
    // Declared after the server and so destroyed before it: requests still running end while the
    // server exists.
    CurlHttpClient client_;
    std::mutex mutex_;
    std::string formBody_;
    std::string formType_;
};

TEST_F(CurlHttpTest, AnyHttpAnswerIsAStatusNotANetworkError) {
    struct Case {
        const char* path;
        long status;
        const char* body;
    };
    // No route is registered for /nowhere, so its 404 and body come from the transport itself.
    // Even the 500 leaves networkError false and keeps its body.
    const Case cases[] = {
        {"/ok", 200, "hello"},
        {"/nowhere", 404, "not found"},
        {"/boom", 500, "broken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = client_.Get(Url(c.path), 5);
        Await(*request);
        EXPECT_FALSE(request->result().networkError) << request->result().error;
        EXPECT_EQ(request->result().status, c.status);
        EXPECT_EQ(request->result().body, c.body);
    }
    // Each request was awaited, so a count above zero would mean that finished ones are not let
    // go.
    EXPECT_EQ(client_.activeCount(), 0u);
}

TEST_F(CurlHttpTest, FailuresToGetAnyAnswerAreNetworkErrors) {
    struct Case {
        const char* what;
        std::string url;
    };
    // Each row fails at a different stage: connecting, looking up the name, reading the address,
    // choosing the protocol and receiving the body. The .invalid domain is reserved and does not
    // resolve. The file row has to fail although libcurl itself can read file addresses.
    const Case cases[] = {
        {"refused port", "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/probe"},
        {"unknown host", "http://no-such-host.invalid/probe"},
        {"malformed address", "http://[::1/probe"},
        {"other protocol", "file:///etc/hostname"},
        {"answer over the size bound", Url("/huge")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = client_.Get(c.url, 5);
        Await(*request);
        EXPECT_TRUE(request->result().networkError);
        // This holds for /huge as well: the server answered 200, but neither that status nor the
        // part of the body already received is handed out.
        EXPECT_EQ(request->result().status, 0);
        EXPECT_TRUE(request->result().body.empty());
        EXPECT_FALSE(request->result().error.empty());
    }
}

TEST_F(CurlHttpTest, SilentServerTimesOutAsNetworkErrorWithinTheBound) {
    SilentListener silent;
    auto started = Clock::now();
    auto request = client_.Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/probe", 0.3);
    Await(*request, std::chrono::seconds(5));
    EXPECT_TRUE(request->result().networkError);
    // The floor is 50 ms under the 300 ms limit to allow for timer rounding, yet high enough to
    // show that the request waited and did not fail at once.
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(250));
}

TEST_F(CurlHttpTest, FormIsEncodedInOrderWithEveryUnsafeByteEscaped) {
    const HttpClient::Form form = {
        {"apikey", "a+b/c"},
        {"message", "Your code is 123456 & more=yes"},
        {"sender", "Jos\xC3\xA9 \xE2\x82\xB9"},
        {"empty", ""},
        {"odd key", "~-._"},
    };
    auto request = client_.PostForm(Url("/form"), form, 5);
    Await(*request);
    ASSERT_FALSE(request->result().networkError) << request->result().error;
    EXPECT_EQ(request->result().status, 200);
    EXPECT_EQ(request->result().body, "thanks");
    std::lock_guard lock(mutex_);
    // A raw + would be read as a space and a raw & would end the field. Text outside ASCII is
    // escaped byte by byte, so C3 A9 becomes %C3%A9. A space is %20, the four characters ~-._ stay
    // as they are, and an empty value keeps its key and equals sign.
    EXPECT_EQ(formBody_,
              "apikey=a%2Bb%2Fc&message=Your%20code%20is%20123456%20%26%20more%3Dyes"
              "&sender=Jos%C3%A9%20%E2%82%B9&empty=&odd%20key=~-._");
    EXPECT_EQ(formType_, "application/x-www-form-urlencoded");
}

TEST_F(CurlHttpTest, LogNamesHostAndPathButNeverQueryOrBody) {
    std::vector<std::string> lines;
    std::mutex linesMutex;
    log::SetCapture([&](std::string_view, std::string_view line) {
        std::lock_guard lock(linesMutex);
        lines.emplace_back(line);
    });
    const std::string base = "http://127.0.0.1:" + std::to_string(RefusedPort());
    // The GET carries its secret in the query and the POST in the body, so both places are
    // covered.
    auto get = client_.Get(base + "/probe?key=SECRETKEY", 5);
    auto post = client_.PostForm(base + "/send/", {{"apikey", "SECRETKEY"}, {"otp", "654321"}}, 5);
    Await(*get);
    Await(*post);
    // The capture has to be removed before this function returns, since the lambda refers to the
    // local lines and mutex.
    log::SetCapture(nullptr);

    std::lock_guard lock(linesMutex);
    bool namedProbe = false, namedSend = false;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("SECRETKEY"), std::string::npos) << line;
        EXPECT_EQ(line.find("654321"), std::string::npos) << line;
        // Host and path are expected side by side, without the port or the query between or after
        // them. Requiring both names keeps the test from passing on an empty log.
        namedProbe = namedProbe || line.find("127.0.0.1/probe") != std::string::npos;
        namedSend = namedSend || line.find("127.0.0.1/send/") != std::string::npos;
    }
    EXPECT_TRUE(namedProbe);
    EXPECT_TRUE(namedSend);
}

TEST(CurlHttpLifetime, DestroyingTheClientEndsRunningRequestsAsNetworkErrors) {
    SilentListener silent;
    std::shared_ptr<HttpRequest> request;
    {
        CurlHttpClient client;
        // The 30 s limit is far longer than the test runs, so a timeout cannot be what ends the
        // request.
        request = client.Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/probe", 30);
        for (int i = 0; i < 20; ++i) {  // far enough for the connection to be open
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // If the request had already ended, the checks after the block would say nothing about the
        // destructor.
        ASSERT_FALSE(request->done());
        ASSERT_EQ(client.activeCount(), 1u);
    }
    // Nothing polls once the client is gone, so its destructor has to complete the request. The
    // shared pointer keeps the result readable afterwards.
    EXPECT_TRUE(request->done());
    EXPECT_TRUE(request->result().networkError);
}

}  // namespace
}  // namespace vd::net
