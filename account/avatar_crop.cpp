/*
 * Runs one crop from the chosen picture to the stored avatar. Crop checks that a picked picture is
 * shown, reads the settings and opens the cropper; its answer comes back later in OnCropped. There
 * the result is encoded and saved together with a "crop" report, or a "cancel" report is saved and
 * the previous avatar text is left alone. The preferences are the only link to the code that
 * updates the avatar buttons.
 */
#include "account/avatar_crop.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "account/avatar.h"
#include "core/short_notice.h"
#include "engine/base64.h"
#include "engine/log.h"

namespace vd {
namespace {

// A text that is not a number counts as 0.
float ReadRatio(std::string_view text) {
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "1.5" gives 1.5, while "1.5x", " 1.5" and an empty field
    // give 0. The finite test is needed because from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
    return value;
}

}  // namespace

AvatarCropScreen::~AvatarCropScreen() { ctx_.sequencer.StopAll(this); }

// Cut from the picture itself: a capture of the screen also held the edit screen's controls and
// whatever was drawn over the photo.
void AvatarCropScreen::Crop() {
    // A second press while the cropper is open does nothing, not even show the notice.
    if (ctx_.services().cropper.IsOpen()) return;
    const SpriteRef& shown = ctx_.scene.editRawImage->sprite;
    // The sprite's name tells a picked picture from any other sprite the image may hold. The null
    // test must stay first, as the later ones read through the pointer.
    if (!shown || shown->name != kPickedSprite || !shown->picture) {
        ShowShortNotice(ctx_, "Choose a picture first");
        return;
    }
    // The cropper gets its own copy, so picking another picture meanwhile cannot change the one
    // being cut.
    ctx_.services().cropper.Open(std::make_shared<Picture>(*shown->picture), ReadSettings(),
                                 [this, alive = std::weak_ptr<int>(alive_)](std::shared_ptr<const Picture> cropped) {
                                     if (alive.lock()) OnCropped(std::move(cropped));
                                 });
}

CropSettings AvatarCropScreen::ReadSettings() const {
    const LudoScene& s = ctx_.scene;
    CropSettings settings;
    settings.ovalSelection = s.ovalSelectionInput->isOn();
    settings.autoZoom = s.autoZoomInput->isOn();
    settings.minAspectRatio = ReadRatio(s.minAspectRatioInput->text);
    settings.maxAspectRatio = ReadRatio(s.maxAspectRatioInput->text);
    return settings;
}

std::shared_ptr<Picture> AvatarCropScreen::duplicateTexture(const Picture& source) {
    return std::make_shared<Picture>(source);
}

void AvatarCropScreen::OnCropped(std::shared_ptr<const Picture> cropped) {
    LudoScene& s = ctx_.scene;
    Preferences& prefs = ctx_.prefs();
    std::string text;
    if (cropped && cropped->width > 0 && cropped->height > 0) {
        const std::vector<std::uint8_t> png = ctx_.services().images.EncodePng(*duplicateTexture(*cropped));
        // When encoding fails, `text` stays empty and the failure takes the same path as an
        // abandoned crop below.
        if (!png.empty()) text = Base64Encode(png);
        else log::Warn("crop: the cropped picture cannot be encoded; the avatar stays as it was");
    }
    if (text.empty()) {
        // Abandoned (or not storable): the old avatar stays.
        prefs.SetString("AvatarClick", "cancel");
        prefs.Save();
        s.croppedImageHolder.SetActive(false);
        s.croppedImageSize.SetActive(false);
        return;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "cropped";
    sprite->picture = cropped;
    s.croppedImageHolder->sprite = std::move(sprite);
    // The picture is written before the report, and both before Save, so that "crop" is not
    // announced while "AvatarTex" still holds the old avatar.
    prefs.SetString("AvatarTex", text);
    prefs.SetString("AvatarClick", "crop");
    prefs.Save();

    const float w = static_cast<float>(cropped->width), h = static_cast<float>(cropped->height);
    // The longer side becomes kHolderSide and the other follows in proportion: a 200 x 100 crop is
    // shown at 400 x 200. Both sides are known to be above zero here, since any other result has
    // already returned with "cancel".
    s.croppedImageHolder.object->SetSize(w >= h ? Vec2{kHolderSide, kHolderSide * h / w}
                                                : Vec2{kHolderSide * w / h, kHolderSide});
    s.croppedImageHolder.SetActive(true);
    s.croppedImageSize->text = "Image size: " + std::to_string(cropped->width) + ", " + std::to_string(cropped->height);
    s.croppedImageSize.SetActive(true);
}

}  // namespace vd
