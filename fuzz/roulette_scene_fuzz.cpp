// The roulette scene through its real dispatcher: its link's events and acknowledgements, its
// operations (the spin, the chips, leaving) and frames in between.

#include <cstdint>

#include "core/ludo_values.h"
#include "fuzz/scene_driver.h"
#include "scene/roulette_scene.h"

namespace {

const std::vector<std::string> kEvents = {"connect", "GameEnd", "GameWin", "UserRegister", "NoSuchEvent"};

vd::fuzz::SceneDriver& Driver() {
    static vd::fuzz::SceneDriver* driver = [] {
        auto* d = new vd::fuzz::SceneDriver(kEvents);
        vd::LudoValues::instance().email = "9876543210@vandoro.test";
        vd::LudoValues::instance().rouletteChips = 500;
        auto wire = std::make_shared<vd::test::FakeWire>();
        d->Adopt(std::make_unique<vd::RouletteScene>(d->engine(), std::make_unique<vd::test::FakeTransport>(wire)), wire);
        return d;
    }();
    return *driver;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vd::fuzz::FuzzInput in(data, size);
    Driver().Run(in);
    return 0;
}
