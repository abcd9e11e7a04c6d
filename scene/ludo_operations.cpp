// The operations the Ludo scene's controls run, by the names the controls and the automation
// use, each bound to the area that owns it. One block per area, in the order of the areas.

#include "scene/ludo_manager.h"

namespace vd {

void LudoManager::RegisterOperations() {
    OperationRegistry& ops = operations();

    // Lifecycle: settings panel, sound switch, update, link.
    ops.Add("ClickSettings", [this] { lifecycle.ClickSettings(); });
    ops.Add("ClickSettingsBack", [this] { lifecycle.ClickSettingsBack(); });
    ops.Add("ClickSoundSideSettings", [this] { lifecycle.ClickSoundSideSettings(); });
    ops.Add("ClickUpdate", [this] { lifecycle.ClickUpdate(); });
    ops.Add("closesocket", [this] { lifecycle.closesocket(); });

    // Sign-in.
    ops.Add("ClickLoginSubmit", [this] { login.ClickLoginSubmit(); });

    // Tournament lobby, quick play and the roulette lobby.

    // Private rooms.

    // Match: board, turns, game over.

    // Profile and avatar.

    // Wallet, withdrawal, history.

    // Notifications and sharing.
}

}  // namespace vd
