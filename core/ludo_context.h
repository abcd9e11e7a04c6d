#pragma once
// core/: what every area of the Ludo scene stands on. The player record (ludo_values.h), the
// outgoing record (outgoing_record.h), number texts (format.h), the scene's named objects
// (ludo_scene.h), and here the state the areas share and the context each area is built with;
// beside them the two areas of the core itself, the lifecycle and the connectivity checks.
//
// Rules for every area (core/, match/, lobby/, account/, wallet/, social/):
//   - Everything runs on the frame loop: handlers, operations, per-frame steps, sequences.
//   - A handler takes the event's argument as the network thread parsed it and reads it through
//     ReadArgs(); an argument that is not an object logs one line naming the event and ends
//     that handler.
//     Nothing throws out of an area.
//   - An area owns the fields only it uses. What several areas share lives in LudoState;
//     a call into another folder's area goes through LudoActions, so no folder depends
//     sideways or upwards.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/ludo_scene.h"
#include "core/settings.h"
#include "engine/scene.h"
#include "net/json.h"
#include "net/socket.h"

namespace vd {

// Controller fields that more than one area reads or writes.
struct LudoState {
    // Seats of the current table.
    int you = 0;              // the local player's seat
    int playerCurrValue = 0;  // the seat to move
    int player_count = 0;
    int room = 0;
    bool playfriends = false;
    int playFriendsRoom = 0;  // the private room created or joined, as invitations name it

    // Waiting image and the way back from a table.
    bool loadingChe = false;
    bool backLoadingChe = false;  // a table was left: the next "connect" returns to the game modes

    // Connectivity: the internet check passes until it fails; previousTime is when the server
    // last answered the heartbeat or the link last came up.
    bool ConnectChe = true;
    std::chrono::system_clock::time_point previousTime{};

    float bar_value = 0;  // turn-bar progress; the bar is full at 200
};

// Operations one area needs from an area in another folder. LudoManager implements them by
// handing the call to the owning area.
class LudoActions {
public:
    virtual void callRegister() = 0;
    virtual void soundPlay(int bValue) = 0;
    // The wallet's referral commission notice, run by the sign-in once the balances are stored.
    virtual void referCommission() = 0;

    // Sharing: the copy notice, and the messenger chat with the support number.
    virtual void CopyToClipboard(std::string str) = 0;
    virtual void WhatsAppMe(std::string_view text) = 0;
    // Back from a table to the menu, the wallet refreshed (match/).
    virtual void ClickBackMenu() = 0;
    // The board emptied of the last match, upright, for a private room waiting for its players
    // (match/).
    virtual void ShowEmptyBoard() = 0;
    // Leaves the table or the search for one and shows the menu (match/).
    virtual void ClickInGameLeaveRoom() = 0;

protected:
    ~LudoActions() = default;
};

struct LudoContext {
    EngineContext& engine;
    const Settings& settings;
    net::Socket& socket;
    Sequencer& sequencer;
    EventSystem& events;
    LudoScene& scene;
    LudoState& state;
    LudoActions& actions;

    Preferences& prefs() const { return engine.prefs; }
    Services& services() const { return engine.services; }
    const FrameTime& time() const { return engine.time; }

    // Shows or hides the waiting image together with its flag.
    void SetLoading(bool shown) const;
};

// The event's argument as an object, or null after one log line naming the event.
const net::JsonArgs* ReadArgs(std::string_view event, const net::JsonArgs& data);

}  // namespace vd
