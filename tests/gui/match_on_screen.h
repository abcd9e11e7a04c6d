#pragma once
// A match table in a real window: the match fixture's scene, with the sign-in and the menus out
// of the way as the sign-in and the lobby's search leave them.

#include <memory>

#include <gtest/gtest.h>

#include "tests/gui/gui_support.h"
#include "tests/unit/match/match_fixture.h"

namespace vd::sdl::gui {

class MatchOnScreen : public vd::test::MatchFixture {
protected:
    void SetUp() override {
        if (!DisplayAvailable()) GTEST_SKIP() << "no display and no Xvfb";
        WindowOptions options;
        options.title = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        window = std::make_unique<Window>(options);
        ASSERT_TRUE(window->ok()) << window->error();
        Open();
        objects().loginScreen->SetActive(false);
        objects().MenuScreenObj->SetActive(false);
    }
    void TearDown() override { ludo.reset(); }
    void Poll() { window->PollEvents(ludo->root(), ludo->events()); }

    std::unique_ptr<Window> window;
};

}  // namespace vd::sdl::gui
