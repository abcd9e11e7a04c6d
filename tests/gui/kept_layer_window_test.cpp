// What the display shows of a frame drawn over the window's kept layer (the ops that stayed as
// they were, drawn once into a texture): exactly the frame drawn whole, pixel for pixel, on the
// real renderer, whose textures and window may not share a pixel's rounding.

#include <SDL.h>

#include <cstring>
#include <memory>

#include "engine/event_system.h"
#include "tests/gui/shown_on_screen.h"
#include "tests/support/window_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

// A still board of cells, flat, rounded with shadows and with captions, at half-pixel places
// too, under a disc that moves every frame.
struct Table {
    GameObject canvas{"Canvas"};
    EventSystem events;
    GameObject* token = nullptr;

    Table() {
        canvas.SetSize({540, 960});
        GameObject& back = canvas.CreateChild("background");
        back.SetSize({540, 960});
        back.Add<Image>().color = {0.1f, 0.3f, 0.2f, 1};
        for (int i = 0; i < 40; ++i) {
            GameObject& cell = back.CreateChild("cell");
            cell.SetSize({47.5f, 47.5f});
            cell.SetLocalPosition({-225.25f + 50 * float(i % 10), -150.5f + 50 * float(i / 10)});
            cell.Add<Image>().color = {0.1f * float(i % 10), 0.5f, 0.02f * float(i), 0.6f + 0.01f * float(i)};
            if (i % 3 == 0) cell.Add<Rounded>() = Rounded{14, 3};
            if (i % 7 == 0) cell.Add<Text>() = Text{"12", {1, 1, 1, 1}, 21};
        }
        token = &canvas.CreateChild("token");
        token->SetSize({64, 64});
        token->Add<Image>().color = {1, 0.9f, 0.1f, 0.8f};
        token->Add<Rounded>() = Rounded{32, 4};
    }
};

void Show(Window& window, Table& table, int frames) {
    for (int frame = 0; frame < frames; ++frame, SDL_Delay(10)) {
        window.PollEvents(table.canvas, table.events);
        window.Draw(table.canvas);
    }
}

TEST_F(WindowTest, AFrameOverTheKeptLayerShowsAsTheFrameDrawnWhole) {
    Table table;
    // The token walks across the still board, frame after frame; where it stops is compared.
    for (int step = 0; step < 20; ++step) {
        table.token->SetLocalPosition({-200.0f + 19.5f * float(step), -120.0f + 11.25f * float(step)});
        Show(*window, table, 1);
    }
    const auto overLayer = ShownOnScreen(*window);
    ASSERT_TRUE(overLayer);

    // A new window draws its first frame whole, with nothing kept from before.
    window.reset();
    WindowOptions options;
    options.title = "kept layer test";
    window = std::make_unique<Window>(options);
    ASSERT_TRUE(window->ok()) << window->error();
    for (int i = 0; i < 20; ++i, SDL_Delay(10)) window->PollEvents(table.canvas, table.events);  // mapped, exposed
    window->Draw(table.canvas);
    const auto whole = ShownOnScreen(*window);
    ASSERT_TRUE(whole);

    ASSERT_EQ(overLayer->width, whole->width);
    ASSERT_EQ(overLayer->height, whole->height);
    int differing = 0;
    for (std::size_t i = 0; i + 3 < whole->rgba.size(); i += 4)
        differing += std::memcmp(&overLayer->rgba[i], &whole->rgba[i], 3) != 0;
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace vd::sdl
