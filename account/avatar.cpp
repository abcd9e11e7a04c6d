#include "account/avatar.h"

#include <memory>
#include <string>

#include "engine/base64.h"
#include "engine/log.h"

namespace vd {

SpriteRef Avatar::ReadStoredAvatar() const {
    const std::string text = ctx_.prefs().GetString("AvatarTex");
    if (text.empty()) return nullptr;
    const auto bytes = Base64Decode(text);
    if (!bytes) {
        log::Warn("stored avatar is not Base64 text, ignored");
        return nullptr;
    }
    auto picture = ctx_.services().images.Decode(*bytes, kMaxPixels);
    if (!picture) {
        log::Warn("stored avatar is not a picture within the size limit, ignored");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "AvatarTex";
    sprite->picture = std::move(picture);
    sprite->pivot = {0, 0};
    return sprite;
}

void Avatar::ShowStoredAvatar() {
    if (SpriteRef avatar = ReadStoredAvatar()) ctx_.scene.mainAvatarBtn->sprite = std::move(avatar);
}

void Avatar::HandOver() {
    Preferences& prefs = ctx_.prefs();
    const std::string click = prefs.GetString("AvatarClick");
    const bool cropped = click == "crop";
    if (!cropped && click != "cancel") return;

    LudoScene& s = ctx_.scene;
    s.cameraScreenPanel->SetActive(false);
    s.editPhotoPanel->SetActive(false);
    prefs.SetString("AvatarClick", "non");
    if (!cropped) return;
    if (SpriteRef avatar = ReadStoredAvatar()) {
        s.profileAvatarSelectBtn->sprite = avatar;
        s.profileAvatarImg->sprite = avatar;
        s.mainAvatarBtn->sprite = std::move(avatar);
    }
}

}  // namespace vd
