#include "scene/roulette_scene.h"

#include <charconv>

#include "scene/layout_roulette.h"

namespace vd {
namespace {

// The skin index a skin control carries in its name: "skinBtn[4]", or a bare "4".
int SkinIndexOf(std::string_view name) {
    if (const auto open = name.find('['); open != std::string_view::npos) name.remove_prefix(open + 1);
    int index = -1;
    std::from_chars(name.data(), name.data() + name.size(), index);
    return index;
}

}  // namespace

RouletteScene::RouletteScene(EngineContext& engine, std::unique_ptr<net::Transport> transport,
                             double timeToDropAckSeconds)
    : Scene(kName, engine),
      socket_(std::move(transport), timeToDropAckSeconds),
      sound_(engine.audio, engine.time, engine.prefs, objects_),
      deck_(events(), objects_),
      roulette_(sequencer(), engine.services.random, objects_),
      controller_(*this, socket_, objects_, deck_, roulette_, sound_) {
    RegisterOperations();
    BuildRouletteLayout(*this, objects_);
    ListBackButtonPanels();
}

// The back button closes the panel on top through its own control, as a phone's back closes a
// dialog first; with none open it leaves the app (the controller's start-up asks for that). The
// leave question's answer is "Keep playing", the start menu's is Play, and the game-over overlay
// has one way out, back to the lobby.
void RouletteScene::ListBackButtonPanels() {
    BackButton& back = backButton();
    back.AddWithCancel(*objects_.gameModePanel, "playBtn");
    back.AddWithCancel(*objects_.GameMenuScreen, "stayBtn");
    back.AddWithCancel(*objects_.go, "goLeaveBtn");
}

RouletteScene::~RouletteScene() { sequencer().StopEverything(); }

void RouletteScene::Start() {
    sound_.Start();
    // The switch takes the stored setting without raising its listeners: show it as it stands.
    if (GameObject* on = objects_.sound.object->Find("Checkmark")) on->SetActive(objects_.sound->isOn());
    deck_.Start();
    roulette_.Start();
    controller_.Start();
}

void RouletteScene::PollNetwork() { socket_.Dispatch(engine().time.realtimeSinceStartup); }

void RouletteScene::Update() { controller_.Update(); }

void RouletteScene::OnApplicationQuit() {
    controller_.OnApplicationQuit();
    socket_.Close();
}

void RouletteScene::RegisterOperations() {
    OperationRegistry& ops = operations();
    ops.Add("StartPlay", [this] { controller_.StartPlay(); });
    ops.Add("GameMenu", [this] { controller_.GameMenu(); });
    ops.Add("GameMenuBack", [this] { controller_.GameMenuBack(); });
    ops.Add("GameEnd", [this] { controller_.GameEnd(); });
    ops.Add("Roll", [this] { controller_.Roll(); });
    ops.Add("SetIndex", [this] { controller_.SetIndex(SkinIndexOf(events().selectedName())); });
    ops.Add("SwitchColor", [this] { controller_.SwitchColor(); });
    ops.Add("CheckGO", [this] { controller_.CheckGO(); });
    ops.Add("StartAnimate", [this] { controller_.StartAnimate(); });
    ops.Add("UpdateSound", [this] { sound_.UpdateSound(objects_.sound->isOn()); });
    ops.Add("Cancel", [this] { deck_.Reset(true); });
    ops.Add("back", [this] { engine().scenes.LoadScene("LudoScene"); });  // the shop screen's way back
}

std::unique_ptr<Scene> MakeRouletteScene(EngineContext& engine, const Settings& settings) {
    return std::make_unique<RouletteScene>(engine, net::MakeWebSocketTransport(settings.roulette_server),
                                           settings.roulette_server.timeToDropAck);
}

}  // namespace vd
