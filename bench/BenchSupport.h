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

/** A module's process on one 256-sample device block of that noise, with as
    many channels as the benchmark's argument; items are samples. */
template <typename Module>
void processBlock (benchmark::State& state)
{
    constexpr int blockSize = 256;
    const auto channels = (int) state.range (0);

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

    state.SetItemsProcessed (state.iterations() * blockSize * channels);
}
} // namespace BenchSupport
