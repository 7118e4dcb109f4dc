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
