#pragma once
// The scene dump: every object of a scene as JSON, for tests, QA and bug reports.
//
//   {"scene":"LudoScene","objects":[{"path":"Canvas/loginScreen","active":true,
//    "activeInHierarchy":true,"text":"...","sprite":"...","fill":0.5,"color":[1,0,0,1],
//    "position":[x,y],"rotation":-180,"animator":{"BoardAnim1":true},"isOn":true,
//    "interactable":true}, ...]}
//
// Objects come depth first, the root included. Keys that do not apply to an object are left
// out: "text" for objects with a Text or an InputField (the field's text wins), "sprite" and
// "fill" for an Image, "color" of the Image or else of the Text, "animator" for an Animator,
// "isOn" for a Toggle, "interactable" for a Button or else a Toggle. Position and rotation are
// world values. Numbers are rounded to four decimals.

#include <string>
#include <string_view>

namespace vd {

class GameObject;

void AppendSceneDump(std::string& out, std::string_view sceneName, const GameObject& root);

// Writes the dump to `path` through a temporary file, so a reader never sees half of it.
bool WriteSceneDump(std::string_view sceneName, const GameObject& root, const std::string& path,
                    std::string& error);

}  // namespace vd
