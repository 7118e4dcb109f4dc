#include "effects/SimpleReverb.h"

#include "core/FiniteSamples.h"
#include "resources/IMAGES.h"

SimpleReverb::SimpleReverb()
{
    createIcon (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize);
    bypassed = true;
}

SimpleReverb::~SimpleReverb() = default;

//==============================================================================
void SimpleReverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto usable = isUsableSampleRate (spec.sampleRate);
    pendingRate = spec.sampleRate;
    pendingChannels = usable ? (int) spec.numChannels : 0;
    pendingBlockSize = spec.maximumBlockSize;
    preparationPending.store (true, std::memory_order_release);

    // The message thread may wait for a block to finish; any other thread
    // (the audio thread re-preparing) must not, and leaves the work to process().
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        const juce::SpinLock::ScopedLockType lock (reverbLock);
        applyPreparation();
    }
    else
    {
        const juce::SpinLock::ScopedTryLockType lock (reverbLock);

        if (lock.isLocked())
            applyPreparation();
    }
}

void SimpleReverb::applyPreparation()
{
    // Read first: an exchange is a locked instruction, too dear for every block.
    if (! preparationPending.load (std::memory_order_relaxed)
        || ! preparationPending.exchange (false, std::memory_order_acquire))
        return;

    const auto channels = pendingChannels.load();
    guard.prepare ({ pendingRate.load(), pendingBlockSize.load(), (juce::uint32) channels });

    if (channels == 0)
        return;

    // At the rate it last had, the reverb only clears its lines: no allocation.
    reverb.prepare ({ pendingRate.load(), pendingBlockSize.load(), (juce::uint32) channels });
    handOver();
}

void SimpleReverb::process (juce::AudioBuffer<float>& buffer)
{
    const juce::SpinLock::ScopedTryLockType lock (reverbLock);

    // A hand-over in progress: this block passes unchanged.
    if (! lock.isLocked())
        return;

    applyPreparation();

    guard.forEachChunk (buffer, [this] (juce::dsp::AudioBlock<float> block)
    {
        // The framework reverb is mono or stereo; other layouts pass unchanged.
        if (block.getNumChannels() > 2)
            return;

        reverb.process (block);

        // A non-finite input would circulate in the combs for good.
        if (FiniteSamples::anyNonFinite (block))
            reverb.reset();
    });
}

//==============================================================================
juce::Reverb::Parameters SimpleReverb::usableParameters() const noexcept
{
    const auto room = roomSize.load();
    const auto wet = wetLevel.load();

    // Above a room size of about 1.07 the combs would feed back more than they take in.
    juce::Reverb::Parameters usable;
    usable.roomSize = roomSizeKnob.limit (room);
    usable.wetLevel = wetLevelKnob.limit (wet);
    usable.dryLevel = 1.0f - usable.wetLevel;
    usable.width = 1.0f;
    usable.damping = 0.5f;
    usable.freezeMode = 0.0f;
    return usable;
}

void SimpleReverb::updateParameters()
{
    const juce::SpinLock::ScopedLockType lock (reverbLock);
    handOver();
}

void SimpleReverb::handOver()
{
    parameters = usableParameters();
    reverb.setParameters (parameters);
}

juce::Reverb::Parameters SimpleReverb::currentParameters()
{
    const juce::SpinLock::ScopedLockType lock (reverbLock);
    return reverb.getParameters();
}
