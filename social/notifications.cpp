/*
 * Turns the server's notification events into inbox rows and a blinking bell, and sends the
 * requests that bring those events. Opening the inbox or pressing a tab clears the list and emits
 * a request; the answers come back later through the event handler, which appends one row per
 * call. The row list is shared state: its length decides where the next row goes, so clearing it
 * also restarts the layout. The alarm handler only sets a flag, which the per-frame blink reads.
 */
#include "social/notifications.h"

#include "core/ludo_values.h"
#include "core/outgoing_record.h"
#include "engine/scroll.h"

namespace vd {

void Notifications::ShowRestingBell() {
    ctx_.scene.notifyButton->sprite = ctx_.scene.notifyIndicatorSprite[0];
}

void Notifications::BellBlink() {
    if (!notifyAlarmChe_) return;
    alarmIntervalCount_ += kBlinkRate * static_cast<float>(ctx_.time().deltaTime);
    // The excess over the threshold is dropped, not carried over. With frames of 0.1 s each adds
    // 3, so the seventh reaches 21, the look changes after 0.7 s and counting restarts at 0.
    if (alarmIntervalCount_ < kBlinkAt) return;
    alarmIntervalCount_ = 0;
    // The stored look is shown first and flipped afterwards. It starts at 0, the resting look, so
    // the first blink of the first alarm changes nothing visible and the second shows look 1.
    ctx_.scene.notifyButton->sprite = ctx_.scene.notifyIndicatorSprite[alarmChangeSpriteCount_];
    alarmChangeSpriteCount_ = alarmChangeSpriteCount_ == 0 ? 1 : 0;
}

// --- the inbox ---------------------------------------------------------------------------

void Notifications::ClickNotify() {
    ctx_.scene.notifyPanel->SetActive(true);
    Request(LudoValues::instance().email, "other");
    ShowTabs(true);
    ClearRows();
}

void Notifications::ClickNotifyBack() { ctx_.scene.notifyPanel->SetActive(false); }

void Notifications::notifyGeneralBtn() {
    ClearRows();
    ShowTabs(true);
    Request({}, "other");  // general notifications are the same for everyone
}

void Notifications::notifyYouBtn() {
    ClearRows();
    ShowTabs(false);
    Request(LudoValues::instance().email, "you");
}

void Notifications::notifyViewBtnBack() { ctx_.scene.notifyViewPanel->SetActive(false); }

void Notifications::notifyViewBtn(int idValue, std::string_view msg, std::string_view forYou) {
    ctx_.scene.notifyViewPanel->SetActive(true);
    ctx_.scene.notifyVerifyDesTxt->text = msg;
    notifuVerifyId_ = idValue;
    // Only a personal notification is reported as read; a general one is just displayed.
    if (forYou != "you") return;
    TestObject record;
    record.email = LudoValues::instance().email;
    Emit(ctx_.socket, "NotificationsRead", record);
}

void Notifications::ClearRows() {
    for (GameObject* row : notifyListObjects) GameObject::Destroy(*row);
    // The pointers dangle once the rows are destroyed, and the next row takes its index from this
    // size.
    notifyListObjects.clear();
    if (GameObject* list = ctx_.scene.notifyScrollContent->parent()) ScrollToTop(*list);
}

void Notifications::ShowTabs(bool general) {
    LudoScene& s = ctx_.scene;
    s.notifyBtn[0]->sprite = s.notifyBtnSprite[general ? 0 : 1];
    s.notifyBtn[1]->sprite = s.notifyBtnSprite[general ? 1 : 0];
}

void Notifications::Request(std::string email, const char* status) {
    TestObject record;
    record.email = std::move(email);
    record.status = status;
    Emit(ctx_.socket, "GetNotifications", record);
}

float Notifications::RowPitch() const { return ctx_.scene.notifyItemTemplate->size().y + kRowSpacing; }

void Notifications::OnGetNotificationsConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("GetNotifications", data);
    if (!args) return;
    LudoScene& s = ctx_.scene;
    const GameObject& rowTemplate = *s.notifyItemTemplate;

    // The copy takes its place in the list, one row under the one before.
    const std::size_t index = notifyListObjects.size();
    GameObject& row = GameObject::Instantiate(rowTemplate, *s.notifyScrollContent, false);
    row.SetName("notifyListObjects[" + std::to_string(index) + "]");
    // Y grows upwards, so later rows subtract more. With a template 90 high the pitch is 100, and
    // the third row, index 2, sits 200 below the template's place.
    row.SetLocalPosition(rowTemplate.localPosition() - Vec2{0, RowPitch() * static_cast<float>(index)});
    row.SetActive(true);
    if (GameObject* date = row.Find("Date"); date && date->Get<Text>()) date->Get<Text>()->text = args->String("created_at");
    if (GameObject* text = row.Find("Description"); text && text->Get<Text>())
        text->Get<Text>()->text = args->String("message");
    // Listed before the button is looked up, so a row without one still counts for the layout and
    // is destroyed with the others.
    notifyListObjects.push_back(&row);

    GameObject* view = row.Find("ViewBtn");
    Button* button = view ? view->Get<Button>() : nullptr;
    if (!button) return;
    button->RemoveAllListeners();
    // The row's own JSON, read when pressed.
    button->AddListener([this, json = std::make_shared<const std::string>(data.Text())] {
        auto row = net::JsonArgs::Parse(*json);
        if (row) notifyViewBtn(row->Int("id"), row->String("message"), row->String("forYou"));
    });
}

void Notifications::OnNotificationsAlarmConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("NotificationsAlarm", data);
    if (!args) return;
    if (args->String("alarm") == "yes") {
        notifyAlarmChe_ = true;
        return;
    }
    // The counters keep their values: the next alarm goes on from them.
    notifyAlarmChe_ = false;
    // Blinking may have stopped on look 1, and BellBlink no longer touches the sprite once the
    // flag is clear.
    ctx_.scene.notifyButton->sprite = ctx_.scene.notifyIndicatorSprite[0];
}

}  // namespace vd
