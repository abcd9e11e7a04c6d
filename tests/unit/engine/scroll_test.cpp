// A scrolling list's content moves within what its active rows cover.

#include "engine/scroll.h"

#include <gtest/gtest.h>

namespace vd {
namespace {

// A list 300 tall showing rows 100 tall, one under the other from its top edge.
struct List {
    GameObject viewport{"list"};
    // Initialised from the viewport, so it must come after it.
    GameObject& content = viewport.CreateChild("content");

    explicit List(int rows) {
        viewport.SetSize({200, 300});
        viewport.Add<ScrollRect>();
        for (int i = 0; i < rows; ++i) {
            GameObject& row = content.CreateChild("row");
            row.SetSize({200, 100});
            // Positions are row centres: the list's top edge is at 150, so row 0 at 100 covers 150
            // to 50, and row 4 at -300 reaches down to -350.
            row.SetLocalPosition({0, 100 - 100.0f * static_cast<float>(i)});
        }
    }
    float offset() const { return content.localPosition().y; }
};

TEST(ScrollList, MovesWithinTheRowsItShows) {
    const struct {
        const char* what;
        int rows;
        int hiddenFrom;  // rows from here on are inactive
        float dy;
        float offset;
    } cases[] = {
        {"five rows: up by one", 5, 5, 100, 100},
        {"five rows: up past the last", 5, 5, 900, 200},
        {"five rows: down past the top", 5, 5, -50, 0},
        {"three rows fit: nothing moves", 3, 3, 100, 0},
        {"hidden rows do not count", 5, 4, 900, 100},
        {"no rows", 0, 0, 100, 0},
    };
    for (const auto& c : cases) {
        List list(c.rows);
        for (int i = c.hiddenFrom; i < c.rows; ++i) list.content.children()[i]->SetActive(false);
        // Content starts at 0, so ScrollBy should report a move just when the offset ends
        // elsewhere. The limit is the height of the active rows less the list's: five rows give
        // 500 - 300 = 200, so 900 stops at 200; with one hidden it is 400 - 300 = 100.
        EXPECT_EQ(ScrollBy(list.viewport, c.dy), c.offset != 0) << c.what;
        EXPECT_EQ(list.offset(), c.offset) << c.what;
    }
}

TEST(ScrollList, BackToTopAndNothingWithoutAScrollRect) {
    List list(6);
    // Six rows allow 300, so 250 is not cut short.
    ASSERT_TRUE(ScrollBy(list.viewport, 250));
    ScrollToTop(list.viewport);
    EXPECT_EQ(list.offset(), 0);

    GameObject plain("plain");
    GameObject& child = plain.CreateChild("child");
    // Far taller than its parent, so only the absent ScrollRect can keep it still.
    child.SetSize({10, 1000});
    EXPECT_FALSE(ScrollBy(plain, 100));
    EXPECT_EQ(child.localPosition().y, 0);
}

}  // namespace
}  // namespace vd
