// The data folder: where it is by default, and how it is made.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/data_dir/data_dir.h"

namespace vd {
namespace {

// Checks how the default data folder is chosen from the environment and how PrepareDataDir creates
// a folder or reports why it can't. The tests change variables of the whole process, so SetUp
// saves XDG_DATA_HOME and HOME and TearDown puts them back. Folders are made under a base path
// that SetUp clears but does not create. PrepareDataDir returns an empty optional on success and
// an error otherwise.
class DataDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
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
    // A variable that was unset is removed again rather than set to an empty string, since the two
    // can mean different things to the code that reads them.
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
    // None of these levels exists yet, not even base_, so the call has to create the whole chain.
    const auto dir = base_ / "a" / "b" / "vandoro";
    ASSERT_EQ(PrepareDataDir(dir.string()), std::nullopt);
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and leaves the permissions: 0700 is full access for the
    // owner and none for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(PrepareDataDir(dir.string()), std::nullopt);  // existing: fine
}

TEST_F(DataDir, AFileInTheWayIsAnError) {
    std::filesystem::create_directories(base_);
    const auto file = base_ / "taken";
    std::ofstream(file) << "x";
    EXPECT_NE(PrepareDataDir(file.string()), std::nullopt);
    // Here the path's parent is a regular file, so no folder can be created below it.
    EXPECT_NE(PrepareDataDir((file / "below").string()), std::nullopt);
    EXPECT_NE(PrepareDataDir(""), std::nullopt);
}

}  // namespace
}  // namespace vd
