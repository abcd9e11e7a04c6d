// Our engine layer: scene objects, components, frame time, timed sequences, stored preferences,
// scenes and the device-service interfaces the platform implements.
//
// Rules for everything in engine/:
// - It belongs to the frame loop. Nothing here locks, except the log, which the network thread
//   uses too.
// - An idle frame (no input, no events, no sequences waiting to wake) allocates nothing.
// - Bad calls (re-parenting a root or under itself, destroying a scene root) log one line and
//   do nothing; nothing throws out of the engine.
//
// This file: the object tree, its 2D transform, copying and deferred destruction.

#include "engine/game_object.h"

#include <algorithm>

#include "engine/event_system.h"
#include "engine/log.h"

namespace vd {

namespace {

// Objects taken out of the tree by Destroy(), freed by FlushDestroyed() at the end of the frame.
// One list per thread: each frame loop owns its own objects.
thread_local std::vector<std::unique_ptr<GameObject>> tDestroyed;

}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() { EventSystem::ForgetObject(this); }

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

GameObject& GameObject::CreateChild(std::string name) {
    auto child = std::make_unique<GameObject>(std::move(name));
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

// Takes `child` out of its parent's list and hands over ownership.
static std::unique_ptr<GameObject> Detach(GameObject& child,
                                          std::vector<std::unique_ptr<GameObject>>& siblings) {
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const std::unique_ptr<GameObject>& c) { return c.get() == &child; });
    if (it == siblings.end()) return nullptr;
    auto owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void GameObject::SetParent(GameObject& newParent, bool worldPositionStays) {
    if (!parent_) {
        log::Warn("SetParent: " + name_ + " is a root or destroyed object and cannot move");
        return;
    }
    for (const GameObject* o = &newParent; o; o = o->parent_)
        if (o == this) {
            log::Warn("SetParent: " + name_ + " cannot move under itself");
            return;
        }
    const Vec2 worldPos = position();
    const float worldRot = rotation();
    auto owned = Detach(*this, parent_->children_);
    parent_ = &newParent;
    newParent.children_.push_back(std::move(owned));
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
}

GameObject* GameObject::Find(std::string_view childName) const {
    for (auto& c : children_)
        if (c->name_ == childName) return c.get();
    return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (GameObject* found = c->FindDescendant(name)) return found;
    }
    return nullptr;
}

std::string GameObject::path() const {
    std::size_t length = 0;
    for (const GameObject* o = this; o; o = o->parent_) length += o->name_.size() + 1;
    std::string out(length - 1, '/');
    std::size_t end = out.size();
    for (const GameObject* o = this; o; o = o->parent_) {
        end -= o->name_.size();
        out.replace(end, o->name_.size(), o->name_);
        if (end > 0) --end;
    }
    return out;
}

namespace {

struct World {
    Vec2 position;
    float rotation;
};

// World = parent's world ∘ local, one step per ancestor.
World WorldOf(const GameObject& o) {
    if (!o.parent()) return {o.localPosition(), o.localRotation()};
    const World p = WorldOf(*o.parent());
    return {p.position + Rotate(o.localPosition(), p.rotation), p.rotation + o.localRotation()};
}

}  // namespace

Vec2 GameObject::position() const { return WorldOf(*this).position; }

void GameObject::SetPosition(Vec2 world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    const World p = WorldOf(*parent_);
    localPosition_ = Rotate(world - p.position, -p.rotation);
}

float GameObject::rotation() const { return WorldOf(*this).rotation; }

void GameObject::SetRotation(float worldDegrees) {
    localRotation_ = parent_ ? worldDegrees - WorldOf(*parent_).rotation : worldDegrees;
}

GameObject& GameObject::Instantiate(const GameObject& original, GameObject& parent,
                                    bool worldPositionStays) {
    // The copy is built detached and attached last, so copying an object into its own subtree
    // cannot recurse forever. Components are copied as data; listeners stay with the original.
    auto clone = [](auto& self, const GameObject& from) -> std::unique_ptr<GameObject> {
        auto copy = std::make_unique<GameObject>(from.name_);
        copy->active_ = from.active_;
        copy->localPosition_ = from.localPosition_;
        copy->localRotation_ = from.localRotation_;
        copy->size_ = from.size_;
        if (from.text_) copy->text_ = std::make_unique<Text>(*from.text_);
        if (from.image_) copy->image_ = std::make_unique<Image>(*from.image_);
        if (from.input_) copy->input_ = std::make_unique<InputField>(*from.input_);
        if (from.animator_) copy->animator_ = std::make_unique<Animator>(*from.animator_);
        if (from.scroll_) copy->scroll_ = std::make_unique<ScrollRect>(*from.scroll_);
        if (from.rounded_) copy->rounded_ = std::make_unique<Rounded>(*from.rounded_);
        if (from.ease_) copy->ease_ = std::make_unique<PanelEase>(*from.ease_);
        if (from.button_) copy->Add<Button>().interactable = from.button_->interactable;
        if (from.toggle_) {
            auto& toggle = copy->Add<Toggle>();
            toggle.interactable = from.toggle_->interactable;
            toggle.SetWithoutNotify(from.toggle_->isOn());
        }
        copy->children_.reserve(from.children_.size());
        for (auto& child : from.children_) {
            auto c = self(self, *child);
            c->parent_ = copy.get();
            copy->children_.push_back(std::move(c));
        }
        return copy;
    };
    auto copy = clone(clone, original);
    GameObject& placed = *copy;
    copy->parent_ = &parent;
    parent.children_.push_back(std::move(copy));
    if (worldPositionStays) {
        placed.SetPosition(original.position());
        placed.SetRotation(original.rotation());
    }
    return placed;
}

void GameObject::Destroy(GameObject& object) {
    if (!object.parent_) {
        // Roots belong to their scene; an object already destroyed has no parent either.
        bool pending = std::any_of(tDestroyed.begin(), tDestroyed.end(),
                                   [&](const std::unique_ptr<GameObject>& d) { return d.get() == &object; });
        if (!pending) log::Warn("Destroy: " + object.name_ + " is a scene root and stays");
        return;
    }
    auto owned = Detach(object, object.parent_->children_);
    object.parent_ = nullptr;
    // Out of the tree it counts as inactive, so a tap queued for it this frame finds nothing.
    object.active_ = false;
    tDestroyed.push_back(std::move(owned));
}

void GameObject::FlushDestroyed() {
    if (tDestroyed.empty()) return;
    // Freeing runs destructors, which must not see a half-cleared list.
    auto freeing = std::move(tDestroyed);
    tDestroyed.clear();
    freeing.clear();
    if (tDestroyed.empty()) tDestroyed = std::move(freeing);  // keep the capacity for next time
}

}  // namespace vd
