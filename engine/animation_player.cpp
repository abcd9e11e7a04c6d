#include "engine/animation_player.h"

#include <algorithm>
#include <cmath>

namespace vd {
namespace {

constexpr double kTau = 6.28318530717958647692;

float Wave(double seconds, double hertz) { return static_cast<float>(std::sin(kTau * hertz * seconds)); }

}  // namespace

AnimationPlayer::Memory& AnimationPlayer::Remember(const Animator& a, double seconds) {
    for (Memory& m : memory_)
        if (m.animator == &a) return m;
    if (memory_.size() >= kMemories) memory_.erase(memory_.begin());
    // First sight: what the flags are now is how the object was laid out, not a change.
    memory_.push_back({&a, a.GetBool("WinAnim"), a.GetBool("SetLogin"), a.GetBool("SetObject1"), -1e9, -1e9});
    return memory_.back();
}

DrawMotion AnimationPlayer::MotionOf(const Animator& a, double t) {
    DrawMotion m;
    if (a.GetBool("BoardAnim1")) {
        m.alpha *= 0.6f + 0.4f * (0.5f + 0.5f * Wave(t, 1.2));
        m.scale *= 1 + 0.025f * Wave(t, 1.2);
    }
    if (a.GetBool("cRotate")) {
        m.turn -= static_cast<float>(std::fmod(t * 240.0, 360.0));
        m.scale *= 1 + 0.08f * Wave(t, 2);
    }
    if (a.GetBool("HeroAnim")) m.offset.y += 8 * std::fabs(Wave(t, 1.5));
    if (a.playing() == "anim") m.scale *= 1 + 0.03f * Wave(t, 0.8);

    const bool win = a.GetBool("WinAnim"), login = a.GetBool("SetLogin"), object1 = a.GetBool("SetObject1");
    Memory& mem = Remember(a, t);
    if (win != mem.win) mem.winChanged = t;
    if (login != mem.login || object1 != mem.object1) mem.slideChanged = t;
    mem.win = win, mem.login = login, mem.object1 = object1;
    if (const double since = t - mem.winChanged; since >= 0 && since < kBurstSeconds) {
        const float p = static_cast<float>(since / kBurstSeconds);
        m.burst = p > 0 ? p : 1e-3f;
        m.scale *= 1 + 0.3f * std::sin(3.14159265f * p);
    }
    if (const double since = t - mem.slideChanged; since >= 0 && since < kSlideSeconds) {
        const float p = static_cast<float>(since / kSlideSeconds);
        const float eased = 1 - (1 - p) * (1 - p) * (1 - p);
        m.offset.x += (login || object1 ? 1.0f : -1.0f) * 540 * (1 - eased);
        m.alpha *= 0.3f + 0.7f * eased;
    }
    return m;
}

float AnimationPlayer::Shown::At(double seconds, float easeSeconds) const {
    if (!(easeSeconds > 0)) return open ? 1.0f : 0.0f;
    const double moved = std::max(0.0, seconds - changedAt) / easeSeconds;
    return static_cast<float>(std::clamp(open ? from + moved : from - moved, 0.0, 1.0));
}

std::optional<DrawMotion> AnimationPlayer::PanelMotion(const GameObject& panel, const PanelEase& ease,
                                                       double seconds, std::uint64_t frame, bool settled) {
    const bool open = panel.activeSelf();
    Shown* entry = nullptr;
    for (Shown& s : panels_)
        if (s.panel == &panel) entry = &s;
    if (!entry || entry->lastFrame + 1 != frame) {
        // Not drawn just before: no ease is under way, an open panel starts to ease in.
        if (!entry && !open) return std::nullopt;  // nothing to remember until it opens
        if (!entry) {
            if (panels_.size() >= kMemories) panels_.erase(panels_.begin());
            entry = &panels_.emplace_back();
        }
        *entry = {&panel, frame, open, 0, seconds};
    } else if (entry->open != open) {
        // Turned round where it stands, so a panel closed while it opens shrinks from there.
        entry->from = entry->At(seconds, ease.seconds);
        entry->open = open;
        entry->changedAt = seconds;
    }
    entry->lastFrame = frame;

    const float shown = settled ? (open ? 1.0f : 0.0f) : entry->At(seconds, ease.seconds);
    if (!(shown > 0)) return std::nullopt;
    // Quick at first and gentle on arrival when opening; the same curve run backwards makes
    // a closing panel leave slowly, then fast.
    const float eased = 1 - (1 - shown) * (1 - shown);
    DrawMotion m;
    m.scale = 0.94f + 0.06f * eased;
    m.alpha = eased;
    return m;
}

}  // namespace vd
