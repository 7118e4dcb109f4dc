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

    /** Sets every sample that is NaN or infinite to 0; true when there was one. */
    static bool clearNonFinite (float* samples, int numSamples) noexcept
    {
        if (areAllFinite (samples, numSamples))
            return false;

        applyGainZeroingNonFinite (samples, numSamples, 1.0f);
        return true;
    }

    /** The same over every channel of a block.

        A filter or feedback line fed such a sample keeps it in its state for
        good: modules look at their output with this and reset the state when
        it went bad, so that one broken block does not poison every block after it. */
    static bool clearNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        bool found = false;

        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            found = clearNonFinite (block.getChannelPointer (channel), (int) block.getNumSamples()) || found;

        return found;
    }

    /** True when a sample of any channel of the block is NaN or infinite. */
    static bool anyNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            if (! areAllFinite (block.getChannelPointer (channel), (int) block.getNumSamples()))
                return true;

        return false;
    }

private:
    static constexpr std::uint32_t exponentMask = 0x7f800000u;

    static constexpr bool isNonFinite (std::uint32_t bits) noexcept { return (bits & exponentMask) == exponentMask; }
};
