/*
 * Wires the Ludo scene together and drives it, from construction through start-up to the frame
 * loop. The constructor builds the objects and registers the operations; Start then either opens a
 * live session or, if ReplayFor was called first, hands over to StartReplay. From there
 * PollNetwork passes events to the areas and Update steps them, with one context shared between
 * them. The two factories at the end differ in the transport they supply and in that early
 * ReplayFor call.
 */
#include "scene/ludo_manager.h"

#include "scene/ludo_layout.h"
#include "scene/ludo_scene_factory.h"
#include "core/ludo_values.h"
#include "record/replay_transport.h"

namespace vd {

// Members are built in the header's order, whatever the order here, so ctx_ comes after the
// objects and state it refers to, and board, seating and turns before the areas that are handed
// them.
LudoManager::LudoManager(EngineContext& engine, const Settings& settings,
                         std::unique_ptr<net::Transport> transport)
    : Scene("LudoScene", engine),
      settings_(settings),
      socket_(std::move(transport), settings.server.timeToDropAck),
      objects_(engine.audio),
      ctx_{engine, settings_, socket_, sequencer(), events(), objects_, state_, *this},
      lifecycle(ctx_),
      connectivity(ctx_),
      otpStep(ctx_),
      login(ctx_, otpStep),
      legacyRegister(ctx_),
      avatar(ctx_),
      profile(ctx_, avatar),
      avatarCrop(ctx_),
      webCam(ctx_),
      board(ctx_),
      seating(ctx_, board),
      turns(ctx_, board),
      movement(ctx_, board),
      gameOver(ctx_, seating, turns),
      lobby(ctx_),
      quickPlay(ctx_),
      roulette(ctx_),
      privateRooms(ctx_),
      wallet(ctx_),
      withdrawal(ctx_),
      history(ctx_),
      notifications(ctx_),
      sharing(ctx_),
      matchWatch(ctx_, settings.matchRecords),
      recentMatches(ctx_, settings.matchRecords) {
    state_.previousTime = engine.time.Now();
    BuildLudoLayout(*this, objects_);
    ListBackButtonPanels(objects_, backButton());
    RegisterOperations();
    // Set before Start connects, so matchWatch can observe traffic from the first event.
    socket_.SetTap([this](std::string_view name, const net::JsonArgs& data) { matchWatch.Observe(name, data); });
}

LudoManager::~LudoManager() {
    // The areas' sequences refer to the areas: end them while the areas still exist.
    sequencer().StopEverything();
}

void LudoManager::Start() {
    if (replay_) return StartReplay();
    lifecycle.ShowWaitingImage();
    lifecycle.ShowSignInFirst();
    // Registered ahead of Connect, so the handler is in place however soon the link opens.
    socket_.On("connect", [this](const net::JsonArgs&) { lifecycle.OnConnect(); });
    socket_.Connect();
    // Events are handed out on the frame loop only, after this returns, so none arrives
    // before its handler.
    RegisterHandlers();
    lifecycle.KeepScreenOn();
    lifecycle.FillLegacyLogin();
    board.BuildTables();
    turns.ClearSelectable();
    lifecycle.HideSeatObjects();
    lobby.CreateRows();
    lifecycle.ApplyStoredMute();
    connectivity.StartInternetCheck();
    connectivity.StartLapseCheck();
    avatar.ShowStoredAvatar();
    lifecycle.ResetAvatarClick();
    notifications.ShowRestingBell();
}

void LudoManager::StartReplay() {
    // A replay has no sign-in to set the account, so the record's e-mail is put in place before
    // any event is handed out.
    LudoValues::instance().email = replay_->email;
    matchWatch.StartReplay(*replay_);
    socket_.Connect();
    RegisterHandlers();
    board.BuildTables();
    turns.ClearSelectable();
    lifecycle.HideSeatObjects();
    lifecycle.ApplyStoredMute();
    // Where quick play leaves the screen while the table fills.
    objects_.loginScreen->SetActive(false);
    objects_.MenuScreenObj->SetActive(false);
    objects_.LobbyPanel->SetActive(false);
    objects_.searchPanel->SetActive(true);
    if (!replayBackToGame_) return;
    if (Button* menu = objects_.GameOverPanel->Find("backMenuBtn")->Get<Button>()) {
        // Whatever the button did before is dropped, so a press only loads the scene again.
        menu->RemoveAllListeners();
        menu->AddListener([this] { engine().scenes.LoadScene("LudoScene"); });
    }
}

void LudoManager::PollNetwork() {
    // Null outside a replay; otherwise the link is pumped before the socket hands out events.
    if (replayLink_) replayLink_->Pump(engine().time.realtimeSinceStartup);
    socket_.Dispatch(engine().time.realtimeSinceStartup);
}

void LudoManager::Update() {
    avatar.HandOver();
    lifecycle.TurnBar();
    connectivity.Heartbeat();
    lifecycle.TurnWaitingImage();
    otpStep.OtpCountdown();
    notifications.BellBlink();
    webCam.Refresh();  // the camera preview is a component of its own, after the controller's steps
}

void LudoManager::OnApplicationFocus(bool focused) { otpStep.OnApplicationFocus(focused); }

void LudoManager::OnApplicationQuit() { lifecycle.OnApplicationQuit(); }

std::unique_ptr<Scene> MakeLudoScene(EngineContext& engine, const Settings& settings) {
    return std::make_unique<LudoManager>(engine, settings, net::MakeWebSocketTransport(settings.server));
}

std::unique_ptr<Scene> MakeReplayScene(EngineContext& engine, const Settings& settings, const fair::Record& record,
                                       bool backToGame) {
    auto link = std::make_unique<ReplayTransport>(record.events);
    // Taken before the move empties link. The object itself stays where it is on the heap, so the
    // reference holds for as long as the socket owns it.
    ReplayTransport& replayLink = *link;
    auto scene = std::make_unique<LudoManager>(engine, settings, std::move(link));
    scene->ReplayFor(record.header, replayLink, backToGame);
    return scene;
}

}  // namespace vd
