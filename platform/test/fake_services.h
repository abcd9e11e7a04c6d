#pragma once
// Every device service as a recording fake, bundled, for unit tests:
//
//     vd::test::FakeServices fake;
//     SomeArea area(fake.services);
//     ...
//     EXPECT_EQ(fake.urls.opened.size(), 1u);
//     fake.http.RespondLast(200, "ok");
//
// The bundle owns its fakes and hands out a vd::Services of references to them, so it can
// neither be copied nor moved. `random` and `secureRandom` are separate scripts.

#include "engine/device.h"
#include "platform/test/fake_http.h"
#include "platform/test/fake_image_codec.h"
#include "platform/test/recording_audio.h"
#include "platform/test/recording_devices.h"

namespace vd::test {

struct FakeServices {
    FakeServices() = default;
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    RecordingUrlOpener urls;
    RecordingShareSheet share;
    RecordingClipboard clipboard;
    RecordingVibrator vibrator;
    RecordingScreenSleep screen;
    FixedDeviceIdentity device;
    FakeHttpClient http;
    RecordingCamera camera;
    RecordingGallery gallery;
    RecordingCropper cropper;
    FakeImageCodec images;
    ScriptedRandom random;
    ScriptedRandom secureRandom;
    RecordingScreenCapture screenCapture;
    RecordingAudioDevice audio;  // not part of Services; scenes take the audio device apart

    Services services{urls,   share,   clipboard, vibrator, screen, device, http,
                      camera, gallery, cropper,   images,   random, secureRandom, screenCapture};
};

}  // namespace vd::test
