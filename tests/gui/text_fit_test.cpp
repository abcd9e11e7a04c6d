// Every text of the match's screens and of the roulette table fits the box it is laid out in,
// measured with the window's own font at the size and wrap width the window draws it with, and
// with the longest texts the game puts there (a player's name, a three-digit score, the match
// clock, a four-figure credit).

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <vector>

#include "platform/sdl/window.h"
#include "tests/support/window_fixture.h"
#include "tests/unit/match/match_fixture.h"
#include "tests/unit/roulette/roulette_fixture.h"

namespace vd::sdl {
namespace {

// The window's font, opened at each size asked for.
class Fonts {
public:
    Fonts() : ok_(TTF_Init() == 0) {}
    ~Fonts() {
        for (auto& [size, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (ok_) TTF_Quit();
    }
    TTF_Font* At(int size) {
        auto [it, fresh] = fonts_.try_emplace(size, nullptr);
        if (fresh) {
            it->second = TTF_OpenFont(WindowOptions{}.fontPath.c_str(), size);
            if (it->second) TTF_SetFontWrappedAlign(it->second, TTF_WRAPPED_ALIGN_CENTER);
        }
        return it->second;
    }
    bool ok() const { return ok_; }

private:
    bool ok_;
    std::map<int, TTF_Font*> fonts_;
};

// The texts under `o` whose drawing spills out of their boxes, one line each.
void Overflows(Fonts& fonts, const GameObject& o, const std::string& path, std::vector<std::string>& out) {
    const std::string here = path + "/" + o.name();
    if (const Text* t = o.Get<Text>(); t && !t->text.empty()) {
        TTF_Font* font = fonts.At(t->fontSize);
        const int wrap = static_cast<int>(o.size().x);
        SDL_Surface* drawn = font ? TTF_RenderUTF8_Blended_Wrapped(font, t->text.c_str(), SDL_Color{255, 255, 255, 255},
                                                                   static_cast<Uint32>(wrap))
                                  : nullptr;
        if (!drawn) {
            out.push_back(here + ": not drawn");
        } else {
            if (drawn->w > o.size().x + 1 || drawn->h > o.size().y + 2)
                out.push_back(here + " \"" + t->text + "\": " + std::to_string(drawn->w) + " x " +
                              std::to_string(drawn->h) + " in " + std::to_string(int(o.size().x)) + " x " +
                              std::to_string(int(o.size().y)));
            SDL_FreeSurface(drawn);
        }
    }
    for (const auto& child : o.children()) Overflows(fonts, *child, here, out);
}

std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

class MatchTexts : public vd::test::MatchFixture {};

TEST_F(MatchTexts, FitTheirBoxes) {
    Fonts fonts;
    ASSERT_TRUE(fonts.ok()) << TTF_GetError();
    LudoScene& s = objects();
    for (int seat = 0; seat < kSeats; ++seat) {
        s.PlayerNameAvatarTxt[seat]->text = "Player3210";
        s.scoreTxt[seat]->text = "999";
        s.skipText[seat]->text = "2/3 skip available";
        s.winPlayerTxt[seat]->text = "Player3210";
        s.winScoreTxt[seat]->text = "999";
    }
    s.tTimer->text = "10:00";
    s.playFriendsIdTxt->text = "12345678";
    std::vector<std::string> spills;
    for (const char* panel : {"boardScreen", "searchPanel", "GameOverPanel", "backPanel", "timedOutPanel"}) {
        const GameObject* o = ludo->root().FindDescendant(panel);
        ASSERT_TRUE(o) << panel;
        Overflows(fonts, *o, "", spills);
    }
    EXPECT_TRUE(spills.empty()) << Join(spills);
}

class RouletteTexts : public vd::test::RouletteFixture {};

TEST_F(RouletteTexts, FitTheirBoxes) {
    Fonts fonts;
    ASSERT_TRUE(fonts.ok()) << TTF_GetError();
    Start(1000);
    objects().creditLabel->text = "1000";
    objects().winLabel->text = "1000";
    objects().skinLocked->text = "Reach $5000 coins";
    std::vector<std::string> spills;
    Overflows(fonts, scene->root(), "", spills);
    EXPECT_TRUE(spills.empty()) << Join(spills);
}

}  // namespace
}  // namespace vd::sdl
