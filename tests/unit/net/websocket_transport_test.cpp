// The real WebSocket transport against a small Engine.IO peer on loopback, written here with
// Beast so that the test depends on nothing but the client.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <poll.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/log.h"
#include "net/socket.h"

namespace vd::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;
using namespace std::chrono_literals;

// Peer takes its own copy when it is built, so nothing can change while connections run. The tests
// name the fields in braces, which C++ accepts only in declaration order; moving a field breaks
// those initialisers.
struct PeerBehaviour {
    bool answerPings = true;
    int openPingInterval = 25000;  // the figures of the open packet, in milliseconds
    int openPingTimeout = 5000;
    std::vector<std::string> beforeConnect;  // frames sent between the open packet and "40"
};

// Speaks the server side of Engine.IO over WebSocket: the open packet and "40" on every
// connection, pongs for pings, and whatever the test tells it to send. Records every frame.
class Peer {
public:
    // Port 0 lets the system pick a free port, which port() then reports. The acceptor listens as
    // soon as it is built, and the first accept is queued before the thread starts: run() returns
    // at once when it has no work, and the peer would then answer nobody.
    explicit Peer(PeerBehaviour behaviour, ssl::context* tls = nullptr, int port = 0)
        : behaviour_(behaviour), tls_(tls),
          acceptor_(ioc_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(port))) {
        Accept();
        thread_ = std::thread([this] { ioc_.run(); });
    }
    // stop() makes run() return with operations still pending, and the join has to come before any
    // member goes, since the handlers use the connections, the mutex and the records.
    ~Peer() {
        ioc_.stop();
        thread_.join();
    }

    int port() const { return acceptor_.local_endpoint().port(); }

    // Counts connections that finished the WebSocket upgrade, because only Register() adds to
    // frames_. A bare TCP connection or a failed TLS handshake does not show here, and a closed
    // connection still counts.
    int connections() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(frames_.size());
    }
    // Returns a copy, as the io thread may be appending at the same moment. A connection that does
    // not exist yet gives an empty list, so a test can poll frames(3) before the fourth connection
    // is made.
    std::vector<std::string> frames(int connection) const {
        std::lock_guard lock(mutex_);
        return connection < static_cast<int>(frames_.size()) ? frames_[connection] : std::vector<std::string>{};
    }
    std::string target() const {
        std::lock_guard lock(mutex_);
        return target_;
    }

    // On the newest connection.
    void Send(std::string frame) {
        // Posted rather than called, because latest_ and the write queue of a connection belong to
        // the io thread and have no lock. Posts run in order, so successive Send() calls keep
        // theirs. With no connection yet the frame is lost.
        asio::post(ioc_, [this, frame = std::move(frame)] {
            if (auto conn = latest_.lock()) conn->Write(frame);
        });
    }
    void CloseWebSocket() {
        asio::post(ioc_, [this] {
            if (auto conn = latest_.lock()) conn->CloseWebSocket();
        });
    }
    // The newest connection goes silent: it reads nothing more and answers nothing.
    void Mute() {
        // The read already under way still completes, but its handler sees the flag, drops that
        // frame unrecorded and starts no other read. Write() checks the same flag.
        asio::post(ioc_, [this] {
            if (auto conn = latest_.lock()) conn->muted = true;
        });
    }
    // Whether the client has closed its end of the newest connection (seen without reading).
    bool LatestClosedByClient() const {
        int fd = -1;
        {
            std::lock_guard lock(mutex_);
            fd = latestFd_;
        }
        if (fd < 0) return false;
        // POLLRDHUP reports the client's shutdown even while unread data waits in the socket,
        // which matters after Mute(). The zero timeout makes this a snapshot, so callers have to
        // poll. The descriptor stays valid because alive_ keeps its connection.
        pollfd p{fd, POLLRDHUP, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
    }

private:
    // Gives Peer one type for plain and TLS connections, whose stream types differ. Its members
    // are used on the io thread alone.
    struct Connection {
        virtual ~Connection() = default;
        virtual void Write(std::string frame) = 0;
        virtual void CloseWebSocket() = 0;
        bool muted = false;
    };

    // One accepted connection, going from optional TLS handshake to upgrade request, WebSocket
    // accept and then the read loop. Each pending operation holds a shared_ptr to the object, so
    // until Register() stores it a failed step simply lets it go and closes the socket.
    template <class Ws>
    struct Conn final : Connection, std::enable_shared_from_this<Conn<Ws>> {
        // The extra arguments go on to the layer below the WebSocket: the TLS context for a secure
        // connection, nothing for a plain one.
        template <class... Args>
        Conn(Peer& peer, tcp::socket socket, Args&... args) : peer(peer), ws(std::move(socket), args...) {}

        void Start() {
            if constexpr (std::is_same_v<Ws, websocket::stream<beast::ssl_stream<beast::tcp_stream>>>) {
                ws.next_layer().async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](error_code ec) {
                    if (!ec) self->ReadRequest();
                });
            } else {
                ReadRequest();
            }
        }
        void ReadRequest() {
            // The upgrade request is read separately and then handed to async_accept, so that its
            // target can be kept. It is stored before the accept, hence a client that reports
            // itself connected implies that target() is already set.
            http::async_read(ws.next_layer(), buffer, request, [self = this->shared_from_this()](error_code ec, std::size_t) {
                if (ec) return;
                {
                    std::lock_guard lock(self->peer.mutex_);
                    self->peer.target_ = std::string(self->request.target());
                }
                self->ws.async_accept(self->request, [self](error_code ec) {
                    if (ec) return;
                    // Registration comes before the first write and the first read: Record() needs
                    // the index, and by the time the client sees the open packet connections()
                    // already includes this connection.
                    self->index = self->peer.Register(self, beast::get_lowest_layer(self->ws).socket().native_handle());
                    const PeerBehaviour& b = self->peer.behaviour_;
                    self->Write(R"(0{"sid":"test-sid","upgrades":[],"pingInterval":)" + std::to_string(b.openPingInterval) +
                                R"(,"pingTimeout":)" + std::to_string(b.openPingTimeout) + "}");
                    for (const std::string& frame : b.beforeConnect) self->Write(frame);
                    self->Write("40");
                    self->Read();
                });
            });
        }
        void Read() {
            ws.async_read(buffer, [self = this->shared_from_this()](error_code ec, std::size_t) {
                if (ec || self->muted) return;
                std::string frame = beast::buffers_to_string(self->buffer.data());
                // async_read appends to the buffer, so without this the next frame would be
                // recorded with the present one in front of it.
                self->buffer.consume(self->buffer.size());
                self->peer.Record(self->index, frame);
                // In Engine.IO "2" is a ping and "3" its pong. The ping is recorded first, so
                // tests can count pings even when answerPings is off.
                if (frame == "2" && self->peer.behaviour_.answerPings) self->Write("3");
                self->Read();
            });
        }
        void Write(std::string frame) override {
            if (muted) return;
            out.push_back(std::move(frame));
            // Beast allows one async_write at a time. A size of 1 means nothing was in flight;
            // otherwise the running write's handler gets to this frame. For the open packet
            // followed by "40", the first starts at size 1 and the second waits at size 2 until
            // the first is popped.
            if (out.size() == 1) WriteNext();
        }
        void WriteNext() {
            ws.text(true);
            // The buffer only points into out.front(), so the string must stay in the queue until
            // the handler runs; a push_back on a deque does not move it. After a failed write the
            // entry stays, so later frames queue up without starting another write.
            ws.async_write(asio::buffer(out.front()), [self = this->shared_from_this()](error_code ec, std::size_t) {
                if (ec) return;
                self->out.pop_front();
                if (!self->out.empty()) self->WriteNext();
            });
        }
        void CloseWebSocket() override {
            ws.async_close(websocket::close_code::going_away, [self = this->shared_from_this()](error_code) {});
        }

        Peer& peer;
        Ws ws;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        std::deque<std::string> out;
        int index = -1;
    };

    void Accept() {
        // Each accept starts the next one, which is what lets a client reconnect to the same Peer.
        // The shared_ptr made here is a temporary: after Start() the pending operation's handler
        // keeps the connection alive.
        acceptor_.async_accept([this](error_code ec, tcp::socket socket) {
            if (ec) return;
            if (tls_) {
                std::make_shared<Conn<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>>(*this, std::move(socket), *tls_)->Start();
            } else {
                std::make_shared<Conn<websocket::stream<beast::tcp_stream>>>(*this, std::move(socket))->Start();
            }
            Accept();
        });
    }

    // Runs on the io thread, so latest_ and alive_ need no lock; what follows is read by the test
    // thread and does. Without alive_ a muted connection would lose its last owner with its last
    // handler, and its socket would close instead of going silent. The result is the number that
    // frames() takes, from 0.
    int Register(const std::shared_ptr<Connection>& conn, int fd) {
        latest_ = conn;
        alive_.push_back(conn);  // a muted connection stays open, as a hung server's would
        std::lock_guard lock(mutex_);
        latestFd_ = fd;
        frames_.emplace_back();
        return static_cast<int>(frames_.size()) - 1;
    }
    void Record(int index, std::string frame) {
        std::lock_guard lock(mutex_);
        frames_[index].push_back(std::move(frame));
    }

    PeerBehaviour behaviour_;
    ssl::context* tls_;
    // Declared before the acceptor and the connections, so it is destroyed after them; their
    // sockets are tied to it.
    asio::io_context ioc_;
    tcp::acceptor acceptor_;
    std::weak_ptr<Connection> latest_;
    std::vector<std::shared_ptr<Connection>> alive_;  // io thread
    // Guards frames_, target_ and latestFd_, which the io thread writes and the test thread reads.
    mutable std::mutex mutex_;
    std::vector<std::vector<std::string>> frames_;  // per connection
    std::string target_;
    int latestFd_ = -1;
    std::thread thread_;
};

// Short figures so that drops and reconnections fit in a test. The units differ: pingInterval and
// reconnectTime are in milliseconds, pingTimeout is in seconds.
LinkSettings QuickSettings(int port) {
    LinkSettings s;
    s.url = "127.0.0.1";
    s.port = port;
    s.pingInterval = 200;
    s.pingTimeout = 1;
    s.reconnectTime = 300;
    return s;
}

// Runs the client's frame loop until `done` holds or `limit` passes.
bool Pump(Socket& socket, const std::function<bool()>& done, std::chrono::milliseconds limit = 3s) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < limit) {
        // The time given to Dispatch() starts from zero again in each Pump() call. That time is
        // what ages unanswered acknowledgements, and no test in this file asks for one.
        socket.Dispatch(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Checked after Dispatch(), so that it sees what this frame's handlers did.
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

bool Contains(const std::vector<std::string>& frames, std::string_view frame) {
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

class LinkTest : public ::testing::Test {
protected:
    // Records an event as its name alone, or as "name:data" when it carries data. The handlers
    // capture the fixture and run inside Dispatch(), on the test's own thread, so raised_ needs no
    // lock.
    void Watch(Socket& socket) {
        for (std::string name : {"connect", "disconnect", "Greet"})
            socket.On(name, [this, name](const net::JsonArgs& data) {
                raised_.push_back(data.Text().empty() ? name : name + ":" + data.Text());
            });
    }
    // Matches the whole entry: a Greet with data is counted as "Greet:{\"x\":1}", not as "Greet".
    int Count(std::string_view name) const { return static_cast<int>(std::count(raised_.begin(), raised_.end(), name)); }

    std::vector<std::string> raised_;
};

TEST(LinkAddress, IsBuiltFromTheSettings) {
    struct Case {
        std::string url;
        int port;
        bool secure;
        std::string_view address;
    };
    // Port 0 leaves the port out of the address, and secure changes the scheme from ws to wss;
    // path and query are the same in each case.
    const Case cases[] = {
        {"127.0.0.1", 3000, false, "ws://127.0.0.1:3000/socket.io/?EIO=3&transport=websocket"},
        {"game.example.test", 0, false, "ws://game.example.test/socket.io/?EIO=3&transport=websocket"},
        {"game.example.test", 8443, true, "wss://game.example.test:8443/socket.io/?EIO=3&transport=websocket"},
    };
    for (const Case& c : cases) {
        LinkSettings s;
        s.url = c.url;
        s.port = c.port;
        s.secure = c.secure;
        EXPECT_EQ(ConnectionAddress(s), c.address);
    }
}

TEST_F(LinkTest, CarriesEventsBothWaysAndKeepsTheLinkUpWhilePongsCome) {
    Peer peer({});
    Socket socket(MakeWebSocketTransport(QuickSettings(peer.port())), 20);
    Watch(socket);
    socket.Connect();
    ASSERT_TRUE(Pump(socket, [&] { return socket.connected(); }));
    EXPECT_EQ(peer.target(), "/socket.io/?EIO=3&transport=websocket");

    socket.Emit("Hello", R"({"email":"a@b.test"})");
    socket.Emit("CLICK");
    ASSERT_TRUE(Pump(socket, [&] { return peer.frames(0).size() >= 2; }));
    EXPECT_TRUE(Contains(peer.frames(0), R"(42["Hello",{"email":"a@b.test"}])"));
    EXPECT_TRUE(Contains(peer.frames(0), R"(42["CLICK"])"));

    peer.Send("42garbage");                 // malformed: dropped, the link goes on
    peer.Send(R"(42/chat,["Greet",{}])");   // another namespace: dropped
    peer.Send("2");                         // the server may ping too
    // The good event goes last. Frames arrive in order, so once it is raised the bad ones before
    // it have been dealt with, and the exact list at the end of the test shows that they raised
    // nothing.
    peer.Send(R"(42["Greet",{"x":1}])");
    ASSERT_TRUE(Pump(socket, [&] { return Count("Greet:{\"x\":1}") == 1; }));
    ASSERT_TRUE(Pump(socket, [&] { return Contains(peer.frames(0), "3"); }));

    // Several ping intervals, every ping answered: no drop.
    const auto pings = [&] {
        const auto frames = peer.frames(0);
        return std::count(frames.begin(), frames.end(), "2");
    };
    // Six pings 200 ms apart span about a second, the length of pingTimeout, so a link that took
    // no notice of the pongs would be dropping by then.
    ASSERT_TRUE(Pump(socket, [&] { return pings() >= 6; }));
    EXPECT_EQ(Count("disconnect"), 0);
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_THAT(raised_, ::testing::ElementsAre("connect", "Greet:{\"x\":1}"));
}

TEST_F(LinkTest, ReconnectsAfterTheServerClosesAndRaisesConnectAgain) {
    Peer peer({});
    Socket socket(MakeWebSocketTransport(QuickSettings(peer.port())), 20);
    Watch(socket);
    socket.Connect();
    ASSERT_TRUE(Pump(socket, [&] { return Count("connect") == 1; }));

    peer.CloseWebSocket();
    ASSERT_TRUE(Pump(socket, [&] { return Count("connect") == 2; }));
    EXPECT_THAT(raised_, ::testing::ElementsAre("connect", "disconnect", "connect"));
    EXPECT_EQ(peer.connections(), 2);

    // Engine.IO close and Socket.IO disconnect from the server end the link the same way.
    peer.Send("1");
    // Each way of ending the link must bring one disconnect and one new connect. Waiting for the
    // connect before sending the next frame makes sure that it goes to the new connection, since
    // Send() uses the newest.
    ASSERT_TRUE(Pump(socket, [&] { return Count("connect") == 3; }));
    peer.Send("41");
    ASSERT_TRUE(Pump(socket, [&] { return Count("connect") == 4; }));
    EXPECT_EQ(Count("disconnect"), 3);

    socket.Emit("AfterReconnect", "{}");
    // Connections are numbered from 0, so the fourth, made after three drops, is 3.
    ASSERT_TRUE(Pump(socket, [&] { return Contains(peer.frames(3), R"(42["AfterReconnect",{}])"); }));
}

TEST_F(LinkTest, DropsAServerThatStopsAnsweringPings) {
    Peer peer({.answerPings = false});
    Socket socket(MakeWebSocketTransport(QuickSettings(peer.port())), 20);
    Watch(socket);
    socket.Connect();
    ASSERT_TRUE(Pump(socket, [&] { return socket.connected(); }));
    // pingTimeout is one second: give it well over that, far less than any other way down.
    ASSERT_TRUE(Pump(socket, [&] { return Count("disconnect") == 1; }, 4s));
    EXPECT_TRUE(Contains(peer.frames(0), "2"));
    ASSERT_TRUE(Pump(socket, [&] { return Count("connect") == 2; }));
}

TEST_F(LinkTest, PingsAsOftenAndWaitsAsLittleAsTheServerAsks) {
    // The settings alone would ping once a minute and wait 20 s for the pong; a server drops a
    // client that stays silent past its own figures, so the shorter ones must win.
    LinkSettings s = QuickSettings(0);
    // One minute in milliseconds, and below it 20 seconds. Either figure is far beyond the 3 s
    // limits here, so the test can pass only if the link uses the open packet's 100 ms and 300 ms.
    s.pingInterval = 60000;
    s.pingTimeout = 20;
    const auto pings = [](const Peer& peer) {
        const auto frames = peer.frames(0);
        return std::count(frames.begin(), frames.end(), "2");
    };
    {
        Peer peer({.openPingInterval = 100, .openPingTimeout = 300});
        s.port = peer.port();
        Socket socket(MakeWebSocketTransport(s), 20);
        Watch(socket);
        socket.Connect();
        EXPECT_TRUE(Pump(socket, [&] { return pings(peer) >= 5; }, 3s)) << pings(peer) << " pings";
        EXPECT_EQ(Count("disconnect"), 0);
    }
    {
        // raised_ still holds the first block's entries. Waiting for a count of exactly 1 works
        // because that block has just checked that it saw no disconnect.
        Peer peer({.answerPings = false, .openPingInterval = 100, .openPingTimeout = 300});
        s.port = peer.port();
        Socket socket(MakeWebSocketTransport(s), 20);
        Watch(socket);
        socket.Connect();
        ASSERT_TRUE(Pump(socket, [&] { return socket.connected(); }));
        EXPECT_TRUE(Pump(socket, [&] { return Count("disconnect") == 1; }, 3s)) << "no drop without pongs";
    }
}

TEST_F(LinkTest, CloseSaysGoodbyeAndStopsReconnecting) {
    Peer peer({});
    auto socket = std::make_unique<Socket>(MakeWebSocketTransport(QuickSettings(peer.port())), 20);
    Watch(*socket);
    socket->Connect();
    ASSERT_TRUE(Pump(*socket, [&] { return socket->connected(); }));

    socket->Close();
    const auto frames = [&] { return peer.frames(0); };
    // Close() may return before the peer's thread has recorded the goodbye, so this polls for up
    // to 200 times 5 ms, one second. The last frame has to be "1", as pings may have been recorded
    // earlier.
    for (int i = 0; i < 200 && (frames().size() < 2 || frames().back() != "1"); ++i) std::this_thread::sleep_for(5ms);
    const auto seen = frames();
    ASSERT_GE(seen.size(), 2u);
    // The goodbye goes from the inner protocol outwards: "41" leaves Socket.IO, then "1" closes
    // Engine.IO.
    EXPECT_EQ(seen[seen.size() - 2], "41");
    EXPECT_EQ(seen.back(), "1");

    std::this_thread::sleep_for(600ms);  // two reconnect intervals
    EXPECT_EQ(peer.connections(), 1);
}

TEST_F(LinkTest, CloseDoesNotHangOnADeadPeer) {
    // Hang checks, not timings: each bound is many times what a healthy close takes.
    {
        Peer peer({});
        Socket socket(MakeWebSocketTransport(QuickSettings(peer.port())), 20);
        socket.Connect();
        ASSERT_TRUE(Pump(socket, [&] { return socket.connected(); }));
        peer.Mute();
        // Mute() is only posted; the pause lets the peer's thread carry it out before the client
        // closes.
        std::this_thread::sleep_for(50ms);
        const auto start = std::chrono::steady_clock::now();
        socket.Close();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    }
    {
        // A listener that accepts the connection and never says a word.
        asio::io_context ioc;
        // Nothing runs this io_context or calls accept. The system completes the TCP connection
        // from the listen backlog, so the client is left waiting for an answer to its upgrade
        // request.
        tcp::acceptor silent(ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        Socket socket(MakeWebSocketTransport(QuickSettings(silent.local_endpoint().port())), 20);
        socket.Connect();
        std::this_thread::sleep_for(100ms);
        const auto start = std::chrono::steady_clock::now();
        socket.Close();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    }
    {
        // A name that takes the slow path of a lookup, closed at once.
        LinkSettings s = QuickSettings(1);
        // The top-level name "invalid" is reserved and never resolves. Close() follows Connect()
        // directly, so it may find the lookup still running.
        s.url = "unresolvable.invalid";
        Socket socket(MakeWebSocketTransport(s), 20);
        socket.Connect();
        const auto start = std::chrono::steady_clock::now();
        socket.Close();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    }
}

TEST_F(LinkTest, CloseShutsTheConnectionWhenTheGoodbyeGoesUnanswered) {
    Peer peer({});
    Socket socket(MakeWebSocketTransport(QuickSettings(peer.port())), 20);
    socket.Connect();
    ASSERT_TRUE(Pump(socket, [&] { return socket.connected(); }));
    peer.Mute();
    std::this_thread::sleep_for(50ms);
    const auto start = std::chrono::steady_clock::now();
    socket.Close();
    // The Socket lives on; its connection must not. A hang check: the goodbye's grace is well
    // under a second.
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() - start < 3s) {
        // The muted peer no longer reads, so it cannot notice the end of the stream itself; the
        // state of its socket has to be asked for.
        closed = peer.LatestClosedByClient();
        std::this_thread::sleep_for(5ms);
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_TRUE(closed) << "the connection was still open " << took.count() << " ms after Close()";
    EXPECT_LT(took, 2s);
}

TEST(LinkBounds, FailsTheLinkWhenMoreWaitsForTheFrameLoopThanTheLimit) {
    // The frame loop stalls while the server sends 2 MiB, twice what may wait: what fits stays
    // queued in order, the link starts over, and one line says why. Events the server sends
    // before its "40" count the same.
    constexpr std::size_t kLimit = 1 << 20;
    const std::string payload(64 * 1024, 'f');
    std::vector<std::string> flood;
    // Each event carries its number and then 65,536 letters, so 32 of them come to a little over 2
    // MiB against a limit of 1,048,576 bytes. The number lets the check below tell a gap or a
    // swap.
    for (int i = 0; i < 32; ++i) flood.push_back(R"(42["Flood",")" + std::to_string(i) + payload + R"("])");
    struct Case {
        std::string_view what;
        bool beforeConnect;
    };
    for (const Case& c : {Case{"after the connect", false}, Case{"before the connect", true}}) {
        SCOPED_TRACE(std::string(c.what));
        std::vector<std::string> lines;
        std::mutex linesMutex;
        log::SetCapture([&](std::string_view, std::string_view line) {
            std::lock_guard lock(linesMutex);
            lines.emplace_back(line);
        });
        Peer peer({.beforeConnect = c.beforeConnect ? flood : std::vector<std::string>{}});
        // The transport writes straight into this queue, with no Socket to drain it; that is the
        // stalled frame loop.
        InboundQueue queue(kLimit);
        auto transport = MakeWebSocketTransport(QuickSettings(peer.port()));
        transport->Start(queue);
        if (!c.beforeConnect) {
            // Send() loses a frame when there is no connection, so the flood has to wait for the
            // first one.
            for (int i = 0; i < 200 && peer.connections() == 0; ++i) std::this_thread::sleep_for(5ms);
            for (const std::string& frame : flood) peer.Send(frame);
        }
        // A second connection is the sign that the first was given up. The wait is at most 600
        // times 5 ms, three seconds.
        for (int i = 0; i < 600 && peer.connections() < 2; ++i) std::this_thread::sleep_for(5ms);
        EXPECT_GE(peer.connections(), 2) << "the link was never dropped";
        transport->Close();
        // The capture refers to lines and linesMutex, which end with this pass of the loop, so it
        // comes off after the transport is closed and before they go.
        log::SetCapture(nullptr);

        std::vector<Inbound> batch;
        queue.Drain(batch);
        std::size_t events = 0, bytes = 0;
        for (const Inbound& item : batch) {
            if (item.kind != Inbound::Kind::Event) continue;
            // The letter after the number marks where it ends: "1f" fits event 1 but not event 10.
            // The quote is there because Text() gives the argument as JSON.
            const std::string start = "\"" + std::to_string(events) + "f";  // in order, none skipped
            const std::string text = item.data.Text();
            EXPECT_EQ(text.compare(0, start.size(), start), 0) << text.substr(0, 8);
            ++events;
            bytes += InboundQueue::Bytes(item);
        }
        EXPECT_LE(bytes, kLimit);
        // Events sent before "40" must not reach the queue at all, though they count towards the
        // limit. In the other case one more event of the first one's size would have gone past the
        // limit, which shows that the link did not give up early.
        if (c.beforeConnect) EXPECT_EQ(events, 0u);
        else EXPECT_GT(bytes + InboundQueue::Bytes(batch[1]), kLimit);  // filled up to the limit
        std::lock_guard lock(linesMutex);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("waiting for the frame loop") != std::string::npos;
        }));
    }
}

TEST_F(LinkTest, KeepsTryingWhileNobodyListens) {
    // Find a free port, then leave it closed until the client has failed a few times.
    int port = 0;
    {
        asio::io_context ioc;
        // Binding to port 0 yields a port that was free a moment ago. The end of the block closes
        // the listener, so connections to it are refused until the Peer below takes the same port.
        tcp::acceptor probe(ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        port = probe.local_endpoint().port();
    }
    std::vector<std::string> lines;
    std::mutex linesMutex;
    log::SetCapture([&](std::string_view, std::string_view line) {
        std::lock_guard lock(linesMutex);
        lines.emplace_back(line);
    });
    Socket socket(MakeWebSocketTransport(QuickSettings(port)), 20);
    Watch(socket);
    socket.Connect();
    const auto failures = [&] {
        std::lock_guard lock(linesMutex);
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("connect failed") != std::string::npos; });
    };
    // Two failures prove that the client retried at least once by itself.
    ASSERT_TRUE(Pump(socket, [&] { return failures() >= 2; }));
    EXPECT_EQ(Count("disconnect"), 0);  // never up, so never down

    Peer peer({}, nullptr, port);
    EXPECT_TRUE(Pump(socket, [&] { return socket.connected(); }));
    EXPECT_EQ(peer.connections(), 1);
    socket.Close();
    log::SetCapture(nullptr);
}

// A self-signed certificate for `dnsName`, made fresh for the test run.
struct Certificate {
    std::string certPem;
    std::string keyPem;
};

// Takes over the BIO and frees it. The data pointer leads into the BIO's own memory, so the copy
// has to be made first.
std::string ReadBio(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return out;
}

// The certificate signs itself, so the same PEM text serves as the server's chain and as the
// client's CA file.
Certificate MakeCertificate(const std::string& dnsName) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The stored number is one less than the version: 2 means X.509 v3, the version that may carry
    // the extensions added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from a minute ago, which leaves room for small clock differences, until an hour from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(dnsName.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // The alternative name is what host name checks compare with, and CA:TRUE marks the
    // certificate as one that may act as an authority, here for itself.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "DNS:" + dnsName}, std::pair{NID_basic_constraints, std::string("critical,CA:TRUE")}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        // X509_add_ext stores a copy, so the extension still has to be freed here.
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers the fields and extensions set above; a later
    // change would make it invalid.
    X509_sign(cert, key, EVP_sha256());

    BIO* certBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, cert);
    BIO* keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    X509_free(cert);
    EVP_PKEY_free(key);
    return {ReadBio(certBio), ReadBio(keyBio)};
}

TEST(SecureLink, ConnectsOnlyToAServerWhoseCertificateIsTrustedAndNamed) {
    struct Case {
        std::string_view what;
        std::string certifiedName;
        bool trustIt;
        bool connects;
    };
    // Each failing case differs from the good one in a single point, the name or the trust, so
    // each check is tested by itself.
    const Case cases[] = {
        {"trusted, right name", "localhost", true, true},
        {"trusted, another name", "elsewhere.test", true, false},
        {"right name, not trusted", "localhost", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        const Certificate certificate = MakeCertificate(c.certifiedName);
        ssl::context serverTls(ssl::context::tls_server);
        serverTls.use_certificate_chain(asio::buffer(certificate.certPem));
        serverTls.use_private_key(asio::buffer(certificate.keyPem), ssl::context::pem);
        const std::string caFile = ::testing::TempDir() + "vandoro_link_ca.pem";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the link opens it. Each case overwrites the same path with its own certificate.
        std::ofstream(caFile) << certificate.certPem;

        std::vector<std::string> lines;
        std::mutex linesMutex;
        log::SetCapture([&](std::string_view, std::string_view line) {
            std::lock_guard lock(linesMutex);
            lines.emplace_back(line);
        });
        const auto tlsFailed = [&] {
            std::lock_guard lock(linesMutex);
            return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("TLS handshake failed") != std::string::npos; });
        };

        Peer peer({}, &serverTls);
        LinkSettings s = QuickSettings(peer.port());
        s.url = "localhost";
        s.secure = true;
        if (c.trustIt) s.caFile = caFile;
        Socket socket(MakeWebSocketTransport(s), 20);
        socket.Connect();
        if (c.connects) {
            EXPECT_TRUE(Pump(socket, [&] { return socket.connected(); }));
            socket.Emit("Secret", "{}");
            EXPECT_TRUE(Pump(socket, [&] { return Contains(peer.frames(0), R"(42["Secret",{}])"); }));
        } else {
            // Waits for the logged handshake failure rather than just for time to pass, so that a
            // link that is merely slow does not count as refused.
            EXPECT_TRUE(Pump(socket, tlsFailed));
            EXPECT_FALSE(socket.connected());
            // The peer registers a connection only after the upgrade request, so zero means that
            // the client sent none over the connection it refused.
            EXPECT_EQ(peer.connections(), 0);
        }
        socket.Close();
        log::SetCapture(nullptr);
    }
}

}  // namespace
}  // namespace vd::net
