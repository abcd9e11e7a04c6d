#include "lobby/quick_play.h"

namespace vd {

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
}

}  // namespace vd
