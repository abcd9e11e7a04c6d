#pragma once
// Keeping the client and the server in step across drops: the heartbeat every two seconds that
// tells the server how long ago it last answered, the server's answer, the lapse check once a
// second that shows the lost-connection notice and asks to rejoin the match when answers come
// back, and the internet check that fetches the probe address every two seconds of real time.
// The probe has a bounded timeout, counted as a network failure, so an address that never
// answers cannot stall it.
//
// The lapse is judged on the whole silence: a minute and five seconds without an answer is a
// lapse, although the heartbeat's `seconds` field, which drops whole minutes, says "5". A link
// that drops counts as a lapse at once, so that a drop shorter than the lapse still asks for the
// seat back; the rejoin goes out once the link is up again and the server answers.

#include <chrono>
#include <string>
#include <string_view>

#include "core/ludo_context.h"
#include "engine/sequence.h"

namespace vd {

class Connectivity {
public:
    static constexpr double kHeartbeatInterval = 2;  // game seconds between heartbeats
    static constexpr double kProbeTimeout = 10;      // seconds before a probe counts as failed
    static constexpr double kProbePause = 2;         // real seconds between probes
    static constexpr double kLapseCheckEvery = 1;    // game seconds between lapse checks
    static constexpr std::chrono::seconds kLapse{9}; // a silence this long is a lapse

    explicit Connectivity(LudoContext& ctx) : ctx_(ctx) {}
    ~Connectivity();

    // Start-up step 10, and the lapse check beside it.
    void StartInternetCheck();
    void StartLapseCheck();
    // Per-frame step 3.
    void Heartbeat();

    // The internet check: one probe, then a new one every kProbePause, for the scene's life.
    Sequence checkInternetConnection2(std::string uri);
    // The heartbeat lapse check, run by StartLapseCheck's sequence.
    void callContinueSockets();

    // Server events.
    void OnSocketActiveConnected(const net::JsonArgs& data);
    void OnSaveSocketConnected(const net::JsonArgs& data);
    void OnContinueSocketsConnected(const net::JsonArgs& data);
    void OnconnectMonogoConnected(const net::JsonArgs& data);

    std::chrono::system_clock::duration tsSub() const { return tsSub_; }
    bool reconnectChe() const { return reconnectChe_; }

private:
    Sequence LapseCheckEverySecond();
    void Lapse();
    void ProbeFinished(bool networkError, std::string_view error);
    void EmitJoinSocket();

    LudoContext& ctx_;
    double serverConnectingCount_ = 0;  // seconds since the last heartbeat
    std::chrono::system_clock::duration tsSub_{};
    bool reconnectChe_ = false;
    bool linkWasUp_ = false;  // the link as the last frame saw it
};

}  // namespace vd
