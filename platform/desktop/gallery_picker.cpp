/*
 * Lets the player choose a picture and answers with its path, or with an empty one when nothing
 * was chosen. PickImage tries its sources in order: a fixed file, a picker screen in the scene,
 * then a dialog program run as a child process. For the dialog, a reader thread collects the
 * output and exit status and posts the answer; the screen answers through FinishScreen. open_ and
 * LiveScreen keep it to one pick at a time, and child_ is shared with the thread so that the
 * destructor can end an open dialog.
 */
#include "platform/desktop/gallery_picker.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/log.h"
#include "platform/desktop/panel_kit.h"
#include "platform/desktop/spawn.h"

namespace vd {

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

DesktopGalleryPicker::DesktopGalleryPicker(FrameQueue& queue)
    : DesktopGalleryPicker(queue, Env("VANDORO_GALLERY_FILE"), FindProgram("zenity")) {}

DesktopGalleryPicker::DesktopGalleryPicker(FrameQueue& queue, std::string fixedFile, std::string dialog)
    : queue_(queue), fixedFile_(std::move(fixedFile)), dialog_(std::move(dialog)) {}

DesktopGalleryPicker::~DesktopGalleryPicker() {
    {
        // The dialog is our own child: end it so that the reader sees its output close.
        std::lock_guard lock(child_->mutex);
        // Until it is reaped the pid still belongs to the child, so the signal cannot reach
        // another process.
        if (!child_->reaped) kill(child_->pid, SIGTERM);
    }
    // Only after the lock is released, since the reader takes it to reap the child. Without the
    // signal, this would wait until the player closes the dialog.
    if (reader_.joinable()) reader_.join();
}

std::string DesktopGalleryPicker::Patterns(std::string_view mimeType) {
    static constexpr struct { std::string_view type, patterns; } kTypes[] = {
        {"image/png", "*.png *.PNG"},
        {"image/jpeg", "*.jpg *.jpeg *.JPG *.JPEG"},
        {"image/*", "*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG"},
    };
    for (const auto& t : kTypes)
        if (t.type == mimeType) return std::string(t.patterns);
    return "*";
}

void DesktopGalleryPicker::PickImage(std::string_view title, std::string_view mimeType,
                                     std::function<void(std::string)> done) {
    // Holds done by reference and moves it out, so it can be used once, and only before done is
    // moved elsewhere.
    auto answer = [this, &done](std::string path) {
        if (done) queue_.Post([done = std::move(done), path = std::move(path)] { done(path); });
    };
    if (!fixedFile_.empty()) return answer(fixedFile_);
    if (LiveScreen() || *open_) {
        log::Warn("gallery: a pick is already open");
        return answer({});
    }
    if (GameObject* root = sceneRoot_ ? sceneRoot_() : nullptr) return OpenScreen(*root, title, mimeType, std::move(done));
    if (dialog_.empty()) {
        log::Info("gallery: no file dialog on this desktop");
        return answer({});
    }
    // open_ turns false only when the reader's task has run, so the thread is at its end and this
    // wait is short.
    if (reader_.joinable()) reader_.join();  // the last dialog's reader has posted its answer

    int fds[2];
    // Close-on-exec keeps both ends out of programs started elsewhere; a stray copy of the write
    // end would hold off the end of file the reader waits for.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        log::Warn("gallery: no pipe for the dialog");
        return answer({});
    }
    const std::vector<std::string> argv = {
        dialog_, "--file-selection", "--title=" + std::string(title),
        "--file-filter=" + std::string(mimeType) + " | " + Patterns(mimeType)};
    SpawnOptions options;
    options.stdoutFd = fds[1];
    const auto pid = Spawn(argv, options);
    // The parent's copy must go too, or the reader would never see the end of the output.
    close(fds[1]);
    if (!pid) {
        close(fds[0]);
        log::Warn("gallery: the file dialog does not start");
        return answer({});
    }
    {
        std::lock_guard lock(child_->mutex);
        child_->pid = *pid;
        child_->reaped = false;
    }
    *open_ = true;
    log::Info("gallery: file dialog open");
    reader_ = std::thread([this, fd = fds[0], child = child_, open = open_, done = std::move(done)]() mutable {
        std::string out;
        char buffer[4096];
        while (out.size() < 65536) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
        // Wait for the exit without collecting it, then collect it under the lock.
        siginfo_t info{};
        // WNOWAIT leaves the dead child uncollected, so its pid is not reused, and the lock is not
        // held while the dialog is open. Under the lock, collecting it and setting reaped are one
        // step for the destructor.
        while (waitid(P_PID, static_cast<id_t>(child->pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        int status = 0;
        {
            std::lock_guard lock(child->mutex);
            while (waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
            }
            child->reaped = true;
        }
        // The dialog prints the chosen path and a line break; cancelling exits non-zero.
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        // Cancelling, death by a signal or output of several lines all answer with an empty path.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.find('\n') != std::string::npos) out.clear();
        // The task holds the shared flag, not the picker, so it may run after the picker is
        // destroyed.
        queue_.Post([open, done = std::move(done), path = std::move(out)] {
            *open = false;
            if (done) done(path);
        });
    });
}

std::vector<std::filesystem::path> DesktopGalleryPicker::DefaultPictureFolders() {
    std::vector<std::filesystem::path> folders;
    if (const std::string list = Env("VANDORO_PICTURES_DIR"); !list.empty()) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            // An empty entry is skipped: "/a::/b" gives /a and /b. A list of colons alone gives no
            // folders, and the variables below are not tried.
            if (colon != 0) folders.emplace_back(rest.substr(0, colon));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        return folders;
    }
    if (const std::string xdg = Env("XDG_PICTURES_DIR"); !xdg.empty()) return {xdg};
    if (const std::string home = Env("HOME"); !home.empty()) return {std::filesystem::path(home) / "Pictures"};
    return folders;
}

std::vector<std::filesystem::path> DesktopGalleryPicker::PictureFiles(const std::vector<std::filesystem::path>& folders,
                                                                      std::string_view mimeType, std::size_t max) {
    // "*.png *.PNG" -> ".png", ".PNG"; "*" takes every file.
    std::vector<std::string> extensions;
    const std::string patterns = Patterns(mimeType);
    std::string_view rest = patterns;
    bool any = false;
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        const std::string_view pattern = rest.substr(0, space);
        if (pattern == "*") any = true;
        else if (pattern.starts_with("*.")) extensions.emplace_back(pattern.substr(1));
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    std::vector<std::filesystem::path> files;
    for (const auto& folder : folders) {
        std::error_code ec;
        // A folder that cannot be read sets ec and ends its own loop; the next folder starts with
        // a fresh one.
        for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const std::string extension = it->path().extension().string();
            if (any || std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
                files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename() || (a.filename() == b.filename() && a < b); });
    // Cut after sorting, because directories list their files in no set order; equal names are
    // ordered by full path, so the same files give the same list.
    if (files.size() > max) files.resize(max);
    return files;
}

GameObject* DesktopGalleryPicker::LiveScreen() const {
    if (!screen_ || !sceneRoot_) return nullptr;
    GameObject* root = sceneRoot_();
    GameObject* found = root ? root->Find("galleryPicker") : nullptr;
    // The stored pointer is only compared with what the scene holds now, since it dangles once the
    // scene is gone.
    return found == screen_ ? found : nullptr;
}

void DesktopGalleryPicker::OpenScreen(GameObject& root, std::string_view title, std::string_view mimeType,
                                      std::function<void(std::string)> done) {
    using namespace desktop;
    GameObject& screen = Box(root, "galleryPicker", {0, 0}, kCanvas, palette::kMenu);
    Label(screen, "galleryTitle", {0, 420}, {500, 50}, std::string(title), type::kTitle, palette::kGold);
    const auto files = PictureFiles(folders_, mimeType, kShownFiles);
    if (files.empty())
        Label(screen, "galleryEmpty", {0, 300}, {500, 40}, "No pictures in the picture folders", type::kBody,
              palette::kSoftText);
    for (std::size_t i = 0; i < files.size(); ++i) {
        GameObject& row = Framed(screen, "galleryFile[" + std::to_string(i) + "]", {0, 340 - 78.0f * float(i)},
                                 {500, 68}, i % 2 ? palette::kRowAlt : palette::kRow, style::frame::kRow);
        Label(row, "Text", {0, 0}, {480, 68}, files[i].filename().string());
        row.Add<Button>().AddListener([this, path = files[i].string()] { FinishScreen(path); });
    }
    GameObject& field = Framed(screen, "galleryPath", {-60, -300}, {380, 60}, palette::kField, style::frame::kField);
    field.Add<InputField>().characterLimit = 1024;
    field.Add<Text>() = style::Styled("Or type a path", type::kBody, palette::kDarkText);
    Action(screen, "galleryOpen", {195, -300}, {110, 60}, palette::kAction, "Open", [this, &field] {
        // An empty field leaves the screen open. The field belongs to the same screen as the
        // button that reads it, which is why a reference is enough.
        const std::string typed = field.Get<InputField>()->text;
        if (!typed.empty()) FinishScreen(typed);
    });
    Action(screen, "galleryCancel", {0, -400}, {300, 60}, palette::kQuiet, "Cancel", [this] { FinishScreen({}); });
    screen_ = &screen;
    // If an earlier screen went with its scene, its callback is still here and is dropped now,
    // unanswered.
    screenDone_ = std::move(done);
    log::Info("gallery: picker open with " + std::to_string(files.size()) + " pictures");
}

// The path comes by value, as the original may belong to a row's listener and the row goes with
// the screen.
void DesktopGalleryPicker::FinishScreen(std::string path) {
    if (GameObject* screen = LiveScreen()) GameObject::Destroy(*screen);
    screen_ = nullptr;
    if (auto done = std::move(screenDone_)) queue_.Post([done = std::move(done), path = std::move(path)] { done(path); });
    screenDone_ = nullptr;
}

}  // namespace vd
