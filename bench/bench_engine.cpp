// Speed of the cut-up engine on texts of a given number of characters. The
// figures to watch: a 10,000,000-character run of BM_Mash or BM_WholeWord should
// take at most 1.3 times its 10,000-character run, and BM_Random should stay
// well under 50 ns.
#include "engine/cut_up.h"
#include "engine/memory_edit_buffer.h"
#include "engine/random_picks.h"

#include <benchmark/benchmark.h>

#include "bench_text.h"

namespace glossmill {
namespace {

using bench::englishLikeText;

std::u32string textWithoutSpaces(std::size_t length)
{
    std::u32string text = englishLikeText(length);
    for (auto& c : text)
        if (c == U' ')
            c = U'x';
    return text;
}

template<typename CutUp>
void runCutUps(benchmark::State& bench, const std::u32string& text, CutUp cutUp)
{
    MemoryEditBuffer buffer;
    MemoryClipboard clipboard;
    CutUpState state;
    for (auto _ : bench) {
        bench.PauseTiming();
        buffer.setText(text);
        bench.ResumeTiming();
        cutUp(buffer, clipboard, state);
        benchmark::DoNotOptimize(buffer.length());
    }
}

// One mash of 9,999 passes, ratio 23.
void BM_Mash(benchmark::State& bench)
{
    const auto text = englishLikeText(static_cast<std::size_t>(bench.range(0)));
    runCutUps(bench, text, [](auto& buffer, auto& clipboard, auto& state) {
        mashCutUp(buffer, clipboard, 9998, 23, state);
    });
}
BENCHMARK(BM_Mash)->RangeMultiplier(10)->Range(10'000, 10'000'000)->Unit(benchmark::kMillisecond);

// One whole-word cut-up of 999 passes.
void BM_WholeWord(benchmark::State& bench)
{
    const auto text = englishLikeText(static_cast<std::size_t>(bench.range(0)));
    runCutUps(bench, text, [](auto& buffer, auto& clipboard, auto& state) {
        wholeWordCutUp(buffer, clipboard, 998, state);
    });
}
BENCHMARK(BM_WholeWord)
    ->RangeMultiplier(10)
    ->Range(10'000, 10'000'000)
    ->Unit(benchmark::kMillisecond);

// Every scan runs to the end of the text here.
void BM_WholeWordNoSpace(benchmark::State& bench)
{
    const auto text = textWithoutSpaces(static_cast<std::size_t>(bench.range(0)));
    runCutUps(bench, text, [](auto& buffer, auto& clipboard, auto& state) {
        wholeWordCutUp(buffer, clipboard, 998, state);
    });
}
BENCHMARK(BM_WholeWordNoSpace)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_Random(benchmark::State& bench)
{
    CutUpState state;
    for (auto _ : bench) {
        state.random();
        benchmark::DoNotOptimize(state.picks);
    }
}
BENCHMARK(BM_Random);

} // namespace
} // namespace glossmill

BENCHMARK_MAIN();
