/*
 * Runs one frame for the current scene and reports whether the loop should stop. Input, automation
 * and updates act on the same scene, and a change of scene waits until the frame is over. The
 * reason to stop is kept in one variable that later steps may overwrite, so a script's ending wins
 * over a closed window.
 */
#include "app/frame_loop.h"

namespace vd {

FrameEnd RunFrame(FrameParts& parts) {
    FrameEnd end = FrameEnd::Continue;
    parts.timer.BeginFrame();
    if (parts.pollServices) parts.pollServices();
    // A scene must be loaded before the first call. The reference is used up to the end-of-frame
    // step, before a pending load can replace the scene.
    Scene& scene = *parts.scenes.current();
    scene.PollNetwork();
    if (parts.display) {
        const Display::Input input = parts.display->PollEvents(scene);
        if (input.focusChanged) scene.OnApplicationFocus(input.focused);
        if (input.quit) end = FrameEnd::WindowClosed;
        if (input.back && scene.backButton().Press(scene.root(), scene.operations()) == BackButton::Result::LeaveApp)
            end = FrameEnd::LeftByBackButton;
    }
    if (parts.automation) {
        parts.automation->Step({scene.root(), scene.events(), scene.operations(), parts.timer.time()});
        switch (parts.automation->state()) {
            // Leaves a reason already set by the window in place.
            case Automation::State::Running: break;
            case Automation::State::Quit: end = FrameEnd::ScriptQuit; break;
            case Automation::State::WaitFailed: end = FrameEnd::ScriptWaitFailed; break;
            case Automation::State::Error: end = FrameEnd::ScriptError; break;
        }
    }
    // The frame is finished even when it is the last: the quit comes after a whole frame.
    scene.Update();
    scene.sequencer().Tick();
    if (parts.display) parts.display->Draw(scene);
    scene.sequencer().EndOfFrame();
    GameObject::FlushDestroyed();
    parts.scenes.ApplyPendingLoad(parts.engine);
    // The next frame dereferences the current scene without a check, so a load that left none is
    // made good here.
    if (!parts.scenes.current()) parts.scenes.LoadNow(parts.fallbackScene, parts.engine);
    return end;
}

}  // namespace vd
