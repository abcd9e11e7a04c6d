#pragma once
// The avatar: a PNG kept on the device as Base64 text in the preference "AvatarTex", shown on
// the menu's avatar button and in the profile. The crop screen stores a new one and reports
// through "AvatarClick", which the frame loop polls. A stored text is outside input: it is
// decoded with a cap on its pixel count, and anything that does not decode is ignored.

#include <cstddef>

#include "core/ludo_context.h"

namespace vd {

class Avatar {
public:
    static constexpr std::size_t kMaxPixels = std::size_t{4096} * 4096;

    explicit Avatar(LudoContext& ctx) : ctx_(ctx) {}

    // The stored avatar as a sprite of the whole picture, pivot at its lower left corner;
    // null when none is stored or it does not decode.
    SpriteRef ReadStoredAvatar() const;

    // Start-up step 11: the stored avatar on the menu's avatar button.
    void ShowStoredAvatar();
    // Per-frame step 1: takes over what the crop screen reported.
    void HandOver();

private:
    LudoContext& ctx_;
};

}  // namespace vd
