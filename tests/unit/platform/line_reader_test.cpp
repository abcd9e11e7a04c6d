// The script's lines read from a pipe as a driver writes to the program's standard input: each
// line is handed over once whole, the end of input closes the lines with the last one, and the
// reader stops at once while it waits for input.

#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop/line_reader.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using test::WaitUntil;

class LineReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::pipe(fds), 0); }
    void TearDown() override {
        reader.reset();
        CloseWriteEnd();
        if (fds[0] >= 0) ::close(fds[0]);
    }
    void Write(std::string_view s) {
        while (!s.empty()) {
            const ssize_t n = ::write(fds[1], s.data(), s.size());
            ASSERT_GT(n, 0);
            s.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void CloseWriteEnd() {
        if (fds[1] >= 0) ::close(fds[1]);
        fds[1] = -1;
    }
    // The lines handed over so far, taken out.
    std::vector<std::string> Taken() {
        std::vector<std::string> out;
        ScriptLines::Line line;
        while (lines.Pop(line)) out.push_back(std::to_string(line.number) + ":" + line.text);
        return out;
    }
    // The lines handed over by the time `count` have come, or two seconds have passed.
    std::vector<std::string> AwaitLines(std::size_t count) {
        std::vector<std::string> got;
        WaitUntil([&] {
            for (auto& l : Taken()) got.push_back(std::move(l));
            return got.size() >= count;
        }, 2);
        return got;
    }

    int fds[2] = {-1, -1};
    ScriptLines lines;
    std::unique_ptr<LineReader> reader;
};

TEST_F(LineReaderTest, LinesArriveWholeAndTheEndClosesThemWithTheLastOne) {
    reader = std::make_unique<LineReader>(fds[0], lines);
    Write("press sendBtn\r\ntype phoneNumber 12");
    EXPECT_EQ(AwaitLines(1), std::vector<std::string>{"1:press sendBtn"});
    Write("34\n");
    EXPECT_EQ(AwaitLines(1), std::vector<std::string>{"2:type phoneNumber 1234"}) << "half a line waited for its end";

    Write("quit");
    CloseWriteEnd();
    ASSERT_TRUE(WaitUntil([&] { return lines.closed(); }, 2));
    EXPECT_EQ(Taken(), std::vector<std::string>{"3:quit"});
}

TEST_F(LineReaderTest, StopsWhileWaitingForInput) {
    reader = std::make_unique<LineReader>(fds[0], lines);
    const auto start = std::chrono::steady_clock::now();
    reader.reset();  // the write end is still open: the reader is blocked on it
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(lines.closed()) << "stopping is not the end of the input";
}

}  // namespace
}  // namespace vd
