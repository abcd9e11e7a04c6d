#pragma once
// The building blocks of the screens the desktop services lay over the scene (the gallery, the
// crop screen, the share panel), in the game's own look (engine/style.h): filled rectangles,
// cards, buttons and labels. Units are those of the 540 x 960 portrait canvas, as in the
// scene's own layout.

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "engine/style.h"

namespace vd::desktop {

namespace palette = style::palette;
namespace type = style::type;

inline constexpr Vec2 kCanvas{540, 960};

inline GameObject& Box(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color) {
    GameObject& o = parent.CreateChild(std::move(name));
    o.SetLocalPosition(position);
    o.SetSize(size);
    o.Add<Image>().color = color;
    return o;
}

// A filled rectangle with a frame of the kit (rounded corners, maybe a shadow).
inline GameObject& Framed(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color, Rounded frame) {
    GameObject& o = Box(parent, std::move(name), position, size, color);
    o.Add<Rounded>() = frame;
    return o;
}

inline Text& Label(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string text,
                   type::Size textSize = type::kBody, Color color = palette::kText) {
    GameObject& o = parent.CreateChild(std::move(name));
    o.SetLocalPosition(position);
    o.SetSize(size);
    return o.Add<Text>() = style::Styled(std::move(text), textSize, color);
}

// A rounded button with its caption as the child "Text"; a tap runs `onPress`.
inline GameObject& Action(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
                          std::string caption, std::function<void()> onPress) {
    GameObject& o = Framed(parent, std::move(name), position, size, color, style::frame::kButton);
    o.Add<Button>().AddListener(std::move(onPress));
    Label(o, "Text", {0, 0}, size, std::move(caption));
    return o;
}

}  // namespace vd::desktop
