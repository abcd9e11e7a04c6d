#include "platform/desktop/frame_queue.h"

namespace vd {

void FrameQueue::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(task));
}

void FrameQueue::RunPending() {
    if (inRun_) return;  // a task that pumps the queue itself waits for the next frame
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        running_.swap(pending_);
    }
    inRun_ = true;
    for (auto& task : running_)
        if (task) task();
    running_.clear();
    inRun_ = false;
}

bool FrameQueue::empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}  // namespace vd
