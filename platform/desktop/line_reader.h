#pragma once
// The script's lines read from a file descriptor (standard input for `--script -`) on a thread
// of its own as they arrive; at the end of input the lines are closed. Destruction stops the
// thread promptly even while it waits for input: a pipe of its own wakes the wait.

#include <atomic>
#include <thread>

#include "engine/automation.h"

namespace vd {

class LineReader final : public ScriptInput {
public:
    LineReader(int fd, ScriptLines& lines);
    ~LineReader() override;
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

private:
    void Run();

    int fd_;
    ScriptLines& lines_;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace vd
