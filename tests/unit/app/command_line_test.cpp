// The command line of `vandoro` and its data directory.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"

namespace vd {
namespace {

ParsedCommandLine Parse(std::vector<const char*> args, std::string* out = nullptr, std::string* err = nullptr) {
    args.insert(args.begin(), "vandoro");
    std::ostringstream o, e;
    auto parsed = ParseCommandLine(static_cast<int>(args.size()), args.data(), o, e);
    if (out) *out = o.str();
    if (err) *err = e.str();
    return parsed;
}

TEST(CommandLine, EveryOption) {
    const auto parsed = Parse({"--config", "c.toml", "--server", "ws://h:1", "--data-dir", "/tmp/d", "--headless",
                               "--script", "-", "--dump-scene", "s.json", "--screenshot", "s.png", "--quit-after",
                               "2.5", "--autoplay", "--phone", "9876543210"});
    ASSERT_TRUE(parsed.line);
    const CommandLine& c = *parsed.line;
    EXPECT_EQ(c.configFile, "c.toml");
    EXPECT_EQ(c.serverUrl, "ws://h:1");
    EXPECT_EQ(c.dataDir, "/tmp/d");
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.script, "-");
    EXPECT_EQ(c.dumpScene, "s.json");
    EXPECT_EQ(c.screenshot, "s.png");
    ASSERT_TRUE(c.quitAfter);
    EXPECT_DOUBLE_EQ(*c.quitAfter, 2.5);
    EXPECT_TRUE(c.autoplay);
    EXPECT_EQ(c.phone, "9876543210");
}

TEST(CommandLine, NothingGivenMeansWindowAndNoLimit) {
    const auto parsed = Parse({});
    ASSERT_TRUE(parsed.line);
    EXPECT_FALSE(parsed.line->headless);
    EXPECT_FALSE(parsed.line->quitAfter);
    EXPECT_TRUE(parsed.line->script.empty());
    EXPECT_TRUE(parsed.line->dataDir.empty());
    EXPECT_FALSE(parsed.line->autoplay);
    EXPECT_TRUE(parsed.line->phone.empty());
}

TEST(CommandLine, BadUsageEndsWithStatusTwo) {
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"--config"},                 // no value
        {"--quit-after", "soon"},
        {"--quit-after", "-1"},
        {"--quit-after", "inf"},
        {"--quit-after", "nan"},
        {"stray"},                    // no positional arguments
        {"--headless", "--headless=maybe"},
        {"--autoplay", "--phone", "98765"},        // not ten digits
        {"--autoplay", "--phone", "98765432101"},
        {"--autoplay", "--phone", "98765o3210"},
        {"--phone", "9876543210"},                 // the number is for self-play only
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.back());
        std::string err;
        const auto parsed = Parse(args, nullptr, &err);
        EXPECT_FALSE(parsed.line);
        EXPECT_EQ(parsed.exitStatus, kExitUsage);
        EXPECT_FALSE(err.empty());
    }
}

TEST(CommandLine, HelpEndsWithStatusZero) {
    std::string out;
    const auto parsed = Parse({"--help"}, &out);
    EXPECT_FALSE(parsed.line);
    EXPECT_EQ(parsed.exitStatus, kExitOk);
    EXPECT_NE(out.find("--quit-after"), std::string::npos);
}

class DataDir : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = std::filesystem::path(::testing::TempDir()) / ("vandoro-datadir-" + std::to_string(::getpid()));
        std::filesystem::remove_all(base_);
        saveXdg_ = Env("XDG_DATA_HOME");
        saveHome_ = Env("HOME");
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", saveXdg_);
        Restore("HOME", saveHome_);
        std::filesystem::remove_all(base_);
    }
    static std::optional<std::string> Env(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    }
    std::filesystem::path base_;
    std::optional<std::string> saveXdg_, saveHome_;
};

TEST_F(DataDir, DefaultFollowsXdgThenHome) {
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    ::setenv("HOME", "/home/p", 1);
    EXPECT_EQ(DefaultDataDir(), "/xdg/data/vandoro");
    ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(DefaultDataDir(), "/home/p/.local/share/vandoro");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultDataDir(), "/home/p/.local/share/vandoro");
}

TEST_F(DataDir, CreatedPrivateWithItsParents) {
    const auto dir = base_ / "a" / "b" / "vandoro";
    ASSERT_EQ(PrepareDataDir(dir.string()), std::nullopt);
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(PrepareDataDir(dir.string()), std::nullopt);  // existing: fine
}

TEST_F(DataDir, AFileInTheWayIsAnError) {
    std::filesystem::create_directories(base_);
    const auto file = base_ / "taken";
    std::ofstream(file) << "x";
    EXPECT_NE(PrepareDataDir(file.string()), std::nullopt);
    EXPECT_NE(PrepareDataDir((file / "below").string()), std::nullopt);
    EXPECT_NE(PrepareDataDir(""), std::nullopt);
}

}  // namespace
}  // namespace vd
