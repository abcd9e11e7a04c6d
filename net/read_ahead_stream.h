#pragma once
// The layer under the link's WebSocket stream: reads the connection in large chunks and hands the
// bytes up one WebSocket frame at a time, so that a burst of events costs one read from the
// socket and one turn of the io loop rather than one of each per event.
//
// Rules:
//   - the server's answer to the upgrade is handed out up to the end of its header block and no
//     further, and frames are counted from there;
//   - bytes are never handed out past the end of the frame they belong to, so once the WebSocket
//     stream has finished a message it holds nothing of the next frame, and WholeDataFrame()
//     tells exactly whether the next message can be read without waiting;
//   - the synchronous read_some only hands out what is buffered; it never waits on the socket
//     (would_block instead), so a synchronous read on the io thread is safe where
//     WholeDataFrame() said so;
//   - writes pass straight through.
//   - Frames from the server are unmasked; a masked one is sized like any other, and refused by
//     the WebSocket stream above.

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_prefix.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace vd::net {

template <class Next>
class ReadAheadStream {
public:
    using executor_type = typename Next::executor_type;
    using next_layer_type = Next;

    template <class... Args>
    explicit ReadAheadStream(Args&&... args) : next_(std::forward<Args>(args)...) {}

    Next& next_layer() { return next_; }
    const Next& next_layer() const { return next_; }
    executor_type get_executor() noexcept { return next_.get_executor(); }

    // The last read from the connection took all it had (less than a whole chunk came).
    bool Drained() const { return drained_; }

    // The next message is one data frame (text or binary, final) that is buffered whole.
    bool WholeDataFrame() const {
        if (!framing_ || toBoundary_ != 0) return false;
        bool data = false;
        const std::size_t size = FrameSize(&data);
        return data && size != 0 && size <= buffer_.size();
    }

    template <class MutableBuffers>
    std::size_t read_some(const MutableBuffers& buffers, boost::system::error_code& ec) {
        ec = {};
        const std::size_t n = HandOut(buffers);
        if (n == 0 && boost::asio::buffer_size(buffers) != 0) ec = boost::asio::error::would_block;
        return n;
    }
    template <class MutableBuffers>
    std::size_t read_some(const MutableBuffers& buffers) {
        boost::system::error_code ec;
        const std::size_t n = read_some(buffers, ec);
        if (ec) throw boost::system::system_error(ec);
        return n;
    }

    template <class MutableBuffers, class Handler>
    void async_read_some(const MutableBuffers& buffers, Handler&& handler) {
        if (Ready() != 0 || boost::asio::buffer_size(buffers) == 0) {
            const std::size_t n = HandOut(buffers);
            boost::asio::post(get_executor(), boost::beast::bind_front_handler(std::forward<Handler>(handler),
                                                                               boost::system::error_code{}, n));
            return;
        }
        // Nothing to hand out yet (or only part of the next frame's header): read a chunk first.
        next_.async_read_some(buffer_.prepare(kChunk),
                              [this, buffers, handler = std::forward<Handler>(handler)](boost::system::error_code ec,
                                                                                        std::size_t got) mutable {
                                  buffer_.commit(got);
                                  drained_ = got < kChunk;
                                  if (ec && Ready() == 0) return std::move(handler)(ec, std::size_t(0));
                                  async_read_some(buffers, std::move(handler));
                              });
    }

    template <class ConstBuffers>
    std::size_t write_some(const ConstBuffers& buffers, boost::system::error_code& ec) {
        return next_.write_some(buffers, ec);
    }
    template <class ConstBuffers>
    std::size_t write_some(const ConstBuffers& buffers) {
        return next_.write_some(buffers);
    }
    template <class ConstBuffers, class Handler>
    auto async_write_some(const ConstBuffers& buffers, Handler&& handler) {
        return next_.async_write_some(buffers, std::forward<Handler>(handler));
    }

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    // Bytes that may be handed out now: the rest of the current frame, as far as it is buffered;
    // 0 while the next frame's header is not whole.
    std::size_t Ready() {
        if (!framing_) {  // up to the blank line that ends the upgrade's answer
            int matched = matched_;
            const auto* p = static_cast<const char*>(buffer_.data().data());
            for (std::size_t i = 0; i < buffer_.size(); ++i)
                if ((matched = Match(matched, p[i])) == 4) return i + 1;
            return buffer_.size();
        }
        if (toBoundary_ == 0) {
            bool data = false;
            toBoundary_ = FrameSize(&data);
        }
        return std::min(toBoundary_, buffer_.size());
    }

    template <class MutableBuffers>
    std::size_t HandOut(const MutableBuffers& buffers) {
        const std::size_t n = boost::asio::buffer_copy(buffers, boost::beast::buffers_prefix(Ready(), buffer_.data()));
        if (!framing_) {
            const auto* p = static_cast<const char*>(buffer_.data().data());
            for (std::size_t i = 0; i < n; ++i) matched_ = Match(matched_, p[i]);
            framing_ = matched_ == 4;
        } else {
            toBoundary_ -= n;
        }
        buffer_.consume(n);
        return n;
    }

    // How much of "\r\n\r\n" has been seen, after one more byte.
    static int Match(int matched, char c) {
        if (c == "\r\n\r\n"[matched]) return matched + 1;
        return c == '\r' ? 1 : 0;
    }

    // Header and payload of the frame at the start of the buffer; 0 while its header is not whole.
    // `data`: a final text or binary frame.
    std::size_t FrameSize(bool* data) const {
        const auto* p = static_cast<const unsigned char*>(buffer_.data().data());
        const std::size_t have = buffer_.size();
        if (have < 2) return 0;
        const unsigned opcode = p[0] & 0x0F;
        *data = (p[0] & 0x80) != 0 && (opcode == 1 || opcode == 2);
        std::size_t header = 2;
        std::uint64_t length = p[1] & 0x7F;
        if (length == 126) header = 4;
        else if (length == 127) header = 10;
        if (p[1] & 0x80) header += 4;
        if (have < header) return 0;
        if (length == 126) {
            length = std::uint64_t(p[2]) << 8 | p[3];
        } else if (length == 127) {
            length = 0;
            for (int i = 2; i < 10; ++i) length = length << 8 | p[i];
        }
        // A length no message can have: hand it up unbounded, for the stream above to refuse.
        if (length > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::size_t>::max();
        return header + std::size_t(length);
    }

    Next next_;
    boost::beast::flat_buffer buffer_;  // read, not yet handed out
    std::size_t toBoundary_ = 0;        // bytes of the current frame not yet handed out; 0 at a frame's start
    bool drained_ = false;
    bool framing_ = false;              // past the upgrade's answer
    int matched_ = 0;                   // of its closing blank line
};

// The WebSocket stream's goodbye on the connection beneath.
template <class Next>
void teardown(boost::beast::role_type role, ReadAheadStream<Next>& stream, boost::system::error_code& ec) {
    using boost::beast::websocket::teardown;
    teardown(role, stream.next_layer(), ec);
}

template <class Next, class Handler>
void async_teardown(boost::beast::role_type role, ReadAheadStream<Next>& stream, Handler&& handler) {
    using boost::beast::websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

}  // namespace vd::net
