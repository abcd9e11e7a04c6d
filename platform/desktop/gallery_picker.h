#pragma once
// Picking a picture on the desktop. VANDORO_GALLERY_FILE, when set, is the answer to every pick
// (tests and QA); otherwise a zenity file dialog runs, when one is installed, and is read on a
// background thread; without either the pick answers with an empty path. Answers arrive
// through the frame queue. One dialog at a time: a pick while one is open answers empty.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/device.h"
#include "platform/desktop/frame_queue.h"

namespace vd {

class DesktopGalleryPicker final : public GalleryPicker {
public:
    explicit DesktopGalleryPicker(FrameQueue& queue);  // reads VANDORO_GALLERY_FILE, finds zenity
    // `fixedFile` non-empty: the answer to every pick; `dialog`: the zenity program, or empty.
    DesktopGalleryPicker(FrameQueue& queue, std::string fixedFile, std::string dialog);
    ~DesktopGalleryPicker() override;  // closes a dialog still open
    DesktopGalleryPicker(const DesktopGalleryPicker&) = delete;
    DesktopGalleryPicker& operator=(const DesktopGalleryPicker&) = delete;

    void PickImage(std::string_view title, std::string_view mimeType,
                   std::function<void(std::string path)> done) override;

    // The file-name patterns a dialog offers for a type: "image/png" → "*.png".
    static std::string Patterns(std::string_view mimeType);

private:

    FrameQueue& queue_;
    std::string fixedFile_;
    std::string dialog_;
    // The running dialog. Its id stays ours until `reaped` is set, which the reader does under
    // the lock in the same step as collecting the exit status, so the destructor can never
    // signal a process id the system has handed on.
    struct Child {
        std::mutex mutex;
        pid_t pid = -1;
        bool reaped = true;
    };
    std::shared_ptr<Child> child_ = std::make_shared<Child>();
    std::thread reader_;
    std::shared_ptr<bool> open_ = std::make_shared<bool>(false);  // frame loop only
};

}  // namespace vd
