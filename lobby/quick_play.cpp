#include "lobby/quick_play.h"

#include "core/short_notice.h"
#include "engine/log.h"

namespace vd {

QuickPlay::~QuickPlay() { ctx_.sequencer.StopAll(this); }

void QuickPlay::callPlayFunc() {
    LudoScene& s = ctx_.scene;
    // As many seat slots as the table has seats; an unknown count leaves them as they are.
    const int seats = ctx_.state.player_count;
    if (seats >= 2 && seats <= kSeats)
        for (int slot = 0; slot < kSeats; ++slot) s.searchPlaersImg[slot].SetActive(slot < seats);
    s.LobbyPanel->SetActive(false);
    s.MenuScreenObj->SetActive(false);
    s.searchPanel->SetActive(true);
    ctx_.socket.Emit("StartGame");
    ctx_.actions.soundPlay(0);
    ctx_.sequencer.StopAll(this);
    ctx_.sequencer.Start(this, GiveUpLater());
}

// The search panel stays under the menus once a table is left: it searches only while shown.
bool QuickPlay::Searching() const {
    const LudoScene& s = ctx_.scene;
    return s.searchPanel->activeSelf() && !s.MenuScreenObj->activeSelf();
}

void QuickPlay::CancelSearch() {
    ctx_.sequencer.StopAll(this);
    if (Searching()) ctx_.actions.ClickInGameLeaveRoom();
}

Sequence QuickPlay::GiveUpLater() {
    for (double waited = 0; waited < kGiveUpSeconds; waited += ctx_.time().deltaTime) co_await NextFrame{};
    if (!Searching()) co_return;
    log::Warn("quick play: no table after " + std::to_string(static_cast<int>(kGiveUpSeconds)) + " s; search given up");
    ctx_.actions.ClickInGameLeaveRoom();
    ShowShortNotice(ctx_, "No table was found. Please try again.");
}

}  // namespace vd
