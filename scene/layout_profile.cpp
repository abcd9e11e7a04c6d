// The profile panel, the avatar panel and the camera and crop screens.

#include "scene/layout_kit.h"

namespace vd::layout {

void BuildProfile(Scene& scene, GameObject& menu, LudoScene& s) {
    s.profilePanel = &Box(menu, "profilePanel", {0, 0}, {480, 720}, palette::kPanel, false);
    s.profileAvatarImg = Ref<Image>(Box(*s.profilePanel, "profileAvatarImg", {0, 230}, {140, 140}, palette::kAvatar));
    s.profileAvatarPanel = &Box(menu, "profileAvatarPanel", {0, 0}, {480, 520}, palette::kPanel, false);
    s.profileAvatarSelectBtn =
        Ref<Image>(Box(*s.profileAvatarPanel, "profileAvatarSelectBtn", {0, 80}, {170, 170}, palette::kAvatar));
    s.cameraScreenPanel = &Box(menu, "cameraScreenPanel", {0, 0}, kCanvas, {0, 0, 0, 1}, false);
    s.editPhotoPanel = &Box(menu, "editPhotoPanel", {0, 0}, kCanvas, {0.12f, 0.12f, 0.14f, 1}, false);
}

}  // namespace vd::layout
