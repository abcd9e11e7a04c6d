// Inbound cost of one typical server event, from the WebSocket frame to a handler that has read
// its fields, beside a baseline measured in the same run: Boost.JSON parsing the same payload
// into a tree and nothing else. The ratio printed at the end is the figure to watch.

#include <benchmark/benchmark.h>

#include <boost/json/parse.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "net/codec.h"
#include "net/json.h"
#include "net/socket.h"
#include "bench/ratio_reporter.h"
#include "platform/test/fake_transport.h"

namespace {

using namespace vd;

constexpr std::string_view kFrame =
    R"(42["CLICKOUT",{"seat":2,"dice":5,"room":"48213","token1":12,"token2":0,"token3":33,"token4":56,"status":"yes"}])";

// The Socket.IO payload alone (what the baseline parses): the frame minus "42".
constexpr std::string_view kPayload = kFrame.substr(2);

void InboundEvent(benchmark::State& state) {
    auto wire = std::make_shared<test::FakeWire>();
    net::Socket socket(std::make_unique<test::FakeTransport>(wire), 20);
    long checksum = 0;
    socket.On("CLICKOUT", [&checksum](const net::JsonArgs& args) {
        checksum += args.Int("seat") + args.Int("dice") + static_cast<long>(args.String("status").size());
    });
    socket.Connect();
    wire->Up();
    socket.Dispatch(0);

    for (auto _ : state) {
        // What the network thread does with a frame...
        const auto eio = net::codec::ParseEio(kFrame);
        auto sio = net::codec::ParseSioTree(eio->data);
        wire->queue->Push({net::Inbound::Kind::Event, std::move(sio->name), std::move(sio->args), -1, sio->bytes});
        // ...and what the frame loop does with it.
        socket.Dispatch(0);
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InboundEvent);

void BaselineJsonParse(benchmark::State& state) {
    for (auto _ : state) {
        boost::json::value tree = boost::json::parse(boost::json::string_view(kPayload.data(), kPayload.size()));
        benchmark::DoNotOptimize(tree);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BaselineJsonParse);

// The two halves of the inbound path, to show where the time goes: the network thread's parse
// and the handler's reads.
void CodecOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto sio = net::codec::ParseSioTree(net::codec::ParseEio(kFrame)->data);
        benchmark::DoNotOptimize(sio);
    }
}
BENCHMARK(CodecOnly);

void ArgsOnly(benchmark::State& state) {
    const auto sio = net::codec::ParseSioTree(net::codec::ParseEio(kFrame)->data);
    const net::JsonArgs& args = sio->args;
    for (auto _ : state)
        benchmark::DoNotOptimize(args.Int("seat") + args.Int("dice") + static_cast<int>(args.String("status").size()));
}
BENCHMARK(ArgsOnly);

}  // namespace

int main(int argc, char** argv) {
    vd::bench::RatioReporter reporter;
    if (const int status = vd::bench::RunBenchmarks(argc, argv, reporter)) return status;
    if (const double r = reporter.Ratio("InboundEvent", "BaselineJsonParse"); r >= 0)
        std::printf("\nInboundEvent / BaselineJsonParse = %.2f  (frame to handled event, per plain tree parse)\n", r);
    return 0;
}
