#pragma once
// The npm Socket.IO 2.x server the link benches read from (bench/flood_peer.js on Node.js, with
// the interop tests' npm packages), started once per bench and ended with its standard input.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace vd::bench {

// The server, started once: a node process whose standard input ends it.
struct NodePeer {
    pid_t pid = -1;
    int input = -1;
    int port = 0;
    int frameBytes = 0;  // one event's frame as it travels

    bool Start() {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            const std::string script = std::string(VANDORO_SOURCE_DIR) + "/bench/flood_peer.js";
            execlp("node", "node", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input = in[1];
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        return std::sscanf(line.c_str(), "listening %d %d", &port, &frameBytes) == 2;
    }
    ~NodePeer() {
        if (input >= 0) close(input);
        if (pid > 0) waitpid(pid, nullptr, 0);
    }
};

// The floor the link benches measure against: a plain Beast WebSocket on the peer's Engine.IO
// endpoint, read on the calling thread, with no Socket.IO client and no JSON. Throws what Beast
// throws when the peer cannot be reached.
struct RawPeerSocket {
    explicit RawPeerSocket(int port) : ws(io) {
        namespace asio = boost::asio;
        asio::ip::tcp::resolver resolver(io);
        asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
        ws.next_layer().set_option(asio::ip::tcp::no_delay(true));
        ws.handshake("127.0.0.1:" + std::to_string(port), "/socket.io/?EIO=3&transport=websocket");
    }
    // The next message as text; valid until the next read.
    std::string_view Read() {
        buffer.clear();
        ws.read(buffer);
        return {static_cast<const char*>(buffer.data().data()), buffer.size()};
    }

    boost::asio::io_context io;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws;
    boost::beast::flat_buffer buffer;
};

}  // namespace vd::bench
