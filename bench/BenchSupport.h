#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

namespace BenchSupport
{
/** A repeatable block of quiet white noise (±0.1), the input of every processing benchmark. */
inline juce::AudioBuffer<float> whiteNoise (int channels, int samples)
{
    juce::AudioBuffer<float> noise (channels, samples);
    juce::Random random (1);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
            noise.setSample (channel, i, random.nextFloat() * 0.2f - 0.1f);

    return noise;
}

/** Counts the samples per channel processed and reports how many times faster
    than real time one run of blocks went ("x realtime"), the figure the render
    program prints for a whole file. */
inline void reportRealTimeFactor (benchmark::State& state, int blockSize, double sampleRate)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["x realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                       benchmark::Counter::kIsRate);
}

/** A module's process on one device block of that noise at 48 kHz: the block
    size is the benchmark's first argument, the channel count its second. */
template <typename Module>
void processBlock (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto channels = (int) state.range (1);

    Module module;
    module.prepare ({ 48000.0, (juce::uint32) blockSize, (juce::uint32) channels });

    const auto noise = whiteNoise (channels, blockSize);
    juce::AudioBuffer<float> buffer (channels, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        module.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportRealTimeFactor (state, blockSize, 48000.0);
}

/** The block sizes the chain is measured at, mono (as the default channel choice runs it) and stereo. */
inline void blocksAndChannels (benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames ({ "block", "channels" })->ArgsProduct ({ { 64, 256 }, { 1, 2 } });
}
} // namespace BenchSupport
