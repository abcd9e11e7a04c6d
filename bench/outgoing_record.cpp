// Writing the outgoing record, against Boost.JSON serializing an object with the same 51 keys
// and values (built once, outside the timed loop) in the same run. Both sides produce a new
// string per record; "Append" is the emit path, which reuses one buffer.

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio_reporter.h"
#include "core/outgoing_record.h"

namespace {

vd::TestObject TypicalRecord() {
    vd::TestObject r;
    r.name = "Ravi Kumar";
    r.points = "250";
    r.room = "48213";
    r.player_count = "4";
    r.email = "9876543210@vandoro.test";
    r.commission = "12.5";
    r.entry = "10";
    r.prize1 = "30";
    r.tournamentID = "65f1c0de9b1e8a0012ab34cd";
    r.deviceID = "6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f";
    return r;
}

// The same record as a Boost.JSON object, keys in the record's order.
boost::json::object AsBoostObject(const vd::TestObject& r) {
    const auto parsed = boost::json::parse(r.ToJson());
    return parsed.as_object();
}

void RecordToJson(benchmark::State& state, const vd::TestObject& r) {
    for (auto _ : state) {
        std::string json = r.ToJson();
        benchmark::DoNotOptimize(json.data());
    }
}

void RecordAppend(benchmark::State& state, const vd::TestObject& r) {
    std::string buffer;
    for (auto _ : state) {
        buffer.clear();
        r.AppendJson(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
}

void BoostSerialize(benchmark::State& state, const vd::TestObject& r) {
    const boost::json::object object = AsBoostObject(r);
    for (auto _ : state) {
        std::string json = boost::json::serialize(object);
        benchmark::DoNotOptimize(json.data());
    }
}

const vd::TestObject kTypical = TypicalRecord();
const vd::TestObject kEmpty{};

BENCHMARK_CAPTURE(RecordToJson, typical, kTypical);
BENCHMARK_CAPTURE(BoostSerialize, typical, kTypical);
BENCHMARK_CAPTURE(RecordAppend, typical, kTypical);
BENCHMARK_CAPTURE(RecordToJson, empty, kEmpty);
BENCHMARK_CAPTURE(BoostSerialize, empty, kEmpty);
BENCHMARK_CAPTURE(RecordAppend, empty, kEmpty);

}  // namespace

int main(int argc, char** argv) {
    vd::bench::RatioReporter reporter;
    if (const int status = vd::bench::RunBenchmarks(argc, argv, reporter)) return status;
    for (const std::string c : {"typical", "empty"}) {
        const double toJson = reporter.Ratio("RecordToJson/" + c, "BoostSerialize/" + c);
        const double append = reporter.Ratio("RecordAppend/" + c, "BoostSerialize/" + c);
        if (toJson < 0) continue;
        std::printf("%s record: ToJson / Boost.JSON = %.2f", c.c_str(), toJson);
        if (append >= 0) std::printf(", AppendJson / Boost.JSON = %.2f", append);
        std::printf(" (target: at most 1.5)\n");
    }
    return 0;
}
