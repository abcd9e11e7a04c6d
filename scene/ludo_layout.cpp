/*
 * Builds the whole object tree below the root and stores the pointers the areas later work
 * through. MenuScreenObj has to exist before builders such as those for the lobby, rooms and
 * wallet, which take it as their parent, while the others hang from the canvas. The sound clips
 * are loaded last.
 */
#include "scene/ludo_layout.h"

#include "scene/layout_kit.h"
#include "scene/sms_notice.h"

namespace vd {

void BuildLudoLayout(Scene& scene, LudoScene& s) {
    using namespace layout;
    GameObject& canvas = scene.root();
    canvas.SetSize(kCanvas);

    BuildBoard(scene, canvas, s);
    BuildSearch(scene, canvas, s);
    s.MenuScreenObj = &Box(canvas, "MenuScreenObj", {0, 0}, kCanvas, palette::kMenu);
    BuildGameModes(scene, *s.MenuScreenObj, s);
    BuildLobby(scene, *s.MenuScreenObj, s);
    BuildRooms(scene, *s.MenuScreenObj, s);
    BuildRouletteLobby(scene, *s.MenuScreenObj, s);
    BuildProfile(scene, *s.MenuScreenObj, s);
    BuildWallet(scene, *s.MenuScreenObj, s);
    BuildLobbyWaits(scene, *s.MenuScreenObj, s);
    BuildRoomNotice(scene, canvas, s);
    BuildMatchPanels(scene, canvas, s);
    BuildLogin(scene, canvas, s);
    BuildSettings(scene, canvas, s);
    BuildSocial(scene, canvas, s);
    BuildNotices(scene, canvas, s);
    BuildRecentMatches(scene, canvas, s);
    s.smsNotice = &BuildSmsNotice(canvas);
    // Dereferenced without a test, so BuildSmsNotice has to create a child of this name.
    s.smsNoticeTxt = Ref<Text>(*s.smsNotice->Find("smsNoticeTxt"));

    AudioDevice& audio = scene.engine().audio;
    s.buttonSound.clip = audio.LoadClip("button");
    s.bubbleSound.clip = audio.LoadClip("bubble");
    s.winSound.clip = audio.LoadClip("win");
    s.diceSound.clip = audio.LoadClip("dice");
    s.cutSound.clip = audio.LoadClip("cut");
}

}  // namespace vd
