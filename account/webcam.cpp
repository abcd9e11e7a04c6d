/*
 * Runs the camera screen's preview and its start/stop and swap buttons. The pointer tex is the
 * shared state: it is set while a live image runs and empty otherwise. StartWebCam fills it and
 * StopWebCam stops and clears it, while Refresh puts a newly arrived frame on the display.
 */
#include "account/webcam.h"

#include "core/short_notice.h"
#include "engine/log.h"

namespace vd {

WebCam::~WebCam() {
    if (tex) tex->Stop();
}

void WebCam::StartStopCam_Clicked() {
    if (tex) {
        StopWebCam();
        ctx_.scene.startStopText->text = "Start Camera";
        return;
    }
    StartWebCam();
    // A camera that failed to start leaves tex empty, and the label then stays as it was.
    if (tex) ctx_.scene.startStopText->text = "Stop Camera";
}

void WebCam::SwapCam_Clicked() {
    const int cameras = ctx_.services().camera.cameraCount();
    // Also keeps the remainder below from dividing by zero.
    if (cameras <= 0) return;
    // Wraps round: with two cameras, index 1 gives (1 + 1) % 2 = 0. When the preview is stopped,
    // the new index waits for the next start.
    currentCamIndex = (currentCamIndex + 1) % cameras;
    if (tex) {
        StopWebCam();
        StartWebCam();
    }
}

void WebCam::StopWebCam() {
    ctx_.scene.webCamDisplay->sprite = nullptr;
    if (tex) tex->Stop();
    tex.reset();
}

void WebCam::StartWebCam() {
    tex = ctx_.services().camera.StartLive(currentCamIndex);
    if (!tex) {
        log::Info("camera preview: camera " + std::to_string(currentCamIndex) + " does not start");
        ShowShortNotice(ctx_, ctx_.services().camera.cameraCount() <= 0 ? "This device has no camera"
                                                                        : "The camera does not start");
    }
    Refresh();
}

void WebCam::Refresh() {
    if (!tex) return;
    std::shared_ptr<const Picture> frame = tex->frame();
    const SpriteRef& shown = ctx_.scene.webCamDisplay->sprite;
    // Compares the picture's pointer, so a new sprite is made only when the camera hands out a
    // different picture object.
    if (!frame || (shown && shown->picture == frame)) return;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "WebCam";
    sprite->picture = std::move(frame);
    ctx_.scene.webCamDisplay->sprite = std::move(sprite);
}

}  // namespace vd
