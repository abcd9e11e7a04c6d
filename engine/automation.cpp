/*
 * Runs a text script against the scene, at most one command per step. Lines come in through
 * ScriptLines, from a file or as raw bytes, and queue under a mutex until Step pops them. Run
 * picks a handler by the line's first word; the handler checks its words and then acts, or leaves
 * a wait that later steps poll before another line is taken. A failure or `quit` moves the state
 * out of Running, and from then on Step does nothing.
 */
#include "engine/automation.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <vector>

#include "engine/event_system.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/time.h"

namespace vd {
namespace {

constexpr double kDefaultWaitTimeout = 10;  // seconds, for wait-for and wait-text

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Takes the next word off the front of `rest`; `rest` keeps what follows the word's end.
std::string_view NextWord(std::string_view& rest) {
    rest = TrimLeft(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    const std::string_view word = rest.substr(0, end);
    // The blank after the word stays in `rest`. Once the line is used up the word comes back
    // empty, which callers read as the end.
    rest.remove_prefix(end);
    return word;
}

// The whole word must be a finite number, zero or more: `2.5` passes, while `2.5s`, `-1`, `inf`
// and an empty word give nothing.
std::optional<double> Seconds(std::string_view word) {
    double v = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (word.empty() || ec != std::errc{} || end != word.data() + word.size() || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

// A signed, finite number of scene units.
std::optional<float> Units(std::string_view word) {
    float v = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (word.empty() || ec != std::errc{} || end != word.data() + word.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Compares from the object upwards, so a query may be any tail of the full path: `a/b` matches an
// object b whose parent is a, however deep a lies. Running out of parents before the segments are
// used up is a mismatch.
bool PathMatches(const GameObject& object, std::string_view query) {
    const GameObject* node = &object;
    for (;;) {
        const auto slash = query.rfind('/');
        const std::string_view segment = slash == std::string_view::npos ? query : query.substr(slash + 1);
        if (!node || node->name() != segment) return false;
        if (slash == std::string_view::npos) return true;
        query = query.substr(0, slash);
        node = node->parent();
    }
}

// Walks depth first, a parent before its children, without looking at active flags, so a hidden
// object can be found and waited for. The count goes on past the first match, which is how callers
// notice an ambiguous query; at most four paths are kept for the message.
void Collect(GameObject& object, std::string_view query, GameObject*& first, int& count,
             std::vector<std::string>* paths) {
    if (PathMatches(object, query)) {
        if (count++ == 0) first = &object;
        if (paths && paths->size() < 4) paths->push_back(object.path());
    }
    for (const auto& child : object.children()) Collect(*child, query, first, count, paths);
}

// Refuses empty segments, as in `/a`, `a/` or `a//b`, for which PathMatches would look for an
// object with an empty name.
bool ValidQuery(std::string_view query) {
    if (query.empty() || query.front() == '/' || query.back() == '/') return false;
    return query.find("//") == std::string_view::npos;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// to_chars gives the shortest form, so a timeout of 10 reads "10" in the message and not
// "10.000000".
std::string Number(double v) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc{} ? std::string(buffer, end) : std::string("?");
}

}  // namespace

// ---- ScriptLines --------------------------------------------------------------------------

void ScriptLines::Push(std::string text) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    // Blank and comment lines are pushed and numbered too, so the number in an error is the line's
    // place in the script. A line dropped after Close gets no number.
    lines_.push_back({std::move(text), ++pushed_, false});
}

// The text is not kept, but the line holds its place in the queue, so the error comes up only
// after the lines before it have run.
void ScriptLines::PushOverlong() {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    lines_.push_back({{}, ++pushed_, true});
}

void ScriptLines::Close() {
    std::lock_guard lock(mutex_);
    // Closing only stops further pushes; lines already queued can still be popped.
    closed_ = true;
}

// Does not block: false means that nothing is queued now, and more may come until closed() is
// true.
bool ScriptLines::Pop(Line& out) {
    std::lock_guard lock(mutex_);
    if (lines_.empty()) return false;
    out = std::move(lines_.front());
    lines_.pop_front();
    return true;
}

// A chunk may end in the middle of a line; partial_ and overlong_ carry the unfinished line over
// to the next call. Both are used outside the lock, so feeding and finishing belong to one thread.
void ScriptLines::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (c != '\n') {
            // Bytes past the limit are dropped and only the flag is kept, so an endless line
            // cannot grow the buffer.
            if (partial_.size() < kMaxScriptLine) partial_.push_back(c);
            else overlong_ = true;
            continue;
        }
        if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
        if (overlong_) PushOverlong();
        else Push(std::move(partial_));
        // A string that has been moved from holds an unspecified value; clearing it makes the next
        // line start empty.
        partial_.clear();
        overlong_ = false;
    }
}

// A last line without a newline still counts. Finish closes the queue, so nothing fed later is
// taken.
void ScriptLines::Finish() {
    if (overlong_) PushOverlong();
    else if (!partial_.empty()) Push(std::move(partial_));
    partial_.clear();
    overlong_ = false;
    Close();
}

bool ScriptLines::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

// Queues the whole file before it returns. If the file cannot be opened, `lines` stays open; after
// a read error partway the result is also false, but the lines read so far are queued and `lines`
// is closed.
bool LoadScriptFile(const std::string& path, ScriptLines& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxScriptLine) lines.PushOverlong();
        else lines.Push(std::move(line));
        line.clear();
    }
    lines.Close();
    return !in.bad();
}

// ---- Finding objects ----------------------------------------------------------------------

ObjectMatch FindObject(GameObject& root, std::string_view query, GameObject*& found) {
    // Cleared first, so that `found` is set only when the result is Found.
    found = nullptr;
    // A malformed query counts as no match, so a command that needs the object fails at once,
    // while a wait runs to its timeout.
    if (!ValidQuery(query)) return ObjectMatch::None;
    GameObject* first = nullptr;
    int count = 0;
    Collect(root, query, first, count, nullptr);
    if (count == 0) return ObjectMatch::None;
    if (count > 1) return ObjectMatch::Ambiguous;
    found = first;
    return ObjectMatch::Found;
}

// ---- Automation ---------------------------------------------------------------------------

Automation::Automation(DumpScene dump) : dump_(std::move(dump)) {}

// Step tests the state before anything else, so leaving Running ends the script and the queued
// lines stay unread.
void Automation::Fail(State state, int line, std::string_view what) {
    state_ = state;
    error_ = "script line " + std::to_string(line) + ": " + std::string(what);
    log::Error(error_);
}

GameObject* Automation::Resolve(GameObject& root, std::string_view query, int line) {
    GameObject* found = nullptr;
    switch (FindObject(root, query, found)) {
        case ObjectMatch::Found:
            return found;
        case ObjectMatch::None:
            Fail(State::Error, line, "no object matches " + Quoted(query));
            return nullptr;
        case ObjectMatch::Ambiguous: {
            std::vector<std::string> paths;
            GameObject* first = nullptr;
            int count = 0;
            // A second walk gathers the paths, so that an ordinary lookup builds no path strings.
            // With six matches the message names four and ends in "...".
            Collect(root, query, first, count, &paths);
            std::string what = Quoted(query) + " matches " + std::to_string(count) + " objects:";
            for (const auto& p : paths) what += " " + p;
            if (count > static_cast<int>(paths.size())) what += " ...";
            Fail(State::Error, line, what);
            return nullptr;
        }
    }
    return nullptr;
}

void Automation::Step(const ScriptTarget& target) {
    if (state_ != State::Running) return;
    // The step that ends a wait runs no command; the next line is taken by the next call.
    if (wait_) {
        if (WaitEnded(target)) wait_.reset();
        return;
    }
    ScriptLines::Line line;
    // Blank lines and comments cost no step, as the loop goes on to the first real command. An
    // empty queue leaves the state at Running, since more lines may still arrive.
    while (lines_.Pop(line)) {
        if (line.overlong) return Fail(State::Error, line.number, "line too long");
        const std::string_view text = Trim(line.text);
        if (text.empty() || text.front() == '#') continue;
        return Run(line, target);
    }
}

// One command line once its command word is read.
struct Automation::Args {
    // The views point into the line's own text, which Step holds until the command returns. A wait
    // outlives that, so handlers copy its path and text into strings.
    std::string_view rest;  // what follows the command word
    int line;
    const ScriptTarget& target;
    // Words not given stay empty, which is how handlers notice an optional one. The `max` passed
    // to Words must not exceed this array's size.
    std::string_view word[3];  // filled by Words()
};

void Automation::Run(const ScriptLines::Line& line, const ScriptTarget& target) {
    using Command = void (Automation::*)(Args&);
    static constexpr struct {
        std::string_view name;
        Command run;
    } kCommands[] = {
        {"wait", &Automation::RunWait},         {"call", &Automation::RunCall},
        {"type", &Automation::RunType},         {"toggle", &Automation::RunToggle},
        {"press", &Automation::RunPress},       {"drag", &Automation::RunDrag},       {"wait-for", &Automation::RunWaitFor},
        {"wait-text", &Automation::RunWaitText}, {"dump", &Automation::RunDump},
        {"quit", &Automation::RunQuit},
    };
    // The line goes in untrimmed: NextWord skips the blanks in front, and those at the end stay
    // part of the text that `type` and `wait-text` take.
    Args args{line.text, line.number, target, {}};
    const std::string_view command = NextWord(args.rest);
    for (const auto& c : kCommands)
        if (c.name == command) return (this->*c.run)(args);
    Fail(State::Error, line.number, "unknown command " + Quoted(command));
}

void Automation::Usage(const Args& args, std::string_view form) {
    Fail(State::Error, args.line, "usage: " + std::string(form));
}

// Reports a wrong count itself, so a caller just returns on false. With min 2 and max 3, a fourth
// word fails as soon as it is met, a single word after the scan. It reads a copy of `rest`, which
// stays as it was.
bool Automation::Words(Args& args, std::size_t min, std::size_t max, std::string_view form) {
    std::string_view scan = args.rest;
    std::size_t count = 0;
    for (std::string_view w = NextWord(scan); !w.empty(); w = NextWord(scan)) {
        if (count == max) {
            Usage(args, form);
            return false;
        }
        args.word[count++] = w;
    }
    if (count < min) Usage(args, form);
    return count >= min;
}

void Automation::Note(const Args& args, std::string_view what) {
    log::Info("script line " + std::to_string(args.line) + ": " + std::string(what));
}

void Automation::StartWait(Wait wait, const ScriptTarget& target) {
    // Stored first because WaitEnded reads wait_. For `wait 0` the elapsed time of 0 already meets
    // the limit, so the next step can run a command instead of being spent on the wait.
    wait_ = std::move(wait);
    if (WaitEnded(target)) wait_.reset();  // a wait already met holds nothing
}

void Automation::RunWait(Args& a) {
    constexpr std::string_view form = "wait SECONDS";
    if (!Words(a, 1, 1, form)) return;
    const auto seconds = Seconds(a.word[0]);
    if (!seconds) return Usage(a, form);
    Note(a, "wait " + std::string(a.word[0]));
    StartWait({WaitKind::Seconds, {}, {}, a.target.time.realtimeSinceStartup, *seconds, a.line}, a.target);
}

void Automation::RunCall(Args& a) {
    if (!Words(a, 1, 2, "call OPERATION [PRESSED_NAME]")) return;
    const std::string_view operation = a.word[0], pressed = a.word[1];
    // Checked before the selection changes, so an unknown operation leaves the selected name
    // alone.
    if (!a.target.operations.Has(operation)) return Fail(State::Error, a.line, "no operation " + Quoted(operation));
    Note(a, "call " + std::string(operation) + (pressed.empty() ? "" : " as " + std::string(pressed)));
    // The name stays selected afterwards, as a pressed control stays selected.
    if (!pressed.empty()) a.target.events.SetSelectedName(std::string(pressed));
    a.target.operations.Run(operation);
}

void Automation::RunType(Args& a) {
    // Words is not used here, since the text may hold any number of words.
    const std::string_view field = NextWord(a.rest);
    if (field.empty()) return Usage(a, "type FIELD [TEXT...]");
    GameObject* object = Resolve(a.target.root, field, a.line);
    if (!object) return;
    auto* input = object->Get<InputField>();
    if (!input) return Fail(State::Error, a.line, object->path() + " has no input field");
    Note(a, "type " + object->path());
    // Written straight to the component, whether or not the object is active. With nothing after
    // the field's name this empties the field.
    input->text = std::string(TrimLeft(a.rest));  // the rest of the line, its inner blanks kept
}

void Automation::RunToggle(Args& a) {
    constexpr std::string_view form = "toggle FIELD on|off";
    if (!Words(a, 2, 2, form)) return;
    const std::string_view state = a.word[1];
    // Other spellings are refused, so a mistyped `on` is not taken for off.
    if (state != "on" && state != "off") return Usage(a, form);
    GameObject* object = Resolve(a.target.root, a.word[0], a.line);
    if (!object) return;
    auto* toggle = object->Get<Toggle>();
    if (!toggle) return Fail(State::Error, a.line, object->path() + " has no toggle");
    Note(a, "toggle " + object->path() + " " + std::string(state));
    toggle->Set(state == "on");
}

void Automation::RunPress(Args& a) {
    if (!Words(a, 1, 1, "press OBJECT_PATH")) return;
    // A path that finds no object, or several, ends the script, unlike a control that is found but
    // does not react.
    GameObject* object = Resolve(a.target.root, a.word[0], a.line);
    if (!object) return;
    Note(a, "press " + object->path());
    // A finger on a dead control does nothing either; the script goes on.
    if (!a.target.events.Press(*object))
        log::Warn("script line " + std::to_string(a.line) + ": " + object->path() +
                  " did not react (inactive, not interactable, or input switched off)");
}

void Automation::RunDrag(Args& a) {
    constexpr std::string_view form = "drag OBJECT_PATH DX DY";
    if (!Words(a, 3, 3, form)) return;
    // from_chars takes a minus sign but no plus: `-40` is a number, `+40` a usage error. Both are
    // read before the lookup, so a bad number is reported even when the object is missing too.
    const auto dx = Units(a.word[1]), dy = Units(a.word[2]);
    if (!dx || !dy) return Usage(a, form);
    GameObject* object = Resolve(a.target.root, a.word[0], a.line);
    if (!object) return;
    Note(a, "drag " + object->path());
    if (!a.target.events.Drag(*object, {*dx, *dy}))
        log::Warn("script line " + std::to_string(a.line) + ": " + object->path() + " cannot be dragged");
}

void Automation::RunWaitFor(Args& a) {
    constexpr std::string_view form = "wait-for OBJECT_PATH active|inactive [TIMEOUT]";
    if (!Words(a, 2, 3, form)) return;
    const std::string_view state = a.word[1];
    if (state != "active" && state != "inactive") return Usage(a, form);
    double timeout = kDefaultWaitTimeout;
    if (!a.word[2].empty()) {
        // A timeout of 0 makes the command an immediate check: the condition holds now or the
        // script fails.
        const auto t = Seconds(a.word[2]);
        if (!t) return Usage(a, form);
        timeout = *t;
    }
    Note(a, "wait-for " + std::string(a.word[0]) + " " + std::string(state));
    // The path is kept as text and looked up again at each poll, because the object may not exist
    // yet when the wait starts.
    StartWait({state == "active" ? WaitKind::Active : WaitKind::Inactive, std::string(a.word[0]), {},
               a.target.time.realtimeSinceStartup, timeout, a.line},
              a.target);
}

void Automation::RunWaitText(Args& a) {
    const std::string_view path = NextWord(a.rest);
    if (path.empty()) return Usage(a, "wait-text OBJECT_PATH TEXT...");
    Note(a, "wait-text " + std::string(path));
    // All that follows the path is the awaited text, so this command takes no timeout of its own.
    // With no text given it waits for an empty one.
    StartWait({WaitKind::Text, std::string(path), std::string(TrimLeft(a.rest)), a.target.time.realtimeSinceStartup,
               kDefaultWaitTimeout, a.line},
              a.target);
}

void Automation::RunDump(Args& a) {
    // The rest of the line is one file name, so it may contain blanks.
    const std::string file(Trim(a.rest));
    if (file.empty()) return Usage(a, "dump FILE");
    std::string why;
    if (!dump_ || !dump_(file, why)) return Fail(State::Error, a.line, "dump " + file + ": " + why);
    Note(a, "dump " + file);
}

void Automation::RunQuit(Args& a) {
    if (!Words(a, 0, 0, "quit")) return;
    Note(a, "quit");
    state_ = State::Quit;
}

// True means that polling is over, not that the wait succeeded: the failing paths also return
// true, after Fail has changed the state.
bool Automation::WaitEnded(const ScriptTarget& target) {
    const Wait& w = *wait_;
    const double elapsed = target.time.realtimeSinceStartup - w.start;
    if (w.kind == WaitKind::Seconds) return elapsed >= w.seconds;

    GameObject* object = nullptr;
    const ObjectMatch match = FindObject(target.root, w.path, object);
    if (match == ObjectMatch::Ambiguous) {
        Resolve(target.root, w.path, w.line);  // reports the candidates
        return true;
    }
    bool met = false;
    // A missing object meets no condition, not even `inactive`; the wait goes on until the object
    // is there or the time is up.
    if (object) {
        switch (w.kind) {
            case WaitKind::Active: met = object->activeInHierarchy(); break;
            case WaitKind::Inactive: met = !object->activeInHierarchy(); break;
            case WaitKind::Text:
                // On an object with both, the input field's text is compared and the Text
                // component ignored. The match is exact, case and trailing blanks included.
                if (const auto* input = object->Get<InputField>()) met = input->text == w.text;
                else if (const auto* text = object->Get<Text>()) met = text->text == w.text;
                else {
                    Fail(State::Error, w.line, object->path() + " has no text");
                    return true;
                }
                break;
            case WaitKind::Seconds: break;
        }
    }
    // Tested before the time limit, so a condition first seen at 10.02 s still satisfies a 10 s
    // wait.
    if (met) return true;
    if (elapsed < w.seconds) return false;

    std::string what = "timed out after " + Number(w.seconds) + " s: ";
    if (!object) what += "no object matches " + Quoted(w.path);
    else if (w.kind == WaitKind::Text) what += object->path() + " does not show the awaited text";
    else what += object->path() + " is still " + (w.kind == WaitKind::Active ? "inactive" : "active");
    // WaitFailed sets a scene that did not get there in time apart from Error, which covers
    // mistakes such as an ambiguous path.
    Fail(State::WaitFailed, w.line, what);
    return true;
}

}  // namespace vd
