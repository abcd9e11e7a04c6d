// The profile with its payout details and their edit form, the avatar panel, the camera
// screen with the live preview, and the edit-photo screen with its crop settings.

#include "scene/layout_kit.h"

namespace vd::layout {
namespace {

// The panel starts hidden and fills from top to bottom: picture and contact lines, the chips card,
// the payout details, then Close. The edit form is built last, as a child of the same panel, so it
// lies over the detail lines and goes away with the profile when that is hidden.
void BuildProfilePanel(Scene& scene, GameObject& menu, LudoScene& s) {
    s.profilePanel = &Box(menu, "profilePanel", {0, 0}, kCanvas, palette::kPanel, false);
    GameObject& panel = *s.profilePanel;
    Label(panel, "title", {0, 430}, {500, 56}, "Profile", type::kTitle, palette::kGold);
    // This picture is given an operation to run, unlike the larger one in BuildAvatarPanel, which
    // is there only to be looked at.
    s.profileAvatarImg =
        Ref<Image>(AvatarPicture(scene, panel, "profileAvatarImg", {-170, 320}, 140, palette::kPanel, "profileAvatarSelect"));
    s.profileNameTxt = Ref<Text>(Label(panel, "profileNameTxt", {80, 360}, {320, 44}, "", type::kHeading));
    s.profileMobileTxt = Ref<Text>(Label(panel, "profileMobileTxt", {80, 315}, {320, 36}, "", type::kBody));
    s.profileEmailTxt = Ref<Text>(Label(panel, "profileEmailTxt", {80, 278}, {320, 32}, "", type::kCaption));
    GameObject& chips = Card(panel, "chipsCard", {0, 200}, {500, 64}, palette::kTile);
    Label(chips, "chipsCaption", {-110, 0}, {200, 40}, "Chips balance", type::kBody);
    // The escape takes exactly four hex digits, so the last 0 is a character of its own and the
    // label starts as a rupee sign followed by zero.
    s.prifileChipTxt = Ref<Text>(Label(chips, "prifileChipTxt", {110, 0}, {200, 40}, "\u20B90", type::kHeading, palette::kGold));

    Label(panel, "payoutTitle", {0, 130}, {500, 40}, "Payout details", type::kHeading, palette::kGold);
    // One line per detail; the edit button's name is the detail's tag.
    struct Detail {
        const char* caption;
        const char* tag;
        const char* labelName;
        // A pointer to a member, so that one loop can store each label it makes in a different
        // field of LudoScene.
        Ref<Text> LudoScene::*label;
    };
    // The order here is the order on the screen. Five lines, 90 apart from y = 60, end at -300,
    // and the last one's lower edge is at -338, above the Close button's upper edge at -390. A
    // sixth would be centred on -390 and run into that button.
    constexpr Detail kDetails[] = {
        {"Account holder", "ANameEdit", "profileAccoutNameTxt", &LudoScene::profileAccoutNameTxt},
        {"Account number", "AccNumEdit", "profileAccountNumTxt", &LudoScene::profileAccountNumTxt},
        {"IFSC code", "IfscEdit", "profileIfscTxt", &LudoScene::profileIfscTxt},
        {"UPI address", "UpiEdit", "profileUpiTxt", &LudoScene::profileUpiTxt},
        {"Paytm number", "PaytmEdit", "profilePaytmTxt", &LudoScene::profilePaytmTxt},
    };
    float y = 60;
    for (const Detail& d : kDetails) {
        GameObject& line = RowCard(panel, std::string(d.tag) + "Line", {0, y}, {500, 76}, palette::kRow);
        Label(line, "caption", {-65, 18}, {330, 30}, d.caption, type::kCaption, palette::kGold);
        // The member access binds tighter than the pointer-to-member operator, so this reads as
        // s.*(d.label): it assigns the LudoScene field the table names, not anything in the table.
        s.*d.label = Ref<Text>(Label(line, d.labelName, {-65, -14}, {330, 36}, "Not filled", type::kBody));
        // All five buttons run the same operation, so the tag used as the button's name is the
        // only thing given here that tells one detail from another. A tag must therefore stay
        // unique in the table.
        ButtonBox(scene, line, d.tag, {190, 0}, {100, 52}, palette::kQuiet, "Edit", "profileEdit");
        y -= 90;
    }
    ButtonBox(scene, panel, "profileCloseBtn", {0, -420}, {300, 60}, palette::kQuiet, "Close", "ClickProfileBtnCancel");

    // The form's parts hang on the returned card, while the field passed in is what ModalCard
    // fills for showing and hiding the form later.
    GameObject& edit = ModalCard(panel, "profileEditPanel", s.profileEditPanel, {460, 300});
    Label(edit, "title", {0, 100}, {420, 40}, "New value", type::kHeading, palette::kGold);
    // One field serves all five details. It can't be limited to digits, because an IFSC code or a
    // UPI address has letters too; the last two arguments are the length limit of 64 and the
    // digits-only switch, left off.
    s.profileEditField = Ref<InputField>(Field(edit, "profileEditField", {0, 20}, {400, 64}, 64, false));
    ButtonBox(scene, edit, "profileEditSubmitBtn", {-105, -85}, {190, 60}, palette::kAction, "Save",
              "profileEditSubmit");
    ButtonBox(scene, edit, "profileEditBackBtn", {105, -85}, {190, 60}, palette::kQuiet, "Back", "profileEditBack");
}

// The picture here gets no operation; the two ways to change it are the buttons under it, one
// leading to the camera screen and the other to the image picker.
void BuildAvatarPanel(Scene& scene, GameObject& menu, LudoScene& s) {
    // Over the whole menu, so nothing of the screen under it shows around its card.
    GameObject& panel = ModalCard(menu, "profileAvatarPanel", s.profileAvatarPanel, {480, 560});
    Label(panel, "title", {0, 230}, {440, 50}, "Your picture", type::kTitle, palette::kGold);
    s.profileAvatarSelectBtn =
        Ref<Image>(AvatarPicture(scene, panel, "profileAvatarSelectBtn", {0, 80}, 200, palette::kPanel));
    ButtonBox(scene, panel, "cameraBtn", {-110, -90}, {200, 64}, palette::kAction, "Camera", "profileCameraOpen");
    ButtonBox(scene, panel, "galleryBtn", {110, -90}, {200, 64}, palette::kAction, "Gallery", "PickImage");
    ButtonBox(scene, panel, "avatarBackBtn", {0, -200}, {300, 60}, palette::kQuiet, "Back", "profileAvatarBack");
}

// The screen holds two pictures: the still one at the top, which goes on to the edit screen, and
// the live preview in the card below. Each has its own field in LudoScene, so neither overwrites
// the other.
void BuildCameraScreen(Scene& scene, GameObject& menu, LudoScene& s) {
    s.cameraScreenPanel = &Box(menu, "cameraScreenPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& panel = *s.cameraScreenPanel;
    Label(panel, "title", {0, 430}, {500, 50}, "Your photo", type::kTitle, palette::kGold);
    // The picked or taken picture, in its own colours (the crop cuts it from the screen); the
    // default avatar until there is one.
    s.display = Ref<Image>(Box(panel, "display", {0, 200}, {360, 360}, palette::kText));
    s.display->sprite = DefaultAvatar();
    ButtonBox(scene, panel, "editPhotoBtn", {0, -20}, {300, 64}, palette::kAction, "Edit photo",
              "profileEditPhotoOpen");

    GameObject& cam = Card(panel, "WebCam", {0, -220}, {500, 260}, palette::kPanel);
    // This object has the same name as the still picture above and differs only in its parent, so
    // a search by name has to start at the card. It spans x from -230 to 10, which leaves 20
    // before the buttons that begin at 30.
    s.webCamDisplay = Ref<Image>(Box(cam, "display", {-110, 0}, {240, 180}, {0.05f, 0.05f, 0.05f, 1}));
    // The button is made with an empty caption because its text changes: the label added below
    // covers the whole button and is kept in startStopText, where it can be rewritten.
    GameObject& startStop = ButtonBox(scene, cam, "StartStopCam", {130, 45}, {200, 60}, palette::kTile, {},
                                      "StartStopCam_Clicked");
    s.startStopText = Ref<Text>(Label(startStop, "startStopText", {0, 0}, {200, 60}, "Start Camera", type::kBody));
    ButtonBox(scene, cam, "SwapCam", {130, -45}, {200, 60}, palette::kTile, "Switch camera", "SwapCam_Clicked");

    ButtonBox(scene, panel, "cameraBackBtn", {0, -410}, {300, 60}, palette::kQuiet, "Back", "profileCameraOpenBack");
}

// The picture being edited and the last crop share the centre {0, 160}. The crop is built later
// and so is drawn on top; at 400 against 480 it leaves a border of 40 of the edited picture around
// it.
void BuildEditPhoto(Scene& scene, GameObject& menu, LudoScene& s) {
    s.editPhotoPanel = &Box(menu, "editPhotoPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& panel = *s.editPhotoPanel;
    Label(panel, "title", {0, 440}, {500, 50}, "Edit photo", type::kTitle, palette::kGold);
    s.editRawImage = Ref<Image>(Box(panel, "editRawImage", {0, 160}, {480, 480}, palette::kText));
    s.editRawImage->sprite = DefaultAvatar();

    GameObject& settings = Card(panel, "cropSettings", {0, -200}, {500, 150}, palette::kPanel);
    Label(settings, "ovalCaption", {-175, 40}, {130, 36}, "Round", type::kBody);
    s.ovalSelectionInput = Switch(settings, "ovalSelectionInput", {-80, 40});
    Label(settings, "zoomCaption", {60, 40}, {130, 36}, "Auto zoom", type::kBody);
    s.autoZoomInput = Switch(settings, "autoZoomInput", {170, 40});
    Label(settings, "ratioCaption", {-175, -30}, {130, 36}, "Ratio", type::kBody);
    // Six characters and not digits only, since a ratio may need a decimal point: 1.7778 just
    // fits. The same holds for the maximum beside it.
    s.minAspectRatioInput = Ref<InputField>(Field(settings, "minAspectRatioInput", {-40, -30}, {120, 50}, 6, false, "min"));
    s.maxAspectRatioInput = Ref<InputField>(Field(settings, "maxAspectRatioInput", {110, -30}, {120, 50}, 6, false, "max"));

    ButtonBox(scene, panel, "cropBtn", {-110, -330}, {200, 64}, palette::kAction, "Crop", "Crop");
    ButtonBox(scene, panel, "editPhotoBackBtn", {110, -330}, {200, 64}, palette::kQuiet, "Back",
              "profileEditPhotoBack");

    // The last crop, shown until the screen closes.
    s.croppedImageHolder = Ref<Image>(Box(panel, "croppedImageHolder", {0, 160}, {400, 400}, palette::kText, false));
    s.croppedImageSize = Ref<Text>(Label(panel, "croppedImageSize", {0, -410}, {400, 36}, "", type::kBody));
    // The label is hidden in a step of its own, whereas the picture it belongs to is created
    // hidden. Both have to be switched on to show a crop.
    s.croppedImageSize.SetActive(false);
}

}  // namespace

// The four screens are siblings under the menu, and a later sibling is drawn over an earlier one.
// The calls follow the player's way in, from profile to picture to camera to editing, so each
// screen opens over the one that led to it; another order could leave an opened screen behind its
// predecessor.
void BuildProfile(Scene& scene, GameObject& menu, LudoScene& s) {
    BuildProfilePanel(scene, menu, s);
    BuildAvatarPanel(scene, menu, s);
    BuildCameraScreen(scene, menu, s);
    BuildEditPhoto(scene, menu, s);
}

}  // namespace vd::layout
