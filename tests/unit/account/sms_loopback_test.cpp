// The code's text message through the real HTTP client to a real HTTP server on loopback: the
// body on the wire, encoded as the gateway expects, and the report once the server answered.

#include <chrono>
#include <mutex>
#include <thread>

#include "net/curl_http.h"
#include "server/transport/transport.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// Puts a real HTTP server on loopback in the gateway's place and builds the scene with the real
// curl client, while its other services stay fakes. The gateway's handler saves the request's body
// and content type under a mutex, and the test takes the same mutex to read them. SetUp has to
// fill in the addresses before the scene is created from the settings. The test then drives both
// sides itself, polling curl and running frames until the scene has sent its report.
class SmsLoopbackTest : public LudoFixture {
protected:
    void SetUp() override {
        gateway.Route("POST", "/send/", [this](const server::Request& r) {
            std::lock_guard lock(mutex);
            body = r.body;
            contentType = r.contentType;
            return server::Response{200, "application/json", R"({"status":"success"})"};
        });
        gateway.Route("GET", "/probe", [](const server::Request&) { return server::Response{200, "text/plain", "ok"}; });
        std::string error;
        ASSERT_TRUE(gateway.Start(&error)) << error;
        // The port is read once Start has succeeded. If the ASSERT above fails, SetUp returns and
        // gtest skips the test body.
        const std::string base = "http://127.0.0.1:" + std::to_string(gateway.port());
        settings.addresses.sms_send_url = base + "/send/";
        settings.addresses.probe_url = base + "/probe";
        settings.account.sms_api_key = "ab+c/d=";
    }
    // The scene borrows the services below: it goes before them.
    void TearDown() override { ludo.reset(); }

    server::Transport gateway;
    std::mutex mutex;
    std::string body;
    std::string contentType;

    net::CurlHttpClient curl;
    Services services{fake.urls,   fake.share,   fake.clipboard, fake.vibrator, fake.screen,
                      fake.device, curl,         fake.camera,    fake.gallery,  fake.cropper,
                      fake.images, fake.random,  fake.secureRandom, fake.screenCapture};
    EngineContext realHttp{timer.time(), prefs, services, fake.audio, scenes};
};

TEST_F(SmsLoopbackTest, TheGatewayGetsTheFormEncodedTwiceAndTheCodeIsReportedAfterItsAnswer) {
    fake.secureRandom.ranges = {654321};
    ludo = std::make_unique<LudoManager>(realHttp, settings, std::make_unique<FakeTransport>(wire));
    ludo->Start();
    wire->Up();
    objects().phoneNumber->text = "9876543210";
    wire->Event("RegisterAvailable", "{}");

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The answer crosses a real socket, so the limit is in wall time, while each turn moves the
    // scene's own clock by a fixed 1/64.
    while (CountSent("SendSMS") == 0 && std::chrono::steady_clock::now() < deadline) {
        curl.Poll();
        Frame(1.0 / 64);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(CountSent("SendSMS"), 1) << "no report within 10 s";
    EXPECT_EQ(LastSent("SendSMS")->String("otp"), "654321");
    EXPECT_TRUE(objects().otpPanel->activeInHierarchy());

    std::lock_guard lock(mutex);
    EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
    // The message shows both passes: a space becomes + and then %2B, and & becomes %26 and then
    // %2526. The key is encoded once, so its + is a single %2B, and the ten-digit number gains 91
    // in front.
    EXPECT_EQ(body,
              "apikey=ab%2Bc%2Fd%3D&numbers=919876543210"
              "&message=Hii%2BVandoro%2Buser%2Byour%2BOTP%2Bis%2B654321%2BPlease%2BEnter%2B%2526%2BLogin%2BPorvanel"
              "&sender=KARVEN");
}

}  // namespace
}  // namespace vd::test
