#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "TestSupport.h"
#include "effects/Delay.h"

namespace
{
constexpr double rate = 44100.0;

/** Largest magnitude in a channel outside the given sample positions. */
float largestElsewhere (const juce::AudioBuffer<float>& buffer, int channel, const std::vector<int>& positions)
{
    float largest = 0.0f;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::find (positions.begin(), positions.end(), i) == positions.end())
            largest = juce::jmax (largest, std::abs (buffer.getSample (channel, i)));

    return largest;
}
} // namespace

TEST (Delay, StartsBypassedWithTheDefaultEcho)
{
    Delay delay;
    EXPECT_TRUE (delay.bypassed.load());
    EXPECT_EQ (delay.delayMs.load(), 200.0f);
    EXPECT_EQ (delay.feedback.load(), 0.7f);
    EXPECT_EQ (delay.dryGain.load(), 0.7f);

    // 44.1 kHz and 512-sample blocks make a line of (44100 + 512) * 2 samples.
    delay.prepare ({ rate, 512, 2 });
    EXPECT_EQ (delay.delayBuffer.getNumChannels(), 2);
    EXPECT_EQ (delay.delayBuffer.getNumSamples(), 89224);
}

// An impulse comes out at its own time with the dry gain, then once per delay
// time, the first repeat with the wet share and every further one the
// feedback times the one before, and nothing in between.
TEST (Delay, AnImpulseRepeatsAtTheDelayTimeScaledByFeedback)
{
    struct Case
    {
        float delayMs, feedback, dryGain;
        int blockSize;
        int expectedDelay;
        std::vector<float> expectedPeaks;
    };

    const Case cases[] = {
        { 200.0f, 0.7f, 0.7f, 512, 8820, { 0.7f, 0.3f, 0.21f, 0.147f } },   // the defaults
        { 50.0f, 0.7f, 0.7f, 512, 2205, { 0.7f, 0.3f, 0.21f, 0.147f } },
        { 200.5f, 0.7f, 0.7f, 512, 8843, { 0.7f, 0.3f, 0.21f, 0.147f } },   // the distance rounds up
        { 200.0f, 0.7f, 1.0f, 512, 8820, { 1.0f, 0.0f, 0.0f, 0.0f } },      // mix 0: dry only
        { 200.0f, 0.7f, 0.0f, 512, 8820, { 0.0f, 1.0f, 0.7f, 0.49f } },     // mix 1: delayed only
        { 200.0f, 0.9f, 0.7f, 512, 8820, { 0.7f, 0.3f, 0.27f, 0.243f } },   // each repeat 0.9 of the last
        { 50.0f, 0.7f, 0.7f, 8192, 2205, { 0.7f, 0.3f, 0.21f, 0.147f } },   // blocks longer than the delay
        { 1000.0f, 0.5f, 0.5f, 100, 44100, { 0.5f, 0.5f, 0.25f, 0.125f } }, // many blocks per repeat
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.delayMs) + " ms, feedback " + juce::String (c.feedback) + ", dry "
                      + juce::String (c.dryGain) + ", block " + juce::String (c.blockSize));
        Delay delay;
        delay.delayMs = c.delayMs;
        delay.feedback = c.feedback;
        delay.dryGain = c.dryGain;
        delay.prepare ({ rate, (juce::uint32) c.blockSize, 1 });

        auto signal = TestSupport::impulse (1, 3 * c.expectedDelay + 1000);
        TestSupport::processInBlocks (delay, signal, c.blockSize);

        std::vector<int> positions;

        for (size_t k = 0; k < c.expectedPeaks.size(); ++k)
        {
            positions.push_back ((int) k * c.expectedDelay);
            EXPECT_NEAR (signal.getSample (0, positions.back()), c.expectedPeaks[k], 1.0e-6f) << "repeat " << k;
        }

        EXPECT_LT (largestElsewhere (signal, 0, positions), 1.0e-6f);
    }
}

TEST (Delay, ChannelsAreDelayedIndependently)
{
    Delay delay;
    delay.prepare ({ rate, 256, 2 });

    juce::AudioBuffer<float> signal (2, 20000);
    signal.clear();
    signal.setSample (0, 0, 1.0f);
    signal.setSample (1, 300, -0.5f);
    TestSupport::processInBlocks (delay, signal, 256);

    EXPECT_NEAR (signal.getSample (0, 8820), 0.3f, 1.0e-6f);
    EXPECT_NEAR (signal.getSample (1, 9120), -0.15f, 1.0e-6f);
    EXPECT_LT (largestElsewhere (signal, 0, { 0, 8820, 17640 }), 1.0e-6f);
    EXPECT_LT (largestElsewhere (signal, 1, { 300, 9120, 17940 }), 1.0e-6f);
}

// A record may restore any value: the line plays a sanitised copy, and the
// stored field stays as it was restored.
TEST (Delay, RestoredValuesPlayClampedAndStayStored)
{
    struct Case
    {
        float delayMs, feedback, dryGain;
        int expectedDelay;
        float firstRepeat, secondRepeat;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    const Case cases[] = {
        { 1.0e9f, 0.7f, 0.7f, 88200, 0.3f, 0.21f },   // beyond the knob: its maximum
        { -5.0f, 0.7f, 0.7f, 2205, 0.3f, 0.21f },     // below the knob: its minimum
        { nan, 0.7f, 0.7f, 8820, 0.3f, 0.21f },       // NaN: the default time
        { inf, 0.7f, 0.7f, 88200, 0.3f, 0.21f },
        { 200.0f, 3.0f, 0.7f, 8820, 0.3f, 0.27f },    // feedback held at 0.9
        { 200.0f, -1.0f, 0.7f, 8820, 0.3f, 0.0f },
        { 200.0f, nan, 0.7f, 8820, 0.3f, 0.0f },      // non-finite feedback: none
        { 200.0f, 0.7f, 5.0f, 8820, 0.0f, 0.0f },     // dry gain held at 1
        { 200.0f, 0.7f, -inf, 8820, 1.0f, 0.7f },     // non-finite dry gain: wet only
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.delayMs) + " ms, feedback " + juce::String (c.feedback) + ", dry " + juce::String (c.dryGain));
        Delay delay;
        delay.delayMs = c.delayMs;
        delay.feedback = c.feedback;
        delay.dryGain = c.dryGain;
        delay.prepare ({ rate, 512, 1 });

        auto signal = TestSupport::impulse (1, 2 * c.expectedDelay + 100);
        TestSupport::processInBlocks (delay, signal, 512);

        ASSERT_TRUE (TestSupport::allFinite (signal));
        EXPECT_NEAR (signal.getSample (0, c.expectedDelay), c.firstRepeat, 1.0e-6f);
        EXPECT_NEAR (signal.getSample (0, 2 * c.expectedDelay), c.secondRepeat, 1.0e-6f);
        EXPECT_LT (largestElsewhere (signal, 0, { 0, c.expectedDelay, 2 * c.expectedDelay }), 1.0e-6f);

        EXPECT_TRUE (delay.delayMs.load() == c.delayMs || (std::isnan (c.delayMs) && std::isnan (delay.delayMs.load())));
    }
}

// The worst a record can hold, under the loudest finite input: the output
// stays finite and bounded by the input over one minus the highest feedback.
TEST (Delay, WorstRestoredValuesKeepLoudInputBounded)
{
    Delay delay;
    delay.delayMs = 1.0e9f;
    delay.feedback = 3.0f;
    delay.dryGain = 0.0f;
    delay.prepare ({ rate, 512, 2 });

    juce::AudioBuffer<float> noise (2, 5 * (int) rate);
    juce::Random random (7);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (channel, i, random.nextBool() ? 1.0f : -1.0f);

    TestSupport::processInBlocks (delay, noise, 512);

    ASSERT_TRUE (TestSupport::allFinite (noise));
    EXPECT_LE (noise.getMagnitude (0, noise.getNumSamples()), 10.0f + 1.0e-3f);
}

// A non-finite sample fed in, or an overflow in the line, plays in its own
// block only: the line never keeps it.
TEST (Delay, NonFiniteValuesDoNotStayInTheLine)
{
    struct Case
    {
        float value;
        int samples;
    };

    const auto inf = std::numeric_limits<float>::infinity();
    const Case cases[] = { { std::numeric_limits<float>::quiet_NaN(), 2 }, { inf, 2 }, { -inf, 2 },
                           { 3.0e38f, 22050 } }; // its feedback adds up beyond the largest float

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        Delay delay;
        delay.feedback = 0.9f;
        delay.prepare ({ rate, 256, 1 });

        juce::AudioBuffer<float> bad (1, c.samples + 10);
        bad.clear();

        for (int i = 0; i < c.samples; ++i)
            bad.setSample (0, 10 + i, c.value);

        TestSupport::processInBlocks (delay, bad, 256);

        auto later = TestSupport::impulse (1, 3 * (int) rate, 1000);
        TestSupport::processInBlocks (delay, later, 256);
        ASSERT_TRUE (TestSupport::allFinite (later));

        if (! std::isfinite (c.value))
        {
            EXPECT_NEAR (later.getSample (0, 1000 + 8820), 0.3f, 1.0e-6f);
            std::vector<int> repeats;

            for (int at = 1000; at < later.getNumSamples(); at += 8820)
                repeats.push_back (at);

            EXPECT_LT (largestElsewhere (later, 0, repeats), 1.0e-6f);
        }
    }
}

// Preparing again for a lower rate or a shorter block starts the line afresh
// at its beginning; the old write position lies beyond the new line.
TEST (Delay, RepreparingForAShorterLineStartsItAfresh)
{
    Delay delay;
    delay.prepare ({ 96000.0, 512, 2 });

    juce::AudioBuffer<float> noise (2, 512);
    const auto longLine = delay.delayBuffer.getNumSamples();

    while (delay.writePosition < longLine - 700)
    {
        noise.clear();
        noise.setSample (0, 0, 0.5f);
        delay.process (noise);
    }

    ASSERT_GT (delay.writePosition, (int) (2 * (44100 + 512)));

    delay.prepare ({ rate, 512, 2 });
    EXPECT_EQ (delay.writePosition, 0);
    EXPECT_EQ (delay.delayBuffer.getMagnitude (0, delay.delayBuffer.getNumSamples()), 0.0f);

    // AddressSanitizer watches these reads and writes stay inside the line.
    auto signal = TestSupport::impulse (2, 20000);
    TestSupport::processInBlocks (delay, signal, 512);
    EXPECT_NEAR (signal.getSample (1, 8820), 0.3f, 1.0e-6f);
    EXPECT_LT (largestElsewhere (signal, 1, { 0, 8820, 17640 }), 1.0e-6f);
}

// A re-prepare for the same or a smaller shape (on the audio thread, when the
// processor re-prepares) allocates nothing; the same spec clears the line at
// the next block, so the echo tail is lost as at every preparation.
TEST (Delay, RepreparingWithinTheLargestShapeAllocatesNothing)
{
    Delay delay;
    delay.prepare ({ rate, 512, 2 });

    auto before = TestSupport::impulse (2, 1000);
    TestSupport::processInBlocks (delay, before, 512);

    {
        AllocationCounter counter;
        delay.prepare ({ rate, 512, 2 });
        delay.prepare ({ rate, 512, 1 });
        delay.prepare ({ rate, 256, 1 });
        delay.prepare ({ rate, 512, 2 });

        EXPECT_EQ (counter.getCount(), 0);
    }

    juce::AudioBuffer<float> after (2, 10000);
    after.clear();
    TestSupport::processInBlocks (delay, after, 512);
    EXPECT_EQ (after.getMagnitude (0, after.getNumSamples()), 0.0f);
}

TEST (Delay, ProcessesOnlyWhatItWasPreparedFor)
{
    // Blocks longer than prepared go through in chunks.
    {
        Delay delay;
        delay.prepare ({ rate, 64, 1 });
        auto signal = TestSupport::impulse (1, 20000);
        TestSupport::processInBlocks (delay, signal, 5000);
        EXPECT_NEAR (signal.getSample (0, 8820), 0.3f, 1.0e-6f);
        EXPECT_NEAR (signal.getSample (0, 17640), 0.21f, 1.0e-6f);
        EXPECT_LT (largestElsewhere (signal, 0, { 0, 8820, 17640 }), 1.0e-6f);
    }

    // Channels beyond the prepared ones pass unchanged.
    {
        Delay delay;
        delay.prepare ({ rate, 512, 1 });
        auto signal = TestSupport::impulse (3, 10000);
        TestSupport::processInBlocks (delay, signal, 512);
        EXPECT_NEAR (signal.getSample (0, 8820), 0.3f, 1.0e-6f);

        for (int channel = 1; channel < 3; ++channel)
        {
            EXPECT_EQ (signal.getSample (channel, 0), 1.0f);
            EXPECT_EQ (largestElsewhere (signal, channel, { 0 }), 0.0f);
        }
    }
}

// Before a usable preparation the delay passes the signal on unchanged.
TEST (Delay, UnpreparedPassesTheSignalOn)
{
    for (const auto badRate : { 0.0, -44100.0, 4000.0, 7999.0, 1.0e6, std::numeric_limits<double>::quiet_NaN() })
    {
        SCOPED_TRACE (badRate);
        Delay delay;

        if (badRate != 0.0)
            delay.prepare ({ badRate, 512, 2 });

        juce::AudioBuffer<float> signal (2, 512);
        TestSupport::fillSine (signal, 0, 440.0, rate, 0.5f);
        TestSupport::fillSine (signal, 1, 660.0, rate, 0.5f);
        juce::AudioBuffer<float> original;
        original.makeCopyOf (signal);

        delay.process (signal);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (signal.getSample (channel, i), original.getSample (channel, i));
    }

    // 8 kHz is the lowest rate it plays at.
    Delay delay;
    delay.prepare ({ 8000.0, 512, 1 });
    auto signal = TestSupport::impulse (1, 2000);
    TestSupport::processInBlocks (delay, signal, 512);
    EXPECT_NEAR (signal.getSample (0, 1600), 0.3f, 1.0e-6f);
}
