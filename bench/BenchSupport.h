#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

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
} // namespace BenchSupport
