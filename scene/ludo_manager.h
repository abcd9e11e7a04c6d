#pragma once
// scene/: the two scenes' controllers and their objects. LudoManager is the Ludo scene's
// controller and only a composition root: it owns the scene's objects (LudoScene), the state the
// areas share (LudoState) and one component per area, and it wires them together. It registers
// the server events in their fixed order, each bound to its area's handler (ludo_events.cpp),
// registers the areas' operations under their names for the scene's controls, and runs the
// start-up and the per-frame update as ordered lists of the areas' steps. Behaviour lives in
// the areas, never here.

#include <memory>
#include <optional>

#include "account/avatar.h"
#include "account/legacy_register.h"
#include "account/avatar_crop.h"
#include "account/login.h"
#include "account/otp_step.h"
#include "account/profile.h"
#include "account/webcam.h"
#include "core/connectivity.h"
#include "core/lifecycle.h"
#include "core/ludo_context.h"
#include "core/settings.h"
#include "engine/scene.h"
#include "lobby/private_rooms.h"
#include "lobby/quick_play.h"
#include "lobby/roulette_lobby.h"
#include "lobby/tournament_lobby.h"
#include "match/board.h"
#include "match/game_over.h"
#include "match/movement.h"
#include "match/seating.h"
#include "match/turns.h"
#include "record/match_watch.h"
#include "record/recent_matches.h"
#include "record/replay_transport.h"
#include "net/socket.h"
#include "social/notifications.h"
#include "social/sharing.h"
#include "wallet/history.h"
#include "wallet/wallet.h"
#include "wallet/withdrawal.h"

namespace vd {

class LudoManager final : public Scene, public LudoActions {
public:
    // `transport` carries the link: the WebSocket one in the program, a fake one in tests.
    LudoManager(EngineContext& engine, const Settings& settings, std::unique_ptr<net::Transport> transport);
    ~LudoManager() override;

    void Start() override;
    // Plays a match record back instead of signing in and connecting (the transport is the
    // record's): the table as it stood when "RoomConnected" came, for the account the record
    // was kept for. Before Start.
    // `backToGame`: the result screen's Menu then loads the game again (a replay chosen in the
    // game's list).
    void ReplayFor(const fair::RecordHeader& header, ReplayTransport& link, bool backToGame) {
        replay_ = header;
        replayLink_ = &link;
        replayBackToGame_ = backToGame;
    }
    void PollNetwork() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    // Operations other areas reach through LudoActions.
    void callRegister() override { login.callRegister(); }
    void soundPlay(int bValue) override { lifecycle.soundPlay(bValue); }
    void CopyToClipboard(std::string str) override { sharing.CopyToClipboard(std::move(str)); }
    void WhatsAppMe(std::string_view text) override { sharing.WhatsAppMe(text); }
    void referCommission() override { wallet.referCommission(); }
    void ClickBackMenu() override { gameOver.ClickBackMenu(); }
    void ShowEmptyBoard() override { seating.ShowEmptyBoard(); }
    void ClickInGameLeaveRoom() override { gameOver.ClickInGameLeaveRoom(); }

    // For tests and tools.
    LudoScene& objects() { return objects_; }
    LudoState& state() { return state_; }
    net::Socket& socket() { return socket_; }
    const Board& routes() const { return board; }
    const Turns& turnState() const { return turns; }
    const Movement& walks() const { return movement; }
    const GameOver& results() const { return gameOver; }
    float loadingCount() const { return lifecycle.loadingCount(); }
    const Notifications& inbox() const { return notifications; }
    const OtpStep& codeStep() const { return otpStep; }
    const Connectivity& connection() const { return connectivity; }
    const TournamentLobby& tournaments() const { return lobby; }
    MatchWatch& watch() { return matchWatch; }

private:
    void StartReplay();
    void RegisterHandlers();
    void RegisterOperations();

    Settings settings_;
    std::optional<fair::RecordHeader> replay_;
    ReplayTransport* replayLink_ = nullptr;  // the socket owns it
    bool replayBackToGame_ = false;
    net::Socket socket_;
    LudoScene objects_;
    LudoState state_;
    LudoContext ctx_;

    Lifecycle lifecycle;
    Connectivity connectivity;
    OtpStep otpStep;
    Login login;
    LegacyRegister legacyRegister;
    Avatar avatar;
    Profile profile;
    AvatarCropScreen avatarCrop;
    WebCam webCam;
    Board board;
    Seating seating;
    Turns turns;
    Movement movement;
    GameOver gameOver;
    TournamentLobby lobby;
    QuickPlay quickPlay;
    RouletteLobby roulette;
    PrivateRooms privateRooms;
    Wallet wallet;
    Withdrawal withdrawal;
    History history;
    Notifications notifications;
    Sharing sharing;
    MatchWatch matchWatch;
    RecentMatches recentMatches;
};

}  // namespace vd
