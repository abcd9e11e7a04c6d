// The image decoders on outside bytes, with the avatars' cap. A picture that comes out must be
// as large as it says and within the cap; libFuzzer's -malloc_limit_mb (scripts/fuzz) fails any
// single allocation beyond what a capped picture needs.

#include <cstdint>

#include "core/avatar_read.h"
#include "platform/sdl/image_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks a shrink for JPEG as the gallery asks for one; the rest is the file.
    const int shrink = data[0] < 128 ? 0 : 64 << (data[0] & 3);
    const auto decoded = vd::DecodeImage(data + 1, size - 1, {vd::kMaxAvatarPixels, shrink});
    if (const auto& p = decoded.picture) {
        const std::size_t pixels = std::size_t(p->width) * std::size_t(p->height);
        if (p->width <= 0 || p->height <= 0 || pixels > vd::kMaxAvatarPixels || p->rgba.size() != pixels * 4)
            __builtin_trap();
    } else if (decoded.failure.empty()) {
        __builtin_trap();  // every refusal says why
    }
    return 0;
}
