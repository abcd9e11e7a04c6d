#include "scene/ludo_manager.h"

#include "scene/ludo_layout.h"
#include "scene/ludo_scene_factory.h"

namespace vd {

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
      sharing(ctx_) {
    state_.previousTime = engine.time.Now();
    BuildLudoLayout(*this, objects_);
    ListBackButtonPanels(objects_, backButton());
    RegisterOperations();
}

LudoManager::~LudoManager() {
    // The areas' sequences refer to the areas: end them while the areas still exist.
    sequencer().StopEverything();
}

void LudoManager::Start() {
    lifecycle.ShowWaitingImage();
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

void LudoManager::PollNetwork() { socket_.Dispatch(engine().time.realtimeSinceStartup); }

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

}  // namespace vd
