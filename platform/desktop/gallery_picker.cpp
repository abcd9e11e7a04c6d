#include "platform/desktop/gallery_picker.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "engine/log.h"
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
        if (!child_->reaped) kill(child_->pid, SIGTERM);
    }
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
    auto answer = [this, &done](std::string path) {
        if (done) queue_.Post([done = std::move(done), path = std::move(path)] { done(path); });
    };
    if (!fixedFile_.empty()) return answer(fixedFile_);
    if (dialog_.empty()) {
        log::Info("gallery: no file dialog on this desktop");
        return answer({});
    }
    if (*open_) {
        log::Warn("gallery: a dialog is already open");
        return answer({});
    }
    if (reader_.joinable()) reader_.join();  // the last dialog's reader has posted its answer

    int fds[2];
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
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.find('\n') != std::string::npos) out.clear();
        queue_.Post([open, done = std::move(done), path = std::move(out)] {
            *open = false;
            if (done) done(path);
        });
    });
}

}  // namespace vd
