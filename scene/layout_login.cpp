// The sign-in screen with its code step and the registration of a new number, the legacy
// registration form and its "already registered" alert.

#include <tuple>

#include "scene/board_art.h"
#include "scene/layout_kit.h"

namespace vd::layout {
namespace {

// Builds the first step of the sign-in and, beside it, the hidden username and password form. The
// animators kept in s belong to the whole form and to its number row.
void BuildNumberStep(Scene& scene, GameObject& login, LudoScene& s) {
    // The slide of the sign-in screen: the form moves up when the number field is touched.
    GameObject& form = Node(login, "loginPanelAnim", {0, 0}, {540, 520});
    s.loginPanelAnim = Ref<Animator>(form);
    Label(form, "prompt", {0, 130}, {480, 40}, "Sign in with your mobile number", type::kBody);
    GameObject& row = Node(form, "loginObj1", {0, 50}, {460, 64});
    s.loginObj1 = Ref<Animator>(row);
    // The prefix is only a label: the input next to it holds at most ten digits, and its text does
    // not include "+91". The box ends at x = -150 and the input starts at -140, and together they
    // fill the row's 460 pixels.
    GameObject& countryCode = Box(row, "countryCode", {-190, 0}, {80, 64}, palette::kQuiet);
    countryCode.Add<Rounded>() = look::kField;
    Label(countryCode, "Text", {0, 0}, {80, 64}, "+91", type::kBody);
    s.phoneNumber = Ref<InputField>(Field(row, "phoneNumber", {45, 0}, {370, 64}, 10, true, "Mobile number"));
    ButtonBox(scene, form, "loginSubmitBtn", {0, -50}, {320, 64}, palette::kAction, "Continue", "ClickLoginSubmit");

    // Starts inactive and has no submit button of its own, but its two fields are created and
    // bound all the same, so the handles in s are set.
    GameObject& legacy = Node(login, "legacyLoginPanel", {0, -200}, {480, 180}, false);
    s.loginUsernameField = Ref<InputField>(Field(legacy, "loginUsernameField", {0, 40}, {400, 56}, 0, false));
    s.loginPasswordField = Ref<InputField>(Field(legacy, "loginPasswordField", {0, -40}, {400, 56}, 0, false));
}

// The code step covers the number step; its verify button gives way to the resend button once
// the countdown has run out.
void BuildCodeStep(Scene& scene, GameObject& login, LudoScene& s) {
    // A filled box the size of the canvas, created after the number step, so it hides that step
    // without switching it off.
    s.otpPanel = &Box(login, "otpPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& panel = *s.otpPanel;
    Label(panel, "title", {0, 300}, {500, 80}, "Verify your number", type::kTitle, palette::kGold);
    s.enterOTPSentTxt = Ref<Text>(Label(panel, "enterOTPSentTxt", {0, 160}, {480, 40}, "", type::kBody));
    s.otpField = Ref<InputField>(Field(panel, "otpField", {0, 70}, {280, 64}, 6, true, "6-digit code"));
    s.verifyBtn = &ButtonBox(scene, panel, "verifyBtn", {0, -30}, {280, 64}, palette::kAction, "Verify", "submitOTP");
    s.resendTxt = Ref<Text>(Label(panel, "resendTxt", {0, -110}, {400, 36}, "", type::kBody, palette::kGold));
    // Shares its centre with the countdown text above, so the two overlap if both are shown.
    s.resendBtn = &ButtonBox(scene, panel, "resendBtn", {0, -110}, {280, 60}, palette::kTile, "Resend code", "clickResend");
    // ButtonBox has no parameter for the active state, so the button is switched off after it is
    // made.
    s.resendBtn->SetActive(false);
    ButtonBox(scene, panel, "changeNumberBtn", {0, -210}, {280, 56}, palette::kQuiet, "Change number",
              "ClickMobileChangeNumber");
}

void BuildRegistration(Scene& scene, GameObject& login, LudoScene& s) {
    // Covers the canvas like the code step, and is built after it so that it lies on top when both
    // are active.
    s.registerReferPanel = &Box(login, "registerReferPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& panel = *s.registerReferPanel;
    Label(panel, "title", {0, 300}, {500, 80}, "Create your account", type::kTitle, palette::kGold);
    s.regNameField2 = Ref<InputField>(Field(panel, "regNameField2", {0, 150}, {400, 64}, 30, false, "Your name"));
    // An empty line for a message about the name; it fits between the two inputs, which end at 118
    // and begin again at 62.
    s.regNameTxt = Ref<Text>(Label(panel, "regNameTxt", {0, 95}, {400, 32}, "", type::kBody, palette::kGold));
    s.referField =
        Ref<InputField>(Field(panel, "referField", {0, 30}, {400, 64}, 20, false, "Referral code (optional)"));
    ButtonBox(scene, panel, "registerBtn", {0, -70}, {300, 64}, palette::kAction, "Register", "submitPhoneNumber");
}

void BuildLegacyForm(Scene& scene, GameObject& canvas, LudoScene& s) {
    s.registerPanel = &Box(canvas, "registerPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& panel = *s.registerPanel;
    Label(panel, "title", {0, 340}, {500, 70}, "Register", type::kTitle, palette::kGold);
    struct Row {
        const char* name;
        const char* hint;
        // Pointer to the member of LudoScene that receives this row's input, so one loop can fill
        // five separate handles.
        Ref<InputField> LudoScene::*field;
    };
    const Row rows[] = {
        {"regNameField", "Name", &LudoScene::regNameField},
        {"regUsernameField", "Username", &LudoScene::regUsernameField},
        {"regEmailField", "E-mail", &LudoScene::regEmailField},
        {"regMobileField", "Mobile number", &LudoScene::regMobileField},
        {"regPasswordField", "Password", &LudoScene::regPasswordField},
    };
    // The inputs land at 230, 150, 70, -10 and -90, and the loop leaves y at -170. The status line
    // uses that value and the buttons sit 80 lower at -250, so a new row pushes all of them down
    // by itself.
    float y = 230;
    for (const Row& row : rows) {
        s.*row.field = Ref<InputField>(Field(panel, row.name, {0, y}, {420, 60}, 0, false, row.hint));
        y -= 80;
    }
    s.statusTxt = Ref<Text>(Label(panel, "statusTxt", {0, y}, {440, 36}, "", type::kBody, palette::kGold));
    ButtonBox(scene, panel, "registerSubmitBtn", {-110, y - 80}, {200, 64}, palette::kAction, "Submit",
              "ClickRegisterSubmit");
    ButtonBox(scene, panel, "registerCancelBtn", {110, y - 80}, {200, 64}, palette::kQuiet, "Cancel",
              "ClickRegisterCancel");

    // A child of the canvas rather than of registerPanel, so hiding the form does not hide the
    // alert. It is created after the form in order to lie over it.
    s.alertPanel = &Card(canvas, "alertPanel", {0, 0}, {440, 260}, palette::kAlert, false);
    s.statusRegisterTxt = Ref<Text>(Label(*s.alertPanel, "statusRegisterTxt", {0, 50}, {400, 80}, "", type::kBody));
    ButtonBox(scene, *s.alertPanel, "alertOkBtn", {0, -70}, {200, 60}, palette::kQuiet, "OK", "OkAlreadyRegister");
}

}  // namespace

void BuildLogin(Scene& scene, GameObject& canvas, LudoScene& s) {
    // The number, code and registration steps are children of this screen and appear only while it
    // is active.
    s.loginScreen = &Box(canvas, "loginScreen", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& login = *s.loginScreen;
    // The game's mark: two dice over its name.
    for (const auto& [name, pips, x, turn] : {std::tuple{"logoDie1", 6, -52.0f, 12.0f}, {"logoDie2", 5, 52.0f, -9.0f}}) {
        // With centres at -52 and 52 and a side of 92, the dice stand 12 pixels apart before they
        // are turned.
        GameObject& die = Box(login, name, {x, 410}, {92, 92}, palette::kText);
        die.Get<Image>()->sprite = DieFace(pips);
        die.SetLocalRotation(turn);
    }
    Label(login, "title", {0, 300}, {500, 80}, "Vandoro Ludo", type::kDisplay, palette::kGold);
    Label(login, "tagline", {0, 245}, {500, 36}, "Play Ludo with friends and win prizes", type::kBody, palette::kSoftText);
    // The order of these calls is the order of the layers: code step over number step,
    // registration over both. The last call takes the canvas instead of the login screen, so its
    // form has to be shown and hidden separately.
    BuildNumberStep(scene, login, s);
    BuildCodeStep(scene, login, s);
    BuildRegistration(scene, login, s);
    BuildLegacyForm(scene, canvas, s);
}

}  // namespace vd::layout
