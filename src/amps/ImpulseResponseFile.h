#pragma once

#include <optional>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** Reads a user's impulse-response WAV file without trusting any of it.

    A file from the internet may be damaged or made to harm: chunk sizes that
    run past its end, metadata chunks claiming gigabytes, frames too wide for
    the framework's reader, rates of a few hertz, bit depths nobody decodes,
    infinite or silent samples. Its RIFF chunks are walked here first, and
    only a plain image of its format and its first frames (never its metadata)
    reaches the framework's WAV reader. What comes back is finite and audible.

    Runs on a background thread: it reads at most a few hundred kilobytes,
    opens regular files only (never a pipe or a device) and allocates.
*/
class ImpulseResponseFile
{
public:
    /** The first frames of a usable file, its first two channels, scaled so
        that the largest sample is 1 (the convolution normalises anyway, and
        this keeps its energy sum inside single precision). */
    struct Response
    {
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
    };

    static constexpr int maximumChannels = 8;
    static constexpr double minimumSampleRate = 8000.0;
    static constexpr double maximumSampleRate = 384000.0;

    /** -90 dBFS: a response whose largest sample is quieter holds no audio. */
    static constexpr float quietestPeak = 3.16227766e-5f;

    /** At most maxFrames frames of the file, or nothing when it is unusable. */
    static std::optional<Response> read (const juce::File& file, int maxFrames);

    /** The same for a WAV image in a stream (the whole stream is the file). */
    static std::optional<Response> read (juce::InputStream& stream, int maxFrames);
};
