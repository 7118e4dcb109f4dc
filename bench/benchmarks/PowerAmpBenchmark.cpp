#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "amps/KorrinPowerAmp.h"

// One 256-sample stereo block through the power amp at 48 kHz: the longest
// response the panel allows (4096 source frames) and the cut filters on, the
// heaviest the module gets.
static void processPowerAmpBlock (benchmark::State& state)
{
    constexpr int blockSize = 256;
    KorrinPowerAmp amp;
    amp.irLength = (int) state.range (0);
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

    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["taps"] = amp.convolution.getCurrentIRSize();
}
BENCHMARK (processPowerAmpBlock)->Arg (1024)->Arg (4096);
