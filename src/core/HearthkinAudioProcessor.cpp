#include "core/HearthkinAudioProcessor.h"

#include "amps/DuskWillowHiGainPreAmp.h"
#include "amps/KorrinPowerAmp.h"
#include "core/EmptyModule.h"
#include "core/FiniteSamples.h"
#include "core/ProcessorState.h"
#include "editor/HearthkinAudioProcessorEditor.h"
#include "editor/HoverButton.h"
#include "effects/Delay.h"
#include "effects/InfoCenter.h"
#include "effects/Screamer.h"
#include "effects/SimpleReverb.h"
#include "effects/Tuner.h"
#include "effects/simpleNoiseGate.h"

HearthkinAudioProcessor::HearthkinAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      moduleButtons ((size_t) numModuleButtons),
      singleChannelPtrs (1, true)
{
    for (int i = 0; i < numModuleButtons; ++i)
        moduleButtons[i] = new HoverButton ("lol");

    for (int i = 0; i < numModuleSlots; ++i)
        modules.add (new EmptyModule());

    // Each slot's default module replaces its placeholder here, in slot order.
    setSlotModule (0, new simpleNoiseGate());
    setSlotModule (1, new Tuner());
    setSlotModule (2, new Screamer());
    setSlotModule (3, new DuskWillowHiGainPreAmp());
    setSlotModule (4, new KorrinPowerAmp());
    setSlotModule (5, new SimpleReverb());
    setSlotModule (6, new Delay());
    setSlotModule (7, new InfoCenter());
}

HearthkinAudioProcessor::~HearthkinAudioProcessor()
{
    for (int i = 0; i < numModuleButtons; ++i)
        delete moduleButtons[i];

    moduleButtons.free();
    singleChannelPtrs.free();

    for (int slot = modules.size(); --slot >= 0;)
        delete modules.removeAndReturn (slot);
}

void HearthkinAudioProcessor::setSlotModule (int slot, AudioModule* module)
{
    modules.set (slot, module, true);
    module->active = true;
}

std::unique_ptr<AudioModule> HearthkinAudioProcessor::putModuleIntoSlot (int slot, std::unique_ptr<AudioModule> module)
{
    if (! juce::isPositiveAndBelow (slot, modules.size()))
        return module;

    std::unique_ptr<AudioModule> previous;
    const juce::ScopedLock noBlockInProgress (getCallbackLock());

    if (module != nullptr)
    {
        previous.reset (modules.getUnchecked (slot));
        modules.set (slot, module.release(), false);
    }

    // Before any device has prepared the processor these hold 44100 Hz and 512 samples.
    prepareToPlay ((double) sampleRate.load(), (int) blockSize.load());
    modules.getUnchecked (slot)->active = true;
    return previous;
}

const juce::String HearthkinAudioProcessor::getName() const
{
    return "Tallowmere Guitar Amp";
}

bool HearthkinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
HearthkinAudioProcessor::ChannelPlan HearthkinAudioProcessor::bindChannelChoice()
{
    const auto busChannels = [this] (bool isInput)
    {
        auto* bus = getBus (isInput, 0);
        return bus != nullptr ? bus->getNumberOfChannels() : 0;
    };

    auto input = inputChoice.chosen (inputChannel);
    auto output = outputChoice.chosen (outputChannel);

    if (input != -1)
    {
        input = juce::jmin (input, busChannels (true) - 1);
        output = juce::jmin (output, busChannels (false) - 1);
    }

    inputChoice.bind (inputChannel, input);
    outputChoice.bind (outputChannel, output);

    const auto channels = input == -1 ? busChannels (false) : 1;
    const auto narrow = [] (int value) { return (juce::int16) juce::jlimit (-1, 32767, value); };
    return { narrow (input), narrow (output), narrow (channels), 0 };
}

int HearthkinAudioProcessor::ChannelChoice::chosen (const RelaxedAtomic<int>& live) noexcept
{
    // A value the strip or a restored state wrote since the last bounding is a new choice.
    if (const auto current = live.load(); current != lastBound.load())
        choice = current;

    return juce::jmax (choice.load(), -1);
}

void HearthkinAudioProcessor::ChannelChoice::bind (RelaxedAtomic<int>& live, int bounded) noexcept
{
    // A choice the strip made meanwhile is kept, and taken up at the next bounding.
    auto current = live.load();
    if (current != bounded)
        live.compareExchange (current, bounded);

    lastBound = bounded;
}

void HearthkinAudioProcessor::prepareToPlay (double rate, int samplesPerBlock)
{
    const auto plan = bindChannelChoice();

    numInputChannels = getTotalNumInputChannels();
    numOutputChannels = getTotalNumOutputChannels();
    sampleRate = (float) rate;

    // A host may announce blocks of any size; the modules hold state for at
    // most this many samples, and processModules() hands them longer blocks in chunks.
    const auto moduleBlockSize = juce::jlimit (0, maximumModuleBlockSize, samplesPerBlock);
    blockSize = (float) moduleBlockSize;

    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) moduleBlockSize, (juce::uint32) plan.numChannels };

    for (auto* module : modules)
        module->prepare (spec);

    preparedPlan.store (plan, std::memory_order_relaxed);
    failedSlots = 0;
    hasBeenPrepared = true;
}

void HearthkinAudioProcessor::reprepareModulesThatFailed()
{
    const auto plan = preparedPlan.load (std::memory_order_relaxed);
    const juce::dsp::ProcessSpec spec { (double) sampleRate.load(), (juce::uint32) juce::jmax (0, (int) blockSize.load()),
                                        (juce::uint32) plan.numChannels };

    for (int slot = 0; slot < juce::jmin (64, modules.size()); ++slot)
        if ((failedSlots >> slot) & 1u)
            modules[slot]->prepare (spec);

    failedSlots = 0;
}

//==============================================================================
void HearthkinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (numChannels == 0 || numSamples == 0)
        return;

    // Consumed before re-preparing, so a request made meanwhile waits for the next block.
    if (settingsChanged.take())
        prepareToPlay ((double) sampleRate.load(), (int) blockSize.load());
    else if (failedSlots != 0)
        reprepareModulesThatFailed();

    juce::ScopedNoDenormals noDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < juce::jmin (getTotalNumOutputChannels(), numChannels); ++channel)
        buffer.clear (channel, 0, numSamples);

    const auto plan = preparedPlan.load (std::memory_order_relaxed);

    // A block lacking the chosen channel uses its last channel instead, the
    // same rule by which preparing bounds a choice the bus does not have.
    const auto inputIndex = juce::jmin ((int) plan.inputChannel, numChannels - 1);
    const auto outputIndex = juce::jmin ((int) plan.outputChannel, numChannels - 1);
    const auto singleChannel = inputIndex != -1;

    juce::AudioBuffer<float> work;

    if (singleChannel)
    {
        singleChannelPtrs[0] = buffer.getWritePointer (inputIndex);
        work.setDataToReferTo (singleChannelPtrs.get(), 1, numSamples);
    }
    else
    {
        // Channels beyond those the modules were prepared for pass as delivered.
        work.setDataToReferTo (buffer.getArrayOfWritePointers(), juce::jmin (numChannels, (int) plan.numChannels), numSamples);
    }

    // A NaN or infinite input sample (a driver glitch, a plug-in upstream)
    // becomes silence before any module can keep it in its state; the input
    // gain goes in the same pass. Channels outside the work buffer are
    // cleaned too, since the routing may pass them on.
    const auto gainIn = usableGain (inputGain);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto processed = singleChannel ? channel == inputIndex : channel < work.getNumChannels();
        FiniteSamples::applyGainZeroingNonFinite (buffer.getWritePointer (channel), numSamples, processed ? gainIn : 1.0f);
    }

    readLevels (buffer, levelIn0, levelIn1);

    processModules (work);

    const auto gainOut = usableGain (outputGain);

    for (int channel = 0; channel < work.getNumChannels(); ++channel)
        FiniteSamples::applyGainZeroingNonFinite (work.getWritePointer (channel), numSamples, gainOut);

    singleChannelPtrs[0] = nullptr;

    if (singleChannel)
        routeSingleChannel (buffer, inputIndex, outputIndex);

    readLevels (buffer, levelOut0, levelOut1);
}

float HearthkinAudioProcessor::usableGain (float gain) noexcept
{
    // A restored record may hold anything; the field keeps it, the signal
    // does not, and no gain is louder than the knob allows.
    return std::isfinite (gain) ? juce::jlimit (0.0f, maximumGain, gain) : 1.0f;
}

void HearthkinAudioProcessor::processModules (juce::AudioBuffer<float>& work)
{
    // No module sees more samples at once than it was prepared for.
    const auto chunkSize = juce::jmax (1, (int) blockSize.load());
    auto* const* channels = work.getArrayOfWritePointers();

    for (int start = 0; start < work.getNumSamples(); start += chunkSize)
    {
        juce::AudioBuffer<float> chunk (channels, work.getNumChannels(), start, juce::jmin (chunkSize, work.getNumSamples() - start));

        for (int slot = 0; slot < modules.size(); ++slot)
        {
            auto* module = modules[slot];

            if (! module->active || module->bypassed)
                continue;

            module->process (chunk);

            // A module that puts out NaN or infinity has it in its state: the
            // modules after it get silence instead, and it starts afresh.
            if (FiniteSamples::clearNonFinite (juce::dsp::AudioBlock<float> (chunk)) && slot < 64)
                failedSlots |= (std::uint64_t) 1 << slot;
        }
    }
}

void HearthkinAudioProcessor::routeSingleChannel (juce::AudioBuffer<float>& buffer, int inputIndex, int outputIndex)
{
    const auto numSamples = buffer.getNumSamples();

    if (outputIndex == -1)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            if (channel != inputIndex)
                buffer.copyFrom (channel, 0, buffer, inputIndex, 0, numSamples);
    }
    else if (outputIndex != inputIndex)
    {
        buffer.copyFrom (outputIndex, 0, buffer, inputIndex, 0, numSamples);
        buffer.clear (inputIndex, 0, numSamples);
    }
}

void HearthkinAudioProcessor::readLevels (const juce::AudioBuffer<float>& buffer, RelaxedAtomic<float>& level0, RelaxedAtomic<float>& level1)
{
    if (buffer.getNumChannels() > 1)
        level1 = buffer.getSample (1, 0);

    level0 = buffer.getSample (0, 0);
}

//==============================================================================
juce::AudioProcessorEditor* HearthkinAudioProcessor::createEditor()
{
    return new HearthkinAudioProcessorEditor (*this);
}

void HearthkinAudioProcessor::updateModuleButtons (HoverButton** buttons, int count)
{
    for (int i = 0; i < juce::jmin (count, modules.size()); ++i)
    {
        auto* module = modules[i];
        buttons[i]->setButtonText (module->name);

        if (module->icon != nullptr)
            buttons[i]->setImages (module->icon->getNormalImage(), module->icon->getOverImage());
    }
}

void HearthkinAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream out (destData, true);
    ProcessorState::capture (*this).write (out);
}

void HearthkinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto state = ProcessorState::capture (*this);

    if (sizeInBytes <= 0 || ! state.read (data, (size_t) sizeInBytes))
        return;

    state.store (*this);

    // At start-up the first prepare and the editor made afterwards take the
    // values up. A state loaded while playing must reach the sound and the
    // panels at once, as a start with it would.
    if (hasBeenPrepared)
        applyRestoredState();
}

void HearthkinAudioProcessor::applyRestoredState()
{
    // Bounded now as preparing will bound it, so that the strip shows what plays.
    bindChannelChoice();

    for (auto* module : modules)
        module->applyRestoredValues();

    if (auto* editor = dynamic_cast<HearthkinAudioProcessorEditor*> (getActiveEditor()))
        editor->showRestoredState();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HearthkinAudioProcessor();
}
