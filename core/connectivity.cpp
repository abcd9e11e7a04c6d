#include "core/connectivity.h"

#include <memory>

#include "core/ludo_values.h"
#include "core/test_object.h"
#include "engine/log.h"

namespace vd {

Connectivity::~Connectivity() { ctx_.sequencer.StopAll(this); }

void Connectivity::StartInternetCheck() {
    ctx_.sequencer.Start(this, checkInternetConnection2(ctx_.settings.ProbeUrl()));
}

void Connectivity::Heartbeat() {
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
    TestObject record;
    record.email = LudoValues::instance().email;
    Emit(ctx_.socket, "JoinSocket", record);
}

void Connectivity::callContinueSockets() {}

void Connectivity::OnSocketActiveConnected(std::string_view data) { ReadArgs("SocketActive", data); }

void Connectivity::OnSaveSocketConnected(std::string_view data) { ReadArgs("SaveSocket", data); }

void Connectivity::OnContinueSocketsConnected(std::string_view data) {
    if (!ReadArgs("ContinueSockets", data)) return;
    ctx_.state.previousTime = ctx_.time().Now();
}

void Connectivity::OnconnectMonogoConnected(std::string_view data) { ReadArgs("connectMonogo", data); }

}  // namespace vd
