#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "PlayingThread.h"
#include "PowerAmpTestSupport.h"
#include "StateTestSupport.h"
#include "core/EmptyModule.h"
#include "core/FiniteSamples.h"

using namespace StateTest;

namespace
{
/** Puts placeholders into every slot but the given ones. */
void keepOnly (HearthkinAudioProcessor& processor, std::initializer_list<int> slotsToKeep)
{
    for (int slot = 0; slot < processor.modules.size(); ++slot)
    {
        if (std::find (slotsToKeep.begin(), slotsToKeep.end(), slot) != slotsToKeep.end())
            continue;

        processor.modules.set (slot, new EmptyModule(), true);
        processor.modules[slot]->active = true;
    }
}

/** Sees, on the audio thread, whether the preamp and the gains hold one record's values. */
struct ConsistencyProbe : public EmptyModule
{
    ConsistencyProbe (HearthkinAudioProcessor& p, std::array<DuskWillowPreAmpSettings, 2> expected)
        : processor (p), records (expected) {}

    void process (juce::AudioBuffer<float>&) override
    {
        const auto settings = preAmpOf (processor).getSettings();
        const auto gain = processor.inputGain.load();
        bool matches = false;

        for (size_t i = 0; i < records.size(); ++i)
            matches = matches || (sameSettings (settings, records[i]) && gain == records[i].drive);

        checks.fetch_add (1);

        if (! matches)
            torn.fetch_add (1);
    }

    HearthkinAudioProcessor& processor;
    std::array<DuskWillowPreAmpSettings, 2> records;
    std::atomic<int> checks { 0 }, torn { 0 };
};

/** Settings that differ in every field and lie within the knobs' ranges, as a restore leaves them. */
DuskWillowPreAmpSettings settingsWith (float base)
{
    DuskWillowPreAmpSettings s;
    s.drive = base;
    s.preLowPassHz = 1000.0f + base;
    s.preHighPassHz = 500.0f + base;
    s.bassGain = 1.0f + 0.5f * base;
    s.midGain = 0.1f + 0.5f * base;
    s.clarityGain = 1.5f - base;
    s.noiseGain = 0.2f + base;
    s.masterGain = 1.0f - base;
    s.powerX2 = base > 0.5f;
    s.bypassed = true; // the chain is the gains alone
    return s;
}

/** The processor's answer to a unit impulse on both channels. */
juce::AudioBuffer<float> impulseResponse (HearthkinAudioProcessor& processor, int numSamples, int blockSize)
{
    juce::AudioBuffer<float> output (2, numSamples);
    output.clear();
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        block.clear();

        if (start == 0)
            for (int channel = 0; channel < 2; ++channel)
                block.setSample (channel, 0, 1.0f);

        processor.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, block, channel, 0, juce::jmin (blockSize, numSamples - start));
    }

    return output;
}

bool waitFor (const std::function<bool()>& condition, int milliseconds = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}
} // namespace

//==============================================================================
// Records restored over and over while blocks play: every block sees one
// record whole (the preamp's settings and the gains), never a mix of two.
TEST (ProcessorStateThreads, ARestoreWhilePlayingIsNeverSeenHalfDone)
{
    const std::array<DuskWillowPreAmpSettings, 2> settings { settingsWith (0.25f), settingsWith (0.75f) };
    std::array<juce::MemoryBlock, 2> records;

    for (size_t i = 0; i < records.size(); ++i)
    {
        HearthkinAudioProcessor source;
        preAmpOf (source).setSettings (settings[i]);
        source.inputGain = settings[i].drive;
        source.inputChannel = i == 0 ? 1 : 0; // every restore changes the channel choice
        records[i] = recordOf (source);
    }

    HearthkinAudioProcessor processor;
    keepOnly (processor, { 3 });
    auto* probe = new ConsistencyProbe (processor, settings);
    processor.modules.set (0, probe, true);
    probe->active = true;

    restore (processor, records[0]);
    processor.prepareToPlay (44100.0, 64);

    {
        PlayingThread audio (processor, 64, {}, {}, std::chrono::microseconds (200));

        for (int i = 0; i < 10000; ++i)
        {
            restore (processor, records[(size_t) (i % 2)]);

            if (i % 16 == 0)
                std::this_thread::sleep_for (std::chrono::microseconds (300));
        }

        EXPECT_TRUE (waitFor ([&] { return audio.blocks.load() > 200; }));
    }

    EXPECT_GT (probe->checks.load(), 200);
    EXPECT_EQ (probe->torn.load(), 0);

    // The last restore chose input 0: after the re-prepare it asked for, that
    // channel alone is processed and copied to both outputs.
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    block.setSample (0, 5, 0.5f);
    block.setSample (1, 7, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    EXPECT_FALSE (processor.settingsChanged.load());
    EXPECT_EQ (block.getSample (1, 5), 0.5f * 0.75f);
    EXPECT_EQ (block.getSample (1, 7), 0.0f);
}

// A cabinet or a user file restored while blocks play is loaded at once, as
// a click or a drop loads it: it is heard without any re-prepare.
TEST (ProcessorStateThreads, ARestoredResponseIsHeardAtOnceWhilePlaying)
{
    constexpr int blockSize = 256;
    HearthkinAudioProcessor processor;
    keepOnly (processor, { 4 });
    processor.inputChannel = -1;
    processor.setRateAndBufferSizeDetails (44100.0, blockSize);
    processor.prepareToPlay (44100.0, blockSize);
    auto& amp = powerAmpOf (processor);

    const auto defaults = recordOf (processor);
    const auto userFile = PowerAmpTest::flatResponseFile ("state-restored.wav");

    auto cabinetSeven = defaults;
    putInt (cabinetSeven, Offset::selectedCabinet, 7);
    putInt (cabinetSeven, Offset::irLength, 2048);
    auto fromFile = withPath (defaults, userFile.getFullPathName());

    struct Step { const char* name; juce::MemoryBlock record; int irSize; };
    const Step steps[] { { "cabinet 7", cabinetSeven, 2048 }, { "a user file", fromFile, 1 } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto heardBefore = amp.convolution.getCurrentIRSize();
        std::atomic<int> heard { heardBefore };
        {
            PlayingThread audio (processor, blockSize, {}, [&] (juce::AudioBuffer<float>&, int) { heard = amp.convolution.getCurrentIRSize(); },
                                 std::chrono::microseconds (200));

            ASSERT_NE (heardBefore, step.irSize);
            restore (processor, step.record);
            EXPECT_FALSE (processor.settingsChanged.load());
            EXPECT_TRUE (waitFor ([&] { return heard.load() == step.irSize; }));
        }

        // Past the cross-fade, the chain plays the restored response.
        impulseResponse (processor, 8192, blockSize);
        const auto output = impulseResponse (processor, 4096, blockSize);

        if (step.irSize == 1)
        {
            EXPECT_NEAR (output.getSample (0, 0), 0.125f, 1.0e-5f);
            EXPECT_NEAR (output.getSample (1, 100), 0.0f, 1.0e-5f);
        }
        else
        {
            const auto expected = PowerAmpTest::normalisedResponse (7, 2048);
            EXPECT_LT (PowerAmpTest::largestDifference (output, 0, expected, 0), 1.0e-5f);
        }
    }

    EXPECT_EQ (amp.selectedCabinet.load(), -1);
}

// States loaded one after another while the whole default chain plays and its
// editor is open: every module takes up its loaded values on the message
// thread (cabinet, tone filters, reverb, shown panel, strip) while the audio
// thread plays on, never seeing a torn value or putting out a broken sample.
TEST (ProcessorStateThreads, TheWholeChainTakesLoadedStatesWhilePlaying)
{
    constexpr int blockSize = 128;
    HearthkinAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
    const auto defaults = recordOf (processor);

    HearthkinAudioProcessor source;
    source.currentModule = 2;
    source.outputGain = 0.5f;
    powerAmpOf (source).selectedCabinet = 9;
    powerAmpOf (source).filterOn = true;
    overdriveOf (source).tone = 110.0f;
    reverbOf (source).bypassed = false;
    reverbOf (source).roomSize = 0.8f;
    delayOf (source).bypassed = false;
    const std::array<juce::MemoryBlock, 2> states { recordOf (source), defaults };

    std::atomic<int> brokenBlocks { 0 };
    {
        EditorTestSupport::OpenEditor editor (processor);
        juce::Random random (3);
        PlayingThread audio (
            processor, blockSize,
            [&random] (juce::AudioBuffer<float>& block, int)
            {
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (1, i, 0.3f * (random.nextFloat() - 0.5f));
            },
            [&brokenBlocks] (juce::AudioBuffer<float>& block, int)
            {
                if (! FiniteSamples::areAllFinite (block.getReadPointer (0), block.getNumSamples()))
                    brokenBlocks.fetch_add (1);
            },
            std::chrono::microseconds (300));

        for (int i = 0; i < 40; ++i)
        {
            restore (processor, states[(size_t) (i % 2)]);
            TestSupport::runMessageLoopFor (15);
        }

        EXPECT_TRUE (waitFor ([&] { return audio.blocks.load() > 400; }));
    }

    EXPECT_EQ (brokenBlocks.load(), 0);
    EXPECT_EQ (differingBytes (recordOf (processor), defaults), std::vector<int>());
}
