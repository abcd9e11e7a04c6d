#pragma once
// A match table in a real window: the match fixture's scene, with the sign-in and the menus out
// of the way as the sign-in and the lobby's search leave them.

#include <memory>

#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"
#include "tests/unit/match/match_fixture.h"

namespace vd::sdl::gui {

class MatchOnScreen : public InWindow<vd::test::MatchFixture> {
protected:
    void Arrange() override {
        objects().loginScreen->SetActive(false);
        objects().MenuScreenObj->SetActive(false);
    }
    void Poll() { window->PollEvents(ludo->root(), ludo->events()); }
};

}  // namespace vd::sdl::gui
