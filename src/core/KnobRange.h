#pragma once

#include <cmath>

#include <juce_core/juce_core.h>

/** What a knob offers: its two ends and the value a new module starts with.

    A value that did not come from the knob (a loaded state) is limited to it,
    so that the knob shows what plays.
*/
struct KnobRange
{
    float minimum;
    float maximum;
    float defaultValue;

    /** The value held between the ends; one that is not a number gives the default. */
    float limit (float value) const noexcept
    {
        return std::isnan (value) ? defaultValue : juce::jlimit (minimum, maximum, value);
    }
};
