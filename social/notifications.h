#pragma once
// social/: what the player reads and shares. The notification inbox with the blinking bell
// (notifications); invitations, referral, the copy notice, support chat and legal pages
// (sharing).
//
// The inbox: the server answers a request with one "GetNotifications" event per notification,
// and each becomes a row made from the template, in arrival order. Opening the inbox or
// pressing a tab destroys the rows first, so the next answers land in an empty list. A row
// keeps the JSON it came with; its view button reads the id, the message and the personal mark
// from that JSON when pressed. The rows stack down the content of a scrolling list (the
// window scrolls it with the wheel and a drag); a new list starts at its top. The bell blinks
// while the server's alarm is on.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ludo_context.h"

namespace vd {

class Notifications {
public:
    static constexpr float kBlinkRate = 30;   // alarmIntervalCount per second
    static constexpr float kBlinkAt = 20;     // a new look every two thirds of a second
    static constexpr float kRowSpacing = 10;  // between rows of the inbox

    explicit Notifications(LudoContext& ctx) : ctx_(ctx) {}

    // Start-up step 13: the bell in its resting look.
    void ShowRestingBell();
    // Per-frame step 6: the bell blinks while the server's alarm is on.
    void BellBlink();

    // Operations bound to controls.
    void ClickNotify();
    void ClickNotifyBack();
    void notifyGeneralBtn();
    void notifyYouBtn();
    void notifyViewBtnBack();
    // A row's view button.
    void notifyViewBtn(int idValue, std::string_view msg, std::string_view forYou);

    void OnGetNotificationsConnected(const net::JsonArgs& data);
    void OnNotificationsAlarmConnected(const net::JsonArgs& data);

    // For tests and tools.
    const std::vector<GameObject*>& rows() const { return notifyListObjects; }
    int notifuVerifyId() const { return notifuVerifyId_; }
    bool notifyAlarmChe() const { return notifyAlarmChe_; }

private:
    void ClearRows();
    void ShowTabs(bool general);
    void Request(std::string email, const char* status);
    float RowPitch() const;

    LudoContext& ctx_;
    std::vector<GameObject*> notifyListObjects;  // the inbox rows, in arrival order
    int notifuVerifyId_ = 0;                     // the id shown last; kept, sent nowhere
    bool notifyAlarmChe_ = false;
    float alarmIntervalCount_ = 0;
    int alarmChangeSpriteCount_ = 0;  // the bell look of the next blink
};

}  // namespace vd
