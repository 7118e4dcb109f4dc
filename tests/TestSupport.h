#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Helpers shared by the tests: known signals and their measurement. */
namespace TestSupport
{
/** Where tests keep what a person should look at or listen to (renders, images). */
inline juce::File outputDirectory()
{
    juce::File dir (TALLOWMERE_TEST_OUTPUT_DIR);
    dir.createDirectory();
    return dir;
}

inline void fillSine (juce::AudioBuffer<float>& buffer, int channel, double frequency, double rate, float amplitude, int startSample = 0)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (channel, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (startSample + i) / rate));
}

/** Amplitude of one frequency in a channel (Goertzel over whole periods of the buffer, Hann-free). */
inline double amplitudeAt (const float* samples, int numSamples, double frequency, double rate)
{
    const auto w = juce::MathConstants<double>::twoPi * frequency / rate;
    const auto coefficient = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    const auto power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt (juce::jmax (0.0, power)) / numSamples;
}

/** A unit impulse at one sample of every channel, silence elsewhere. */
inline juce::AudioBuffer<float> impulse (int channels, int numSamples, int at = 0)
{
    juce::AudioBuffer<float> signal (channels, numSamples);
    signal.clear();

    for (int channel = 0; channel < channels; ++channel)
        signal.setSample (channel, at, 1.0f);

    return signal;
}

/** Processes a signal in place through a module's process(), in blocks of the given size. */
template <typename Module>
void processInBlocks (Module& module, juce::AudioBuffer<float>& signal, int blockSize)
{
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start,
                                        juce::jmin (blockSize, signal.getNumSamples() - start));
        module.process (block);
    }
}

/** True when no sample of the buffer is NaN or infinite. */
inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

/** Prepares a processor as a device does that restarts with matching input
    and output buses of the given set; false when the processor refuses them. */
inline bool restartWithBuses (juce::AudioProcessor& processor, const juce::AudioChannelSet& set, double rate, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! processor.setBusesLayout (layout))
        return false;

    processor.prepareToPlay (rate, blockSize);
    return true;
}

inline double decibels (double gain) { return 20.0 * std::log10 (juce::jmax (gain, 1.0e-12)); }

inline double rms (const float* samples, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * samples[i];
    return numSamples > 0 ? std::sqrt (sum / numSamples) : 0.0;
}
} // namespace TestSupport

namespace juce
{
// The platform's message pump, which JUCE's own dispatch loop calls.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace TestSupport
{
/** Runs the message thread's queue (timers, animations, async updates) for a while. */
inline void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace TestSupport

namespace TestSupport
{
/** A mouse event over a component, for calling its mouse handlers directly. */
inline juce::MouseEvent mouseEventFor (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, {}, now, 1, false);
}
} // namespace TestSupport
