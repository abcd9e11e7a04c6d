#pragma once
// Work handed to the frame loop. Services whose answers come later (a share sheet closing, a
// file dialog returning) post the callback here from whatever thread they are on; the loop runs
// everything posted once per frame, in the order posted, so game code only ever runs on the
// frame loop and never inside the call that started the request.

#include <functional>
#include <mutex>
#include <vector>

namespace vd {

class FrameQueue {
public:
    void Post(std::function<void()> task);  // any thread
    // Frame loop: runs what was posted before this call. Tasks posted while it runs wait for
    // the next frame, so a callback that starts a new request cannot spin the loop.
    void RunPending();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;  // kept to reuse its storage
    bool inRun_ = false;                           // frame loop only
};

}  // namespace vd
