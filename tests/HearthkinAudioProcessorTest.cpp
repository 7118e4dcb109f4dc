/*
 * Tests how HearthkinAudioProcessor routes channels, bounds channel choices to the buses, meters
 * levels, re-prepares on request through settingsChanged, and selects which modules run.
 * ProcessorFixture fills every slot with an EmptyModule, except slot 0, which holds a
 * RecordingModule probe. The probe counts process and prepare calls, records the widest and
 * longest buffer it was given, and keeps the last spec, so tests can see what the chain was
 * handed. Tests call prepare before processing, because the device rate, block size and channel
 * bounds are fixed there. Other tests build their own processor to check defaults, bus layouts,
 * deletion order and buttons.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/EmptyModule.h"
#include "core/HearthkinAudioProcessor.h"
#include "editor/HoverButton.h"

namespace
{
/** A slot module that records what the processor hands it and scales the signal. */
struct RecordingModule : public AudioModule
{
    // A log of deletions can be given, so that a test can see the order in which the processor
    // destroys its modules; each module writes its id into the log.
    explicit RecordingModule (float gainToApply = 1.0f, std::vector<int>* deletionLog = nullptr, int id = 0)
        : gain (gainToApply), deletions (deletionLog), identity (id) {}

    ~RecordingModule() override
    {
        if (deletions != nullptr)
            deletions->push_back (identity);
    }

    // The widest and longest values are running maximums that are never reset, so they record the
    // largest buffer seen across all blocks.
    void process (juce::AudioBuffer<float>& buffer) override
    {
        ++processCalls;
        widestBuffer = juce::jmax (widestBuffer, buffer.getNumChannels());
        longestBuffer = juce::jmax (longestBuffer, buffer.getNumSamples());
        buffer.applyGain (gain);
    }

    // The hook runs after the spec is stored, inside the processor's own prepare, which lets a
    // test act while a re-prepare is in progress.
    void prepare (const juce::dsp::ProcessSpec& spec) override
    {
        ++prepareCalls;
        lastSpec = spec;

        if (onPrepare)
            onPrepare();
    }

    void reset() override {}
    void setParameter (int, float) override {}
    void paintPanel (int, juce::Graphics&) override {}
    void addControls (juce::Component&) override {}
    void removeControls (juce::Component&) override {}

    float gain;
    std::vector<int>* deletions;
    int identity;
    int processCalls = 0;
    int prepareCalls = 0;
    int widestBuffer = 0;
    int longestBuffer = 0;
    juce::dsp::ProcessSpec lastSpec {};
    std::function<void()> onPrepare;
};

/** A processor on a stereo device with a neutral chain whose slot 0 records its view of each block. */
struct ProcessorFixture : public ::testing::Test
{
    // Passing true to set deletes the module that was in the slot. The processor owns every module
    // afterwards, including the probe, which stays valid through its raw pointer for as long as
    // the processor lives.
    ProcessorFixture()
    {
        for (int slot = 1; slot < processor.modules.size(); ++slot)
        {
            processor.modules.set (slot, new EmptyModule(), true);
            processor.modules[slot]->active = true;
        }

        probe = new RecordingModule();
        processor.modules.set (0, probe, true);
        probe->active = true;
    }

    // The channel choices are set before preparing, because preparing bounds them by the buses.
    // The rate and block size given here are the ones a later re-prepare reuses.
    void prepare (int inputChannel, int outputChannel, double rate = 48000.0, int blockSize = 64)
    {
        processor.inputChannel = inputChannel;
        processor.outputChannel = outputChannel;
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    /** A block whose channel c holds the constant 0.25 × (c + 1). */
    static juce::AudioBuffer<float> constantBlock (int channels, int samples = 64)
    {
        // For two channels, this gives 0.25 on channel 0 and 0.5 on channel 1.
        juce::AudioBuffer<float> block (channels, samples);
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.25f * (float) (c + 1), samples);
        return block;
    }

    void process (juce::AudioBuffer<float>& block)
    {
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
    }

    HearthkinAudioProcessor processor;
    RecordingModule* probe;
};
} // namespace

struct RoutingCase
{
    int inputChannel, outputChannel;
    float expected0, expected1;
    int preparedChannels;
};

TEST_F (ProcessorFixture, RoutesTheProcessedChannelAsChosen)
{
    // Input 0.25 on channel 0 and 0.5 on channel 1; the input gain doubles what is processed.
    const RoutingCase cases[] = {
        { 1, -1, 1.0f, 1.0f, 1 },  // default: input 2 to both outputs
        { 0, 1, 0.0f, 0.5f, 1 },   // moved to the other output, source cleared
        { 1, 1, 0.25f, 1.0f, 1 },  // stays in place, the other channel keeps the raw input
        { -1, 1, 0.5f, 1.0f, 2 },  // every channel in place; the output choice has no effect
    };

    // Case {1, -1}: channel 1's 0.5 × 2 = 1.0 goes to both outputs. Case {0, 1}: channel 0's 0.25
    // × 2 = 0.5 moves to channel 1. Case {-1, 1}: each channel is doubled in place.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputChannel) + " -> " + juce::String (c.outputChannel));
        // Each case re-prepares, so the spec's channel count reflects that case's choice.
        prepare (c.inputChannel, c.outputChannel);
        processor.inputGain = 2.0f;

        auto block = constantBlock (2);
        process (block);

        EXPECT_FLOAT_EQ (block.getSample (0, 10), c.expected0);
        EXPECT_FLOAT_EQ (block.getSample (1, 10), c.expected1);
        EXPECT_EQ ((int) probe->lastSpec.numChannels, c.preparedChannels);
    }
}

TEST_F (ProcessorFixture, PreparingBoundsChannelChoicesByTheBuses)
{
    struct Case { int input, output, boundInput, boundOutput; };
    // On the stereo bus, channel numbers are zero-based. An input of 5 or an output of 2 is
    // clamped to the last channel, 1, and any negative value becomes -1.
    const Case cases[] = {
        { 5, -1, 1, -1 },   // a restored input beyond the stereo bus
        { 0, 2, 0, 1 },     // a restored output beyond the stereo bus
        { -3, -7, -1, -1 }, // below -1 means all channels, copy to all
        { -1, 9, -1, 9 },   // while all channels are processed the output is left alone
    };

    for (const auto& c : cases)
    {
        prepare (c.input, c.output);
        EXPECT_EQ (processor.inputChannel.load(), c.boundInput);
        EXPECT_EQ (processor.outputChannel.load(), c.boundOutput);
    }

    EXPECT_EQ (processor.numInputChannels.load(), 2);
    EXPECT_EQ (processor.numOutputChannels.load(), 2);
}

TEST_F (ProcessorFixture, AChoiceBoundByAMomentarilyNarrowerDeviceComesBackWithItsChannels)
{
    // JACK reports a new connection a cycle late: a device may start with
    // one active channel and restart with two a moment later.
    const auto restartWith = [this] (const juce::AudioChannelSet& set)
    {
        ASSERT_TRUE (TestSupport::restartWithBuses (processor, set, 48000.0, 64));
    };

    // The device starts stereo with input 1 and output 0. The mono restart clamps the input to 0,
    // and the stereo restart brings back the earlier choice of 1.
    prepare (1, 0);
    restartWith (juce::AudioChannelSet::mono());
    EXPECT_EQ (processor.inputChannel.load(), 0);
    EXPECT_EQ (processor.outputChannel.load(), 0);

    restartWith (juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.inputChannel.load(), 1);
    EXPECT_EQ (processor.outputChannel.load(), 0);

    // A choice made while the device was narrower is the guitarist's new choice.
    restartWith (juce::AudioChannelSet::mono());
    // A value set while the device is narrow replaces the remembered choice, so -1 survives the
    // return to stereo.
    processor.outputChannel = -1;
    restartWith (juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.inputChannel.load(), 1);
    EXPECT_EQ (processor.outputChannel.load(), -1);
}

TEST_F (ProcessorFixture, LevelValuesAreTheFirstSamplesBeforeAndAfterTheChain)
{
    prepare (1, 1);
    // The trace: channel 1's 0.5 × 2 gives an input level of 1.0, the probe's gain of 3 makes it
    // 3.0, and an output gain of 0.5 gives 1.5. Channel 0 is not processed and stays at 0.25.
    processor.inputGain = 2.0f;
    processor.outputGain = 0.5f;
    probe->gain = 3.0f;

    auto block = constantBlock (2);
    process (block);

    EXPECT_FLOAT_EQ (processor.levelIn0.load(), 0.25f); // raw: not part of the work buffer
    EXPECT_FLOAT_EQ (processor.levelIn1.load(), 1.0f);  // gained
    EXPECT_FLOAT_EQ (processor.levelOut0.load(), 0.25f);
    EXPECT_FLOAT_EQ (processor.levelOut1.load(), 1.5f);

    // A mono block keeps the channel-1 values.
    auto mono = constantBlock (1);
    process (mono);
    EXPECT_FLOAT_EQ (processor.levelIn1.load(), 1.0f);
    EXPECT_FLOAT_EQ (processor.levelOut1.load(), 1.5f);
}

TEST_F (ProcessorFixture, ABlockWithoutChannelsOrSamplesChangesNothing)
{
    prepare (1, -1);
    auto block = constantBlock (2);
    process (block);
    const auto levelBefore = processor.levelOut0.load();
    processor.settingsChanged = true;

    // A buffer with no channels and one with no samples must not reach the modules, trigger the
    // waiting re-prepare, or change the meters.
    juce::AudioBuffer<float> noChannels (0, 64), noSamples (2, 0);
    process (noChannels);
    process (noSamples);

    EXPECT_EQ (probe->processCalls, 1);
    EXPECT_EQ (probe->prepareCalls, 1);
    EXPECT_FLOAT_EQ (processor.levelOut0.load(), levelBefore);
    EXPECT_TRUE (processor.settingsChanged.load()); // the request waits for a real block
}

TEST_F (ProcessorFixture, ARequestReprepareHappensOnceWithTheStoredRateAndBlockSize)
{
    prepare (1, -1, 96000.0, 128);
    processor.settingsChanged = true;

    for (int i = 0; i < 3; ++i)
    {
        auto block = constantBlock (2, 128);
        process (block);
    }

    // Two prepare calls: the one in the fixture's prepare and exactly one re-prepare across the
    // three blocks.
    EXPECT_EQ (probe->prepareCalls, 2);
    EXPECT_EQ (probe->lastSpec.sampleRate, 96000.0);
    EXPECT_EQ ((int) probe->lastSpec.maximumBlockSize, 128);
    EXPECT_FALSE (processor.settingsChanged.load());
}

TEST_F (ProcessorFixture, ARequestMadeDuringAReprepareIsNotLost)
{
    prepare (1, -1);

    // The strip asks again while the audio thread is still re-preparing.
    auto asksAgain = true;
    // std::exchange makes the hook raise the flag once only, during the first re-prepare. The
    // fixture's earlier prepare ran before the hook was set.
    probe->onPrepare = [&]
    {
        if (std::exchange (asksAgain, false))
            processor.settingsChanged = true;
    };

    processor.settingsChanged = true;
    auto first = constantBlock (2);
    process (first);
    EXPECT_TRUE (processor.settingsChanged.load());

    auto second = constantBlock (2);
    process (second);
    // Three prepare calls: the initial one, the re-prepare of the first block and the repeat that
    // the flag raised mid-prepare demanded.
    EXPECT_EQ (probe->prepareCalls, 3);
}

TEST (HearthkinAudioProcessor, ReprepareBeforeAnyDevicePreparationUsesTheDefaults)
{
    // No prepareToPlay is called here, so the re-prepare has no device rate or block size and
    // falls back to the defaults checked below.
    HearthkinAudioProcessor processor;
    auto* probe = new RecordingModule();
    processor.modules.set (2, probe, true);
    probe->active = true;

    processor.settingsChanged = true;
    juce::AudioBuffer<float> block (2, 32);
    block.clear();
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    EXPECT_EQ (probe->lastSpec.sampleRate, 44100.0);
    EXPECT_EQ ((int) probe->lastSpec.maximumBlockSize, 512);
}

TEST_F (ProcessorFixture, AChannelChoiceReachesTheModulesOnlyAfterTheyWerePreparedForIt)
{
    prepare (1, -1);

    // All channels chosen, but not yet re-prepared: the modules still get one channel.
    processor.inputChannel = -1;
    auto block = constantBlock (2);
    process (block);
    EXPECT_EQ (probe->widestBuffer, 1);

    processor.settingsChanged = true;
    auto next = constantBlock (2);
    process (next);
    EXPECT_EQ (probe->widestBuffer, 2);
    EXPECT_EQ ((int) probe->lastSpec.numChannels, 2);
}

TEST_F (ProcessorFixture, ModulesNeverSeeMoreThanTheyWerePreparedFor)
{
    prepare (-1, -1, 48000.0, 64);

    // A device block wider and longer than the prepared spec.
    auto block = constantBlock (4, 200);
    process (block);

    EXPECT_EQ (probe->widestBuffer, 2);
    EXPECT_EQ (probe->longestBuffer, 64);
    EXPECT_FLOAT_EQ (block.getSample (0, 199), 0.25f);
    EXPECT_FLOAT_EQ (block.getSample (2, 0), 0.75f); // passes as delivered
    EXPECT_FLOAT_EQ (block.getSample (3, 0), 1.0f);
}

TEST_F (ProcessorFixture, ABlockLackingTheChosenChannelFallsBackToItsLastChannel)
{
    prepare (1, 1);
    processor.inputGain = 2.0f;

    // Channel 1 is chosen but the block is mono, so channel 0 is used: 0.25 × 2 = 0.5.
    auto mono = constantBlock (1);
    process (mono);

    EXPECT_FLOAT_EQ (mono.getSample (0, 5), 0.5f);
    EXPECT_EQ (probe->processCalls, 1);
}

TEST (HearthkinAudioProcessor, SupportsMatchingMonoOrStereoBusesOnly)
{
    using Set = juce::AudioChannelSet;
    struct Case { Set input, output; bool supported; };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    HearthkinAudioProcessor processor;

    for (const auto& c : cases)
    {
        // Each layout has one input bus and one output bus. Only a matching pair of mono or
        // matching pair of stereo buses is accepted.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported) << c.output.getDescription();
    }
}

TEST_F (ProcessorFixture, OnlyActiveModulesThatAreNotBypassedProcess)
{
    struct Case { bool active, bypassed, processes; };
    // A module processes only when it is active and not bypassed; the other three combinations
    // give no calls.
    const Case cases[] = { { true, false, true }, { false, false, false }, { true, true, false }, { false, true, false } };

    prepare (1, -1);

    for (const auto& c : cases)
    {
        probe->active = c.active;
        probe->bypassed = c.bypassed;
        // The count is reset for each case, since the probe accumulates it across blocks.
        probe->processCalls = 0;

        auto block = constantBlock (2);
        process (block);
        EXPECT_EQ (probe->processCalls, c.processes ? 1 : 0);
    }
}

TEST (HearthkinAudioProcessor, DeletesTheModulesFromTheLastSlotToTheFirst)
{
    std::vector<int> deletions;

    {
        HearthkinAudioProcessor processor;
        for (int slot = 0; slot < processor.modules.size(); ++slot)
            processor.modules.set (slot, new RecordingModule (1.0f, &deletions, slot), true);
    }

    EXPECT_EQ (deletions, (std::vector<int> { 7, 6, 5, 4, 3, 2, 1, 0 }));
}

TEST (HearthkinAudioProcessor, EverySlotStartsActiveAndGivesItsButtonNameAndIcon)
{
    HearthkinAudioProcessor processor;
    ASSERT_EQ (processor.modules.size(), 8);

    // Fills the processor's own button array, one button per slot, with each module's name and
    // image.
    processor.updateModuleButtons (processor.moduleButtons.get(), processor.numModuleButtons);

    for (int slot = 0; slot < 8; ++slot)
    {
        EXPECT_TRUE (processor.modules[slot]->active.load());
        EXPECT_EQ (processor.moduleButtons[slot]->getButtonText(), processor.modules[slot]->name);
        EXPECT_NE (processor.moduleButtons[slot]->getNormalImage(), nullptr);
    }
}
