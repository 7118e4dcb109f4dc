#include <benchmark/benchmark.h>

#include <thread>

#include "BenchSupport.h"

#include "core/FiniteSamples.h"
#include "core/HearthkinAudioProcessor.h"

namespace
{
/** The default chain as the standalone runs it, with a block of noise to process. */
struct DefaultChain
{
    explicit DefaultChain (int blockSize)
        : noise (BenchSupport::whiteNoise (2, blockSize)), buffer (2, blockSize)
    {
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
    }

    // The copy of a fresh input block is part of the measured time; it costs
    // little next to the chain.
    void processBlock()
    {
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    HearthkinAudioProcessor processor;
    juce::AudioBuffer<float> noise, buffer;
    juce::MidiBuffer midi;
};
} // namespace

// One device block through the whole default chain, as the standalone runs it.
static void processBlockOfDefaultChain (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    DefaultChain chain (blockSize);

    for (auto _ : state)
        chain.processBlock();

    BenchSupport::reportRealTimeFactor (state, blockSize, 48000.0);
}
BENCHMARK (processBlockOfDefaultChain)->ArgName ("block")->Arg (64)->Arg (256)->Arg (1024);

// A channel choice in the settings strip: the processor re-prepares every
// module on the audio thread at the start of the next block, here at 48 kHz
// with 64-sample blocks (a budget of 1.33 ms). Each iteration switches
// between one channel and all channels and processes that block. It runs on
// a thread of its own, as on the device, where the modules may not rebuild.
static void channelChoiceReprepareBlock (benchmark::State& state)
{
    constexpr int blockSize = 64;
    DefaultChain chain (blockSize);

    std::thread audioThread ([&]
    {
        auto allChannels = false;

        for (auto _ : state)
        {
            allChannels = ! allChannels;
            chain.processor.inputChannel = allChannels ? -1 : 1;
            chain.processor.settingsChanged = true;
            chain.processBlock();
        }
    });
    audioThread.join();

    state.counters["budget_us"] = 1.0e6 * blockSize / 48000.0;
}
BENCHMARK (channelChoiceReprepareBlock)->UseRealTime()->Unit (benchmark::kMicrosecond);

// The processor's guard against NaN and infinity: the input pass (with the
// input gain) and the check after a module, over one channel of a block.
static void finiteSamplesPasses (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    auto noise = BenchSupport::whiteNoise (1, blockSize);
    auto* samples = noise.getWritePointer (0);

    for (auto _ : state)
    {
        FiniteSamples::applyGainZeroingNonFinite (samples, blockSize, 1.0f);
        benchmark::DoNotOptimize (FiniteSamples::areAllFinite (samples, blockSize));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (finiteSamplesPasses)->Arg (64)->Arg (1024);
