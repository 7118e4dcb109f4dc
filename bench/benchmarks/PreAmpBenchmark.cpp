#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "amps/DiodeClipper.h"
#include "amps/DuskWillowHiGainPreAmp.h"

namespace
{
/** Stage inputs from a quiet note to full clipping, as the preamp's two stages
    see them (gains 31.5 and -283.5 at the default drive). */
std::vector<float> stageInputs (float scale)
{
    std::vector<float> inputs (1024);
    juce::Random random (1);

    for (auto& x : inputs)
        x = (random.nextFloat() * 2.0f - 1.0f) * scale;

    return inputs;
}
} // namespace

// One clipper stage on inputs of the given scale, through the table every
// module reads, or through the solver the table is built from.
static void diodeClipperStage (benchmark::State& state, float (*stage) (float))
{
    const auto inputs = stageInputs ((float) state.range (0));
    size_t i = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (stage (inputs[i]));
        i = (i + 1) & 1023;
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK_CAPTURE (diodeClipperStage, table, [] (float x) { return DiodeClipper::process (x); })->Arg (1)->Arg (30)->Arg (300);
BENCHMARK_CAPTURE (diodeClipperStage, solver, [] (float x) { return DiodeClipper::solve (x); })->Arg (1)->Arg (30)->Arg (300);

// The preamp's process on one device block of guitar-level noise, mono or stereo.
static void preAmpProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<DuskWillowHiGainPreAmp> (state);
}
BENCHMARK (preAmpProcessBlock)->Apply (BenchSupport::blocksAndChannels);
