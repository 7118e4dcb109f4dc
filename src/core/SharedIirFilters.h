#pragma once

#include <juce_dsp/juce_dsp.h>

/** IIR filters, one per prepared channel, all sharing one coefficient set.

    Unlike juce::dsp::ProcessorDuplicator, the filters for channels beyond the
    current count are kept: preparing again for the same or fewer channels
    than the most ever prepared allocates nothing, so the processor may
    re-prepare on the audio thread. Give the coefficients their final order
    before the first prepare(); a filter reallocates when the order changes.
*/
class SharedIirFilters
{
public:
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    /** Every channel's filter reads these; assigning new values in place allocates nothing. */
    Coefficients::Ptr coefficients { new Coefficients() };

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        while (filters.size() < (int) spec.numChannels)
            filters.add (new juce::dsp::IIR::Filter<float> (coefficients));

        numChannels = (int) spec.numChannels;
        auto monoSpec = spec;
        monoSpec.numChannels = 1;

        for (int channel = 0; channel < numChannels; ++channel)
            filters.getUnchecked (channel)->prepare (monoSpec);
    }

    void reset() noexcept
    {
        for (auto* filter : filters)
            filter->reset();
    }

    /** Filters the block in place; channels beyond the prepared count pass unchanged. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto channels = juce::jmin ((int) block.getNumChannels(), numChannels);

        for (int channel = 0; channel < channels; ++channel)
        {
            auto mono = block.getSingleChannelBlock ((size_t) channel);
            filters.getUnchecked (channel)->process (juce::dsp::ProcessContextReplacing<float> (mono));
        }
    }

private:
    juce::OwnedArray<juce::dsp::IIR::Filter<float>> filters;
    int numChannels = 0;
};
