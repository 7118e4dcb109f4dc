#include <benchmark/benchmark.h>

#include <thread>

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

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (processBlockOfDefaultChain)->Arg (64)->Arg (256)->Arg (1024);

// A channel choice in the settings strip: the processor re-prepares every
// module on the audio thread at the start of the next block, here at 48 kHz
// with 64-sample blocks (a budget of 1.33 ms). Each iteration switches
// between one channel and all channels and processes that block. It runs on
// a thread of its own, as on the device, where the modules may not rebuild.
static void channelChoiceReprepareBlock (benchmark::State& state)
{
    constexpr int blockSize = 64;
    HearthkinAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    const auto noise = BenchSupport::whiteNoise (2, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    std::thread audioThread ([&]
    {
        auto allChannels = false;

        for (auto _ : state)
        {
            allChannels = ! allChannels;
            processor.inputChannel = allChannels ? -1 : 1;
            processor.settingsChanged = true;
            buffer.makeCopyOf (noise, true);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    });
    audioThread.join();

    state.counters["budget_us"] = 1.0e6 * blockSize / 48000.0;
}
BENCHMARK (channelChoiceReprepareBlock)->UseRealTime()->Unit (benchmark::kMicrosecond);
