#pragma once
// social/: what the player reads and shares. The notification inbox with the blinking bell
// (notifications); invitations, referral, the copy notice, support chat and legal pages.

#include <string_view>
#include <vector>

#include "core/ludo_context.h"

namespace vd {

class Notifications {
public:
    explicit Notifications(LudoContext& ctx) : ctx_(ctx) {}

    // Start-up step 13: the bell in its resting look.
    void ShowRestingBell();
    // Per-frame step 6: the bell blinks while the server's alarm is on.
    void BellBlink();

    void OnGetNotificationsConnected(std::string_view data);
    void OnNotificationsAlarmConnected(std::string_view data);

private:
    LudoContext& ctx_;
    std::vector<GameObject*> notifyListObjects;  // the inbox rows, in arrival order
};

}  // namespace vd
