// The scene dump's shape, its numbers and its escaping.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/scene_dump.h"
#include "engine/game_object.h"
#include "net/json.h"

namespace vd {
namespace {

// Builds small object trees and checks the JSON that AppendSceneDump and WriteSceneDump make of
// them. Dump gives the text in memory, and the file test compares what was written with that same
// text. One test compares a whole dump character by character, so a change in key order, spacing
// or number format shows up there. The others look at rounding, at text that is awkward for JSON,
// and at what is left on disk after success or failure.
std::string Dump(const GameObject& root) {
    std::string out;
    AppendSceneDump(out, "LudoScene", root);
    return out;
}

// One object of each kind, under a board turned upside down.
TEST(SceneDump, EveryKeyWhereItApplies) {
    GameObject root("Canvas");
    GameObject& login = root.CreateChild("loginScreen");
    // The children keep their own active flag as true, but their activeInHierarchy becomes false
    // because this parent is off.
    login.SetActive(false);
    auto& title = login.CreateChild("title").Add<Text>();
    // Holds a quote, a line break and a backslash, each of which JSON must escape.
    title.text = "Say \"hi\"\n\\";
    title.color = {1, 0, 0, 1};
    auto& phone = login.CreateChild("phoneNumber");
    phone.Add<Text>().text = "placeholder";
    // This object has both a Text and an InputField; the dump reports the field's "98765" and not
    // the placeholder.
    phone.Add<InputField>().text = "98765";

    GameObject& board = root.CreateChild("board");
    board.SetLocalRotation(-180);
    GameObject& hero = board.CreateChild("Hero11");
    // The dump gives positions after the parents' rotation: (10, 20) under a board turned by -180
    // comes out as [-10,-20], and the token reports a rotation of -180 as well.
    hero.SetLocalPosition({10, 20});
    auto& image = hero.Add<Image>();
    image.sprite = std::make_shared<Sprite>(Sprite{"token_red", nullptr});
    image.fillAmount = 0.5f;
    image.color = {0.25f, 0.5f, 1, 1};
    hero.Add<Text>().color = {0, 0, 0, 1};  // the Image's colour wins
    hero.Add<Animator>().SetBool("BoardAnim1", true);
    hero.Get<Animator>()->SetBool("Idle", false);
    hero.Add<Button>().interactable = false;

    auto& mute = root.CreateChild("muteAllToggle").Add<Toggle>();
    mute.SetWithoutNotify(true);
    root.CreateChild("plain").Add<Image>();  // no sprite: no "sprite" key

    // Objects come out parent first, with children in the order they were created. Keys for text,
    // sprite, fill, animator and the like appear just where the object has the matching component.
    EXPECT_EQ(Dump(root),
              R"({"scene":"LudoScene","objects":[)"
              R"({"path":"Canvas","active":true,"activeInHierarchy":true,"position":[0,0],"rotation":0},)"
              R"({"path":"Canvas/loginScreen","active":false,"activeInHierarchy":false,"position":[0,0],"rotation":0},)"
              R"({"path":"Canvas/loginScreen/title","active":true,"activeInHierarchy":false,"text":"Say \"hi\"\n\\","color":[1,0,0,1],"position":[0,0],"rotation":0},)"
              R"({"path":"Canvas/loginScreen/phoneNumber","active":true,"activeInHierarchy":false,"text":"98765","color":[1,1,1,1],"position":[0,0],"rotation":0},)"
              R"({"path":"Canvas/board","active":true,"activeInHierarchy":true,"position":[0,0],"rotation":-180},)"
              R"({"path":"Canvas/board/Hero11","active":true,"activeInHierarchy":true,"text":"","sprite":"token_red","fill":0.5,"color":[0.25,0.5,1,1],"position":[-10,-20],"rotation":-180,"animator":{"BoardAnim1":true,"Idle":false},"interactable":false},)"
              R"({"path":"Canvas/muteAllToggle","active":true,"activeInHierarchy":true,"position":[0,0],"rotation":0,"isOn":true,"interactable":true},)"
              R"({"path":"Canvas/plain","active":true,"activeInHierarchy":true,"fill":1,"color":[1,1,1,1],"position":[0,0],"rotation":0}]})"
              "\n");
    // The exact comparison does not show that the text is valid JSON, so it is parsed as well.
    EXPECT_TRUE(net::JsonArgs::Parse(Dump(root)).has_value());
}

TEST(SceneDump, NumbersAreRoundedAndCompact) {
    struct Row {
        float value;
        const char* text;
    };
    // Values are rounded to four decimals and trailing zeros go: 2/3 gives 0.6667 and 0.5 stays
    // 0.5. A tiny negative must come out as 0, not -0. The float nearest to 12345.678 is
    // 12345.677734375, hence 12345.6777.
    const Row rows[] = {
        {1e-7f, "0"},       {-1e-7f, "0"},          {0.5f, "0.5"},         {-180, "-180"},
        {1.0f / 3, "0.3333"}, {2.0f / 3, "0.6667"}, {12345.678f, "12345.6777"}, {540, "540"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        GameObject root("Canvas");
        root.SetLocalPosition({r.value, 0});
        const std::string dump = Dump(root);
        // The closing ",0]" ends the match right after the number, so extra digits would fail.
        EXPECT_NE(dump.find(std::string("\"position\":[") + r.text + ",0]"), std::string::npos) << dump;
    }
}

TEST(SceneDump, BadTextStaysValidJson) {
    GameObject root("Canvas");
    // The name carries a control character and a quote, which reach the dump through the path. The
    // byte 0xFF can never occur in valid UTF-8, so the text can't be copied as it is.
    root.CreateChild("name\x01\"").Add<Text>().text = std::string("bad \xff utf-8 \t tab");
    EXPECT_TRUE(net::JsonArgs::Parse(Dump(root)).has_value()) << Dump(root);
}

TEST(SceneDump, WrittenWholeOrNotAtAll) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "vandoro-dump-test";
    std::filesystem::create_directories(dir);
    GameObject root("Canvas");
    root.CreateChild("loginScreen");
    const auto file = dir / "scene.json";
    std::string error;
    ASSERT_TRUE(WriteSceneDump("LudoScene", root, file.string(), error)) << error;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), Dump(root));
    // The folder holds one entry, the dump itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary left

    // A missing parent folder is not created; the call fails and fills in the error.
    EXPECT_FALSE(WriteSceneDump("LudoScene", root, (dir / "missing" / "scene.json").string(), error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vd
