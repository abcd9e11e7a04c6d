#pragma once
// The avatar: a PNG kept on the device as Base64 text in the preference "AvatarTex", shown on
// the menu's avatar button and in the profile, and sent along when the player joins a table.
// The player takes a photo or picks one from the gallery, sees it on the camera screen, opens
// the edit-photo screen and crops a region of it there (avatar_crop.h); the crop screen reports
// through "AvatarClick", which the frame loop polls. A stored text is outside input: it is
// decoded with a cap on its pixel count, and anything that does not decode is ignored.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/avatar_read.h"
#include "core/ludo_context.h"

namespace vd {

// The name of the sprite a picked or taken picture is shown with; the crop cuts from it alone.
inline constexpr std::string_view kPickedSprite = "picked";

class Avatar {
public:
    static constexpr std::size_t kMaxPixels = kMaxAvatarPixels;
    static constexpr int kMaxPictureSide = 512;  // photos and gallery pictures, when loaded

    explicit Avatar(LudoContext& ctx) : ctx_(ctx) {}

    // The stored avatar as a sprite of the whole picture, pivot at its lower left corner;
    // null when none is stored or it does not decode.
    SpriteRef ReadStoredAvatar() const;

    // Start-up step 11: the stored avatar on the menu's avatar button.
    void ShowStoredAvatar();
    // Per-frame step 1: takes over what the crop screen reported.
    void HandOver();

    // Controls of the avatar panel, the camera screen and the edit-photo screen.
    void profileAvatarSelect();
    void profileAvatarBack();
    void profileCameraOpen();
    void profileCameraOpenBack();
    void PickImage();
    void profileEditPhotoOpen();
    void profileEditPhotoBack();

    // Starts a camera capture whose photo is loaded with neither side above `maxSize`.
    void TakePicture(int maxSize);

private:
    // A photo or a picked picture arrived (empty path: the player backed out).
    void ShowPicked(const std::string& path, int maxSize);

    LudoContext& ctx_;
    // Device answers hold a weak copy: an answer that arrives after the scene has gone is dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vd
