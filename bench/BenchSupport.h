#pragma once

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
} // namespace BenchSupport
