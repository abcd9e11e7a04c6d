/*
 * Services that answer later record the request, then park its callback. The share sheet, camera
 * and gallery queue callbacks and answer them oldest first through ResolveOldest, while the
 * cropper has a single slot. Live cameras and random draws answer within the call itself.
 */
#include "platform/test/recording_devices.h"

#include <algorithm>
#include <string>

#include "engine/log.h"

namespace vd::test {

namespace {

// Runs the oldest waiting callback. It is taken off the queue first, because a callback may
// well open the next request of the same service.
template <class Callback, class... Args>
bool ResolveOldest(std::deque<Callback>& open, Args&&... args) {
    if (open.empty()) return false;
    Callback done = std::move(open.front());
    open.pop_front();
    // An empty callback still uses up its request and counts as answered.
    if (done) done(std::forward<Args>(args)...);
    return true;
}

}  // namespace

bool RecordingShareSheet::IsAppInstalled(std::string_view package) const {
    return installed.find(package) != installed.end();
}

void RecordingShareSheet::Share(const ShareRequest& request, Done done) {
    requests.push_back(request);
    open_.push_back(std::move(done));
}

bool RecordingShareSheet::Complete(ShareResult result, std::string selectedApp) {
    return ResolveOldest(open_, result, std::move(selectedApp));
}

void RecordingCamera::TakePicture(int maxSize, std::function<void(std::string)> done) {
    requests.push_back(maxSize);
    open_.push_back(std::move(done));
}

bool RecordingCamera::Resolve(std::string path) { return ResolveOldest(open_, std::move(path)); }

std::unique_ptr<LiveCamera> RecordingCamera::StartLive(int index) {
    liveStarts.push_back(index);
    // Refused starts stay in `liveStarts` but add nothing to `liveStopped`, so the two can differ
    // in length: with one camera, StartLive(1) then StartLive(0) leaves two entries and one.
    if (index < 0 || index >= cameras) return nullptr;
    auto live = std::make_unique<FakeLiveCamera>();
    // The flag is shared, so the test can still read it after the game has destroyed the live
    // camera.
    liveStopped.push_back(live->stopped);
    return live;
}

void RecordingGallery::PickImage(std::string_view title, std::string_view mimeType,
                                 std::function<void(std::string)> done) {
    requests.push_back({std::string(title), std::string(mimeType)});
    open_.push_back(std::move(done));
}

bool RecordingGallery::Resolve(std::string path) { return ResolveOldest(open_, std::move(path)); }

void RecordingCropper::Open(std::shared_ptr<const Picture> image, const CropSettings& settings,
                            std::function<void(std::shared_ptr<const Picture>)> done) {
    requests.push_back({image, settings});
    // An ignored request stays in `requests`, but its callback is dropped and never runs.
    if (open_) {
        // The real cropper shows one screen at a time; a second open while one is up is ignored.
        log::Warn("cropper: already open");
        return;
    }
    open_ = std::move(done);
    if (!open_) open_ = [](std::shared_ptr<const Picture>) {};
}

bool RecordingCropper::Resolve(std::shared_ptr<const Picture> cropped) {
    if (!open_) return false;
    auto done = std::move(open_);
    // Cleared before the call so that `done` may open the cropper again; a moved-from
    // std::function is not guaranteed to be empty.
    open_ = nullptr;
    done(std::move(cropped));
    return true;
}

int ScriptedRandom::Range(int minInclusive, int maxExclusive) {
    rangeCalls.emplace_back(minInclusive, maxExclusive);
    // For (0, 6) the top is 5. For an empty range such as (3, 3) the max keeps it at 3, because
    // std::clamp needs its low bound not above its high one.
    const int top = std::max(minInclusive, maxExclusive - 1);
    if (ranges.empty()) return std::clamp(fixedRange, minInclusive, top);
    const int v = ranges.front();
    // A value outside the range is used up as well, so the next draw moves on.
    ranges.pop_front();
    if (v < minInclusive || v > top) {
        log::Error("ScriptedRandom: queued " + std::to_string(v) + " is outside [" +
                   std::to_string(minInclusive) + ", " + std::to_string(maxExclusive) + ")");
        return minInclusive;
    }
    return v;
}

float ScriptedRandom::Value() {
    ++valueCalls;
    if (values.empty()) return fixedValue;
    const float v = values.front();
    values.pop_front();
    return v;
}

}  // namespace vd::test
