#pragma once
// How the scenes' animator flags show on screen. Each flag or state the game sets is a motion of
// the object's drawing over time (an offset, a turn, a scale, a fade, a burst of sparks), worked
// out when the frame is drawn and never written back to the object: positions, rotations and
// colours stay exactly as the game set them, and so does everything the scene dump reports.
//
//   "BoardAnim1"  the seat's turn highlight pulses
//   "cRotate"     a movable token's circle turns and breathes
//   "HeroAnim"    a token sharing its cell bounces
//   "WinAnim"     each change of the flag sets off a burst of sparks (the finishing celebration)
//   "SetLogin", "SetObject1"  each change slides the sign-in form in from the side
//   state "anim"  the roulette's attract animation: the wheel pulses
//
// Panels marked with PanelEase ease in when they open and out when they close. The panel's
// active flag changes at once, as the game sets it (the dump, the automation and the taps see
// the panel closed); only its drawing lingers for the moment the ease takes.
//
// The motions that play once after a change remember when each animator's flags last changed,
// and each eased panel how far it is shown; that memory is a few entries, kept between frames,
// so an idle frame allocates nothing.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/components.h"
#include "engine/game_object.h"

namespace vd {

struct DrawMotion {
    Vec2 offset{};      // scene units, in the parent's frame
    float turn = 0;     // degrees, counter-clockwise
    float scale = 1;    // of the object and everything under it
    float alpha = 1;    // multiplies the colours' alpha
    float burst = 0;    // 0: none; else how far a burst of sparks has come, 0..1
    bool still() const { return offset == Vec2{} && turn == 0 && scale == 1 && alpha == 1 && burst == 0; }
};

class AnimationPlayer {
public:
    static constexpr double kBurstSeconds = 1.2;
    static constexpr double kSlideSeconds = 0.35;

    AnimationPlayer() {
        memory_.reserve(kMemories);
        panels_.reserve(kMemories);
    }

    // The motion of `animator`'s object at `seconds` on the drawing clock.
    DrawMotion MotionOf(const Animator& animator, double seconds);

    // How an eased panel is drawn in frame number `frame` (one more each frame drawn) at
    // `seconds`: its scale and fade, or nothing when it is not to be drawn at all. Asked for
    // every such panel met while drawing, open or closed. A panel not met in the frame before
    // (under a hidden parent, or new) is taken as it stands, so an open one eases in. A still
    // (`settled`: screenshots, captures) shows each panel as it will rest: open, or gone.
    std::optional<DrawMotion> PanelMotion(const GameObject& panel, const PanelEase& ease, double seconds,
                                          std::uint64_t frame, bool settled = false);

private:
    static constexpr std::size_t kMemories = 128;  // more animators, and panels, than a scene has

    struct Memory {
        const Animator* animator;
        bool win, login, object1;  // the flags as last seen
        double winChanged, slideChanged;
    };
    Memory& Remember(const Animator& animator, double seconds);
    std::vector<Memory> memory_;

    // How far a panel is shown, 0 (gone) to 1 (open): `from` at `changedAt`, then moving
    // towards `open` at one whole ease per ease's length.
    struct Shown {
        const GameObject* panel;
        std::uint64_t lastFrame;
        bool open;
        float from;
        double changedAt;
        float At(double seconds, float easeSeconds) const;
    };
    std::vector<Shown> panels_;
};

}  // namespace vd
