// The sign-in screen with its code step.

#include "scene/layout_kit.h"

namespace vd::layout {

void BuildLogin(Scene& scene, GameObject& canvas, LudoScene& s) {
    s.loginScreen = &Box(canvas, "loginScreen", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& login = *s.loginScreen;
    Label(login, "title", {0, 300}, {500, 80}, "Vandoro Ludo", 48, palette::kGold);
    Label(login, "prompt", {0, 130}, {480, 40}, "Sign in with your mobile number", 24);
    GameObject& countryCode = Box(login, "countryCode", {-190, 50}, {80, 64}, palette::kQuiet);
    Label(countryCode, "Text", {0, 0}, {80, 64}, "+91", 24);
    s.phoneNumber = Ref<InputField>(Field(login, "phoneNumber", {45, 50}, {370, 64}, 10, true));
    ButtonBox(scene, login, "loginSubmitBtn", {0, -50}, {320, 64}, palette::kAction, "Continue", "ClickLoginSubmit");

    GameObject& legacy = Node(login, "legacyLoginPanel", {0, -200}, {480, 180}, false);
    s.loginUsernameField = Ref<InputField>(Field(legacy, "loginUsernameField", {0, 40}, {400, 56}, 0, false));
    s.loginPasswordField = Ref<InputField>(Field(legacy, "loginPasswordField", {0, -40}, {400, 56}, 0, false));

    s.otpPanel = &Box(login, "otpPanel", {0, -40}, {480, 380}, palette::kPanel, false);
    Label(*s.otpPanel, "title", {0, 130}, {440, 40}, "Enter the code sent by SMS", 24);
    s.otpField = Ref<InputField>(Field(*s.otpPanel, "otpField", {0, 40}, {280, 64}, 6, true));
}

}  // namespace vd::layout
