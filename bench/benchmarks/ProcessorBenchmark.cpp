#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "core/HearthkinAudioProcessor.h"

// One device block through the whole default chain, as the standalone runs it.
static void processBlockOfDefaultChain (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    HearthkinAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    const auto noise = BenchSupport::whiteNoise (2, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // The copy of a fresh input block is part of the measured time; it costs
    // little next to the chain.
    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    BenchSupport::reportRealTimeFactor (state, blockSize, 48000.0);
}
BENCHMARK (processBlockOfDefaultChain)->ArgName ("block")->Arg (64)->Arg (256)->Arg (1024);
