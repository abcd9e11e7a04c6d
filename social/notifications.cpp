#include "social/notifications.h"

namespace vd {

void Notifications::ShowRestingBell() {
    ctx_.scene.notifyButton->sprite = ctx_.scene.notifyIndicatorSprite[0];
}

void Notifications::BellBlink() {}

// The inbox is not handled yet: each handler reads its argument and stops.
void Notifications::OnGetNotificationsConnected(std::string_view data) { ReadArgs("GetNotifications", data); }
void Notifications::OnNotificationsAlarmConnected(std::string_view data) { ReadArgs("NotificationsAlarm", data); }

}  // namespace vd
