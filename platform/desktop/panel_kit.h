#pragma once
// The two building blocks of the screens the desktop services lay over the scene (the gallery,
// the crop screen, the share panel): a filled rectangle and a label. Units are those of the
// 540 x 960 portrait canvas, as in the scene's own layout.

#include <string>

#include "engine/game_object.h"

namespace vd::desktop {

inline GameObject& Box(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color) {
    GameObject& o = parent.CreateChild(std::move(name));
    o.SetLocalPosition(position);
    o.SetSize(size);
    o.Add<Image>().color = color;
    return o;
}

inline Text& Label(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string text, int fontSize,
                   Color color = {1, 1, 1, 1}) {
    GameObject& o = parent.CreateChild(std::move(name));
    o.SetLocalPosition(position);
    o.SetSize(size);
    Text& t = o.Add<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

}  // namespace vd::desktop
