/*
 * Builds the whole processor for tests. A Chain bypasses the named slots, prepares at the given
 * rate with 256-sample blocks, and feeds silence until slot 4's cabinet plays. It then renders
 * recordings through processBlock, one block at a time.
 */
#pragma once

#include "amps/KorrinPowerAmp.h"
#include "core/HearthkinAudioProcessor.h"

/** The whole processor, as tests play recordings through it. */
namespace ChainTestSupport
{
constexpr int blockSize = 256;

/** The default chain with the named slots bypassed, its cabinet loaded. */
struct Chain
{
    Chain (double rate, std::initializer_list<int> bypassedSlots)
    {
        for (auto slot : bypassedSlots)
            processor.modules[slot]->bypassed = true;

        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        // The cabinet loads in the background; then its cross-fade must pass.
        auto* amp = dynamic_cast<KorrinPowerAmp*> (processor.modules[4]);
        const auto cabinetPlays = [amp] { return amp->bypassed || amp->convolution.getCurrentIRSize() > 0; };
        juce::AudioBuffer<float> silence (2, blockSize);
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        // Runs at least 100 blocks, and beyond that until the cabinet plays, with a 10-second cap;
        // the 1 ms sleep gives the background load time.
        for (int i = 0; ! cabinetPlays() || i < 100; ++i)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                break;

            silence.clear();
            processor.processBlock (silence, midi);
            juce::Thread::sleep (1);
        }

        // This is false when the deadline passed first, and a test can check it before trusting
        // the output.
        loaded = cabinetPlays();
    }

    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input)
    {
        juce::AudioBuffer<float> audio;
        audio.makeCopyOf (input);

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            // The block is a view into the first two channels of audio, so processing writes in
            // place and the input needs at least two channels. The last block is shorter when the
            // length is not a multiple of 256.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, audio.getNumSamples() - start));
            processor.processBlock (block, midi);
        }

        return audio;
    }

    HearthkinAudioProcessor processor;
    juce::MidiBuffer midi;
    bool loaded = false;
};
} // namespace ChainTestSupport
