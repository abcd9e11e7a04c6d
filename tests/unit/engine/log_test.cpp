// The log: one bounded line per call, whatever the text holds, to the capture and the file.

#include "engine/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vd {
namespace {

// Sends awkward text, lines from several threads and a bad path through the log, and compares what
// arrives at the capture function and in the file. The fixture's capture copies each line into a
// list that the tests read back. That capture is global to the process, so it is installed before
// each test and taken out after it.
struct Captured {
    std::string level, line;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetCapture([this](std::string_view level, std::string_view line) {
            // Several threads may log at once, so the push is guarded. The tests read the list
            // without the lock, after the threads have been joined.
            std::lock_guard lock(mutex_);
            lines_.push_back({std::string(level), std::string(line)});
        });
    }
    // The capture holds a pointer to this fixture and has to go before the fixture does.
    void TearDown() override { log::SetCapture(nullptr); }
    std::mutex mutex_;
    std::vector<Captured> lines_;
};

TEST_F(LogTest, OneCleanLinePerCall) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    const std::string longText = std::string(4095, 'a') + "₹" + "tail";  // the cut falls inside "₹"
    // The rupee sign takes three bytes, so the long text has 4095 + 3 + 4 = 4102 bytes. Cutting
    // inside the sign would leave broken UTF-8, so the whole sign goes and the note reads " [+7
    // bytes]". The control-character text gives its length of 13 because it would otherwise end at
    // its zero byte.
    const Case cases[] = {
        {"plain", "socket: connected", "socket: connected"},
        {"a newline cannot forge a second line", "bad event\n2099-01-01 00:00:00.000 error fake",
         "bad event\\n2099-01-01 00:00:00.000 error fake"},
        {"other control characters", std::string("a\tb\rc\x1b[31md\0e", 13), "a\\tb\\rc\\x1b[31md\\x00e"},
        {"UTF-8 passes", "₹100 हिन्दी", "₹100 हिन्दी"},
        {"overlong lines are cut on a character boundary", longText,
         std::string(4095, 'a') + " [+" + std::to_string(longText.size() - 4095) + " bytes]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lines_.clear();
        log::Warn(c.in);
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_EQ(lines_[0].level, "warn");
        EXPECT_EQ(lines_[0].line, c.out);
    }
    lines_.clear();
    log::Info("i");
    log::Error("e");
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0].level, "info");
    EXPECT_EQ(lines_[1].level, "error");
}

TEST_F(LogTest, FileGetsEveryLineFromEveryThread) {
    const auto path = std::filesystem::temp_directory_path() / ("vd-log-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(path);
    log::SetFile(path.string());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& th : threads) th.join();
    log::SetFile("");
    log::Info("after the file was closed");

    std::ifstream in(path);
    std::vector<std::string> fileLines;
    for (std::string l; std::getline(in, l);) fileLines.push_back(l);
    std::filesystem::remove(path);
    // Four threads with 50 lines each make 200. The capture has one more, the line logged after
    // the file was closed.
    EXPECT_EQ(fileLines.size(), 200u);
    EXPECT_EQ(lines_.size(), 201u);
    for (auto& l : fileLines) EXPECT_NE(l.find(" info thread "), std::string::npos) << l;
}

TEST_F(LogTest, CaptureMayLog) {
    int depth = 0;
    // Only the outermost call logs again, which ends the recursion at a depth of two. If the log
    // held a lock while calling the capture, the inner call would wait for it forever.
    log::SetCapture([&](std::string_view, std::string_view) {
        if (depth++ == 0) log::Info("from inside the capture");  // must not deadlock
    });
    log::Info("outer");
    EXPECT_EQ(depth, 2);
}

TEST_F(LogTest, UnwritableFileIsReported) {
    log::SetFile("/dev/null/vandoro.log");  // a file cannot hold a directory
    log::SetFile("");
    // The failed open gives the one warning, and the second SetFile adds none.
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].level, "warn");
}

}  // namespace
}  // namespace vd
