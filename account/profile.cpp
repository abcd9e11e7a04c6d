#include "account/profile.h"

#include "core/format.h"
#include "core/ludo_values.h"
#include "core/outgoing_record.h"
#include "core/short_notice.h"

namespace vd {
namespace {

// The edit tags: the pressed edit button's name, the same tag on the wire both ways.
struct EditTag {
    std::string_view tag;
    std::string LudoValues::*field;
    Ref<Text> LudoScene::*label;
};
constexpr EditTag kEditTags[] = {
    {"ANameEdit", &LudoValues::accName, &LudoScene::profileAccoutNameTxt},
    {"AccNumEdit", &LudoValues::accountNumber, &LudoScene::profileAccountNumTxt},
    {"IfscEdit", &LudoValues::ifscCode, &LudoScene::profileIfscTxt},
    {"UpiEdit", &LudoValues::upiId, &LudoScene::profileUpiTxt},
    {"PaytmEdit", &LudoValues::payTm, &LudoScene::profilePaytmTxt},
};

constexpr std::string_view kNotFilled = "Not filled";  // the labels' text in the layout

const EditTag* FindTag(std::string_view tag) {
    for (const EditTag& t : kEditTags)
        if (t.tag == tag) return &t;
    return nullptr;
}

}  // namespace

void Profile::ClickProfileBtn() {
    LudoScene& s = ctx_.scene;
    const LudoValues& player = LudoValues::instance();
    if (SpriteRef avatar = avatar_.ReadStoredAvatar()) s.profileAvatarImg->sprite = std::move(avatar);
    s.profileEmailTxt->text = player.email;
    s.profileMobileTxt->text = player.mobile;
    s.profileNameTxt->text = player.name;
    s.prifileChipTxt->text = Rupees(player.points);
    // An empty detail leaves the label's own text ("Not filled").
    for (const EditTag& t : kEditTags)
        if (!(player.*t.field).empty()) (s.*t.label)->text = player.*t.field;
    s.profilePanel->SetActive(true);
    s.profileEditPanel->SetActive(false);
}

void Profile::ClickProfileBtnCancel() { ctx_.scene.profilePanel->SetActive(false); }

void Profile::profileEdit() {
    LudoScene& s = ctx_.scene;
    s.profileEditPanel->SetActive(true);
    const EditTag* t = FindTag(ctx_.events.selectedName());
    if (!t) return;  // only opens the panel; the tag being edited stays
    profileEditStr = t->tag;
    const std::string& value = LudoValues::instance().*t->field;
    // The field holds this detail's value, never the text of the detail edited before it.
    s.profileEditField->text = value;
    if (t->tag == "PaytmEdit" && !value.empty()) (s.*t->label)->text = value;
}

void Profile::profileEditSubmit() {
    TestObject record;
    record.profile_edit = profileEditStr;
    record.profile_edit_str = ctx_.scene.profileEditField->text;
    record.email = LudoValues::instance().email;
    Emit(ctx_.socket, "ProfileEdit", record);
    ctx_.scene.profileEditPanel->SetActive(false);
}

void Profile::profileEditBack() { ctx_.scene.profileEditPanel->SetActive(false); }

void Profile::OnProfileEditConnected(const net::JsonArgs& data) {
    const auto args = ReadArgs("ProfileEdit", data);
    if (!args) return;
    const EditTag* t = FindTag(args->String("edit"));
    if (!t) return;
    std::string value = args->String("pStr");
    // An empty detail keeps the label's own "Not filled", as the profile shows it on opening.
    (ctx_.scene.*t->label)->text = value.empty() ? std::string(kNotFilled) : value;
    LudoValues::instance().*t->field = std::move(value);
    if (args->String("refused") == "yes") ShowShortNotice(ctx_, "Not saved: that value is not valid for this detail");
}

}  // namespace vd
