// Every text of the menus fits its box in the window's font: a caption wider than its button, or
// a message wrapping past its row onto the line above it, is what a player sees as a broken
// screen. The texts the areas fill in are given typical long values first.

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "scene/layout_kit.h"
#include "tests/support/window_fixture.h"
#include "tests/unit/scene/ludo_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

// The window brings up the font library.
class MenuTexts : public InWindow<vd::test::LudoFixture> {
protected:
    void Arrange() override { Start(); }
    void TearDown() override {
        for (auto& [size, font] : fonts)
            if (font) TTF_CloseFont(font);
    }

    TTF_Font* Font(int size) {
        for (auto& [s, f] : fonts)
            if (s == size) return f;
        fonts.emplace_back(size, TTF_OpenFont(WindowOptions{}.fontPath.c_str(), size));
        return fonts.back().second;
    }
    void SetText(std::string_view name, std::string text) {
        GameObject* o = ludo->root().FindDescendant(name);
        ASSERT_TRUE(o && o->Get<Text>()) << name;
        o->Get<Text>()->text = std::move(text);
    }
    // Each text under `o` drawn as the window draws it: wrapped at its box's width, centred.
    void ExpectFits(const GameObject& o) {
        const Text* text = o.Get<Text>();
        if (text && !text->text.empty() && !o.Get<InputField>()) {
            TTF_Font* font = Font(text->fontSize);
            ASSERT_TRUE(font) << TTF_GetError();
            SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(font, text->text.c_str(), SDL_Color{255, 255, 255, 255},
                                                                static_cast<Uint32>(o.size().x));
            ASSERT_TRUE(drawn);
            // A caption keeps clear of its button's rounded ends.
            const float margin = o.parent() && o.parent()->Get<Button>() ? 16 : 0;
            EXPECT_LE(drawn->w, o.size().x - margin + 1) << o.path() << ": \"" << text->text << "\" is too wide";
            // The font's line leaves room above and below its letters: a few units may stick out.
            EXPECT_LE(drawn->h, o.size().y + 6) << o.path() << ": \"" << text->text << "\" is too tall";
            SDL_FreeSurface(drawn);
        }
        for (const auto& child : o.children()) ExpectFits(*child);
    }

    std::vector<std::pair<int, TTF_Font*>> fonts;
};

TEST_F(MenuTexts, EveryMenuTextFitsItsBox) {
    const std::string message =
        "Welcome to Vandoro Ludo! Tournaments start every few minutes: join one from the lobby, or invite your "
        "friends to a private room and play for the prize pool together.";
    const struct {
        const char* name;
        std::string text;
    } filled[] = {
        {"playerNameTxt", "Player3210"},
        {"playerCashTxt", "₹12500"},
        {"playerWCashTxt", "9999"},
        {"notifyItemTemplate/Date", "2026-12-23 16:24"},
        {"notifyItemTemplate/Description", message},
        {"notifyVerifyDesTxt", message},
        {"scrollItemTemplate/name", "1v1 Battle"},
        {"scrollItemTemplate/EntryAmt", "₹1000"},
        {"scrollItemTemplate/WinAmt", "₹1800"},
        {"scrollItemTemplate/usertxt", "12 Joined"},
        {"historyItemTemplate/No", "100"},
        {"historyItemTemplate/Date", "23 Dec 2026 16:24"},
        {"historyItemTemplate/Method", "Withdrawal"},
        {"historyItemTemplate/Amount", "-₹1000"},
        {"historyItemTemplate/GameName", "Roulette"},
        {"profileNameTxt", "Player3210"},
        {"profileEmailTxt", "9876543210@vandoro.test"},
        {"prifileChipTxt", "₹125000"},
        {"myBalanceTxt", "₹125000"},
        {"walletCashTxt", "₹125000"},
        {"availableCashTxt", "125000"},
        {"referCopyTxt", "VD3210"},
        {"prizeFirstTxt", "1st Prize: ₹1800"},
        {"enterOTPSentTxt", "Enter the code sent to 9876543210"},
    };
    for (const auto& f : filled) {
        SCOPED_TRACE(f.name);
        const std::string_view name = f.name;
        const auto slash = name.find('/');
        if (slash == std::string_view::npos) {
            SetText(name, f.text);
            continue;
        }
        GameObject* parent = ludo->root().FindDescendant(name.substr(0, slash));
        ASSERT_TRUE(parent);
        GameObject* child = parent->Find(name.substr(slash + 1));
        ASSERT_TRUE(child && child->Get<Text>());
        child->Get<Text>()->text = f.text;
    }

    LudoScene& s = objects();
    for (GameObject* panel : {s.MenuScreenObj, s.loginScreen, s.registerPanel, s.alertPanel, s.settingPanel,
                              s.notifyPanel, s.notifyViewPanel, s.referEarnPanel, s.aboutUsPanel, s.copiedPanel,
                              s.alreadyJoinedPanel, s.internetCheckPanel}) {
        ASSERT_TRUE(panel);
        ExpectFits(*panel);
    }
}

}  // namespace
}  // namespace vd::sdl
