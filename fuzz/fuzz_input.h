#pragma once
// fuzz/: libFuzzer targets, one per kind of outside input: the link's packet codec and JSON
// reading rules, each scene's inbound events with operations and frames between them, the
// server's dispatcher for signed-in and signed-out connections, its HTTP routes, and the image
// decoders. scripts/fuzz builds them with clang, ASan and UBSan and runs them; the seeds are in
// fuzz/corpus/<target>/.
//
// Rules: a target drives the code the programs run, with fakes only for devices and the clock;
// it reads its input only through FuzzInput, so every target splits bytes the same way; what it
// keeps between inputs (a scene, a server, which are costly to build) must stay sound whatever
// came before.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vd::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::uint8_t Byte() { return empty() ? 0 : data_[pos_++]; }
    // 0 … n-1 (n > 0).
    std::size_t Index(std::size_t n) { return n <= 256 ? Byte() % n : (Byte() << 8 | Byte()) % n; }
    // A text of one length byte (255: two more bytes give the length) and that many bytes, cut
    // short at the end of the input.
    std::string_view Text() {
        std::size_t n = Byte();
        if (n == 255) n = std::size_t(Byte()) << 8 | Byte();
        return Take(n);
    }
    std::string_view Rest() { return Take(size_ - pos_); }

private:
    std::string_view Take(std::size_t n) {
        if (n > size_ - pos_) n = size_ - pos_;
        std::string_view out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace vd::fuzz
