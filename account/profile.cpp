#include "account/profile.h"

#include "core/format.h"
#include "core/ludo_values.h"
#include "core/outgoing_record.h"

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
    // The Paytm button writes the number into its label and leaves the input as it was.
    if (t->tag == "PaytmEdit") (s.*t->label)->text = value;
    else s.profileEditField->text = value;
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
    (ctx_.scene.*t->label)->text = value;
    LudoValues::instance().*t->field = std::move(value);
}

}  // namespace vd
