#pragma once
// The desktop's image cropper: a crop screen of its own, laid over the current scene as its
// topmost object, showing the picture with a selection frame the player drags and a corner
// handle that resizes it, the selection's size in pixels, and "Crop" and "Cancel". Being scene
// objects, it is drawn and tapped like the scene, and scripts can drive it (press, drag).
//
// The frame starts as the largest centred region of the aspect the settings allow (a limit of
// 0 is no limit; without limits 1), shrunk to four fifths; resizing keeps the aspect within the
// limits. An oval selection makes the corners outside the ellipse transparent. Answers come
// through the frame queue, on the frame after the player's choice. A crop opened while no scene
// is there (no host set, as in unit tests of other services) answers the starting frame at once
// on the next frame. A scene that goes away with the screen open takes the crop with it: no
// answer comes, as the one who asked went with the scene.

#include <functional>
#include <memory>

#include "engine/device.h"
#include "engine/game_object.h"
#include "platform/desktop/frame_queue.h"

namespace vd {

class DesktopImageCropper final : public ImageCropper {
public:
    // The root of the scene the screen is laid over; null when there is none.
    using SceneRoot = std::function<GameObject*()>;
    static constexpr float kMinSide = 8;  // picture pixels

    explicit DesktopImageCropper(FrameQueue& queue);
    ~DesktopImageCropper() override;  // the screen's objects belong to their scene and go with it
    DesktopImageCropper(const DesktopImageCropper&) = delete;
    DesktopImageCropper& operator=(const DesktopImageCropper&) = delete;

    void SetSceneRoot(SceneRoot root) { sceneRoot_ = std::move(root); }

    bool IsOpen() const override;
    void Open(std::shared_ptr<const Picture> image, const CropSettings& settings,
              std::function<void(std::shared_ptr<const Picture>)> done) override;

    // A region of a picture in its pixels, top-left origin.
    struct Region {
        float x = 0, y = 0, w = 0, h = 0;
    };
    // The largest centred region of the allowed aspect.
    static Region CentreRegion(int width, int height, const CropSettings& settings);
    // The region's pixels (rounded to whole pixels and kept inside), made transparent outside
    // the inscribed ellipse when `oval`; null for a broken picture.
    static std::shared_ptr<Picture> Cut(const Picture& image, Region region, bool oval);
    static std::shared_ptr<Picture> CropCentre(const Picture& image, const CropSettings& settings) {
        return Cut(image, CentreRegion(image.width, image.height, settings), settings.ovalSelection);
    }

private:
    struct Screen;
    void Finish(bool cropped);
    GameObject* LiveScreen() const;  // the open screen, when its scene still has it

    FrameQueue& queue_;
    SceneRoot sceneRoot_;
    std::unique_ptr<Screen> screen_;
    std::shared_ptr<int> pending_ = std::make_shared<int>(0);  // answers posted, not yet run
};

}  // namespace vd
