#include <gtest/gtest.h>

#include <thread>

#include "AllocationCounter.h"
#include "TestSupport.h"
#include "core/HearthkinAudioProcessor.h"
#include "effects/Delay.h"
#include "effects/SimpleReverb.h"

namespace
{
constexpr double rate = 44100.0;

/** Time in seconds for the energy of a response to fall by 60 dB, from the
    Schroeder decay curve's slope between -5 and -25 dB. */
double reverberationTime (const float* samples, int numSamples)
{
    std::vector<double> remaining ((size_t) numSamples + 1, 0.0);

    for (int i = numSamples; --i >= 0;)
        remaining[(size_t) i] = remaining[(size_t) i + 1] + (double) samples[i] * samples[i];

    const auto decibelsAt = [&] (int i) { return 10.0 * std::log10 (juce::jmax (remaining[(size_t) i] / remaining[0], 1.0e-30)); };

    int start = 0, end = 0;

    while (start < numSamples && decibelsAt (start) > -5.0)
        ++start;

    end = start;

    while (end < numSamples && decibelsAt (end) > -25.0)
        ++end;

    return end >= numSamples ? -1.0 : 3.0 * (end - start) / rate;
}
} // namespace

TEST (SimpleReverb, SlotsFiveAndSixHoldTheReverbAndTheDelayBypassed)
{
    HearthkinAudioProcessor processor;
    auto* reverb = dynamic_cast<SimpleReverb*> (processor.modules[5]);
    auto* delay = dynamic_cast<Delay*> (processor.modules[6]);

    ASSERT_NE (reverb, nullptr);
    ASSERT_NE (delay, nullptr);
    EXPECT_TRUE (reverb->bypassed.load());
    EXPECT_TRUE (delay->bypassed.load());
    EXPECT_TRUE (reverb->active.load());
    EXPECT_TRUE (delay->active.load());
    EXPECT_EQ (reverb->wetLevel.load(), 0.33f);
    EXPECT_EQ (reverb->roomSize.load(), 0.5f);
}

// What the reverb gets: the dry level follows the wet level, damping, width
// and freeze never change, and restored values out of range are clamped.
TEST (SimpleReverb, HandsOverClampedParameters)
{
    struct Case
    {
        float roomSize, wetLevel;
        float expectedRoom, expectedWet, expectedDry;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    const Case cases[] = {
        { 0.5f, 0.33f, 0.5f, 0.33f, 0.66999996f },
        { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
        { 0.2f, 0.0f, 0.2f, 0.0f, 1.0f },
        { 1.07f, 7.0f, 1.0f, 0.5f, 0.5f },
        { -1.0f, -1.0f, 0.0f, 0.0f, 1.0f },
        { nan, nan, 0.5f, 0.33f, 0.66999996f },
        { inf, -inf, 1.0f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.roomSize) + ", " + juce::String (c.wetLevel));

        for (const auto byPrepare : { false, true })
        {
            SimpleReverb reverb;
            reverb.roomSize = c.roomSize;
            reverb.wetLevel = c.wetLevel;

            if (byPrepare)
                reverb.prepare ({ rate, 256, 2 });
            else
                reverb.updateParameters();

            const auto handed = reverb.currentParameters();
            EXPECT_EQ (handed.roomSize, c.expectedRoom);
            EXPECT_EQ (handed.wetLevel, c.expectedWet);
            EXPECT_EQ (handed.dryLevel, c.expectedDry);
            EXPECT_EQ (handed.damping, 0.5f);
            EXPECT_EQ (handed.width, 1.0f);
            EXPECT_EQ (handed.freezeMode, 0.0f);

            // The stored fields stay as restored.
            EXPECT_EQ (juce::String (reverb.roomSize.load()), juce::String (c.roomSize));
        }
    }
}

// With no wet signal the framework's reverb plays its dry level doubled, once
// its 10 ms ramp from the construction defaults is over.
TEST (SimpleReverb, WetZeroPlaysTheInputDoubled)
{
    for (const auto channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        SimpleReverb reverb;
        reverb.wetLevel = 0.0f;
        reverb.prepare ({ rate, 256, (juce::uint32) channels });

        juce::AudioBuffer<float> signal (channels, 4096);

        for (int channel = 0; channel < channels; ++channel)
            TestSupport::fillSine (signal, channel, 440.0 * (channel + 1), rate, 0.25f);

        juce::AudioBuffer<float> input;
        input.makeCopyOf (signal);
        TestSupport::processInBlocks (reverb, signal, 256);

        float largestError = 0.0f;

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 441; i < signal.getNumSamples(); ++i)
                largestError = juce::jmax (largestError, std::abs (signal.getSample (channel, i) - 2.0f * input.getSample (channel, i)));

        EXPECT_LT (largestError, 1.0e-6f);
    }
}

// The framework reverb is mono or stereo: channels it was not prepared for,
// and layouts it has no mode for, pass unchanged.
TEST (SimpleReverb, ProcessesMonoAndStereoAndPassesOtherLayouts)
{
    struct Case
    {
        int preparedChannels, bufferChannels;
        std::vector<bool> processed;
    };

    const Case cases[] = {
        { 1, 1, { true } },
        { 2, 2, { true, true } },
        { 3, 3, { false, false, false } },
        { 2, 3, { true, true, false } },
        { 1, 2, { true, false } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.preparedChannels) + " prepared, " + juce::String (c.bufferChannels) + " given");
        SimpleReverb reverb;
        reverb.prepare ({ rate, 512, (juce::uint32) c.preparedChannels });

        auto signal = TestSupport::impulse (c.bufferChannels, 22050);
        TestSupport::processInBlocks (reverb, signal, 512);

        for (int channel = 0; channel < c.bufferChannels; ++channel)
        {
            const auto tail = TestSupport::rms (signal.getReadPointer (channel, 2205), 22050 - 2205);

            if (c.processed[(size_t) channel])
                EXPECT_GT (tail, 1.0e-4) << "channel " << channel;
            else
                EXPECT_TRUE (signal.getSample (channel, 0) == 1.0f && tail == 0.0) << "channel " << channel;
        }
    }
}

TEST (SimpleReverb, DecayTimeGrowsWithRoomSize)
{
    std::vector<double> times;

    for (const auto room : { 0.2f, 0.5f, 0.9f })
    {
        SimpleReverb reverb;
        reverb.roomSize = room;
        reverb.wetLevel = 0.5f;
        reverb.prepare ({ rate, 512, 1 });

        auto response = TestSupport::impulse (1, 12 * (int) rate);
        TestSupport::processInBlocks (reverb, response, 512);
        response.setSample (0, 0, 0.0f); // the dry impulse is no part of the decay

        times.push_back (reverberationTime (response.getReadPointer (0), response.getNumSamples()));
        std::cout << "room size " << room << ": RT60 " << times.back() << " s\n";
    }

    EXPECT_GT (times[0], 0.2);
    EXPECT_GT (times[1], 1.3 * times[0]);
    EXPECT_GT (times[2], 1.3 * times[1]);
}

// A restored room size beyond the knob would make the combs grow without
// bound; clamped, it plays as the largest room and dies away.
TEST (SimpleReverb, RestoredRoomSizeBeyondTheKnobStaysBounded)
{
    const auto responseFor = [] (float room)
    {
        SimpleReverb reverb;
        reverb.roomSize = room;
        reverb.wetLevel = 100.0f;
        reverb.prepare ({ rate, 512, 2 });

        auto response = TestSupport::impulse (2, 20 * (int) rate);
        TestSupport::processInBlocks (reverb, response, 512);
        return response;
    };

    const auto restored = responseFor (1.5f);
    const auto largest = responseFor (1.0f);

    ASSERT_TRUE (TestSupport::allFinite (restored));

    for (int i = 0; i < restored.getNumSamples(); i += 997)
        ASSERT_EQ (restored.getSample (0, i), largest.getSample (0, i));

    const auto firstSecond = TestSupport::rms (restored.getReadPointer (0, 2205), (int) rate);
    const auto lastSecond = TestSupport::rms (restored.getReadPointer (0, 19 * (int) rate), (int) rate);
    EXPECT_LT (lastSecond, 0.1 * firstSecond);
    EXPECT_LT (restored.getMagnitude (0, restored.getNumSamples()), 2.0f);
}

// A non-finite sample would circulate in the combs for good: the reverb starts afresh instead.
TEST (SimpleReverb, NonFiniteInputDoesNotStayInTheReverb)
{
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SimpleReverb reverb;
        reverb.prepare ({ rate, 256, 2 });

        juce::AudioBuffer<float> block (2, 256);
        block.clear();
        block.setSample (1, 100, bad);
        reverb.process (block);

        auto later = TestSupport::impulse (2, 44100);
        TestSupport::processInBlocks (reverb, later, 256);
        EXPECT_TRUE (TestSupport::allFinite (later));
        EXPECT_GT (TestSupport::rms (later.getReadPointer (0, 2205), 20000), 1.0e-4);
    }
}

TEST (SimpleReverb, UnpreparedPassesTheSignalOn)
{
    for (const auto badRate : { 0.0, 4000.0, 7999.0, -1.0, 1.0e6, std::numeric_limits<double>::quiet_NaN() })
    {
        SCOPED_TRACE (badRate);
        SimpleReverb reverb;

        if (badRate != 0.0)
            reverb.prepare ({ badRate, 512, 2 });

        auto signal = TestSupport::impulse (2, 4096);
        TestSupport::processInBlocks (reverb, signal, 512);

        EXPECT_EQ (signal.getSample (0, 0), 1.0f);
        EXPECT_EQ (signal.getMagnitude (1, 4095), 0.0f);
    }
}

// While a hand-over holds the lock, a block passes unchanged and the reverb's
// state does not advance: afterwards it plays exactly as if that block never came.
TEST (SimpleReverb, ABlockDuringAHandOverPassesUnchanged)
{
    SimpleReverb held, free;
    held.prepare ({ rate, 256, 2 });
    free.prepare ({ rate, 256, 2 });

    auto skipped = TestSupport::impulse (2, 256);
    {
        const juce::SpinLock::ScopedLockType lock (held.reverbLock);
        held.process (skipped);
    }

    EXPECT_EQ (skipped.getSample (0, 0), 1.0f);
    EXPECT_EQ (skipped.getMagnitude (0, 1, 255), 0.0f);

    auto a = TestSupport::impulse (2, 8192);
    auto b = TestSupport::impulse (2, 8192);
    TestSupport::processInBlocks (held, a, 256);
    TestSupport::processInBlocks (free, b, 256);

    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (1, i), b.getSample (1, i)) << i;
}

// The processor re-prepares on the audio thread: there the reverb must not
// wait for the lock nor allocate, and it starts afresh.
TEST (SimpleReverb, ReprepareOnTheAudioThreadAllocatesNothing)
{
    SimpleReverb reverb;
    const juce::dsp::ProcessSpec spec { rate, 512, 2 };
    reverb.prepare (spec);

    auto ringing = TestSupport::impulse (2, 512);
    TestSupport::processInBlocks (reverb, ringing, 512);

    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    int allocations = -1;

    std::thread audioThread ([&]
    {
        AllocationCounter counter;
        reverb.prepare (spec);
        reverb.prepare ({ rate, 256, 1 });
        reverb.prepare (spec);
        reverb.process (silence);
        allocations = counter.getCount();
    });
    audioThread.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (silence.getMagnitude (0, 512), 0.0f);
}
