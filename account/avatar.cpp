/*
 * Moves a player's picture from the device into the scene and takes over the crop result. Camera
 * and gallery answers both end in ShowPicked, which puts one sprite on the edit view and on the
 * smaller display view. The cropped result returns through preferences: "AvatarClick" says what
 * happened and "AvatarTex" holds the picture, which HandOver decodes when it sees "crop". The
 * panel methods only switch objects on and off, some of them refreshing a sprite or asking for a
 * picture on the way.
 */
#include "account/avatar.h"

#include <string>

#include "core/avatar_read.h"
#include "core/short_notice.h"
#include "engine/log.h"

namespace vd {
namespace {

// The two views of a picked picture keep its proportions within a square of this many units.
constexpr float kEditPhotoSide = 480;
constexpr float kDisplaySide = 360;

// Both picture sides must be above zero, since the longer one is the divisor; ShowPicked refuses
// other sizes before it calls this. A 512 x 384 picture with side 480 becomes 480 x 360, and a 384
// x 512 one becomes 360 x 480.
void FitInside(GameObject& view, const Picture& picture, float side) {
    const float w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
    view.SetSize(w >= h ? Vec2{side, side * h / w} : Vec2{side * w / h, side});
}

}  // namespace

SpriteRef Avatar::ReadStoredAvatar() const {
    const std::string text = ctx_.prefs().GetString("AvatarTex");
    if (text.empty()) return nullptr;
    return AvatarRead(ctx_.services().images, text, "AvatarTex");  // a refusal logs its own line
}

void Avatar::ShowStoredAvatar() {
    // With nothing readable stored, the button keeps the sprite it already has.
    if (SpriteRef avatar = ReadStoredAvatar()) ctx_.scene.mainAvatarBtn->sprite = std::move(avatar);
}

void Avatar::HandOver() {
    Preferences& prefs = ctx_.prefs();
    const std::string click = prefs.GetString("AvatarClick");
    const bool cropped = click == "crop";
    // Any other value, including the "non" written below, means there is nothing to take over, so
    // most frames end here.
    if (!cropped && click != "cancel") return;

    LudoScene& s = ctx_.scene;
    s.cameraScreenPanel->SetActive(false);
    s.editPhotoPanel->SetActive(false);
    // Reset for both outcomes, before the early return; otherwise the same report would be handled
    // again on the next frame and close the panels the player had reopened.
    prefs.SetString("AvatarClick", "non");
    if (!cropped) return;
    if (SpriteRef avatar = ReadStoredAvatar()) {
        s.profileAvatarSelectBtn->sprite = avatar;
        s.profileAvatarImg->sprite = avatar;
        s.mainAvatarBtn->sprite = std::move(avatar);
    }
}

void Avatar::profileAvatarSelect() {
    ctx_.scene.profileAvatarPanel->SetActive(true);
    if (SpriteRef avatar = ReadStoredAvatar()) ctx_.scene.profileAvatarSelectBtn->sprite = std::move(avatar);
}

void Avatar::profileAvatarBack() { ctx_.scene.profileAvatarPanel->SetActive(false); }

void Avatar::profileCameraOpen() {
    ctx_.scene.cameraScreenPanel->SetActive(true);
    if (ctx_.services().camera.cameraCount() <= 0) ShowShortNotice(ctx_, "This device has no camera");
    TakePicture(kMaxPictureSide);
}

void Avatar::profileCameraOpenBack() { ctx_.scene.cameraScreenPanel->SetActive(false); }

void Avatar::PickImage() {
    ctx_.scene.cameraScreenPanel->SetActive(true);
    ctx_.services().gallery.PickImage("Select a PNG image", "image/png",
                                      [this, alive = std::weak_ptr<int>(alive_)](std::string path) {
                                          // The lock comes first because the answer may arrive
                                          // after this object is gone, when `this` must not be
                                          // touched.
                                          if (alive.lock()) ShowPicked(path, kMaxPictureSide);
                                      });
}

void Avatar::TakePicture(int maxSize) {
    ctx_.services().camera.TakePicture(maxSize,
                                       [this, maxSize, alive = std::weak_ptr<int>(alive_)](std::string path) {
                                           if (alive.lock()) ShowPicked(path, maxSize);
                                       });
}

void Avatar::profileEditPhotoOpen() { ctx_.scene.editPhotoPanel->SetActive(true); }

void Avatar::profileEditPhotoBack() { ctx_.scene.editPhotoPanel->SetActive(false); }

void Avatar::ShowPicked(const std::string& path, int maxSize) {
    if (path.empty()) return;
    std::shared_ptr<const Picture> picture = ctx_.services().images.LoadFile(path, maxSize);
    // The size test also keeps FitInside from dividing by zero.
    if (!picture || picture->width <= 0 || picture->height <= 0) {
        log::Warn("Couldn't load texture from " + path);
        ShowShortNotice(ctx_, "That file is not a picture the game can open");
        return;
    }
    FitInside(*ctx_.scene.editRawImage.object, *picture, kEditPhotoSide);
    FitInside(*ctx_.scene.display.object, *picture, kDisplaySide);
    auto sprite = std::make_shared<Sprite>();
    // Crop accepts a sprite by this name alone, so a picture shown under another one could not be
    // cut.
    sprite->name = std::string(kPickedSprite);
    // Moved only now, because both FitInside calls above still read the picture.
    sprite->picture = std::move(picture);
    ctx_.scene.editRawImage->sprite = sprite;
    ctx_.scene.display->sprite = std::move(sprite);
}

}  // namespace vd
