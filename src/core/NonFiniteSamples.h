#pragma once

#include <cmath>
#include <cstring>

#include <juce_core/juce_core.h>

/** Finds and removes infinities and NaNs, so that a bad sample fed into a
    feedback path (a delay line, a reverb's combs) does not stay there for good. */
struct NonFiniteSamples
{
    /** True when any of the samples is infinite or NaN. An integer test of the
        exponent bits: cheap enough for every block, and immune to fast-math. */
    static bool anyIn (const float* samples, int count) noexcept
    {
        juce::uint32 found = 0;

        for (int i = 0; i < count; ++i)
        {
            juce::uint32 bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            found |= (juce::uint32) ((bits & 0x7f800000u) == 0x7f800000u);
        }

        return found != 0;
    }

    /** Replaces every infinite or NaN sample by 0. */
    static void removeFrom (float* samples, int count) noexcept
    {
        if (anyIn (samples, count))
            for (int i = 0; i < count; ++i)
                if (! std::isfinite (samples[i]))
                    samples[i] = 0.0f;
    }
};
