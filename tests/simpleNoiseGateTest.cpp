/*
 * Unit tests for simpleNoiseGate. As these tests expect, the gate follows a signed level of the
 * channels together, opens once that level reaches a threshold, holds open for a release time
 * counted in samples, and mutes until it is prepared at a usable rate. Most tests prepare a fresh
 * gate through specFor and fill buffers with known shapes. They run the buffers through process
 * directly or through TestSupport::processInBlocks, then read back which samples were left
 * non-zero. Some tests set or check the gate's public state (envelope, holdCount, sampleRate,
 * threshold, releaseSeconds) directly. The last test checks that the gate sits in slot 0 of
 * HearthkinAudioProcessor.
 */
#include <gtest/gtest.h>

#include <limits>

#include "AllocationCounter.h"
#include "TestSupport.h"
#include "core/HearthkinAudioProcessor.h"
#include "effects/simpleNoiseGate.h"

namespace
{
// Every spec and every processInBlocks call uses this size, so the processor test's 48000-sample
// buffer ends with a 128-sample block (48000 = 187 × 256 + 128).
constexpr int blockSize = 256;
// These broken values are fed in as release times, thresholds, rates and samples.
const auto notANumber = std::numeric_limits<float>::quiet_NaN();
const auto infinity = std::numeric_limits<float>::infinity();

// The block size is shared by all tests, while the rate and channel count vary per test; some
// rates are unusable on purpose.
juce::dsp::ProcessSpec specFor (double rate, int channels)
{
    return { rate, (juce::uint32) blockSize, (juce::uint32) channels };
}

/** Indexes of the samples of channel 0 that the gate let through (the input is never 0). */
std::vector<int> passedSamples (const juce::AudioBuffer<float>& audio)
{
    std::vector<int> passed;

    for (int i = 0; i < audio.getNumSamples(); ++i)
        if (audio.getSample (0, i) != 0.0f)
            passed.push_back (i);

    return passed;
}

/** A burst that opens the gate, then a long negative stretch that drives the
    level below any threshold at once: the burst's last sample is the last
    one at or above the threshold. */
juce::AudioBuffer<float> burstThenNegative (int channels, int burstLength, int totalLength)
{
    juce::AudioBuffer<float> audio (channels, totalLength);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < totalLength; ++i)
            audio.setSample (channel, i, i < burstLength ? 0.01f : -0.5f);

    return audio;
}
} // namespace

TEST (simpleNoiseGate, ASmallConstantOpensTheGateOnItsFifthSample)
{
    simpleNoiseGate gate;
    gate.prepare (specFor (44100.0, 2));

    // These levels follow envelope = 0.8 × envelope + 0.2 × input from zero: 0.2 × 0.001 = 0.0002,
    // then 0.8 × 0.0002 + 0.0002 = 0.00036, and so on. Output stays muted while the level is at
    // most 0.0005904 (i < 4) and passes from 0.00067232, so the default threshold lies between
    // those two.
    const float expectedLevels[] = { 0.0002f, 0.00036f, 0.000488f, 0.0005904f, 0.00067232f, 0.000737856f };

    for (size_t i = 0; i < std::size (expectedLevels); ++i)
    {
        // A one-sample buffer lets the check land on every single step of the follower.
        juce::AudioBuffer<float> sample (2, 1);
        sample.setSample (0, 0, 0.001f);
        sample.setSample (1, 0, 0.001f);
        gate.process (sample);

        EXPECT_NEAR (gate.envelope, expectedLevels[i], 1.0e-9f) << "sample " << i;
        const auto expectedOutput = i < 4 ? 0.0f : 0.001f;
        EXPECT_EQ (sample.getSample (0, 0), expectedOutput) << "sample " << i;
        EXPECT_EQ (sample.getSample (1, 0), expectedOutput) << "sample " << i;
    }
}

TEST (simpleNoiseGate, StaysOpenForTheReleaseTimeAfterTheLastLoudSample)
{
    struct Case { double rate; float releaseSeconds; int expectedHold; };
    // The expected hold is rate × release in whole samples: 44100 × 0.1 = 4410, 48000 × 0.3 =
    // 14400 and 96000 × 0.05 = 4800, while 1.0e-5 s is 0.441 samples and gives 0. Settings above
    // 0.3 s are held to 0.3 × 44100 = 13230, and negative or NaN settings give 0.
    const Case cases[] = {
        { 44100.0, 0.1f, 4410 },
        { 48000.0, 0.3f, 14400 },
        { 96000.0, 0.05f, 4800 },
        { 44100.0, 1.0e-5f, 0 },   // less than one sample: nothing ever passes
        { 44100.0, 0.0f, 0 },
        { 44100.0, 5.0f, 13230 },  // restored beyond the knob: held for the knob's longest time
        { 44100.0, 1.0e30f, 13230 },
        { 44100.0, infinity, 13230 },
        { 44100.0, -1.0f, 0 },
        { 44100.0, notANumber, 0 },
    };

    // 100 loud samples, and the 20000-sample buffer outlasts the longest hold of 100 + 14400.
    constexpr int burst = 100;

    for (const auto& c : cases)
    {
        simpleNoiseGate gate;
        // Written straight into the field before prepare, so values outside the knob's range reach
        // the gate.
        gate.releaseSeconds = c.releaseSeconds;
        gate.prepare (specFor (c.rate, 2));

        auto audio = burstThenNegative (2, burst, 20000);
        TestSupport::processInBlocks (gate, audio, blockSize);

        const auto passed = passedSamples (audio);
        // The hold counts the burst's last loud sample as its first: with 4410 samples the last
        // open index is 99 + 4410 − 1 = 4508.
        const auto expectedLast = burst - 1 + c.expectedHold - 1;

        // A zero hold keeps the gate shut even through the burst, so not a single sample may pass.
        if (c.expectedHold == 0)
        {
            EXPECT_TRUE (passed.empty()) << c.releaseSeconds;
            continue;
        }

        // Open from the first loud sample to the end of the hold, channels together.
        ASSERT_FALSE (passed.empty()) << c.releaseSeconds;
        EXPECT_EQ (passed.front(), 0) << c.releaseSeconds;
        EXPECT_EQ (passed.back(), expectedLast) << c.releaseSeconds;
        // A count equal to the last index + 1 means every index from 0 to the last passed, with no
        // gap.
        EXPECT_EQ ((int) passed.size(), expectedLast + 1) << c.releaseSeconds;

        // Both channels must open and close on exactly the same samples.
        for (int i = 0; i < audio.getNumSamples(); ++i)
            EXPECT_EQ (audio.getSample (1, i) != 0.0f, audio.getSample (0, i) != 0.0f) << "sample " << i;
    }
}

TEST (simpleNoiseGate, OpensWhenTheLevelReachesTheThresholdExactly)
{
    // This is the level after one 0.001 sample from rest, 0.2 × 0.001 = 0.0002; the second case
    // sits one float above it and must stay shut.
    const float firstLevel = 0.001f * (1.0f - 0.8f);

    struct Case { float threshold; bool opens; };
    const Case cases[] = {
        { firstLevel, true },
        { std::nextafter (firstLevel, 1.0f), false },
        { notANumber, false },        // not a number counts as the default threshold, above this level
        { infinity, false },
    };

    for (const auto& c : cases)
    {
        simpleNoiseGate gate;
        gate.threshold = c.threshold;
        gate.prepare (specFor (44100.0, 1));

        juce::AudioBuffer<float> sample (1, 1);
        sample.setSample (0, 0, 0.001f);
        gate.process (sample);
        EXPECT_EQ (sample.getSample (0, 0) != 0.0f, c.opens) << c.threshold;
    }
}

TEST (simpleNoiseGate, NegativeAndCancellingSignalsNeverOpenIt)
{
    struct Case { const char* what; float left, right; };
    const Case cases[] = {
        { "a constant negative level", -0.5f, -0.5f },
        { "an equal and opposite pair", 0.5f, -0.5f },
    };

    for (const auto& c : cases)
    {
        simpleNoiseGate gate;
        gate.prepare (specFor (44100.0, 2));

        // One second at 44100 Hz gives the follower time to settle on either signal.
        juce::AudioBuffer<float> audio (2, 44100);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            // The pair as a sine, so each channel alone would open the gate.
            const auto shape = c.left == c.right ? 1.0f : (float) std::sin (0.05 * i);
            audio.setSample (0, i, c.left * shape);
            audio.setSample (1, i, c.right * shape);
        }

        TestSupport::processInBlocks (gate, audio, blockSize);
        // Both a constant −0.5 and a pair whose channels cancel must leave every sample of both
        // channels muted.
        EXPECT_EQ (audio.getMagnitude (0, audio.getNumSamples()), 0.0f) << c.what;
    }
}

TEST (simpleNoiseGate, ABrokenSampleOrAnEmptyBlockDoesNotShutItForGood)
{
    // Each broken value lands on the first sample, followed by 4999 silent samples and then a
    // steady 0.01 from sample 5000.
    for (const auto broken : { notANumber, infinity, -infinity })
    {
        simpleNoiseGate gate;
        gate.prepare (specFor (44100.0, 1));

        juce::AudioBuffer<float> audio (1, 10000);
        audio.clear();
        audio.setSample (0, 0, broken);

        for (int i = 5000; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.01f);

        TestSupport::processInBlocks (gate, audio, blockSize);

        EXPECT_TRUE (std::isfinite (gate.envelope)) << broken;
        // A steady 0.01 lifts the level to 0.002 on its first sample, far above the default
        // threshold, so sample 5010 passing shows the follower recovered from the broken input.
        EXPECT_EQ (audio.getSample (0, 5010), 0.01f) << broken;
    }

    simpleNoiseGate gate;
    gate.prepare (specFor (44100.0, 2));
    // Non-zero state is set so that an empty block which touched the follower or the hold would be
    // caught.
    gate.envelope = 0.5f;
    gate.holdCount = 7;

    // Zero channels and zero samples are the two empty shapes a block can take.
    juce::AudioBuffer<float> noChannels (0, 64), noSamples (2, 0);
    gate.process (noChannels);
    gate.process (noSamples);
    EXPECT_EQ (gate.envelope, 0.5f);
    EXPECT_EQ (gate.holdCount, 7);
}

TEST (simpleNoiseGate, MutesUntilPreparedForAUsableRate)
{
    // Zero, negative, 7999 Hz and NaN rates must all leave the gate muting, while 8000 Hz below is
    // accepted.
    for (const auto rate : { 0.0, -44100.0, 7999.0, (double) notANumber })
    {
        simpleNoiseGate gate;
        gate.prepare (specFor (rate, 1));

        juce::AudioBuffer<float> audio (1, 1000);
        audio.clear();
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.5f);

        gate.process (audio);
        EXPECT_EQ (audio.getMagnitude (0, audio.getNumSamples()), 0.0f) << rate;
        // Muting also means the follower never moves off zero.
        EXPECT_EQ (gate.envelope, 0.0f) << rate;
    }

    // A later usable rate changes only the next reload: a running hold keeps its count.
    simpleNoiseGate gate;
    gate.prepare (specFor (8000.0, 1));
    EXPECT_EQ (gate.sampleRate.load(), 8000);
    gate.holdCount = 123;
    // Re-preparing at another rate must leave the running hold's count of 123 untouched.
    gate.prepare (specFor (96000.0, 1));
    EXPECT_EQ (gate.holdCount, 123);
    EXPECT_EQ (gate.sampleRate.load(), 96000);
}

TEST (simpleNoiseGate, LeavesChannelsItWasNotPreparedForAlone)
{
    simpleNoiseGate gate;
    gate.prepare (specFor (44100.0, 1));

    // Quiet on the prepared channel, loud on the other: the gate listens to channel 0 alone.
    juce::AudioBuffer<float> audio (2, blockSize * 3);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        // 0.0001 stays below the default threshold, which lies above 0.0005904, so channel 0 must
        // come out muted.
        audio.setSample (0, i, 0.0001f);
        audio.setSample (1, i, 0.5f);
    }

    gate.process (audio);
    EXPECT_EQ (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.0f);
    // Channel 1 keeps its 0.5 exactly, as both its minimum and its maximum.
    EXPECT_EQ (audio.findMinMax (1, 0, audio.getNumSamples()), juce::Range<float> (0.5f, 0.5f));
}

TEST (simpleNoiseGate, ProcessesAndRepreparesWithoutAllocating)
{
    simpleNoiseGate gate;
    gate.prepare (specFor (44100.0, 2));

    auto audio = burstThenNegative (2, 100, blockSize);
    // Allocations are counted from here on; the gate and the buffer were set up before this point.
    AllocationCounter counter;

    for (int i = 0; i < 10; ++i)
        gate.process (audio);

    // One re-prepare keeps the same spec and the next changes both rate and channel count; neither
    // may allocate.
    gate.prepare (specFor (44100.0, 2));
    gate.prepare (specFor (48000.0, 1));
    // This buffer has 2 channels, while the gate was last prepared for 1.
    gate.process (audio);
    EXPECT_EQ (counter.getCount(), 0);
}

TEST (simpleNoiseGate, GatesTheFirstSlotOfTheProcessor)
{
    HearthkinAudioProcessor processor;
    // Slot 0 must hold a simpleNoiseGate before the levels below can be read as the gate's work.
    ASSERT_NE (dynamic_cast<simpleNoiseGate*> (processor.modules[0]), nullptr);

    // The rest of the chain out of the way: a quiet note is muted, a louder one passes.
    for (int slot = 1; slot < processor.modules.size(); ++slot)
        processor.modules[slot]->bypassed = true;

    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
    juce::MidiBuffer midi;

    for (const auto amplitude : { 0.0005f, 0.01f })
    {
        juce::AudioBuffer<float> audio (2, 48000);
        for (int channel = 0; channel < 2; ++channel)
            TestSupport::fillSine (audio, channel, 220.0, 48000.0, amplitude);

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            // Each block is a view onto audio at offset start, so processBlock writes back into
            // audio in place; the last block covers the remaining 128 samples.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, audio.getNumSamples() - start));
            processor.processBlock (block, midi);
        }

        // The RMS is taken over the second half, samples 24000 to 47999, after the gate has
        // settled.
        const auto level = TestSupport::rms (audio.getReadPointer (0, 24000), 24000);
        // A sine of amplitude A has an RMS of A/√2, so 0.01 gives about 0.00707 within ±5%. The
        // 0.0005 note stays below the threshold and must come out as 0.
        EXPECT_NEAR (level, amplitude < 0.001f ? 0.0 : amplitude / std::sqrt (2.0), amplitude * 0.05) << amplitude;
    }
}
