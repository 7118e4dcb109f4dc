#pragma once

#include <cmath>

#include <juce_dsp/juce_dsp.h>

/** A filter fed a NaN or an infinity keeps it in its state for good. Modules
    look at a filter's output with this and reset the filter when it went bad,
    so that one broken block does not silence (or poison) every block after it.
*/
struct FiniteSamples
{
    /** Sets every sample that is not finite to 0; true when there was one. Allocates nothing. */
    static bool clearNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        bool found = false;

        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        {
            auto* samples = block.getChannelPointer (channel);

            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                if (! std::isfinite (samples[i]))
                {
                    samples[i] = 0.0f;
                    found = true;
                }
            }
        }

        return found;
    }
};
