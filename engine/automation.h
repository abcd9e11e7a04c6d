#pragma once
// Automation: a script of commands, one a line, run on the frame loop. Tests, QA and bug
// reports steer the client with it exactly as a player would, through the scene's operations,
// fields, toggles and the dispatcher's Press.
//
//   wait SECONDS                        wait-for OBJECT_PATH active|inactive [TIMEOUT]
//   call OPERATION [PRESSED_NAME]       wait-text OBJECT_PATH TEXT...
//   type FIELD [TEXT...]                dump FILE
//   toggle FIELD on|off                 quit
//   press OBJECT_PATH                   drag OBJECT_PATH DX DY
//
// Blank lines and lines starting with "#" are skipped. OBJECT_PATH and FIELD name an object by
// its whole path or by any end of it at a "/" boundary that only one object has. At most one
// command runs per frame; a wait holds the script until it ends. A wait that times out stops
// the script as failed; a command that cannot be understood, or names no (or more than one)
// object, stops it as an error. The end of the script, or of its input, ends nothing: the
// program runs on until a quit. Texts typed or awaited are never written to the log: a script
// may type a one-time password.
//
// Lines arrive through ScriptLines, which any thread may fill, whole or as bytes in pieces. A
// ScriptInput feeds it from outside as input arrives (the desktop's reads standard input,
// platform/desktop/line_reader.h), so a driver can steer the program step by step.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vd {

class EventSystem;
class GameObject;
class OperationRegistry;
struct FrameTime;

// Lines longer than this are refused as a whole (the reader never holds more).
constexpr std::size_t kMaxScriptLine = 1 << 20;

class ScriptLines {
public:
    struct Line {
        std::string text;
        int number = 0;  // 1-based, in arrival order
        bool overlong = false;
    };
    void Push(std::string text);  // any thread; one line without its end-of-line characters
    void PushOverlong();          // a line that exceeded kMaxScriptLine
    void Close();                 // any thread: no more lines will come
    // Bytes of the script as they arrive, from one feeding thread: "\n" ends a line (a "\r"
    // before it is dropped) and a line longer than kMaxScriptLine is refused whole. Finish()
    // at the end of input pushes a last line that had no end, then closes.
    void Feed(std::string_view bytes);
    void Finish();
    // Frame loop: takes the next line; false when none is waiting.
    bool Pop(Line& out);
    bool closed() const;

private:
    mutable std::mutex mutex_;
    std::deque<Line> lines_;
    int pushed_ = 0;
    bool closed_ = false;
    // The line being fed, touched only by the feeding thread.
    std::string partial_;
    bool overlong_ = false;
};

// Reads every line of a file into `lines` and closes it. False when the file cannot be read.
bool LoadScriptFile(const std::string& path, ScriptLines& lines);

// A source that feeds ScriptLines from its own thread as input arrives. Destroying it stops the
// feeding promptly, even while it waits for input.
class ScriptInput {
public:
    virtual ~ScriptInput() = default;
};

// Finds the object whose path is `query`, or ends with it at a "/" boundary, in the tree under
// `root` (root included). `found` is set only for a unique match.
enum class ObjectMatch { Found, None, Ambiguous };
ObjectMatch FindObject(GameObject& root, std::string_view query, GameObject*& found);

// What a script acts on: the current scene's pieces and the frame's time.
struct ScriptTarget {
    GameObject& root;
    EventSystem& events;
    OperationRegistry& operations;
    const FrameTime& time;
};

class Automation {
public:
    enum class State { Running, Quit, WaitFailed, Error };
    // Writes the scene dump to `path`; returns false with a reason on failure.
    using DumpScene = std::function<bool(const std::string& path, std::string& error)>;

    explicit Automation(DumpScene dump);
    ScriptLines& lines() { return lines_; }

    // Frame loop, once per frame between the network dispatch and the scene's update.
    void Step(const ScriptTarget& target);

    State state() const { return state_; }
    const std::string& error() const { return error_; }  // why the script stopped

private:
    enum class WaitKind { Seconds, Active, Inactive, Text };
    struct Wait {
        WaitKind kind = WaitKind::Seconds;
        std::string path;
        std::string text;
        double start = 0;
        double seconds = 0;  // Seconds: the wait; others: the timeout
        int line = 0;
    };

    struct Args;

    void Run(const ScriptLines::Line& line, const ScriptTarget& target);
    void RunWait(Args& args);
    void RunCall(Args& args);
    void RunType(Args& args);
    void RunToggle(Args& args);
    void RunPress(Args& args);
    void RunDrag(Args& args);
    void RunWaitFor(Args& args);
    void RunWaitText(Args& args);
    void RunDump(Args& args);
    void RunQuit(Args& args);

    // Reads between `min` and `max` words (at most 3) into args.word; false after a usage error.
    bool Words(Args& args, std::size_t min, std::size_t max, std::string_view form);
    void Usage(const Args& args, std::string_view form);
    void Note(const Args& args, std::string_view what);
    void StartWait(Wait wait, const ScriptTarget& target);
    bool WaitEnded(const ScriptTarget& target);  // false while it holds the script
    GameObject* Resolve(GameObject& root, std::string_view query, int line);
    void Fail(State state, int line, std::string_view what);

    ScriptLines lines_;
    DumpScene dump_;
    std::optional<Wait> wait_;
    State state_ = State::Running;
    std::string error_;
};

}  // namespace vd
