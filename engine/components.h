#pragma once
// The components a scene object can carry. Each is plain data plus the few verbs the game uses;
// drawing and input live in platform/, never here.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace vd {

// Decoded RGBA pixels, row 0 at the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A sprite's pixels: held, or painted the first time anything reads them, so that pictures
// drawn in code cost nothing until they are first drawn or read. Read on the frame loop only.
class PictureSlot {
public:
    using Painter = std::function<std::shared_ptr<const Picture>()>;

    // Held pixels: anything a shared_ptr<const Picture> is made from (nullptr for none).
    template <class P>
    static constexpr bool kHeld = !std::is_same_v<std::remove_cvref_t<P>, PictureSlot> &&
                                  std::is_constructible_v<std::shared_ptr<const Picture>, P>;

    PictureSlot() = default;
    template <class P, std::enable_if_t<kHeld<P>, int> = 0>
    PictureSlot(P&& picture) : picture_(std::forward<P>(picture)) {}  // NOLINT: as a shared_ptr
    template <class P, std::enable_if_t<kHeld<P>, int> = 0>
    PictureSlot& operator=(P&& picture) {
        picture_ = std::forward<P>(picture);
        paint_ = nullptr;
        return *this;
    }
    // Pixels that `paint` makes when they are first read.
    static PictureSlot Deferred(Painter paint) {
        PictureSlot slot;
        slot.paint_ = std::move(paint);
        return slot;
    }

    const std::shared_ptr<const Picture>& shared() const {
        if (paint_) {
            picture_ = paint_();
            paint_ = nullptr;
        }
        return picture_;
    }
    operator const std::shared_ptr<const Picture>&() const { return shared(); }  // NOLINT: as a shared_ptr
    const Picture* get() const { return shared().get(); }
    const Picture* operator->() const { return get(); }
    const Picture& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool painted() const { return !paint_; }  // false while the pixels wait for their first reader
    friend bool operator==(const PictureSlot& a, const std::shared_ptr<const Picture>& b) { return a.shared() == b; }

private:
    mutable std::shared_ptr<const Picture> picture_;
    mutable Painter paint_;
};

// A named picture (or a region of one) as images show it. Scene art has a name and no pixels
// until the window loads it, or pixels painted in code when first drawn; decoded avatars carry
// their pixels.
struct Sprite {
    std::string name;
    PictureSlot picture;
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of the picture; avatars use the lower left corner (0, 0)
};
using SpriteRef = std::shared_ptr<const Sprite>;

struct Text {
    std::string text;  // UTF-8
    Color color{};
    int fontSize = 24;
    // Where the text stands in its box: 0.5 centred and wrapped at the box's width; 0 (1) one
    // line against the box's left (right) edge, so a number beside a sign drawn in the art
    // starts at the sign whatever its length.
    float align = 0.5f;
};

struct Image {
    SpriteRef sprite;
    float fillAmount = 1;  // radial fill, 0..1; the display clamps
    Color color{};
    bool enabled = true;
};

// Listeners run in the order they were added. A listener may remove or add listeners of the
// same button while it runs; the change takes effect from the next press.
class Button {
public:
    using Listener = std::function<void()>;
    bool interactable = true;
    // A button that can be dragged (a crop frame, a handle) is told each move of a finger held
    // on it, in scene units; a press that moved is no tap.
    std::function<void(Vec2 delta)> onDrag;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    void Invoke() {
        auto running = listeners_;  // a listener may rebind this very button
        for (auto& l : running) l();
    }

private:
    std::vector<Listener> listeners_;
};

struct InputField {
    std::string text;
    bool focused = false;
    std::size_t characterLimit = 0;  // 0: no limit
    bool digitsOnly = false;  // typing keeps digits and decimal marks, nothing else
};

// Setting isOn through Set() raises the change listeners, as a tap does; SetWithoutNotify doesn't.
class Toggle {
public:
    using Listener = std::function<void(bool)>;
    bool interactable = true;

    bool isOn() const { return on_; }
    void Set(bool on) {
        if (on_ == on) return;
        on_ = on;
        auto running = listeners_;
        for (auto& l : running) l(on);
    }
    void SetWithoutNotify(bool on) { on_ = on; }
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

private:
    bool on_ = false;
    std::vector<Listener> listeners_;
};

// Named bool flags that drive an animation, plus the name of the state last played.
class Animator {
public:
    void SetBool(std::string_view name, bool value) {
        for (auto& f : flags_)
            if (f.first == name) {
                f.second = value;
                return;
            }
        flags_.emplace_back(std::string(name), value);
    }
    bool GetBool(std::string_view name) const {
        for (auto& f : flags_)
            if (f.first == name) return f.second;
        return false;
    }
    void Play(std::string_view state) { playing_ = state; }
    const std::string& playing() const { return playing_; }
    const std::vector<std::pair<std::string, bool>>& flags() const { return flags_; }

private:
    std::vector<std::pair<std::string, bool>> flags_;  // in the order first set
    std::string playing_;
};

// Makes its object a window onto its first child, the content: the object's children show and
// take taps only inside its rectangle, and a drag or the mouse wheel moves the content up and
// down (engine/scroll.h) within what the content's active children cover.
struct ScrollRect {
    float wheelStep = 60;  // scene units per notch of the wheel
};

// How an image's flat colour is framed when drawn: rounded corners and a soft shadow under
// it (panel frames, buttons, fields). Drawing only: what the image is and shows stays in Image.
struct Rounded {
    float radius = 12;  // scene units; never more than half the shorter side
    float shadow = 0;   // how far the shadow falls below, scene units; 0: none
};

// Marks a panel that eases in when it opens and out when it closes: for a moment it grows from
// a little smaller and fades in, or shrinks a little and fades out. Drawing only: the panel's
// active flag is what the game set, at once (engine/animation_player.h).
struct PanelEase {
    float seconds = 0.18f;
};

}  // namespace vd
