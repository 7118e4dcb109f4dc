#pragma once

// The frames of a recording where the JACK server stumbled, as
// TallowmerePlayRecord lists them in RECORDING.xruns. A stumble damages the
// period before its mark (a stale or half-written buffer); the margin covers
// that period and a late notice of the stumble.

#include <juce_core/juce_core.h>

struct Stumbles
{
    std::vector<int> frames;
    int margin = 0;

    static Stumbles of (const juce::File& recording, double sampleRate)
    {
        Stumbles stumbles { {}, juce::roundToInt (0.25 * sampleRate) };

        for (const auto& line : juce::StringArray::fromLines (juce::File (recording.getFullPathName() + ".xruns").loadFileAsString()))
            if (line.trim().isNotEmpty())
                stumbles.frames.push_back (line.getIntValue());

        return stumbles;
    }

    /** Whether the samples [start, end) lie within the margin of a stumble. */
    bool near (int start, int end) const
    {
        return std::any_of (frames.begin(), frames.end(),
                            [&] (int frame) { return start < frame + margin && end > frame - margin; });
    }
};
