/*
 * Turns image bytes or files into RGBA pictures and pictures into PNG bytes. Decoding goes through
 * DecodeImage under pixel and side limits, and LoadFile passes a result that is still too large to
 * ScaleDown. Encoding wraps the pixels in an SDL surface and lets SDL_image write through
 * callbacks into a growing vector. Failure comes back as a null picture or an empty vector, so
 * callers must test for it.
 */
#include "platform/sdl/sdl_image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>

#include "engine/log.h"
#include "platform/sdl/image_decoders.h"

namespace vd {

namespace {

// Pictures the player picks from disk: a large phone photo fits, a decompression bomb doesn't.
constexpr std::size_t kMaxFilePixels = 40'000'000;
// 64 MiB, checked against the file's length before a buffer of that length is allocated.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Runs its body once per process, whichever thread encodes first. A failed start is logged that
// one time and not retried; encoding still goes ahead and reports its own error.
void InitEncoder() {
    static std::once_flag once;
    std::call_once(once, [] {
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != IMG_INIT_PNG) log::Warn(std::string("images: ") + IMG_GetError());
    });
}

// A growing memory buffer as an SDL stream, for IMG_SavePNG_RW.
struct MemoryWriter {
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;

    static Sint64 Size(SDL_RWops* rw) { return Sint64(Self(rw).bytes.size()); }
    // Positions are absolute from the start of the buffer. A target before the start returns -1
    // and leaves pos as it was.
    static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
        auto& w = Self(rw);
        const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(w.pos) : Sint64(w.bytes.size());
        if (base + offset < 0) return -1;
        w.pos = std::size_t(base + offset);
        return Sint64(w.pos);
    }
    static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    // Writes at pos, overwriting before growing: with 10 bytes held and pos 4, writing 3 keeps the
    // length at 10, while writing 8 grows it to 12. The result counts items, not bytes, as SDL
    // expects.
    static size_t Write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
        auto& w = Self(rw);
        const std::size_t n = size * count;
        if (w.pos + n > w.bytes.size()) w.bytes.resize(w.pos + n);
        std::memcpy(w.bytes.data() + w.pos, data, n);
        w.pos += n;
        return count;
    }
    // Frees only the SDL stream; the MemoryWriter belongs to the caller, so its bytes outlive the
    // close.
    static int Close(SDL_RWops* rw) {
        SDL_FreeRW(rw);
        return 0;
    }
    static MemoryWriter& Self(SDL_RWops* rw) { return *static_cast<MemoryWriter*>(rw->hidden.unknown.data1); }
};

}  // namespace

std::shared_ptr<Picture> SdlImageCodec::Decode(const std::vector<std::uint8_t>& bytes, std::size_t maxPixels) const {
    DecodedImage decoded = DecodeImage(bytes.data(), bytes.size(), DecodeLimits{maxPixels, 0});
    if (!decoded.picture) log::Warn("images: picture refused: " + decoded.failure);
    return std::move(decoded.picture);
}

std::shared_ptr<Picture> SdlImageCodec::LoadFile(const std::string& path, int maxSide) const {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    // The stream was opened at its end, so the position is the file's length; a failed tellg gives
    // -1 and is refused with the empty file.
    const std::streamoff size = in.tellg();
    if (size <= 0 || std::size_t(size) > kMaxFileBytes) return nullptr;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return nullptr;
    auto picture = DecodeImage(bytes.data(), bytes.size(), DecodeLimits{kMaxFilePixels, maxSide}).picture;
    // The decoder is given maxSide too, but its result may still be larger, so the exact limit is
    // enforced here.
    if (!picture || maxSide <= 0 || std::max(picture->width, picture->height) <= maxSide) return picture;
    return std::make_shared<Picture>(ScaleDown(*picture, maxSide));
}

std::vector<std::uint8_t> SdlImageCodec::EncodePng(const Picture& picture) const {
    // SDL reads height rows of width * 4 bytes straight from the vector, so its length must match
    // exactly.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != std::size_t(picture.width) * std::size_t(picture.height) * 4)
        return {};
    InitEncoder();
    // The surface borrows the pixels without copying, so picture must outlive it; the cast only
    // satisfies SDL's non-const parameter.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()),
                                                              picture.width, picture.height, 32, picture.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) return {};
    MemoryWriter writer;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        return {};
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = &MemoryWriter::Size;
    rw->seek = &MemoryWriter::Seek;
    rw->read = &MemoryWriter::Read;
    rw->write = &MemoryWriter::Write;
    rw->close = &MemoryWriter::Close;
    rw->hidden.unknown.data1 = &writer;
    // The final 1 makes SDL_image close rw, which runs Close; freeing it here again would be a
    // double free.
    const int rc = IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (rc != 0) {
        log::Warn(std::string("images: PNG encoding failed: ") + IMG_GetError());
        return {};
    }
    return std::move(writer.bytes);
}

Picture ScaleDown(const Picture& src, int maxSide) {
    if (src.width <= 0 || src.height <= 0 || src.rgba.size() != std::size_t(src.width) * std::size_t(src.height) * 4)
        return {};
    const int longer = std::max(src.width, src.height);
    if (maxSide <= 0 || longer <= maxSide) return src;
    const double f = double(maxSide) / longer;
    Picture dst;
    // Rounds to nearest, but keeps a thin side at one pixel: 1000 × 1 with maxSide 100 gives 100 ×
    // 1.
    dst.width = std::max(1, int(src.width * f + 0.5));
    dst.height = std::max(1, int(src.height * f + 0.5));
    dst.rgba.resize(std::size_t(dst.width) * std::size_t(dst.height) * 4);
    for (int y = 0; y < dst.height; ++y) {
        // Each target pixel averages a block of source pixels, and neighbouring blocks meet
        // without gaps: 5 rows into 2 gives rows 0–1 and 2–4. The 64-bit product avoids overflow.
        const int y0 = int(std::int64_t(y) * src.height / dst.height);
        const int y1 = std::max(y0 + 1, int(std::int64_t(y + 1) * src.height / dst.height));
        for (int x = 0; x < dst.width; ++x) {
            const int x0 = int(std::int64_t(x) * src.width / dst.width);
            const int x1 = std::max(x0 + 1, int(std::int64_t(x + 1) * src.width / dst.width));
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const auto* p = src.rgba.data() + (std::size_t(sy) * std::size_t(src.width) + std::size_t(sx)) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            const std::uint64_t n = std::uint64_t(y1 - y0) * std::uint64_t(x1 - x0);
            auto* d = dst.rgba.data() + (std::size_t(y) * std::size_t(dst.width) + std::size_t(x)) * 4;
            // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 3, not 2.
            for (int c = 0; c < 4; ++c) d[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return dst;
}

}  // namespace vd
