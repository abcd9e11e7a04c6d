#pragma once
// The crop screen of the edit-photo screen. Crop hands the picture the player chose (a copy of
// it, nothing of the screen around it) to the device's cropper with the settings of the
// screen's four inputs, and stores what the player cut out as the new avatar: PNG, then Base64,
// into "AvatarTex". With no picture chosen it says so and opens nothing. It tells the Ludo scene's controller only through
// "AvatarClick" ("crop" or "cancel"), which the frame loop picks up (Avatar::HandOver).

#include <memory>

#include "core/ludo_context.h"
#include "engine/sequence.h"

namespace vd {

class AvatarCropScreen {
public:
    static constexpr float kHolderSide = 400;  // the longer side of the shown crop, in units

    explicit AvatarCropScreen(LudoContext& ctx) : ctx_(ctx) {}
    ~AvatarCropScreen();
    AvatarCropScreen(const AvatarCropScreen&) = delete;
    AvatarCropScreen& operator=(const AvatarCropScreen&) = delete;

    void Crop();

    // A copy of `source` that this screen owns, for encoding.
    static std::shared_ptr<Picture> duplicateTexture(const Picture& source);

private:
    CropSettings ReadSettings() const;
    void OnCropped(std::shared_ptr<const Picture> cropped);

    LudoContext& ctx_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // weakly held by the cropper's answer
};

}  // namespace vd
