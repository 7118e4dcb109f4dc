#pragma once

#include <vector>

#include "TestSupport.h"
#include "effects/Tuner.h"

/** Tones for the tuner and the feeding of them through its process(). */
namespace TunerTest
{
/** Samples needed before the first block is handed to the analysis. */
constexpr int samplesToFirstReading = Tuner::fftSize + 1;

/** Partials of a tone: the amplitude of partial k (k from 1) is amplitudes[k - 1]. */
struct Tone
{
    double fundamental = 0.0;
    std::vector<double> amplitudes;
    double humAmplitude = 0.0; // a 60 Hz hum added to the tone
};

inline Tone sine (double frequency, double amplitude) { return { frequency, { amplitude } }; }

/** Partials 1 to count with amplitude(k). */
template <typename Amplitude>
Tone partials (double fundamental, int count, Amplitude amplitude)
{
    Tone tone { fundamental, {} };

    for (int k = 1; k <= count; ++k)
        tone.amplitudes.push_back (amplitude (k));

    return tone;
}

/** Sample n of a tone; every partial starts at phase 0. */
inline float sampleOf (const Tone& tone, double rate, juce::int64 n)
{
    const auto twoPi = juce::MathConstants<double>::twoPi;
    double sum = tone.humAmplitude * std::sin (twoPi * 60.0 * (double) n / rate);

    for (size_t k = 1; k <= tone.amplitudes.size(); ++k)
        sum += tone.amplitudes[k - 1] * std::sin (twoPi * (double) k * tone.fundamental * (double) n / rate);

    return (float) sum;
}

/** Feeds samples first to first + count through process() in blocks, one
    tone per channel of the blocks. */
inline void feed (Tuner& tuner, const std::vector<Tone>& channelTones, double rate, juce::int64 first, int count,
                  int blockSize = 512)
{
    const auto channels = (int) channelTones.size();
    juce::AudioBuffer<float> block (channels, blockSize);

    for (int done = 0; done < count;)
    {
        const auto length = juce::jmin (blockSize, count - done);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                block.setSample (c, i, sampleOf (channelTones[(size_t) c], rate, first + done + i));

        juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), channels, 0, length);
        tuner.process (part);
        done += length;
    }
}

/** Feeds a tone on a single channel. */
inline void feed (Tuner& tuner, const Tone& tone, double rate, juce::int64 first, int count)
{
    feed (tuner, std::vector<Tone> { tone }, rate, first, count);
}

} // namespace TunerTest
