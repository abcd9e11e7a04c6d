// The cost of checking a match's dice: the client's whole check of a recorded match (the
// commitment, every die shown, every roll derived again from the seeds) beside reading the same
// record's text, in the same run. Two matches: a short one of 26 rolls (the size of the
// end-to-end test's 20-second match) and one of 700 rolls (about a full ten-minute clock).

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/ratio_reporter.h"
#include "fair/dice.h"
#include "fair/record_check.h"
#include "fair/reveal.h"

namespace {

using namespace vd::fair;

// A four-seat match as the server tells it: each roll's turn, "CLICK", "CLICKOUT", a move and
// the end of the move, the clock every second, then the reveal.
std::string RecordText(int rolls) {
    Reveal reveal;
    reveal.seed.assign(kServerSeedBytes, 7);
    reveal.clientSeeds = {Bytes(kClientSeedBytes, 1), {}, {}, {}};
    const Bytes joined = JoinClientSeeds(reveal.clientSeeds);
    std::string text = HeaderLine({"m1", "9000000001@vandoro.test", Hex(reveal.clientSeeds[0]), 1766000000}) + "\n";
    long long t = 0;
    auto add = [&](std::string_view event, const std::string& data) { text += EventLine(t, event, data) + "\n"; };
    add("RoomConnected", R"({"room":1})");
    add("FairCommit", CommitJson("m1", reveal.seed));
    for (int n = 1; n <= rolls; ++n) {
        const int seat = n % 4, die = Die(reveal.seed, joined, static_cast<std::uint32_t>(n));
        reveal.rolls.push_back({n, seat, die});
        t += 850;
        add("StartPlay2", R"({"currPlay":)" + std::to_string(seat) + "}");
        add("CLICK", R"({"diceRandom":)" + std::to_string(die) + "}");
        add("CLICKOUT", R"({"currPlay":)" + std::to_string(seat) + R"(,"diceRValue":)" + std::to_string(die) +
                            R"(,"value1":0,"value2":0,"value3":0,"value4":0,"cEnableChe":"no","skip":3})");
        add("MoveDice", R"({"currPlay":)" + std::to_string(seat) + R"(,"diceSelectValue":0,"preValue":0,"diceSeat":)" +
                            std::to_string(die) + R"(,"score":6,"lScore":0})");
        add("SelectDiceEnd", "{}");
        if (n % 2 == 0) add("tTimer", R"({"tTimer":"09:59"})");
    }
    add("FairReveal", RevealJson(reveal));
    add("GameOver", "{}");
    return text;
}

void ReadRecord(benchmark::State& state, int rolls) {
    const std::string text = RecordText(rolls);
    std::string why;
    for (auto _ : state) benchmark::DoNotOptimize(ParseRecord(text, why));
}

void CheckDice(benchmark::State& state, int rolls) {
    std::string why;
    const Record record = *ParseRecord(RecordText(rolls), why);
    if (CheckRecordedDice(record).state != DiceVerdict::State::Verified) state.SkipWithError("the record does not verify");
    for (auto _ : state) benchmark::DoNotOptimize(CheckRecordedDice(record));
    state.counters["record_bytes"] = static_cast<double>(RecordText(rolls).size());
}

BENCHMARK_CAPTURE(ReadRecord, short, 26);
BENCHMARK_CAPTURE(CheckDice, short, 26);
BENCHMARK_CAPTURE(ReadRecord, full, 700);
BENCHMARK_CAPTURE(CheckDice, full, 700);

}  // namespace

int main(int argc, char** argv) {
    vd::bench::RatioReporter reporter;
    if (const int status = vd::bench::RunBenchmarks(argc, argv, reporter)) return status;
    for (const std::string c : {"short", "full"}) {
        const double ratio = reporter.Ratio("CheckDice/" + c, "ReadRecord/" + c);
        if (ratio >= 0) std::printf("%s match: the dice check costs %.2f times reading its record\n", c.c_str(), ratio);
    }
    return 0;
}
