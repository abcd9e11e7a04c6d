// The link reads its connection in large chunks and hands frames up one at a time, reading the
// whole ones a chunk brought without waiting (net/read_ahead_stream.h). What that could get
// wrong shows against a peer that writes WebSocket frames as raw bytes: many in one write, a
// control frame among them, a message in fragments, each length encoding, a header cut in two.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "net/socket.h"

namespace vd::net {
namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

enum Opcode : unsigned char { kContinuation = 0, kText = 1, kPing = 9 };

// An unmasked frame, as a server sends it.
std::string Frame(Opcode opcode, std::string_view payload, bool fin = true) {
    std::string out(1, static_cast<char>((fin ? 0x80 : 0) | opcode));
    const std::size_t n = payload.size();
    if (n < 126) {
        out += static_cast<char>(n);
    } else if (n < 65536) {
        out += static_cast<char>(126);
        for (int shift = 8; shift >= 0; shift -= 8) out += static_cast<char>(n >> shift & 0xFF);
    } else {
        out += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>(n >> shift & 0xFF);
    }
    return out + std::string(payload);
}

std::string Greet(int n, std::size_t padding = 0) {
    return R"(42["Greet",{"n":)" + std::to_string(n) + R"(,"pad":")" + std::string(padding, 'x') + "\"}]";
}

TEST(LinkReadAhead, HandsOnEveryEventOfABurstInOrderWhateverItsFraming) {
    asio::io_context ioc;
    tcp::acceptor acceptor(ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::promise<void> firstHandled;
    std::thread peer([&] {
        tcp::socket socket = acceptor.accept();
        websocket::stream<tcp::socket&> ws(socket);
        ws.accept();
        // The open packet and "40" in the same write as a burst of frames of every framing.
        std::string burst = Frame(kText, R"(0{"sid":"raw","upgrades":[],"pingInterval":25000,"pingTimeout":60000})");
        burst += Frame(kText, "40") + Frame(kText, Greet(1));
        burst += Frame(kPing, "p");
        const std::string fragmented = Greet(2);
        burst += Frame(kText, fragmented.substr(0, 7), false) + Frame(kContinuation, fragmented.substr(7));
        burst += Frame(kText, Greet(3, 100'000));  // a 64-bit length
        burst += Frame(kText, Greet(4, 2'000));    // a 16-bit length, past the stream's own buffer
        burst += Frame(kText, Greet(5));
        asio::write(socket, asio::buffer(burst));
        // A header cut across two writes, once the link has read everything before it.
        firstHandled.get_future().wait_for(5s);
        const std::string next = Frame(kText, Greet(6, 300)) + Frame(kText, Greet(7));
        asio::write(socket, asio::buffer(next.substr(0, 1)));
        std::this_thread::sleep_for(50ms);
        asio::write(socket, asio::buffer(next.substr(1)));
        boost::beast::flat_buffer buffer;
        boost::system::error_code ec;
        while (!ec) ws.read(buffer, ec);  // the pong, then the client's goodbye
    });

    LinkSettings settings;
    settings.port = acceptor.local_endpoint().port();
    Socket socket(MakeWebSocketTransport(settings), 20);
    std::vector<int> seen;
    int drops = 0;
    socket.On("Greet", [&](const JsonArgs& data) {
        seen.push_back(data.Int("n"));
        if (seen.size() == 5) firstHandled.set_value();
    });
    socket.On("disconnect", [&](const JsonArgs&) { ++drops; });
    socket.Connect();
    const auto start = std::chrono::steady_clock::now();
    while (seen.size() < 7 && std::chrono::steady_clock::now() - start < 5s) {
        socket.Dispatch(0);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(drops, 0);
    socket.Close();
    peer.join();
}

}  // namespace
}  // namespace vd::net
