/*
 * Validates the registration form and sends it. Submit views the scene's text fields through a
 * Form and runs the check table over it from top to bottom; the first failure becomes the status
 * text and nothing is sent. Only a form that passes every check is copied into a record and
 * emitted.
 */
#include "account/legacy_register.h"

#include "core/format.h"
#include "core/outgoing_record.h"

namespace vd {
namespace {

// Holds references to the scene's own texts, not copies, so a Form must not outlive the call that
// builds it.
struct Form {
    const std::string& name;
    const std::string& username;
    const std::string& email;
    const std::string& mobile;
    const std::string& password;
};

// Needs an '@' with at least one character before it: "a@b" passes, "@b" does not.
bool EmailLooksValid(const std::string& email) {
    const std::size_t at = email.find('@');
    return at != std::string::npos && at > 0;
}

// The checks in the order the form reports them; the first that fails is shown.
struct Check {
    // A plain function pointer, so the lambdas in the table must not capture anything; all they
    // need comes in through the Form.
    bool (*passes)(const Form&);
    const char* message;
};
// Order matters: an entirely empty form reports the password, not the name. Lengths count UTF-16
// units, so a character outside the basic plane counts as two.
constexpr Check kChecks[] = {
    {[](const Form& f) { return Utf16Length(f.password) >= 7; }, "Password must be 7 character above"},
    {[](const Form& f) { return Utf16Length(f.mobile) >= 6; }, "Invalid Mobile Number"},
    {[](const Form& f) { return EmailLooksValid(f.email); }, "Invalid Email"},
    {[](const Form& f) { return !f.username.empty(); }, "Fill theUsername"},
    {[](const Form& f) { return !f.name.empty(); }, "Fill the Name"},
};

}  // namespace

void LegacyRegister::ClickRegisterSubmit() {
    LudoScene& s = ctx_.scene;
    const Form form{s.regNameField->text, s.regUsernameField->text, s.regEmailField->text, s.regMobileField->text,
                    s.regPasswordField->text};
    for (const Check& check : kChecks) {
        if (check.passes(form)) continue;
        s.statusTxt->text = check.message;
        return;
    }
    TestObject record;
    record.name = form.name;
    record.username = form.username;
    record.email = form.email;
    record.mobile = form.mobile;
    record.password = form.password;
    Emit(ctx_.socket, "UserRegister", record);
    s.statusTxt->text = "Processing...";
}

void LegacyRegister::ClickRegisterCancel() {
    ctx_.scene.statusTxt->text.clear();
    ctx_.scene.registerPanel->SetActive(false);
}

void LegacyRegister::OkAlreadyRegister() { ctx_.scene.alertPanel->SetActive(false); }

}  // namespace vd
