#pragma once
// A deliberately dumb WebSocket and HTTP peer on blocking POSIX sockets, for poking the server
// with exactly the bytes a test wants, malformed ones included. Client frames are masked as
// the protocol requires unless a test asks otherwise.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vd::test {

class RawConnection {
public:
    // A receiveBufferBytes above 0 shrinks what the kernel takes in for us before we read.
    explicit RawConnection(int port, int receiveTimeoutMs = 3000, int receiveBufferBytes = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBufferBytes > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
        timeval tv{receiveTimeoutMs / 1000, (receiveTimeoutMs % 1000) * 1000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    bool Write(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Exactly `n` bytes, or nullopt on timeout or end of stream.
    std::optional<std::string> Read(std::size_t n) {
        std::string out;
        while (out.size() < n) {
            std::string chunk(n - out.size(), '\0');
            ssize_t got = ::recv(fd_, chunk.data(), chunk.size(), 0);
            if (got <= 0) return std::nullopt;
            out.append(chunk.data(), static_cast<std::size_t>(got));
        }
        return out;
    }

    // An HTTP response head up to the blank line; the status code, or 0 when none came.
    int ReadStatus() {
        std::string head;
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
            auto c = Read(1);
            if (!c) return 0;
            head += *c;
        }
        if (head.compare(0, 9, "HTTP/1.1 ") != 0) return 0;
        lastHead_ = head;
        return std::stoi(head.substr(9, 3));
    }
    const std::string& lastHead() const { return lastHead_; }

    // GET `target` with the WebSocket upgrade headers; the status of the answer (101 on success).
    int Upgrade(std::string_view target) {
        std::string request = "GET " + std::string(target) +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        if (!Write(request)) return 0;
        return ReadStatus();
    }

    enum Opcode : std::uint8_t { Text = 1, Binary = 2, CloseFrame = 8, Ping = 9, Pong = 10 };

    bool SendFrame(Opcode opcode, std::string_view payload, bool mask = true) {
        std::string frame;
        frame += static_cast<char>(0x80 | opcode);
        const std::uint8_t maskBit = mask ? 0x80 : 0;
        if (payload.size() < 126) {
            frame += static_cast<char>(maskBit | payload.size());
        } else if (payload.size() < 65536) {
            frame += static_cast<char>(maskBit | 126);
            frame += static_cast<char>(payload.size() >> 8);
            frame += static_cast<char>(payload.size() & 0xff);
        } else {
            frame += static_cast<char>(maskBit | 127);
            for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((payload.size() >> shift) & 0xff);
        }
        const char key[4] = {0x12, 0x34, 0x56, 0x78};
        if (mask) frame.append(key, 4);
        for (std::size_t i = 0; i < payload.size(); ++i) frame += mask ? static_cast<char>(payload[i] ^ key[i % 4]) : payload[i];
        return Write(frame);
    }
    bool SendText(std::string_view payload) { return SendFrame(Text, payload); }

    struct Frame {
        std::uint8_t opcode = 0;
        std::string payload;
    };
    // The next whole frame from the server, or nullopt on timeout or end of stream.
    std::optional<Frame> ReadFrame() {
        auto head = Read(2);
        if (!head) return std::nullopt;
        Frame f;
        f.opcode = static_cast<std::uint8_t>((*head)[0]) & 0x0f;
        std::uint64_t length = static_cast<std::uint8_t>((*head)[1]) & 0x7f;
        if (length >= 126) {
            auto ext = Read(length == 126 ? 2 : 8);
            if (!ext) return std::nullopt;
            length = 0;
            for (char c : *ext) length = (length << 8) | static_cast<std::uint8_t>(c);
        }
        auto payload = Read(static_cast<std::size_t>(length));
        if (!payload) return std::nullopt;
        f.payload = std::move(*payload);
        return f;
    }
    // The next text frame's payload, skipping control frames; nullopt on timeout, close or end.
    std::optional<std::string> ReadText() {
        while (auto f = ReadFrame()) {
            if (f->opcode == Text) return f->payload;
            if (f->opcode == CloseFrame) return std::nullopt;
        }
        return std::nullopt;
    }
    // True when the server ends the stream (a close frame or the TCP end) before the timeout.
    // Our side then ends too, as a real peer would.
    bool ClosedByPeer() {
        bool closed = false;
        while (auto f = ReadFrame()) {
            if (f->opcode == CloseFrame) {
                closed = true;
                break;
            }
        }
        std::string probe(1, '\0');
        closed = closed || ::recv(fd_, probe.data(), 1, 0) == 0;
        if (closed) ::shutdown(fd_, SHUT_WR);
        return closed;
    }

    // Whether the server has ended the connection, judged without reading what it sent: its
    // end or reset has arrived.
    bool Ended() const {
        pollfd p{fd_, POLLRDHUP, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::string lastHead_;
};

inline constexpr std::string_view kSocketIoTarget = "/socket.io/?EIO=3&transport=websocket";

}  // namespace vd::test
