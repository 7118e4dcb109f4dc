#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "amps/DiodeClipper.h"
#include "amps/DuskWillowHiGainPreAmp.h"

// One clipper solve on stage inputs from a quiet note to full clipping, as
// the preamp's two stages see them (gains 31.5 and -283.5 at the default drive).
static void diodeClipperSolve (benchmark::State& state)
{
    std::vector<float> inputs (1024);
    juce::Random random (1);

    for (auto& x : inputs)
        x = (random.nextFloat() * 2.0f - 1.0f) * (float) state.range (0);

    size_t i = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (DiodeClipper::process (inputs[i]));
        i = (i + 1) & 1023;
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (diodeClipperSolve)->Arg (1)->Arg (30)->Arg (300);

// The preamp's process on one 256-sample device block of guitar-level noise.
static void preAmpProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<DuskWillowHiGainPreAmp> (state);
}
BENCHMARK (preAmpProcessBlock)->Arg (1)->Arg (2);
