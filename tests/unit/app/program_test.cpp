// The whole program, headless and in-process, against a server that is not there: how a run
// ends (script, --quit-after, bad input) and what it leaves behind.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

// Runs the complete program through RunVandoro and judges it from outside: by its exit status, its
// scene dump and its log file. Each test gets an empty folder named after the process id, which
// holds the data directory, scripts, settings and dumps, and TearDown deletes it. Run adds a
// server address that refuses connections, while RunWithoutServer leaves the server out and so
// selects the local one. Both go through the same argument building, so every run is headless and
// keeps its data inside the test folder.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("vandoro-program-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int Run(std::vector<std::string> args) {
        // Port 1 on loopback refuses at once: the link keeps trying, the run goes on.
        args.insert(args.begin(), {"--server", "ws://127.0.0.1:1"});
        return RunWithoutServer(std::move(args));
    }
    int RunWithoutServer(std::vector<std::string> args) {
        std::vector<std::string> all = {"vandoro", "--headless", "--data-dir", (dir_ / "data").string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers refer to the strings in all, so all must not change from here on. The
        // closing null follows the convention for argv and is not counted in the size passed
        // below.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        return RunVandoro(static_cast<int>(all.size()), argv.data());
    }
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = dir_ / name;
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before the program reads it.
        std::ofstream(path) << text;
        return path.string();
    }
    // A file that can't be opened reads as an empty string, so the caller's search for text in it
    // then fails.
    std::string Read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(ProgramRun, HowARunEnds) {
    struct Row {
        const char* name;
        const char* script;  // nullptr: no --script
        std::vector<std::string> extra;
        int status;
        bool dumped;
    };
    // Status 0 is a normal end, 1 a wait that failed and 2 bad input. An unknown script command
    // still leaves a dump, because the run had started; an unreadable script, bad settings or a
    // bad option value stop the program before there is a scene to write.
    const Row rows[] = {
        {"the script quits", "wait-for loadingImg active 2\nquit\n", {}, 0, true},
        {"time runs out", nullptr, {"--quit-after", "0.2"}, 0, true},
        {"a wait times out", "wait-for Canvas/noSuchPanel active 0.1\n", {}, 1, true},
        {"an unknown command", "# fine\njump\n", {}, 2, true},
        {"a script that cannot be read", nullptr, {"--script", "/nonexistent/script"}, 2, false},
        {"a bad settings file", nullptr, {"--config", "BAD"}, 2, false},
        {"a bad option value", nullptr, {"--quit-after", "soon"}, 2, false},
    };
    // Invalid because secure must be a boolean. The path is known only at run time, so the table
    // holds the marker "BAD", which is replaced below.
    const std::string badConfig = Write("bad.toml", "[server]\nsecure = \"yes\"\n");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path dump = dir_ / "scene.json";
        // A dump left by the previous row would make the exists check pass by mistake.
        fs::remove(dump);
        std::vector<std::string> args = {"--dump-scene", dump.string()};
        if (r.script) args.insert(args.end(), {"--script", Write("script.txt", r.script)});
        for (const auto& e : r.extra) args.push_back(e == "BAD" ? badConfig : e);
        EXPECT_EQ(Run(args), r.status);
        EXPECT_EQ(fs::exists(dump), r.dumped);
        if (r.dumped) {
            const std::string json = Read(dump);
            // rfind with position 0 can match only at the very start, so this is a test for a
            // prefix.
            EXPECT_EQ(json.rfind("{\"scene\":\"LudoScene\",\"objects\":[{\"path\":\"Canvas\",", 0), 0u) << json.substr(0, 80);
        }
    }
}

TEST_F(ProgramRun, DataDirectoryIsMadeAndKeepsTheLog) {
    EXPECT_EQ(Run({"--quit-after", "0"}), 0);
    EXPECT_TRUE(fs::is_directory(dir_ / "data"));
    // Masked to the permission bits, the folder must be open to its owner and to nobody else.
    EXPECT_EQ(fs::status(dir_ / "data").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_NE(Read(dir_ / "data" / "vandoro.log").find("exit status 0"), std::string::npos);
}

TEST_F(ProgramRun, DumpCommandWritesDuringTheRun) {
    const fs::path mid = dir_ / "mid.json";
    const std::string script = Write("s.txt", "type phoneNumber 98765 43210\ndump " + mid.string() + "\nquit\n");
    EXPECT_EQ(Run({"--script", script}), 0);
    const std::string json = Read(mid);
    const auto field = json.find(R"(/phoneNumber","active":true,)");
    ASSERT_NE(field, std::string::npos);
    // The first "text" key after the phone field's path has to be the one with the typed value.
    // Comparing positions rules out a match in some later object. The space in the number shows
    // that type takes the rest of the line.
    EXPECT_EQ(json.find(R"("text":"98765 43210")", field), json.find("\"text\"", field));
}

// With no server configured the game plays against the local server inside the process: the link
// comes up and the connect handler shows the sign-in screen of a fresh install.
TEST_F(ProgramRun, NoServerConfiguredPlaysOnTheLocalServer) {
    const std::string script = Write("s.txt", "wait-for loginScreen active 5\nquit\n");
    // Status 0 also proves that the wait succeeded, since a wait that fails ends the run with 1.
    EXPECT_EQ(RunWithoutServer({"--script", script}), 0);
    EXPECT_NE(Read(dir_ / "data" / "vandoro.log").find("local game server"), std::string::npos);
}

}  // namespace
}  // namespace vd
