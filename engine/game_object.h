#pragma once
// Scene objects: a tree of named objects with a 2D transform, an active flag and optional
// components. Everything here belongs to the frame loop.
//
// Transform: position and z rotation are kept local to the parent; position()/rotation() give
// world values and SetPosition()/SetRotation() take world values. There is no scale.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/components.h"
#include "engine/math.h"

namespace vd {

class GameObject {
public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Active state
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active) { active_ = active; }

    // Tree
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject& CreateChild(std::string name);
    // Moves this object under `newParent` (last child). Keeps the world position when asked,
    // otherwise keeps the local one.
    void SetParent(GameObject& newParent, bool worldPositionStays);
    GameObject* Find(std::string_view childName) const;            // direct children only
    GameObject* FindDescendant(std::string_view name) const;       // depth first, this excluded
    std::string path() const;                                      // names joined by "/"

    // Transform
    Vec2 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec2 p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    Vec2 position() const;
    void SetPosition(Vec2 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s) { size_ = s; }

    // Components: Text, Image, Button, InputField, Toggle, Animator, ScrollRect, Rounded, PanelEase.
    template <class C> C* Get() const;
    template <class C> C& Add();  // returns the existing one when present
    template <class C> void Remove();

    // A deep copy of `original` (children and components, no listeners) as the last child of
    // `parent`. With worldPositionStays false the copy keeps the original's local layout.
    static GameObject& Instantiate(const GameObject& original, GameObject& parent,
                                   bool worldPositionStays = false);
    // Takes the object out of the tree at once; its memory is freed at the end of the frame,
    // so a listener that destroys its own button returns safely. Destroying the children of an
    // object while walking children() changes that list: walk a copy.
    static void Destroy(GameObject& object);
    static void FlushDestroyed();

private:
    std::string name_;
    bool active_ = true;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Vec2 localPosition_{};
    float localRotation_ = 0;
    Vec2 size_{};
    std::unique_ptr<Text> text_;
    std::unique_ptr<Image> image_;
    std::unique_ptr<Button> button_;
    std::unique_ptr<InputField> input_;
    std::unique_ptr<Toggle> toggle_;
    std::unique_ptr<Animator> animator_;
    std::unique_ptr<ScrollRect> scroll_;
    std::unique_ptr<Rounded> rounded_;
    std::unique_ptr<PanelEase> ease_;

    template <class C> std::unique_ptr<C>& slot();
    template <class C> const std::unique_ptr<C>& slot() const {
        return const_cast<GameObject*>(this)->slot<C>();
    }
};

template <class C> std::unique_ptr<C>& GameObject::slot() {
    if constexpr (std::is_same_v<C, Text>) return text_;
    else if constexpr (std::is_same_v<C, Image>) return image_;
    else if constexpr (std::is_same_v<C, Button>) return button_;
    else if constexpr (std::is_same_v<C, InputField>) return input_;
    else if constexpr (std::is_same_v<C, Toggle>) return toggle_;
    else if constexpr (std::is_same_v<C, Animator>) return animator_;
    else {
        if constexpr (std::is_same_v<C, ScrollRect>) return scroll_;
        else if constexpr (std::is_same_v<C, Rounded>) return rounded_;
        else {
            static_assert(std::is_same_v<C, PanelEase>, "not a component");
            return ease_;
        }
    }
}
template <class C> C* GameObject::Get() const { return slot<C>().get(); }
template <class C> C& GameObject::Add() {
    auto& s = slot<C>();
    if (!s) s = std::make_unique<C>();
    return *s;
}
template <class C> void GameObject::Remove() { slot<C>().reset(); }

}  // namespace vd
