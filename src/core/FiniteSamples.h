#pragma once

#include <cstdint>
#include <cstring>

#include <juce_dsp/juce_dsp.h>

/** Guards against samples that are NaN or infinite, cheaply enough for
    every block: one pass that looks at each sample's exponent bits, which
    the compiler turns into vector instructions (and which no floating-point
    mode can fool).
*/
struct FiniteSamples
{
    /** Multiplies every sample by gain; a result that is NaN or infinite becomes 0. */
    static void applyGainZeroingNonFinite (float* samples, int numSamples, float gain) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto scaled = samples[i] * gain;
            std::uint32_t bits;
            std::memcpy (&bits, &scaled, sizeof (bits));
            bits &= isNonFinite (bits) ? 0u : ~0u;
            std::memcpy (samples + i, &bits, sizeof (bits));
        }
    }

    /** True when no sample is NaN or infinite. */
    static bool areAllFinite (const float* samples, int numSamples) noexcept
    {
        std::uint32_t nonFinite = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            nonFinite |= isNonFinite (bits) ? 1u : 0u;
        }

        return nonFinite == 0;
    }

    /** Sets every sample that is NaN or infinite to 0; true when there was one.

        A filter fed such a sample keeps it in its state for good: modules look
        at a filter's output with this and reset the filter when it went bad,
        so that one broken block does not poison every block after it. */
    static bool clearNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        bool found = false;

        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        {
            auto* samples = block.getChannelPointer (channel);
            const auto numSamples = (int) block.getNumSamples();

            if (! areAllFinite (samples, numSamples))
            {
                applyGainZeroingNonFinite (samples, numSamples, 1.0f);
                found = true;
            }
        }

        return found;
    }

private:
    static constexpr std::uint32_t exponentMask = 0x7f800000u;

    static constexpr bool isNonFinite (std::uint32_t bits) noexcept { return (bits & exponentMask) == exponentMask; }
};
