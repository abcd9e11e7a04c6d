#pragma once
// One frame of the client's loop, in its fixed order:
//   frame time → device services (HTTP, answers) → the scene's network dispatch → window input
//   (the back button handled by the scene's BackButton) →
//   automation step → the scene's update → timed sequences → drawing → end-of-frame sequences →
//   freeing destroyed objects → a pending scene load.
// Kept apart from the program so the order can be checked with a recording scene.

#include <functional>

#include "engine/automation.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace vd {

// The window as the loop sees it; none in headless runs.
class Display {
public:
    struct Input {
        bool quit = false;          // the player closed the window
        bool focusChanged = false;  // `focused` is new
        bool focused = true;
        bool back = false;          // the phone's back button (Escape)
    };
    virtual ~Display() = default;
    virtual Input PollEvents(Scene& scene) = 0;  // taps and typing reach the scene's controls
    virtual void Draw(Scene& scene) = 0;
};

struct FrameParts {
    FrameTimer& timer;
    std::function<void()> pollServices;
    SceneManager& scenes;
    EngineContext& engine;
    std::string_view fallbackScene;  // loaded when a scene load leaves none
    Display* display = nullptr;
    Automation* automation = nullptr;
};

// Why the loop should stop after a frame, if it should.
enum class FrameEnd { Continue, WindowClosed, LeftByBackButton, ScriptQuit, ScriptWaitFailed, ScriptError };

FrameEnd RunFrame(FrameParts& parts);

}  // namespace vd
