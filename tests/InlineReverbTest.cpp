/*
 * Checks InlineReverb against juce::dsp::Reverb by running both on copies of the same input with
 * the same specs and parameter changes, and requiring bit-identical output. The cases vary the
 * channel count, block size and rate, change settings in four stretches, freeze the room, reset
 * before the last stretch, and re-prepare at another rate and back. Three-channel audio must pass
 * through InlineReverb unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "effects/InlineReverb.h"

namespace
{
// Dry level is always 1 minus wet, and damping is fixed at 0.5.
juce::Reverb::Parameters parametersOf (float roomSize, float wetLevel, float width, float freezeMode = 0.0f)
{
    juce::Reverb::Parameters parameters;
    parameters.roomSize = roomSize;
    parameters.wetLevel = wetLevel;
    parameters.dryLevel = 1.0f - wetLevel;
    parameters.width = width;
    parameters.damping = 0.5f;
    parameters.freezeMode = freezeMode;
    return parameters;
}

/** A decaying plucked-string-like tone with a click, different on each channel. */
juce::AudioBuffer<float> input (int channels, int length, double rate)
{
    // Each channel holds a sine at 196 Hz times the channel number, at amplitude 0.4, fading as
    // e^(-3t) with t in seconds, with a 0.9 click at sample 100 plus the channel index.
    juce::AudioBuffer<float> audio (channels, length);

    for (int channel = 0; channel < channels; ++channel)
    {
        TestSupport::fillSine (audio, channel, 196.0 * (channel + 1), rate, 0.4f);

        for (int i = 0; i < length; ++i)
            audio.getWritePointer (channel)[i] *= std::exp (-3.0f * (float) i / (float) rate);

        audio.setSample (channel, 100 + channel, 0.9f);
    }

    return audio;
}

// Compares raw bytes, so 0.0 and -0.0 differ while identical NaNs match; both buffers must have
// the same shape.
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}
} // namespace

TEST (InlineReverb, GivesTheFrameworkReverbsOutputExactly)
{
    struct Case { int channels; int blockSize; double rate; };
    const Case cases[] = {
        { 1, 64, 48000.0 }, { 2, 64, 48000.0 }, { 1, 256, 48000.0 }, { 2, 333, 44100.0 },
        { 1, 1, 48000.0 }, { 2, 4096, 96000.0 }, { 1, 1000, 8000.0 },
    };

    for (const auto& c : cases)
    {
        const juce::dsp::ProcessSpec spec { c.rate, (juce::uint32) c.blockSize, (juce::uint32) c.channels };
        juce::dsp::Reverb framework;
        InlineReverb inlined;
        // Two seconds of input, so 96000 samples at 48 kHz.
        auto expected = input (c.channels, (int) c.rate * 2, c.rate), actual = expected;

        // Settings change between stretches (the framework smooths them over
        // 10 ms); the third freezes the room, the last starts from clear lines.
        const juce::Reverb::Parameters stretches[] = {
            parametersOf (0.5f, 0.33f, 1.0f),
            parametersOf (0.9f, 0.5f, 0.7f),
            parametersOf (0.9f, 0.5f, 0.7f, 1.0f),
            parametersOf (0.1f, 0.2f, 0.0f),
        };
        const auto numStretches = (int) std::size (stretches);

        framework.prepare (spec);
        inlined.prepare (spec);

        const auto length = expected.getNumSamples();
        juce::dsp::AudioBlock<float> expectedBlocks (expected), actualBlocks (actual);

        for (int start = 0, stretch = -1; start < length; start += c.blockSize)
        {
            // The stretch index is the fraction of the signal done times 4. At 96000 samples,
            // blocks starting at 24000, 48000 and 72000 switch to stretches 1, 2 and 3; the jmin
            // keeps the last index within range.
            const auto current = juce::jmin (numStretches - 1, start * numStretches / length);

            if (current != stretch)
            {
                stretch = current;
                framework.setParameters (stretches[stretch]);
                inlined.setParameters (stretches[stretch]);

                // The reset comes after the new parameters, so the last stretch starts with empty
                // delay lines but the new settings.
                if (stretch == numStretches - 1)
                {
                    framework.reset();
                    inlined.reset();
                }
            }

            // The last block may be shorter than blockSize, e.g. 96000 samples in blocks of 333
            // end with 96000 - 288 * 333 = 96 samples.
            const auto count = (size_t) juce::jmin (c.blockSize, length - start);
            auto expectedBlock = expectedBlocks.getSubBlock ((size_t) start, count);
            framework.process (juce::dsp::ProcessContextReplacing<float> (expectedBlock));
            inlined.process (actualBlocks.getSubBlock ((size_t) start, count));
        }

        EXPECT_TRUE (sameSamples (expected, actual)) << c.channels << " channels, block " << c.blockSize << " at " << c.rate;
        // The last 4800 samples, 0.1 s at 48 kHz and 0.6 s at 8 kHz, must still carry sound above
        // 1e-4 RMS.
        EXPECT_GT (TestSupport::rms (actual.getReadPointer (0, length - 4800), 4800), 1.0e-4) << "the tail reverberates";
    }
}

TEST (InlineReverb, KeepsItsTailAcrossAPrepareForAnotherRateAndBack)
{
    // A prepare clears the lines in both; afterwards both play on alike, at the
    // old rate again, from lines whose positions the earlier blocks moved.
    juce::dsp::Reverb framework;
    InlineReverb inlined;

    // The same two objects are prepared three times, so state left over from earlier rates carries
    // into later passes.
    for (const auto rate : { 48000.0, 44100.0, 48000.0 })
    {
        const juce::dsp::ProcessSpec spec { rate, 512, 1 };
        framework.prepare (spec);
        inlined.prepare (spec);

        // 7777 samples in a 512-sample spec checks a block longer than the prepared maximum.
        auto expected = input (1, 7777, rate), actual = expected;
        juce::dsp::AudioBlock<float> expectedBlock (expected), actualBlock (actual);
        framework.process (juce::dsp::ProcessContextReplacing<float> (expectedBlock));
        inlined.process (actualBlock);
        EXPECT_TRUE (sameSamples (expected, actual)) << rate;
    }
}

TEST (InlineReverb, LeavesOtherLayoutsAlone)
{
    InlineReverb reverb;
    reverb.prepare ({ 48000.0, 256, 3 });
    auto audio = input (3, 256, 48000.0), original = audio;
    // Three channels are prepared and processed; the output must equal the input bit for bit.
    reverb.process (juce::dsp::AudioBlock<float> (audio));
    EXPECT_TRUE (sameSamples (audio, original));
}
