#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/AudioModule.h"
#include "core/KnobRange.h"
#include "core/RelaxedAtomic.h"

class HoverButton;

/** The plug-in's processor: input gain, the eight module slots in order,
    output gain, channel routing and the four level values of every block.
*/
class HearthkinAudioProcessor : public juce::AudioProcessor
{
public:
    HearthkinAudioProcessor();
    ~HearthkinAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double rate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Message thread, while audio may run: puts a fully built module into a
        slot. Under the callback lock, so that no block is in progress, the
        module takes the slot, every slot is prepared again with the stored
        rate and block size, and the slot's module is made active. A null
        module keeps the slot's module and only prepares and activates it.
        Returns the module taken out (or null), for the caller to delete
        after the lock is released. A slot out of range changes nothing and
        hands the module back. */
    std::unique_ptr<AudioModule> putModuleIntoSlot (int slot, std::unique_ptr<AudioModule> module);

    /** Gives each slot button its module's name and icon pictures. */
    void updateModuleButtons (HoverButton** buttons, int count);

    int numModuleSlots = 8;
    juce::OwnedArray<AudioModule> modules;
    RelaxedAtomic<float> sampleRate { 44100.0f };
    RelaxedAtomic<float> blockSize { 512.0f };
    int numModuleButtons = 8;
    juce::HeapBlock<HoverButton*> moduleButtons;
    RelaxedAtomic<float> levelIn0 { 0.0f };
    RelaxedAtomic<float> levelIn1 { 0.0f };
    RelaxedAtomic<float> levelOut0 { 0.0f };
    RelaxedAtomic<float> levelOut1 { 0.0f };
    RelaxedAtomic<float> inputGain { 1.0f };
    RelaxedAtomic<float> outputGain { 1.0f };
    int currentModule = 0;
    RelaxedAtomic<int> numInputChannels { 0 };
    RelaxedAtomic<int> numOutputChannels { 0 };
    RelaxedAtomic<bool> settingsChanged { false };
    RelaxedAtomic<int> inputChannel { 1 };
    RelaxedAtomic<int> outputChannel { -1 };
    juce::HeapBlock<float*> singleChannelPtrs;

    /** The input and output gain knobs' top: gains run from 0 to this. */
    static constexpr float maximumGain = 2.0f;
    static constexpr KnobRange gainKnob { 0.0f, maximumGain, 1.0f };

    /** The longest block a module is prepared for: a device offers at most
        this, and a host's longer block is processed in chunks of this size. */
    static constexpr int maximumModuleBlockSize = 8192;

private:
    /** The channel choice the modules were last prepared for. The audio thread
        routes by this, never by the live choice, so a new choice reaches the
        modules only after they were prepared for it. */
    struct ChannelPlan
    {
        juce::int16 inputChannel;
        juce::int16 outputChannel;
        juce::int16 numChannels;
        juce::int16 unused = 0; // eight bytes swap in one instruction
    };

    /** Puts a module into a slot (the old one is deleted) and lets it process. */
    void setSlotModule (int slot, AudioModule* module);

    /** The guitarist's channel choice behind a live index that preparing
        bounds by the buses. A device that offers fewer channels for a moment
        (JACK reports a new connection a cycle late) bounds the live index only
        while it lasts: the choice comes back with the channels. */
    struct ChannelChoice
    {
        RelaxedAtomic<int> choice, lastBound;

        /** The choice, at least -1, taking up a new value of the live index. */
        int chosen (const RelaxedAtomic<int>& live) noexcept;
        void bind (RelaxedAtomic<int>& live, int bounded) noexcept;
    };

    ChannelPlan bindChannelChoice();
    void applyRestoredState();
    void reprepareModulesThatFailed();
    void processModules (juce::AudioBuffer<float>& work);
    static float usableGain (float gain) noexcept;
    static void routeSingleChannel (juce::AudioBuffer<float>& buffer, int inputIndex, int outputIndex);
    static void readLevels (const juce::AudioBuffer<float>& buffer, RelaxedAtomic<float>& level0, RelaxedAtomic<float>& level1);

    std::atomic<ChannelPlan> preparedPlan { ChannelPlan { 1, -1, 1, 0 } };
    ChannelChoice inputChoice { { 1 }, { 1 } };
    ChannelChoice outputChoice { { -1 }, { -1 } };
    static_assert (std::atomic<ChannelPlan>::is_always_lock_free, "the audio thread must never wait on a lock");

    /** Audio thread: slots whose module put out a NaN or infinite sample;
        each is prepared again, which clears its state, before the next block. */
    std::uint64_t failedSlots = 0;

    /** Set by the first prepare: from then on a restored state is applied at once. */
    RelaxedAtomic<bool> hasBeenPrepared { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HearthkinAudioProcessor)
};
