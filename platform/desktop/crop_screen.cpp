/*
 * Lets the player cut a region out of a picture, or takes a default one when no scene can show the
 * screen. Open builds the objects and a Screen record holding the selection in picture pixels;
 * dragging the frame or the handle changes that record, and Show places the objects from it.
 * Finish cuts the pixels, removes the objects and posts the answer. Answers are counted in
 * pending_ until the frame queue runs them, so IsOpen stays true between the player's choice and
 * the callback.
 */
#include "platform/desktop/crop_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "platform/desktop/panel_kit.h"

namespace vd {
namespace {

constexpr Vec2 kPictureArea{520, 800};  // where the picture is fitted, above the buttons
constexpr Vec2 kPictureCentre{0, 60};
constexpr float kHandle = 44;
constexpr const char* kScreenName = "cropScreen";

bool Whole(const Picture& p) {
    // Cut indexes the rows without further checks, so the byte count must match exactly; the sides
    // are widened before multiplying so that large ones do not overflow int.
    return p.width > 0 && p.height > 0 && p.rgba.size() == std::size_t(p.width) * std::size_t(p.height) * 4;
}

// The aspect (width / height) nearest `wanted` that the settings allow.
float AllowedAspect(const CropSettings& s, float wanted) {
    float aspect = wanted;
    if (s.minAspectRatio > 0) aspect = std::max(aspect, s.minAspectRatio);
    // A maximum below the minimum is ignored: with 2 and 1, a wanted 1 is raised to 2 and stays
    // there.
    if (s.maxAspectRatio > 0 && s.maxAspectRatio >= s.minAspectRatio) aspect = std::min(aspect, s.maxAspectRatio);
    return aspect;
}

using namespace desktop;

}  // namespace

struct DesktopImageCropper::Screen {
    std::shared_ptr<const Picture> image;
    CropSettings settings;
    std::function<void(std::shared_ptr<const Picture>)> done;
    Region selection;
    float scale = 1;  // scene units per picture pixel
    GameObject* root = nullptr;  // the screen's object, the scene root's last child
    GameObject* frame = nullptr;
    GameObject* handle = nullptr;
    Text* size = nullptr;

    // The selection's place on the screen, and its size in pixels.
    void Show() {
        const float W = static_cast<float>(image->width), H = static_cast<float>(image->height);
        // Picture y runs down and scene y up, hence the minus. For a 1040 x 800 picture at scale
        // 0.5, a 100 x 100 selection at the top left has its centre at (-235, 60 + 175).
        const Vec2 centre = kPictureCentre + Vec2{(selection.x + selection.w / 2 - W / 2) * scale,
                                                  -(selection.y + selection.h / 2 - H / 2) * scale};
        frame->SetLocalPosition(centre);
        frame->SetSize({selection.w * scale, selection.h * scale});
        handle->SetLocalPosition(centre + Vec2{selection.w * scale / 2, -selection.h * scale / 2});
        size->text = std::to_string(std::lround(selection.w)) + " x " + std::to_string(std::lround(selection.h));
    }

    void Move(Vec2 delta) {
        const float W = static_cast<float>(image->width), H = static_cast<float>(image->height);
        // Dividing by scale turns a drag into pixels: at 0.5, 10 units move the selection by 20.
        // The upper bound keeps the whole selection inside, and its size is untouched.
        selection.x = std::clamp(selection.x + delta.x / scale, 0.0f, W - selection.w);
        selection.y = std::clamp(selection.y - delta.y / scale, 0.0f, H - selection.h);
        Show();
    }

    // The handle is the lower right corner: right and down make the selection larger.
    void Resize(Vec2 delta) {
        const float W = static_cast<float>(image->width), H = static_cast<float>(image->height);
        float w = std::clamp(selection.w + delta.x / scale, kMinSide, W - selection.x);
        float h = std::clamp(selection.h - delta.y / scale, kMinSide, H - selection.y);
        const bool limited = settings.minAspectRatio > 0 || settings.maxAspectRatio > 0;
        if (limited) {
            // The width leads and the height follows. With both limits 1, a drag to 300 x 200
            // becomes 300 x 300; if only 250 rows are left below the top edge, both shrink to 250,
            // which cannot break the width's bound.
            const float aspect = AllowedAspect(settings, w / h);
            h = w / aspect;
            if (h > H - selection.y) {
                h = H - selection.y;
                w = h * aspect;
            }
        }
        selection.w = w;
        selection.h = h;
        Show();
    }
};

DesktopImageCropper::DesktopImageCropper(FrameQueue& queue) : queue_(queue) {}
DesktopImageCropper::~DesktopImageCropper() = default;

bool DesktopImageCropper::IsOpen() const { return *pending_ > 0 || (screen_ && LiveScreen()); }

GameObject* DesktopImageCropper::LiveScreen() const {
    if (!screen_ || !sceneRoot_) return nullptr;
    GameObject* root = sceneRoot_();
    // Compared, never followed: the screen's object is gone when its scene is.
    GameObject* found = root ? root->Find(kScreenName) : nullptr;
    return found == screen_->root ? found : nullptr;
}

DesktopImageCropper::Region DesktopImageCropper::CentreRegion(int width, int height, const CropSettings& settings) {
    if (width <= 0 || height <= 0) return {};
    const float aspect = AllowedAspect(settings, 1);
    float w = static_cast<float>(width), h = static_cast<float>(height);
    // The side that is too long for the aspect is cut: 1000 x 600 at aspect 1 gives 600 x 600 at
    // (200, 0). A side that rounds to 0, such as 3 / 10, is raised to one pixel.
    if (w / h > aspect) w = std::max(1.0f, std::round(h * aspect));
    else h = std::max(1.0f, std::round(w / aspect));
    w = std::min(w, static_cast<float>(width));
    h = std::min(h, static_cast<float>(height));
    return {std::floor((width - w) / 2), std::floor((height - h) / 2), w, h};
}

std::shared_ptr<Picture> DesktopImageCropper::Cut(const Picture& image, Region r, bool oval) {
    if (!Whole(image)) return nullptr;
    // The corner is clamped first, so at least one column and one row remain and the size bounds
    // below stay in order.
    const int x0 = std::clamp(static_cast<int>(std::lround(r.x)), 0, image.width - 1);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.y)), 0, image.height - 1);
    const int w = std::clamp(static_cast<int>(std::lround(r.w)), 1, image.width - x0);
    const int h = std::clamp(static_cast<int>(std::lround(r.h)), 1, image.height - y0);
    auto out = std::make_shared<Picture>();
    out->width = w;
    out->height = h;
    out->rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const auto* src = image.rgba.data() + (std::size_t(y0 + y) * std::size_t(image.width) + std::size_t(x0)) * 4;
        std::copy(src, src + std::size_t(w) * 4, out->rgba.data() + std::size_t(y) * std::size_t(w) * 4);
    }
    if (oval) {
        const float cx = w / 2.0f, cy = h / 2.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Measured from the pixel's middle, in units of the half sides. In a 4 x 4 cut the
                // corner pixel gives 0.5625 + 0.5625 = 1.125 and turns transparent; its neighbour
                // gives 0.0625 + 0.5625 = 0.625 and stays.
                const float dx = (x + 0.5f - cx) / cx, dy = (y + 0.5f - cy) / cy;
                if (dx * dx + dy * dy > 1) out->rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + 3] = 0;
            }
    }
    return out;
}

void DesktopImageCropper::Open(std::shared_ptr<const Picture> image, const CropSettings& settings,
                               std::function<void(std::shared_ptr<const Picture>)> done) {
    if (IsOpen()) {
        log::Warn("cropper: already open");
        return;
    }
    screen_.reset();
    GameObject* root = sceneRoot_ ? sceneRoot_() : nullptr;
    if (!image || !Whole(*image) || !root) {
        // Nothing to show it on: the starting frame is the crop.
        std::shared_ptr<const Picture> cropped = image ? CropCentre(*image, settings) : nullptr;
        if (!cropped) log::Warn("cropper: nothing to crop");
        ++*pending_;
        // The task holds the counter, not the cropper, so it can still run after the cropper is
        // gone.
        queue_.Post([pending = pending_, cropped = std::move(cropped), done = std::move(done)] {
            // Counted down before the call, so that done can open the next crop at once.
            --*pending;
            if (done) done(cropped);
        });
        return;
    }

    auto s = std::make_unique<Screen>();
    s->image = image;
    s->settings = settings;
    s->done = std::move(done);
    const Region centre = CentreRegion(image->width, image->height, settings);
    s->selection = {centre.x + centre.w * 0.1f, centre.y + centre.h * 0.1f, centre.w * 0.8f, centre.h * 0.8f};
    // The smaller ratio fits both sides; a small picture is enlarged, 260 x 200 by min(2, 4) = 2.
    s->scale = std::min(kPictureArea.x / image->width, kPictureArea.y / image->height);

    GameObject& screen = Box(*root, kScreenName, {0, 0}, kCanvas, palette::kMenu);
    s->root = &screen;
    GameObject& picture = Box(screen, "cropPicture", kPictureCentre,
                              {image->width * s->scale, image->height * s->scale}, {1, 1, 1, 1});
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "cropPicture";
    sprite->picture = image;
    picture.Get<Image>()->sprite = std::move(sprite);
    // Moving the unique_ptr into screen_ below leaves the Screen where it is, so the pointer in
    // the drag callbacks stays valid.
    Screen* raw = s.get();
    s->frame = &Box(screen, "cropSelection", {}, {}, {palette::kGold.r, palette::kGold.g, palette::kGold.b, 0.35f});
    s->frame->Add<Button>().onDrag = [raw](Vec2 d) { raw->Move(d); };
    s->handle = &Framed(screen, "cropHandle", {}, {kHandle, kHandle}, palette::kGold, {kHandle / 2, 2});
    s->handle->Add<Button>().onDrag = [raw](Vec2 d) { raw->Resize(d); };
    s->size = &Label(screen, "cropSizeTxt", {0, -370}, {300, 36}, "", type::kBody, palette::kSoftText);
    Action(screen, "cropDone", {-110, -430}, {200, 56}, palette::kAction, "Crop", [this] { Finish(true); });
    Action(screen, "cropCancel", {110, -430}, {200, 56}, palette::kQuiet, "Cancel", [this] { Finish(false); });
    screen_ = std::move(s);
    screen_->Show();
}

void DesktopImageCropper::Finish(bool cropped) {
    if (!screen_) return;
    std::shared_ptr<const Picture> result;
    if (cropped) result = Cut(*screen_->image, screen_->selection, screen_->settings.ovalSelection);
    if (GameObject* screen = LiveScreen()) GameObject::Destroy(*screen);
    auto done = std::move(screen_->done);
    // The listener that called this runs on from a copy of itself; the screen's state may go.
    ++*pending_;
    queue_.Post([pending = pending_, done = std::move(done), result = std::move(result)] {
        --*pending;
        if (done) done(result);
    });
    // From here LiveScreen finds no match and IsOpen rests on pending_ alone; the Screen itself
    // stays until the next Open.
    screen_->root = nullptr;
}

}  // namespace vd
