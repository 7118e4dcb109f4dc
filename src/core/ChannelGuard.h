#pragma once

#include <juce_dsp/juce_dsp.h>

#include "core/AudioModule.h"

/** Keeps a module's processing inside what it was prepared for.

    A module's filters and delay lines hold state for the channel count and
    block size of its last prepare(); a buffer with more channels or samples
    than that must not reach them. The guard hands the module the prepared
    channels only, in chunks of at most the prepared block size. Channels
    beyond the prepared count pass unchanged.
*/
class ChannelGuard
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        numChannels = (int) spec.numChannels;
        maximumBlockSize = juce::jmax (1, (int) spec.maximumBlockSize);
    }

    /** Prepares for the spec and returns true when its rate is usable
        (AudioModule::isUsableSampleRate) and it has channels; otherwise
        prepares for no channels, so that the module passes the signal on. */
    bool prepareIfUsable (const juce::dsp::ProcessSpec& spec) noexcept
    {
        const auto usable = AudioModule::isUsableSampleRate (spec.sampleRate) && spec.numChannels > 0;
        prepare ({ spec.sampleRate, spec.maximumBlockSize, usable ? spec.numChannels : 0 });
        return usable;
    }

    /** The spec to size a module's filters for: at least stereo and the most
        channels ever asked for. A channel choice re-prepares on the audio
        thread, also from one channel to two; filters sized this way allocate
        nothing then. The guard still hands over only the prepared channels. */
    juce::dsp::ProcessSpec filterSpecFor (const juce::dsp::ProcessSpec& spec) noexcept
    {
        filterChannels = juce::jmax (filterChannels, spec.numChannels);
        return { spec.sampleRate, spec.maximumBlockSize, filterChannels };
    }

    int getNumChannels() const noexcept { return numChannels; }
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }

    /** Calls process (juce::dsp::AudioBlock<float>) for each chunk; allocates nothing. */
    template <typename ProcessChunk>
    void forEachChunk (juce::AudioBuffer<float>& buffer, ProcessChunk&& process) const
    {
        const auto channels = juce::jmin (buffer.getNumChannels(), numChannels);

        if (channels <= 0)
            return;

        auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) channels);
        const auto total = block.getNumSamples();

        for (size_t start = 0; start < total; start += (size_t) maximumBlockSize)
            process (block.getSubBlock (start, juce::jmin ((size_t) maximumBlockSize, total - start)));
    }

private:
    int numChannels = 0;
    int maximumBlockSize = 1;
    juce::uint32 filterChannels = 2;
};
