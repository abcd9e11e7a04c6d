// The settings panel with the sound switch, the update button and log-out.

#include "scene/layout_kit.h"

namespace vd::layout {

// Builds the settings card under the canvas, with the sound switch kept in the scene struct and
// the buttons tied to operations by name.
void BuildSettings(Scene& scene, GameObject& canvas, LudoScene& s) {
    GameObject& panel = ModalCard(canvas, "settingPanel", s.settingPanel, {440, 480});
    Label(panel, "title", {0, 190}, {400, 50}, "Settings", type::kTitle, palette::kGold);
    Label(panel, "muteLabel", {-60, 80}, {240, 44}, "Mute all sounds", type::kBody);
    s.muteAllToggle = Switch(panel, "muteAllToggle", {130, 80});
    OperationRegistry& ops = scene.operations();
    // The switch's new value is dropped, as the operation runs by name alone. The listener keeps a
    // reference to the registry, which must outlive the switch.
    s.muteAllToggle->AddListener([&ops](bool) { ops.Run("ClickSoundSideSettings"); });
    ButtonBox(scene, panel, "updateBtn", {0, -10}, {300, 60}, palette::kAction, "Update", "ClickUpdate");
    ButtonBox(scene, panel, "logOutBtn", {0, -90}, {300, 60}, palette::kTile, "Log out", "ClickLogOut");
    ButtonBox(scene, panel, "settingsBackBtn", {0, -170}, {300, 60}, palette::kQuiet, "Back", "ClickSettingsBack");
}

}  // namespace vd::layout
