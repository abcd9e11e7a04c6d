// The internet check of a real Ludo scene with the real HTTP client, against a probe address on
// loopback whose server stops and starts again.

#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "core/ludo_values.h"
#include "net/curl_http.h"
#include "platform/test/fake_services.h"
#include "platform/test/fake_transport.h"
#include "scene/ludo_manager.h"
#include "server/transport/transport.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;

class RealProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        LudoValues::Reset();
        LudoValues::instance().email = "9876543210@vandoro.test";
        ASSERT_TRUE(StartProbe(0));
        settings_.addresses.probe_url = "http://127.0.0.1:" + std::to_string(probe_->port()) + "/probe";
        ludo_ = std::make_unique<LudoManager>(engine_, settings_, std::make_unique<FakeTransport>(wire_));
        ludo_->Start();
        wire_->Up();
    }
    // The probe address on `port` (0: a free one). Any answer is online, an error status too.
    bool StartProbe(std::uint16_t port) {
        server::TransportOptions options;
        options.port = port;
        probe_ = std::make_unique<server::Transport>(options);
        probe_->Route("GET", "/probe", [](const server::Request&) { return server::Response{404, "text/plain", "no"}; });
        std::string error;
        const bool started = probe_->Start(&error);
        EXPECT_TRUE(started) << error;
        return started;
    }
    void TearDown() override {
        ludo_.reset();
        LudoValues::Reset();
    }

    // Frames of a quarter second of game and real time, the HTTP client polled as the program
    // does, until `done` holds or 20 s of wall time have passed. The game server answers every
    // frame, so only the probe decides.
    template <class Condition>
    bool RunUntil(Condition done) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            wire_->Event("ContinueSockets", "{}");
            clock_.Advance(0.25);
            timer_.BeginFrame();
            http_.Poll();
            ludo_->PollNetwork();
            ludo_->Update();
            ludo_->sequencer().Tick();
            ludo_->sequencer().EndOfFrame();
            GameObject::FlushDestroyed();
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    bool Online() const { return ludo_->state().ConnectChe; }
    bool Notice() { return ludo_->objects().internetCheckPanel->activeSelf(); }
    int Rejoins() const {
        int n = 0;
        for (const std::string& name : wire_->sentNames()) n += name == "JoinSocket";
        return n;
    }

    std::unique_ptr<server::Transport> probe_;
    ManualClock clock_;
    FrameTimer timer_{clock_};
    CountingPreferences prefs_;
    FakeServices fake_;
    net::CurlHttpClient http_;
    Services services_{fake_.urls,   fake_.share,   fake_.clipboard, fake_.vibrator, fake_.screen,
                       fake_.device, http_,         fake_.camera,    fake_.gallery,  fake_.cropper,
                       fake_.images, fake_.random,  fake_.secureRandom, fake_.screenCapture};
    SceneManager scenes_;
    EngineContext engine_{timer_.time(), prefs_, services_, fake_.audio, scenes_};
    Settings settings_;
    std::shared_ptr<FakeWire> wire_ = std::make_shared<FakeWire>();
    std::unique_ptr<LudoManager> ludo_;
};

TEST_F(RealProbeTest, GoesOfflineWhileTheProbeIsDownAndRejoinsOnceWhenItIsBack) {
    // Online from the start: the first answers change nothing.
    ASSERT_TRUE(RunUntil([&] { return http_.activeCount() == 0 && clock_.Realtime() > 5; }));
    EXPECT_TRUE(Online());
    EXPECT_FALSE(Notice());

    // The probe's server goes away, its open connections with it.
    const std::uint16_t port = probe_->port();
    probe_.reset();
    ASSERT_TRUE(RunUntil([&] { return !Online(); })) << "a refused probe is a network error";
    EXPECT_TRUE(Notice());
    EXPECT_EQ(Rejoins(), 0);

    ASSERT_TRUE(StartProbe(port));
    ASSERT_TRUE(RunUntil([&] { return Online(); }));
    EXPECT_FALSE(Notice());
    EXPECT_EQ(Rejoins(), 1);

    // Staying online sends nothing more.
    const double until = clock_.Realtime() + 6;
    ASSERT_TRUE(RunUntil([&] { return clock_.Realtime() > until; }));
    EXPECT_EQ(Rejoins(), 1);
}

}  // namespace
}  // namespace vd::test
