#include "core/connectivity.h"

#include <memory>

#include "core/ludo_values.h"
#include "core/outgoing_record.h"
#include "engine/log.h"

namespace vd {

Connectivity::~Connectivity() { ctx_.sequencer.StopAll(this); }

void Connectivity::StartInternetCheck() {
    ctx_.sequencer.Start(this, checkInternetConnection2(ctx_.settings.ProbeUrl()));
}

void Connectivity::StartLapseCheck() { ctx_.sequencer.Start(this, LapseCheckEverySecond()); }

Sequence Connectivity::LapseCheckEverySecond() {
    for (;;) {
        co_await WaitSeconds{kLapseCheckEvery};
        callContinueSockets();
    }
}

void Connectivity::Heartbeat() {
    const bool up = ctx_.socket.connected();
    if (linkWasUp_ && !up) {
        log::Warn("heartbeat: the link dropped");
        Lapse();
    }
    linkWasUp_ = up;

    serverConnectingCount_ += ctx_.time().deltaTime;
    if (serverConnectingCount_ < kHeartbeatInterval) return;
    serverConnectingCount_ = 0;

    tsSub_ = std::chrono::abs(ctx_.time().Now() - ctx_.state.previousTime);
    // The seconds component only: whole minutes are dropped, so 65 s go out as "5".
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(tsSub_).count() % 60;
    TestObject record;
    record.seconds = std::to_string(seconds);
    Emit(ctx_.socket, "ContinueSockets", record);
}

Sequence Connectivity::checkInternetConnection2(std::string uri) {
    for (;;) {
        std::shared_ptr<HttpRequest> request = ctx_.services().http.Get(uri, kProbeTimeout);
        if (request) {
            const HttpRequest* pending = request.get();
            co_await WaitUntil{[pending] { return pending->done(); }};
            ProbeFinished(request->result().networkError, request->result().error);
            request.reset();
        } else {
            ProbeFinished(true, "no request");
        }
        co_await WaitRealtime{kProbePause};
        uri = ctx_.settings.ProbeUrl();
    }
}

void Connectivity::ProbeFinished(bool networkError, std::string_view error) {
    LudoState& state = ctx_.state;
    if (networkError) {
        if (!state.ConnectChe) return;
        std::string line = "internet check failed: ";
        line += error;
        log::Warn(line);
        state.ConnectChe = false;
        ctx_.scene.internetCheckPanel->SetActive(true);
        return;
    }
    // Any HTTP answer, whatever its status, means the device is online.
    if (state.ConnectChe) return;
    state.ConnectChe = true;
    ctx_.scene.internetCheckPanel->SetActive(false);
    log::Info("internet check passed again");
    EmitJoinSocket();
}

void Connectivity::EmitJoinSocket() {
    TestObject record;
    record.email = LudoValues::instance().email;
    Emit(ctx_.socket, "JoinSocket", record);
}

void Connectivity::callContinueSockets() {
    if (tsSub_ >= kLapse) {
        if (!reconnectChe_) log::Warn("heartbeat: no answer from the server for 9 seconds or more");
        Lapse();
        return;
    }
    // A rejoin needs the link: after a drop the server has answered once the link is back.
    if (!reconnectChe_ || !ctx_.socket.connected()) return;
    // Sent again after every lapse, so a rejoin lost while the link was down is made good.
    log::Info("heartbeat: the server answers again, rejoining");
    ctx_.socket.Emit("JoinSocketTest");
    EmitJoinSocket();
    reconnectChe_ = false;
    ctx_.scene.internetCheckPanel->SetActive(false);
}

void Connectivity::Lapse() {
    LudoScene& s = ctx_.scene;
    s.internetCheckPanel->SetActive(true);
    // The local player cannot act until the match is back.
    if (const int you = ctx_.state.you; you >= 0 && you < kSeats) {
        s.diceBtn[you]->SetActive(false);
        s.boardAnimObj[you]->SetActive(false);
    }
    for (GameObject* circle : s.heroRotateCircle) circle->SetActive(false);
    reconnectChe_ = true;
}

void Connectivity::OnSocketActiveConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("SocketActive", data);
    if (!args) return;
    const std::string active = args->String("active");
    if (active == "no") {
        // The server no longer holds a place for this player: back to the menu.
        log::Info("rejoin: no table holds a place for this player");
        ctx_.actions.ClickBackMenu();
        return;
    }
    if (active != "yes") return;
    LudoScene& s = ctx_.scene;
    if (args->Int("gameOver") == 1) {
        log::Info("rejoin: the match ended while this player was away");
        s.timedOutPanel->SetActive(true);
        return;
    }
    for (int seat = 0; seat < kSeats; ++seat) {
        s.diceBtn[seat]->SetActive(false);
        s.boardAnimObj[seat]->SetActive(false);
    }
    const int seat = args->Int("currPlay");
    if (seat < 0 || seat >= kSeats) {
        log::Warn("event \"SocketActive\": currPlay " + std::to_string(seat) + " is no seat, ignored");
        return;
    }
    log::Info("rejoin: back at the table, seat " + std::to_string(seat) + " to move");
    ctx_.state.playerCurrValue = seat;
    s.boardAnimObj[seat]->SetActive(true);
    s.searchPanel->SetActive(false);
    s.topPanel->SetActive(false);
}

void Connectivity::OnSaveSocketConnected(const net::JsonArgs& data) { ReadArgs("SaveSocket", data); }

void Connectivity::OnContinueSocketsConnected(const net::JsonArgs& data) {
    if (!ReadArgs("ContinueSockets", data)) return;
    ctx_.state.previousTime = ctx_.time().Now();
}

void Connectivity::OnconnectMonogoConnected(const net::JsonArgs& data) {
    if (!ReadArgs("connectMonogo", data)) return;
    // The account check carries the device's identifier, as the sign-in does, so the server
    // can hold it to the same device rule before it trusts the account key.
    TestObject record;
    record.email = ctx_.prefs().GetString("username");
    record.password = ctx_.prefs().GetString("password");
    record.deviceID = ctx_.services().device.UniqueIdentifier();
    Emit(ctx_.socket, "VerifyUser", record);
}

}  // namespace vd
