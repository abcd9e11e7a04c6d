// A hostile avatar relayed to the table, decoded by the desktop's real codec inside the frame
// that receives it: the seat shows its default picture and the frame returns well inside budget.

#include <chrono>

#include "engine/base64.h"
#include "platform/sdl/sdl_image_codec.h"
#include "unit/match/match_fixture.h"
#include "unit/platform/hostile_images.h"

namespace vd::test {
namespace {

class HostileAvatarTest : public MatchFixture {
protected:
    void SetUp() override {
        ludo.reset();
        wire = std::make_shared<FakeWire>();
        ludo = std::make_unique<LudoManager>(realEngine, settings, std::make_unique<FakeTransport>(wire));
        ludo->Start();
        wire->Up();
        Frame();
        LudoValues::instance().email = kEmail;
        wire->Clear();
    }

    SdlImageCodec codec;
    Services real{fake.urls,   fake.share,   fake.clipboard, fake.vibrator, fake.screen,
                  fake.device, fake.http,    fake.camera,    fake.gallery,  fake.cropper,
                  codec,       fake.random,  fake.secureRandom, fake.screenCapture};
    EngineContext realEngine{timer.time(), prefs, real, fake.audio, scenes};
};

TEST_F(HostileAvatarTest, EveryHostilePictureLeavesTheSeatsDefaultWithinAFrame) {
    const SpriteRef seatDefault = objects().avatarImg[2]->sprite;
    for (const HostileCase& c : HostileImages()) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        const std::string data = Json("seat", 2, "name", "Mallory", "avatarStr", Base64Encode(c.bytes), "bot", 0);
        const auto start = std::chrono::steady_clock::now();
        Send("PlayerJoin", data);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kFrameBudget);
        EXPECT_EQ(objects().avatarPlayer[2]->sprite, seatDefault);
        EXPECT_EQ(CountLog("images: picture refused"), 1);
    }
    // A sound one still shows, through the same path.
    Send("PlayerJoin", Json("seat", 2, "name", "Asha", "avatarStr", Base64Encode(Jpeg(64, 64)), "bot", 0));
    ASSERT_TRUE(objects().avatarPlayer[2]->sprite && objects().avatarPlayer[2]->sprite->picture);
    EXPECT_EQ(objects().avatarPlayer[2]->sprite->picture->width, 64);
}

}  // namespace
}  // namespace vd::test
