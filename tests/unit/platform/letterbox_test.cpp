// The canvas in windows of every shape, and taps mapped back through the placement.

#include "platform/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace vd::sdl {
namespace {

TEST(Letterbox, TheCanvasFitsCentredWithItsShapeKept) {
    const struct {
        int w, h;
        Placement expected;
    } cases[] = {
        {540, 960, {0, 0, 1}},        // the canvas's own size
        {1080, 1920, {0, 0, 2}},      // a high-density screen: twice the pixels
        {1000, 960, {230, 0, 1}},     // wider: bars left and right
        {540, 1200, {0, 120, 1}},     // taller: bars above and below
        {270, 960, {0, 240, 0.5f}},   // narrow: shrunk to the width
        {0, 960, {0, 0, 1}},          // a minimised window draws as if at the canvas's size
    };
    for (const auto& c : cases) {
        const Placement p = FitCanvas(c.w, c.h);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(p.scale, c.expected.scale) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, ATapLandsOnTheSceneUnderTheFingerInAnyWindow) {
    const struct {
        int pixelsW, pixelsH;  // the output
        Vec2 density;          // pixels per window point
        Vec2 point;            // the tap, in window points
        Vec2 scene;
    } cases[] = {
        {540, 960, {1, 1}, {270, 480}, {0, 0}},
        {540, 960, {1, 1}, {0, 0}, {-270, 480}},
        {1000, 960, {1, 1}, {230, 0}, {-270, 480}},        // the canvas's corner, past the bar
        {1000, 960, {1, 1}, {100, 480}, {-400, 0}},        // on the bar: outside the canvas
        {1080, 1920, {2, 2}, {270, 240}, {0, 240}},        // high density: points are two pixels
        {1080, 1920, {1, 1}, {540, 1920}, {0, -480}},
    };
    for (const auto& c : cases) {
        const Vec2 at = SceneFromWindow(FitCanvas(c.pixelsW, c.pixelsH), c.point, c.density);
        EXPECT_NEAR(at.x, c.scene.x, 1e-3) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(at.y, c.scene.y, 1e-3) << c.point.x << "," << c.point.y;
    }
}

}  // namespace
}  // namespace vd::sdl
