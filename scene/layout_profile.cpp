// The profile with its payout details and their edit form, the avatar panel, the camera
// screen with the live preview, and the edit-photo screen with its crop settings.

#include "scene/layout_kit.h"

namespace vd::layout {
namespace {

// A switch that shows its state with a check mark, as the settings panel's.
Ref<Toggle> Switch(GameObject& parent, std::string name, Vec2 position) {
    GameObject& o = Box(parent, std::move(name), position, {80, 44}, palette::kQuiet);
    GameObject& check = Box(o, "Checkmark", {0, 0}, {56, 28}, palette::kAction, false);
    Ref<Toggle> toggle(o);
    toggle->AddListener([&check](bool on) { check.SetActive(on); });
    return toggle;
}

void BuildProfilePanel(Scene& scene, GameObject& menu, LudoScene& s) {
    s.profilePanel = &Box(menu, "profilePanel", {0, 0}, kCanvas, palette::kPanel, false);
    GameObject& panel = *s.profilePanel;
    Label(panel, "title", {0, 430}, {500, 56}, "Profile", 36, palette::kGold);
    s.profileAvatarImg = Ref<Image>(ButtonBox(scene, panel, "profileAvatarImg", {-170, 320}, {140, 140},
                                              palette::kAvatar, {}, "profileAvatarSelect"));
    s.profileNameTxt = Ref<Text>(Label(panel, "profileNameTxt", {80, 360}, {320, 44}, "", 30));
    s.profileMobileTxt = Ref<Text>(Label(panel, "profileMobileTxt", {80, 315}, {320, 36}, "", 22));
    s.profileEmailTxt = Ref<Text>(Label(panel, "profileEmailTxt", {80, 278}, {320, 32}, "", 18));
    Label(panel, "chipsCaption", {-110, 200}, {200, 40}, "Chips balance", 22);
    s.prifileChipTxt = Ref<Text>(Label(panel, "prifileChipTxt", {110, 200}, {200, 40}, "\u20B90", 28, palette::kGold));

    Label(panel, "payoutTitle", {0, 130}, {500, 40}, "Payout details", 26, palette::kGold);
    // One line per detail; the edit button's name is the detail's tag.
    struct Detail {
        const char* caption;
        const char* tag;
        const char* labelName;
        Ref<Text> LudoScene::*label;
    };
    constexpr Detail kDetails[] = {
        {"Account holder", "ANameEdit", "profileAccoutNameTxt", &LudoScene::profileAccoutNameTxt},
        {"Account number", "AccNumEdit", "profileAccountNumTxt", &LudoScene::profileAccountNumTxt},
        {"IFSC code", "IfscEdit", "profileIfscTxt", &LudoScene::profileIfscTxt},
        {"UPI address", "UpiEdit", "profileUpiTxt", &LudoScene::profileUpiTxt},
        {"Paytm number", "PaytmEdit", "profilePaytmTxt", &LudoScene::profilePaytmTxt},
    };
    float y = 60;
    for (const Detail& d : kDetails) {
        GameObject& line = Box(panel, std::string(d.tag) + "Line", {0, y}, {500, 76}, palette::kTile);
        Label(line, "caption", {-150, 18}, {180, 30}, d.caption, 18);
        s.*d.label = Ref<Text>(Label(line, d.labelName, {-40, -14}, {320, 36}, "Not filled", 22));
        ButtonBox(scene, line, d.tag, {190, 0}, {100, 52}, palette::kQuiet, "Edit", "profileEdit");
        y -= 90;
    }
    ButtonBox(scene, panel, "profileCloseBtn", {0, -420}, {300, 60}, palette::kQuiet, "Close", "ClickProfileBtnCancel");

    s.profileEditPanel = &Box(panel, "profileEditPanel", {0, -80}, {460, 300}, palette::kBar, false);
    GameObject& edit = *s.profileEditPanel;
    Label(edit, "title", {0, 100}, {420, 40}, "New value", 26, palette::kGold);
    s.profileEditField = Ref<InputField>(Field(edit, "profileEditField", {0, 20}, {400, 64}, 64, false));
    ButtonBox(scene, edit, "profileEditSubmitBtn", {-105, -85}, {190, 60}, palette::kAction, "Save",
              "profileEditSubmit");
    ButtonBox(scene, edit, "profileEditBackBtn", {105, -85}, {190, 60}, palette::kQuiet, "Back", "profileEditBack");
}

void BuildAvatarPanel(Scene& scene, GameObject& menu, LudoScene& s) {
    s.profileAvatarPanel = &Box(menu, "profileAvatarPanel", {0, 0}, {480, 560}, palette::kBar, false);
    GameObject& panel = *s.profileAvatarPanel;
    Label(panel, "title", {0, 230}, {440, 50}, "Your picture", 32, palette::kGold);
    s.profileAvatarSelectBtn =
        Ref<Image>(Box(panel, "profileAvatarSelectBtn", {0, 80}, {200, 200}, palette::kAvatar));
    ButtonBox(scene, panel, "cameraBtn", {-110, -90}, {200, 64}, palette::kAction, "Camera", "profileCameraOpen");
    ButtonBox(scene, panel, "galleryBtn", {110, -90}, {200, 64}, palette::kAction, "Gallery", "PickImage");
    ButtonBox(scene, panel, "avatarBackBtn", {0, -200}, {300, 60}, palette::kQuiet, "Back", "profileAvatarBack");
}

void BuildCameraScreen(Scene& scene, GameObject& menu, LudoScene& s) {
    s.cameraScreenPanel = &Box(menu, "cameraScreenPanel", {0, 0}, kCanvas, {0, 0, 0, 1}, false);
    GameObject& panel = *s.cameraScreenPanel;
    s.display = Ref<Image>(Box(panel, "display", {0, 200}, {360, 360}, palette::kQuiet));
    ButtonBox(scene, panel, "editPhotoBtn", {0, -20}, {300, 64}, palette::kAction, "Edit photo",
              "profileEditPhotoOpen");

    GameObject& cam = Box(panel, "WebCam", {0, -220}, {500, 260}, palette::kPanel);
    s.webCamDisplay = Ref<Image>(Box(cam, "display", {-110, 0}, {240, 180}, {0.05f, 0.05f, 0.05f, 1}));
    GameObject& startStop = ButtonBox(scene, cam, "StartStopCam", {130, 45}, {200, 60}, palette::kTile, {},
                                      "StartStopCam_Clicked");
    s.startStopText = Ref<Text>(Label(startStop, "startStopText", {0, 0}, {200, 60}, "Start Camera", 20));
    ButtonBox(scene, cam, "SwapCam", {130, -45}, {200, 60}, palette::kTile, "Switch camera", "SwapCam_Clicked");

    ButtonBox(scene, panel, "cameraBackBtn", {0, -410}, {300, 60}, palette::kQuiet, "Back", "profileCameraOpenBack");
}

void BuildEditPhoto(Scene& scene, GameObject& menu, LudoScene& s) {
    s.editPhotoPanel = &Box(menu, "editPhotoPanel", {0, 0}, kCanvas, {0.12f, 0.12f, 0.14f, 1}, false);
    GameObject& panel = *s.editPhotoPanel;
    s.editRawImage = Ref<Image>(Box(panel, "editRawImage", {0, 160}, {480, 480}, palette::kQuiet));

    GameObject& settings = Box(panel, "cropSettings", {0, -200}, {500, 150}, palette::kPanel);
    Label(settings, "ovalCaption", {-175, 40}, {130, 36}, "Round", 20);
    s.ovalSelectionInput = Switch(settings, "ovalSelectionInput", {-80, 40});
    Label(settings, "zoomCaption", {60, 40}, {130, 36}, "Auto zoom", 20);
    s.autoZoomInput = Switch(settings, "autoZoomInput", {170, 40});
    Label(settings, "ratioCaption", {-175, -30}, {130, 36}, "Ratio", 20);
    s.minAspectRatioInput = Ref<InputField>(Field(settings, "minAspectRatioInput", {-40, -30}, {120, 50}, 6, false));
    s.minAspectRatioInput.object->Add<Text>() = Text{"min", palette::kDarkText, 20};
    s.maxAspectRatioInput = Ref<InputField>(Field(settings, "maxAspectRatioInput", {110, -30}, {120, 50}, 6, false));
    s.maxAspectRatioInput.object->Add<Text>() = Text{"max", palette::kDarkText, 20};

    ButtonBox(scene, panel, "cropBtn", {-110, -330}, {200, 64}, palette::kAction, "Crop", "Crop");
    ButtonBox(scene, panel, "editPhotoBackBtn", {110, -330}, {200, 64}, palette::kQuiet, "Back",
              "profileEditPhotoBack");

    // The last crop, shown until the screen closes.
    s.croppedImageHolder = Ref<Image>(Box(panel, "croppedImageHolder", {0, 160}, {400, 400}, palette::kAvatar, false));
    s.croppedImageSize = Ref<Text>(Label(panel, "croppedImageSize", {0, -410}, {400, 36}, "", 20));
    s.croppedImageSize.SetActive(false);
}

}  // namespace

void BuildProfile(Scene& scene, GameObject& menu, LudoScene& s) {
    BuildProfilePanel(scene, menu, s);
    BuildAvatarPanel(scene, menu, s);
    BuildCameraScreen(scene, menu, s);
    BuildEditPhoto(scene, menu, s);
}

}  // namespace vd::layout
