#pragma once
// Picking a picture on the desktop. VANDORO_GALLERY_FILE, when set, is the answer to every pick
// (tests and QA). Otherwise, with a scene to show it on, the gallery is a screen of its own laid
// over the scene as its topmost object: the picture files of the picture folders (up to eight,
// by name), a field for typing a path, "Open" and "Cancel"; being scene objects, scripts drive
// it too. Without a scene a zenity file dialog runs, when one is installed, and is read on a
// background thread; without either the pick answers with an empty path. Answers arrive
// through the frame queue. One pick at a time: a pick while one is open answers empty.
//
// The picture folders: VANDORO_PICTURES_DIR (a colon-separated list), else XDG_PICTURES_DIR,
// else ~/Pictures.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/device.h"
#include "engine/game_object.h"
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

    // The root of the scene the gallery screen is laid over; null when there is none.
    using SceneRoot = std::function<GameObject*()>;
    void SetSceneRoot(SceneRoot root) { sceneRoot_ = std::move(root); }
    void SetPictureFolders(std::vector<std::filesystem::path> folders) { folders_ = std::move(folders); }
    static std::vector<std::filesystem::path> DefaultPictureFolders();
    static constexpr std::size_t kShownFiles = 8;

    // The file-name patterns a dialog offers for a type: "image/png" → "*.png".
    static std::string Patterns(std::string_view mimeType);
    // The files of `folders` (not their sub-folders) that match the type's patterns, by name.
    static std::vector<std::filesystem::path> PictureFiles(const std::vector<std::filesystem::path>& folders,
                                                           std::string_view mimeType, std::size_t max);

private:
    void OpenScreen(GameObject& root, std::string_view title, std::string_view mimeType,
                    std::function<void(std::string)> done);
    void FinishScreen(std::string path);
    GameObject* LiveScreen() const;

    SceneRoot sceneRoot_;
    std::vector<std::filesystem::path> folders_ = DefaultPictureFolders();
    GameObject* screen_ = nullptr;  // compared with the scene's own, never followed on its own
    std::function<void(std::string)> screenDone_;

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
