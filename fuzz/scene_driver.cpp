/*
 * Turns fuzz bytes into steps on one scene that lives as long as the driver. Adopt has to come
 * before Run, which uses the scene, the wire and the operation names that Adopt stores. Each Run
 * ends with a plain frame, then empties the fakes' records, while the scene's own state carries
 * over into the next input.
 */
#include "fuzz/scene_driver.h"

#include "engine/game_object.h"
#include "engine/log.h"

namespace vd::fuzz {

SceneDriver::SceneDriver(std::vector<std::string> events) : events_(std::move(events)) {
    log::SetLevel(log::Level::Off);  // a line per refused event would cost more than the event
}

// The names are read after Start and a first frame, so operations registered by then are included;
// later ones are not picked up.
void SceneDriver::Adopt(std::unique_ptr<Scene> scene, std::shared_ptr<test::FakeWire> wire) {
    scene_ = std::move(scene);
    wire_ = std::move(wire);
    scene_->Start();
    wire_->Up();
    Frame(1.0 / 60);
    operations_ = scene_->operations().names();
}

// The clock moves before the timer begins its frame, so the scene's update and its sequences see
// the new time. Destroyed objects are flushed last, once both have run.
void SceneDriver::Frame(double dt) {
    clock_.Advance(dt);
    timer_.BeginFrame();
    scene_->PollNetwork();
    scene_->Update();
    scene_->sequencer().Tick();
    scene_->sequencer().EndOfFrame();
    GameObject::FlushDestroyed();
}

void SceneDriver::Run(FuzzInput& in, int maxSteps) {
    for (int step = 0; step < maxSteps && !in.empty(); ++step) {
        switch (in.Byte() % 8) {
            case 0:
            case 1:
            case 2: {  // the commonest step: a server event
                // Needs a non-empty event list, as the index is a remainder: with 5 names, byte 7
                // picks entry 2.
                const std::string& name = events_[in.Index(events_.size())];
                wire_->Event(name, std::string(in.Text()));
                break;
            }
            case 3: {
                const int id = in.Byte();
                wire_->Ack(id, std::string(in.Text()));
                break;
            }
            case 4:
                if (!operations_.empty()) scene_->operations().Run(operations_[in.Index(operations_.size())]);
                break;
            case 5:  // up to four seconds, so timers and countdowns fire
                // Byte 0 gives 1/64 s and byte 255 gives 4 s, so time moves forward on every such
                // step.
                Frame((in.Byte() + 1) / 64.0);
                break;
            case 6:
                if (in.Byte() & 1) wire_->Down(); else wire_->Up();
                break;
            case 7: {
                const long status = in.Byte() < 200 ? 200 : 500;
                const std::string body(in.Text());
                // The body is read before this choice, so both outcomes use up the same bytes;
                // exhausted input reads 0 and fails the request.
                if (in.Byte() & 1) fake_.http.RespondLast(status, body); else fake_.http.FailLast();
                break;
            }
        }
    }
    Frame(1.0 / 60);
    Forget();
}

void SceneDriver::Forget() {
    wire_->Clear();
    fake_.urls.opened.clear();
    fake_.share.requests.clear();
    fake_.clipboard.copies.clear();
    fake_.screen.calls.clear();
    fake_.camera.requests.clear();
    fake_.camera.liveStarts.clear();
    fake_.camera.liveStopped.clear();
    fake_.gallery.requests.clear();
    fake_.cropper.requests.clear();
    fake_.images.loads.clear();
    fake_.images.decodes.clear();
    fake_.random.rangeCalls.clear();
    fake_.secureRandom.rangeCalls.clear();
    fake_.audio.plays.clear();
    fake_.audio.stops.clear();
    fake_.audio.loads.clear();
    // Trims in bulk: at 300 calls the first 236 go and the last 64 stay.
    if (fake_.http.calls.size() > 256) fake_.http.calls.erase(fake_.http.calls.begin(), fake_.http.calls.end() - 64);
}

}  // namespace vd::fuzz
