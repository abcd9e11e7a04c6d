// Every inbound event of the Ludo scene through its real dispatcher, with the scene's operations,
// acknowledgements, link drops, HTTP answers and frames in between.

#include <cstdint>

#include "core/ludo_values.h"
#include "core/settings.h"
#include "fuzz/scene_driver.h"
#include "scene/ludo_manager.h"

namespace {

// The server's events the scene answers (ludo_events.cpp registers the same names).
const std::vector<std::string> kEvents = {
    "VerifyUser", "Server_Started", "RoomConnected", "YOU", "PlayerJoin", "StartPlay", "StartPlay2", "CLICK",
    "CLICKOUT", "DiceInit", "SelectDiceEnd", "MoveDice", "PlayerEnd", "CutDice", "SplitDice", "DiceHide",
    "GameOver", "GameOverDetail", "ProfileEdit", "RoomNotAvailable", "DiceArranged", "SocketActive",
    "AlreadyRegisterd", "tTimer", "NextPlayer", "TimeOver", "MoveArrow", "Disable", "SaveSocket", "Withdraw",
    "Settings", "UpdateCash", "GetDocuments", "GetDeposit", "Updated_Cash", "Updated_Chips", "ContinueSockets",
    "connectMonogo", "ReButtonEnable", "AlreadyJoined", "NoOtherPlayer", "RegisterAvailable", "OneDeviceOnly",
    "ApkVersion", "Played", "GetNotifications", "NotificationsAlarm", "GetHistory", "connect", "NoSuchEvent",
};

vd::fuzz::SceneDriver& Driver() {
    static vd::Settings settings;
    static vd::fuzz::SceneDriver* driver = [] {
        auto* d = new vd::fuzz::SceneDriver(kEvents);
        vd::LudoValues::instance().email = "9876543210@vandoro.test";
        auto wire = std::make_shared<vd::test::FakeWire>();
        d->Adopt(std::make_unique<vd::LudoManager>(d->engine(), settings, std::make_unique<vd::test::FakeTransport>(wire)),
                 wire);
        return d;
    }();
    return *driver;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vd::fuzz::FuzzInput in(data, size);
    Driver().Run(in);
    return 0;
}
