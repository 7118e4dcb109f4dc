#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "amps/KorrinPowerAmp.h"

// One stereo device block through the power amp at 48 kHz, at the blocks of
// 64 and 256 samples the chain is measured at: the default response length
// (1024) and the longest the panel allows (4096), with the cut filters on.
static void processPowerAmpBlock (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    KorrinPowerAmp amp;
    amp.irLength = (int) state.range (1);
    amp.filterOn = true;
    amp.prepare ({ 48000.0, (juce::uint32) blockSize, 2 });

    const auto noise = BenchSupport::whiteNoise (2, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        amp.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    BenchSupport::reportRealTimeFactor (state, blockSize, 48000.0);
    state.counters["taps"] = amp.convolution.getCurrentIRSize();
}
BENCHMARK (processPowerAmpBlock)->ArgNames ({ "block", "length" })->ArgsProduct ({ { 64, 256 }, { 1024, 4096 } });
