#pragma once
// The desktop's device services for one run, owned together, handed to scenes as vd::Services.

#include <filesystem>
#include <functional>

#include "engine/device.h"
#include "net/curl_http.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/frame_queue.h"
#include "platform/desktop/gallery_picker.h"
#include "platform/desktop/random.h"
#include "platform/desktop/screen_capture.h"
#include "platform/desktop/share_panel.h"
#include "platform/desktop/url_opener.h"
#include "platform/sdl/sdl_image_codec.h"
#include "platform/sdl/sdl_services.h"

namespace vd {

class DesktopPlatform {
public:
    explicit DesktopPlatform(const std::filesystem::path& dataDir);
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    Services& services() { return services_; }
    // The program says where screen pictures come from once it knows whether it has a window.
    DesktopScreenCapture& screenCapture() { return screenCapture_; }
    // The gallery and the cropper lay their screens over the scene this names.
    void SetSceneRoot(const std::function<GameObject*()>& root) {
        gallery_.SetSceneRoot(root);
        cropper_.SetSceneRoot(root);
    }
    // In a window, shares open the share panel, which the window draws over the scene.
    SharePanel& sharePanel() { return sharePanel_; }
    void ShareThroughPanel() { share_.AttachPanel(&sharePanel_); }
    // Frame loop, once per frame: moves HTTP transfers on, then runs the answers that device
    // services (share sheet, gallery, camera, cropper) posted since the last frame.
    void Poll();

private:
    FrameQueue answers_;
    DesktopUrlOpener urls_;
    SdlClipboard clipboard_;
    DesktopShareSheet share_{clipboard_, answers_};
    SharePanel sharePanel_;
    DesktopVibrator vibrator_;
    SdlScreenSleep screen_;
    DesktopDeviceIdentity device_;
    net::CurlHttpClient http_;
    DesktopCamera camera_{answers_};
    DesktopGalleryPicker gallery_{answers_};
    DesktopImageCropper cropper_{answers_};
    SdlImageCodec images_;
    StdRandom random_;
    SecureRandom secureRandom_;
    DesktopScreenCapture screenCapture_;
    Services services_{urls_,    share_,   clipboard_, vibrator_, screen_, device_,      http_,
                       camera_,  gallery_, cropper_,   images_,   random_, secureRandom_, screenCapture_};
};

}  // namespace vd
