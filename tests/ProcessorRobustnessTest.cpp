#include <gtest/gtest.h>

#include <thread>

#include "AllocationCounter.h"
#include "PowerAmpTestSupport.h"
#include "core/HearthkinAudioProcessor.h"

namespace
{
/** The processor with its default chain, prepared as the standalone prepares it. */
struct PreparedProcessor
{
    PreparedProcessor (double rate, int blockSize)
    {
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    void process (juce::AudioBuffer<float>& block)
    {
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
    }

    HearthkinAudioProcessor processor;
};


/** A 220 Hz tone on both inputs, with a burst of one value from `burstStart` for `burstLength` samples. */
juce::AudioBuffer<float> toneWithBurst (double rate, int length, int burstStart, int burstLength, float value)
{
    juce::AudioBuffer<float> input (2, length);

    for (int channel = 0; channel < 2; ++channel)
    {
        TestSupport::fillSine (input, channel, 220.0, rate, 0.1f);

        for (int i = burstStart; i < burstStart + burstLength; ++i)
            input.setSample (channel, i, value);
    }

    return input;
}
} // namespace

TEST (ProcessorRobustness, BurstsOfBadInputNeverLeaveTheOutputNonFiniteOrSilent)
{
    const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1.0e30f };

    for (const auto rate : { 44100.0, 96000.0 })
    {
        for (const auto blockSize : { 1, 64, 4096 })
        {
            // Whatever modules the slots hold: all of them on, then each one off in turn.
            for (int off = -1; off < 8; ++off)
            {
                for (const auto value : values)
                {
                    SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (blockSize) + ", slot off "
                                  + juce::String (off) + ", burst of " + juce::String (value));

                    PreparedProcessor chain (rate, blockSize);
                    ASSERT_EQ (chain.processor.modules.size(), 8);

                    if (off >= 0)
                        chain.processor.modules[off]->bypassed = true;

                    // Short for one-sample blocks, which run the chain per sample.
                    const auto length = blockSize == 1 ? (int) (0.05 * rate) : juce::jmax (3 * blockSize, (int) (0.15 * rate));
                    const auto burstStart = length / 5, burstLength = (int) (0.005 * rate);
                    auto signal = toneWithBurst (rate, length, burstStart, burstLength, value);

                    auto firstChecked = burstStart + burstLength + blockSize;
                    auto allBlocksFinite = true;

                    for (int start = 0; start < length; start += blockSize)
                    {
                        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, length - start));
                        chain.process (block);

                        if (start >= firstChecked - blockSize)
                            allBlocksFinite = allBlocksFinite && TestSupport::allFinite (block);
                    }

                    EXPECT_TRUE (allBlocksFinite);

                    // Still playing the tone at the end: no module stayed poisoned or silent.
                    const auto tail = (int) (0.01 * rate);
                    EXPECT_GT (TestSupport::rms (signal.getReadPointer (0, length - tail), tail), 1.0e-4);
                }
            }
        }
    }
}

TEST (ProcessorRobustness, UnusableRatesLeaveTheChainUnpreparedButFinite)
{
    struct Case { double rate; bool shaped; };
    const Case cases[] = { { 0.0, false }, { 1.0, false }, { 7.0, false }, { 7999.0, false }, { 8000.0, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        PreparedProcessor chain (c.rate, 64);
        chain.processor.settingsChanged = true; // and once more from the audio side

        juce::AudioBuffer<float> signal (2, 64 * 40);
        for (int channel = 0; channel < 2; ++channel)
            TestSupport::fillSine (signal, channel, 220.0, 8000.0, 0.1f);

        juce::AudioBuffer<float> input;
        input.makeCopyOf (signal);

        for (int start = 0; start < signal.getNumSamples(); start += 64)
        {
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, 64);
            chain.process (block);
        }

        EXPECT_TRUE (TestSupport::allFinite (signal));

        // Unprepared modules pass the signal on untouched or put out silence;
        // at 8 kHz the chain works on it.
        const auto* out = signal.getReadPointer (0);
        const auto* in = input.getReadPointer (1);
        const auto passedOn = std::equal (out, out + signal.getNumSamples(), in);
        const auto silent = signal.getMagnitude (0, 0, signal.getNumSamples()) == 0.0f;
        EXPECT_EQ (passedOn || silent, ! c.shaped);
    }
}

TEST (ProcessorRobustness, AChannelChoiceReprepareAllocatesNothing)
{
    PreparedProcessor chain (48000.0, 64);
    auto* amp = dynamic_cast<KorrinPowerAmp*> (chain.processor.modules[4]);
    ASSERT_NE (amp, nullptr);

    const auto userFile = PowerAmpTest::flatResponseFile ("channel-choice.wav");

    struct Case { int inputChannel; bool userResponse; };
    const Case cases[] = { { -1, false }, { 1, false }, { 0, false }, { -1, true }, { 1, true }, { -1, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputChannel) + (c.userResponse ? " with a user file" : " with a cabinet"));

        if (c.userResponse && amp->selectedCabinet != -1)
        {
            amp->useUserFile (userFile);
            ASSERT_TRUE (PowerAmpTest::userFileChecked (*amp));
        }

        chain.processor.inputChannel = c.inputChannel;
        chain.processor.settingsChanged = true;

        // The re-prepare and the block after it, on a thread of their own as on the device.
        int allocations = -1;
        std::thread audioThread ([&]
        {
            juce::AudioBuffer<float> block (2, 64);
            TestSupport::fillSine (block, 0, 220.0, 48000.0, 0.1f);
            const AllocationCounter counter;
            chain.process (block);
            chain.process (block);
            allocations = counter.getCount();
        });
        audioThread.join();

        EXPECT_EQ (allocations, 0);
        EXPECT_FALSE (chain.processor.settingsChanged.load());
    }
}

// A host may announce any block size, even the largest an int holds: the
// modules are prepared for a bounded block, and longer blocks reach them in chunks.
TEST (ProcessorRobustness, AHugeAnnouncedBlockSizePreparesAndPlays)
{
    HearthkinAudioProcessor processor;

    for (auto* module : processor.modules)
        module->bypassed = false;

    processor.setRateAndBufferSizeDetails (48000.0, std::numeric_limits<int>::max());
    processor.prepareToPlay (48000.0, std::numeric_limits<int>::max());

    for (const auto length : { 256, 20000 })
    {
        juce::AudioBuffer<float> block (2, length);
        block.clear();
        TestSupport::fillSine (block, 1, 220.0, 48000.0, 0.2f);
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        EXPECT_TRUE (TestSupport::allFinite (block));
    }
}
