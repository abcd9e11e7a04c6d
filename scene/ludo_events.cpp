// The server events the Ludo scene handles, in the order they are registered, each bound to
// the area that owns it. "connect" comes first and is registered by the start-up itself.

#include <iterator>
#include <string>

#include "scene/ludo_manager.h"

namespace vd {

void LudoManager::RegisterHandlers() {
    using Handler = void (*)(LudoManager&, std::string_view);
    struct Row {
        const char* event;
        Handler handler;
    };
    static constexpr Row kInbound[] = {
        {"VerifyUser", [](LudoManager& m, std::string_view d) { m.login.OnVerifyUserConnected(d); }},
        {"Server_Started", [](LudoManager& m, std::string_view d) { m.login.OnUserConnected(d); }},
        {"RoomConnected", [](LudoManager& m, std::string_view d) { m.seating.OnRoomConnected(d); }},
        {"YOU", [](LudoManager& m, std::string_view d) { m.seating.OnYouConnected(d); }},
        {"PlayerJoin", [](LudoManager& m, std::string_view d) { m.seating.OnPlayerJoinConnected(d); }},
        {"StartPlay", [](LudoManager& m, std::string_view d) { m.seating.OnStartPlayConnected(d); }},
        {"StartPlay2", [](LudoManager& m, std::string_view d) { m.seating.OnStartPlay2Connected(d); }},
        {"CLICK", [](LudoManager& m, std::string_view d) { m.turns.OnCLICKConnected(d); }},
        {"CLICKOUT", [](LudoManager& m, std::string_view d) { m.turns.OnCLICKOUTConnected(d); }},
        {"DiceInit", [](LudoManager& m, std::string_view d) { m.turns.OnDiceInitConnected(d); }},
        {"SelectDiceEnd", [](LudoManager& m, std::string_view d) { m.turns.OnSelectDiceEndConnected(d); }},
        {"MoveDice", [](LudoManager& m, std::string_view d) { m.movement.OnMoveDiceConnected(d); }},
        {"PlayerEnd", [](LudoManager& m, std::string_view d) { m.gameOver.OnPlayerEndConnected(d); }},
        {"CutDice", [](LudoManager& m, std::string_view d) { m.movement.OnCutDiceConnected(d); }},
        {"SplitDice", [](LudoManager& m, std::string_view d) { m.turns.OnSplitDiceConnected(d); }},
        {"DiceHide", [](LudoManager& m, std::string_view d) { m.turns.OnDiceHideConnected(d); }},
        {"GameOver", [](LudoManager& m, std::string_view d) { m.gameOver.OnGameOverConnected(d); }},
        {"GameOverDetail", [](LudoManager& m, std::string_view d) { m.gameOver.OnGameOverDetailConnected(d); }},
        {"ProfileEdit", [](LudoManager& m, std::string_view d) { m.profile.OnProfileEditConnected(d); }},
        {"RoomNotAvailable", [](LudoManager& m, std::string_view d) { m.privateRooms.OnRoomNotAvailableConnected(d); }},
        {"DiceArranged", [](LudoManager& m, std::string_view d) { m.turns.OnDiceArrangedConnected(d); }},
        {"SocketActive", [](LudoManager& m, std::string_view d) { m.connectivity.OnSocketActiveConnected(d); }},
        {"AlreadyRegisterd", [](LudoManager& m, std::string_view d) { m.login.OnAlreadyRegisterdConnected(d); }},
        {"tTimer", [](LudoManager& m, std::string_view d) { m.seating.OntTimerConnected(d); }},
        {"NextPlayer", [](LudoManager& m, std::string_view d) { m.turns.OnNextPlayerConnected(d); }},
        {"TimeOver", [](LudoManager& m, std::string_view d) { m.turns.OnTimeOverConnected(d); }},
        {"MoveArrow", [](LudoManager& m, std::string_view d) { m.turns.OnMoveArrowConnected(d); }},
        {"Disable", [](LudoManager& m, std::string_view d) { m.turns.OnDisableConnected(d); }},
        {"SaveSocket", [](LudoManager& m, std::string_view d) { m.connectivity.OnSaveSocketConnected(d); }},
        {"Withdraw", [](LudoManager& m, std::string_view d) { m.withdrawal.OnWithdrawConnected(d); }},
        {"Settings", [](LudoManager& m, std::string_view d) { m.lifecycle.OnSettingsConnected(d); }},
        {"UpdateCash", [](LudoManager& m, std::string_view d) { m.wallet.OnUpdateCashConnected(d); }},
        {"GetDocuments", [](LudoManager& m, std::string_view d) { m.lobby.OnGetDocumentsConnected(d); }},
        {"GetDeposit", [](LudoManager& m, std::string_view d) { m.wallet.OnGetDepositConnected(d); }},
        {"Updated_Cash", [](LudoManager& m, std::string_view d) { m.wallet.OnUpdated_CashConnected(d); }},
        {"Updated_Chips", [](LudoManager& m, std::string_view d) { m.wallet.OnUpdated_ChipsConnected(d); }},
        {"ContinueSockets", [](LudoManager& m, std::string_view d) { m.connectivity.OnContinueSocketsConnected(d); }},
        {"connectMonogo", [](LudoManager& m, std::string_view d) { m.connectivity.OnconnectMonogoConnected(d); }},
        {"ReButtonEnable", [](LudoManager& m, std::string_view d) { m.turns.OnReButtonEnableConnected(d); }},
        {"AlreadyJoined", [](LudoManager& m, std::string_view d) { m.lobby.OnAlreadyJoinedConnected(d); }},
        {"NoOtherPlayer", [](LudoManager& m, std::string_view d) { m.lobby.OnNoOtherPlayerConnected(d); }},
        {"RegisterAvailable", [](LudoManager& m, std::string_view d) { m.login.OnRegisterAvailableConnected(d); }},
        {"OneDeviceOnly", [](LudoManager& m, std::string_view d) { m.login.OnOneDeviceOnlyConnected(d); }},
        {"ApkVersion", [](LudoManager& m, std::string_view d) { m.lifecycle.OnApkVersionConnected(d); }},
        {"Played", [](LudoManager& m, std::string_view d) { m.gameOver.OnPlayedConnected(d); }},
        {"GetNotifications", [](LudoManager& m, std::string_view d) { m.notifications.OnGetNotificationsConnected(d); }},
        {"NotificationsAlarm", [](LudoManager& m, std::string_view d) { m.notifications.OnNotificationsAlarmConnected(d); }},
        {"GetHistory", [](LudoManager& m, std::string_view d) { m.history.OnGetHistoryConnected(d); }},
    };
    static_assert(std::size(kInbound) == 48);

    for (const Row& row : kInbound)
        socket_.On(row.event, [this, handler = row.handler](std::string_view data) { handler(*this, data); });
}

}  // namespace vd
