#pragma once
// The live camera preview on the camera screen: starts and stops a live image of one of the
// device's cameras and shows it, and steps through the cameras.

#include <memory>

#include "core/ludo_context.h"

namespace vd {

class WebCam {
public:
    explicit WebCam(LudoContext& ctx) : ctx_(ctx) {}
    ~WebCam();
    WebCam(const WebCam&) = delete;
    WebCam& operator=(const WebCam&) = delete;

    void StartStopCam_Clicked();
    void SwapCam_Clicked();
    void StopWebCam();

    // Each frame: the live image's newest picture on the display.
    void Refresh();

private:
    void StartWebCam();

    LudoContext& ctx_;
    int currentCamIndex = 0;
    std::unique_ptr<LiveCamera> tex;  // the running live image, or none
};

}  // namespace vd
