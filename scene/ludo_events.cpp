// The server events the Ludo scene handles, in the order they are registered, each bound to
// the area that owns it. "connect" comes first and is registered by the start-up itself.

#include <iterator>
#include <string>

#include "scene/ludo_manager.h"

namespace vd {

// Subscribes the socket to the rows of one table, from top to bottom. Start and StartReplay both
// call it after Connect, so live play and a replay drive the same area handlers; only Start adds
// "connect" before it. A handler gets the event's arguments and nothing else, so an area has to
// find whatever more it needs in the context it was built with.
void LudoManager::RegisterHandlers() {
    using Args = net::JsonArgs;
    using Handler = void (*)(LudoManager&, const Args&);
    // A row pairs a name with a plain function pointer, not a std::function, so the table can be
    // constexpr and needs no allocation or start-up code.
    struct Row {
        // The text handed to the socket as the event's name. The compiler can't check it, so a
        // changed letter in a name such as "tTimer" still builds, but leaves the handler waiting
        // under another name.
        const char* event;
        // Takes the manager as a parameter because a lambda with a capture can't become a function
        // pointer. Written inside a member function, the lambdas may still reach the manager's
        // private areas.
        Handler handler;
    };
    // The owner isn't always the one the neighbouring rows suggest: "PlayerEnd" goes to gameOver
    // though it sits between two movement events, and "GetDocuments" goes to lobby between two
    // wallet ones. Static storage means the table isn't rebuilt when a second Ludo scene is made.
    static constexpr Row kInbound[] = {
        {"VerifyUser", [](LudoManager& m, const Args& d) { m.login.OnVerifyUserConnected(d); }},
        {"Server_Started", [](LudoManager& m, const Args& d) { m.login.OnUserConnected(d); }},
        {"RoomConnected", [](LudoManager& m, const Args& d) { m.seating.OnRoomConnected(d); }},
        {"YOU", [](LudoManager& m, const Args& d) { m.seating.OnYouConnected(d); }},
        {"PlayerJoin", [](LudoManager& m, const Args& d) { m.seating.OnPlayerJoinConnected(d); }},
        {"StartPlay", [](LudoManager& m, const Args& d) { m.seating.OnStartPlayConnected(d); }},
        {"StartPlay2", [](LudoManager& m, const Args& d) { m.seating.OnStartPlay2Connected(d); }},
        {"CLICK", [](LudoManager& m, const Args& d) { m.turns.OnCLICKConnected(d); }},
        {"CLICKOUT", [](LudoManager& m, const Args& d) { m.turns.OnCLICKOUTConnected(d); }},
        {"DiceInit", [](LudoManager& m, const Args& d) { m.turns.OnDiceInitConnected(d); }},
        {"SelectDiceEnd", [](LudoManager& m, const Args& d) { m.turns.OnSelectDiceEndConnected(d); }},
        {"MoveDice", [](LudoManager& m, const Args& d) { m.movement.OnMoveDiceConnected(d); }},
        {"PlayerEnd", [](LudoManager& m, const Args& d) { m.gameOver.OnPlayerEndConnected(d); }},
        {"CutDice", [](LudoManager& m, const Args& d) { m.movement.OnCutDiceConnected(d); }},
        {"SplitDice", [](LudoManager& m, const Args& d) { m.turns.OnSplitDiceConnected(d); }},
        {"DiceHide", [](LudoManager& m, const Args& d) { m.turns.OnDiceHideConnected(d); }},
        {"GameOver", [](LudoManager& m, const Args& d) { m.gameOver.OnGameOverConnected(d); }},
        {"GameOverDetail", [](LudoManager& m, const Args& d) { m.gameOver.OnGameOverDetailConnected(d); }},
        {"ProfileEdit", [](LudoManager& m, const Args& d) { m.profile.OnProfileEditConnected(d); }},
        {"RoomNotAvailable", [](LudoManager& m, const Args& d) { m.privateRooms.OnRoomNotAvailableConnected(d); }},
        {"DiceArranged", [](LudoManager& m, const Args& d) { m.turns.OnDiceArrangedConnected(d); }},
        {"SocketActive", [](LudoManager& m, const Args& d) { m.connectivity.OnSocketActiveConnected(d); }},
        {"AlreadyRegisterd", [](LudoManager& m, const Args& d) { m.login.OnAlreadyRegisterdConnected(d); }},
        {"tTimer", [](LudoManager& m, const Args& d) { m.seating.OntTimerConnected(d); }},
        {"NextPlayer", [](LudoManager& m, const Args& d) { m.turns.OnNextPlayerConnected(d); }},
        {"TimeOver", [](LudoManager& m, const Args& d) { m.turns.OnTimeOverConnected(d); }},
        {"MoveArrow", [](LudoManager& m, const Args& d) { m.turns.OnMoveArrowConnected(d); }},
        {"Disable", [](LudoManager& m, const Args& d) { m.turns.OnDisableConnected(d); }},
        {"SaveSocket", [](LudoManager& m, const Args& d) { m.connectivity.OnSaveSocketConnected(d); }},
        {"Withdraw", [](LudoManager& m, const Args& d) { m.withdrawal.OnWithdrawConnected(d); }},
        {"Settings", [](LudoManager& m, const Args& d) { m.lifecycle.OnSettingsConnected(d); }},
        {"UpdateCash", [](LudoManager& m, const Args& d) { m.wallet.OnUpdateCashConnected(d); }},
        {"GetDocuments", [](LudoManager& m, const Args& d) { m.lobby.OnGetDocumentsConnected(d); }},
        {"GetDeposit", [](LudoManager& m, const Args& d) { m.wallet.OnGetDepositConnected(d); }},
        {"Updated_Cash", [](LudoManager& m, const Args& d) { m.wallet.OnUpdated_CashConnected(d); }},
        {"Updated_Chips", [](LudoManager& m, const Args& d) { m.wallet.OnUpdated_ChipsConnected(d); }},
        {"ContinueSockets", [](LudoManager& m, const Args& d) { m.connectivity.OnContinueSocketsConnected(d); }},
        {"connectMonogo", [](LudoManager& m, const Args& d) { m.connectivity.OnconnectMonogoConnected(d); }},
        {"ReButtonEnable", [](LudoManager& m, const Args& d) { m.turns.OnReButtonEnableConnected(d); }},
        {"AlreadyJoined", [](LudoManager& m, const Args& d) { m.lobby.OnAlreadyJoinedConnected(d); }},
        {"NoOtherPlayer", [](LudoManager& m, const Args& d) { m.lobby.OnNoOtherPlayerConnected(d); }},
        {"RegisterAvailable", [](LudoManager& m, const Args& d) { m.login.OnRegisterAvailableConnected(d); }},
        {"OneDeviceOnly", [](LudoManager& m, const Args& d) { m.login.OnOneDeviceOnlyConnected(d); }},
        {"ApkVersion", [](LudoManager& m, const Args& d) { m.lifecycle.OnApkVersionConnected(d); }},
        {"Played", [](LudoManager& m, const Args& d) { m.gameOver.OnPlayedConnected(d); }},
        {"GetNotifications", [](LudoManager& m, const Args& d) { m.notifications.OnGetNotificationsConnected(d); }},
        {"NotificationsAlarm", [](LudoManager& m, const Args& d) { m.notifications.OnNotificationsAlarmConnected(d); }},
        {"GetHistory", [](LudoManager& m, const Args& d) { m.history.OnGetHistoryConnected(d); }},
        {"FairCommit", [](LudoManager& m, const Args& d) { m.matchWatch.OnFairCommitConnected(d); }},
        {"FairReveal", [](LudoManager& m, const Args& d) { m.matchWatch.OnFairRevealConnected(d); }},
        // The local server's refusal of a join that came after entries closed.
        {"EntriesClosed", [](LudoManager& m, const Args& d) { m.lobby.OnEntriesClosedConnected(d); }},
    };
    // Stops the build when a row is added or dropped without changing the number, so a lost event
    // is noticed at once. It checks only the count: swapping one row for a second copy of another
    // would still give 51.
    static_assert(std::size(kInbound) == 51);

    // The lambda copies the function pointer but holds the manager by address, so the manager has
    // to outlive the last dispatch. The socket is declared before the areas and is thus destroyed
    // after them; its stored handlers must not run in between.
    for (const Row& row : kInbound)
        socket_.On(row.event, [this, handler = row.handler](const Args& data) { handler(*this, data); });
}

}  // namespace vd
