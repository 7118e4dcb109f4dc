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

// One clipper stage as every module runs it: read from the table.
static void diodeClipperStage (benchmark::State& state)
{
    const auto inputs = stageInputs ((float) state.range (0));
    size_t i = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (DiodeClipper::process (inputs[i]));
        i = (i + 1) & 1023;
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (diodeClipperStage)->Arg (1)->Arg (30)->Arg (300);

// The solver the table is built from, for comparison.
static void diodeClipperSolve (benchmark::State& state)
{
    const auto inputs = stageInputs ((float) state.range (0));
    size_t i = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (DiodeClipper::solve (inputs[i]));
        i = (i + 1) & 1023;
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (diodeClipperSolve)->Arg (1)->Arg (30)->Arg (300);

// The preamp's process on one device block of guitar-level noise, mono or stereo.
static void preAmpProcessBlock (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto channels = (int) state.range (1);

    DuskWillowHiGainPreAmp preamp;
    preamp.prepare ({ 48000.0, (juce::uint32) blockSize, (juce::uint32) channels });

    const auto noise = BenchSupport::whiteNoise (channels, blockSize);
    juce::AudioBuffer<float> buffer (channels, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        preamp.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    BenchSupport::reportRealTimeFactor (state, blockSize, 48000.0);
}
BENCHMARK (preAmpProcessBlock)->ArgNames ({ "block", "channels" })->ArgsProduct ({ { 64, 256 }, { 1, 2 } });
