// The headless screen: the scene painted in software, as the avatar cropper reads it.

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/game_object.h"
#include "platform/desktop/screen_capture.h"
#include "platform/test/fake_image_codec.h"

namespace vd {
namespace {

// Paints small object trees into a picture without a window and checks single pixels against
// colours worked out by hand. The trees are placed around the canvas centre with y upwards, while
// the pixels are read from the top left with y downwards, four bytes each and no padding between
// rows.
std::array<int, 4> PixelAt(const Picture& p, int x, int y) {
    const auto* d = p.rgba.data() + (std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4;
    return {d[0], d[1], d[2], d[3]};
}

TEST(PaintInSoftware, PaintsImagesInDrawingOrderWithTheirPixelsAndSkipsWhatIsHidden) {
    GameObject root("Canvas");
    root.SetSize({100, 100});
    GameObject& back = root.CreateChild("back");
    back.SetSize({100, 100});
    back.Add<Image>().color = {0, 0, 1, 1};
    // A 2 x 1 picture over the left half of the top half, inside a moved parent.
    GameObject& holder = root.CreateChild("holder");
    // The offsets add up to (-25, 25), so the 50 x 50 photo covers pixels 0 to 49 both ways, and
    // each of its two pixels is stretched over 25 columns.
    holder.SetLocalPosition({-25, 0});
    GameObject& photo = holder.CreateChild("photo");
    photo.SetLocalPosition({0, 25});
    photo.SetSize({50, 50});
    auto sprite = std::make_shared<Sprite>();
    sprite->picture = std::make_shared<Picture>(Picture{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}});
    photo.Add<Image>().sprite = sprite;
    // White, full size and later in order than the photo, so it would cover everything checked so
    // far if it were painted.
    GameObject& hidden = root.CreateChild("hidden");
    hidden.SetSize({100, 100});
    hidden.Add<Image>().color = {1, 1, 1, 1};
    hidden.SetActive(false);
    GameObject& shade = root.CreateChild("shade");
    shade.SetLocalPosition({25, -25});
    shade.SetSize({50, 50});
    shade.Add<Image>().color = {1, 1, 1, 0.5f};

    const auto shot = PaintInSoftware(root, 100, 100);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->rgba.size(), 100u * 100 * 4);
    EXPECT_EQ(PixelAt(*shot, 10, 10), (std::array<int, 4>{255, 0, 0, 255}));   // the picture's left pixel
    EXPECT_EQ(PixelAt(*shot, 40, 40), (std::array<int, 4>{0, 255, 0, 255}));   // its right pixel
    EXPECT_EQ(PixelAt(*shot, 80, 20), (std::array<int, 4>{0, 0, 255, 255}));   // the background
    // Half of white over no red or green gives 127.5, rounded to 128; blue is 255 in both and
    // stays so.
    EXPECT_EQ(PixelAt(*shot, 80, 80), (std::array<int, 4>{128, 128, 255, 255}));  // half white over blue
    EXPECT_EQ(PixelAt(*shot, 20, 80), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(PaintInSoftware, ABrokenPictureIsLeftOutAndANoSizeCanvasIsNone) {
    GameObject root("Canvas");
    GameObject& photo = root.CreateChild("photo");
    photo.SetSize({10, 10});
    auto sprite = std::make_shared<Sprite>();
    // A picture of this size needs 4,000,000 bytes and has 3, so its pixels must not be read; the
    // image comes out in its plain colour instead.
    sprite->picture = std::make_shared<Picture>(Picture{1000, 1000, {1, 2, 3}});  // claims more than it has
    Image& image = photo.Add<Image>();
    image.sprite = sprite;
    image.color = {0, 1, 0, 1};
    const auto shot = PaintInSoftware(root, 10, 10);
    ASSERT_TRUE(shot);
    EXPECT_EQ(PixelAt(*shot, 5, 5), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_FALSE(PaintInSoftware(root, 0, 10));
}

}  // namespace
}  // namespace vd
