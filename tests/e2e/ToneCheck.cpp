// Measures one tone in one channel of a recording and checks it against bounds.
//
//   TallowmereToneCheck FILE CHANNEL FREQUENCY MIN_DB MAX_DB [steady]
//
// The level is the tone's amplitude in dBFS over the loudest stretch of the
// recording (the recorder starts before the player and stops after it). With
// "steady", every 20 ms window between the first and the last window that
// carries the tone must stay within 3 dB of the loudest stretch: a gap or a
// glitch in the stream fails the check. A dip within a quarter of a second of
// a frame listed in FILE.xruns (where the JACK server stumbled, see
// PlayRecord.cpp) tells of the machine's load, not of the program: it is
// excused, unless such dips fill a quarter of the tone.

#include <iostream>

#include <juce_audio_formats/juce_audio_formats.h>

#include "Stumbles.h"
#include "WavFile.h"

namespace
{
double amplitudeAt (const float* samples, int numSamples, double frequency, double rate)
{
    const auto coefficient = 2.0 * std::cos (juce::MathConstants<double>::twoPi * frequency / rate);
    double s1 = 0.0, s2 = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    return 2.0 * std::sqrt (juce::jmax (0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / numSamples;
}

std::vector<double> windowLevels (const float* samples, int numSamples, double frequency, double rate, int window)
{
    std::vector<double> levels;

    for (int start = 0; start + window <= numSamples; start += window)
        levels.push_back (juce::Decibels::gainToDecibels (amplitudeAt (samples + start, window, frequency, rate), -200.0));

    return levels;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc < 6)
    {
        std::cerr << "usage: TallowmereToneCheck FILE CHANNEL FREQUENCY MIN_DB MAX_DB [steady]\n";
        return 2;
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto channel = std::atoi (argv[2]);
    const auto frequency = std::atof (argv[3]);
    const auto minDb = std::atof (argv[4]);
    const auto maxDb = std::atof (argv[5]);
    const auto steady = argc > 6 && juce::String (argv[6]) == "steady";

    juce::AudioBuffer<float> audio;
    double rate = 0.0;

    if (! readWav (file, audio, rate) || channel < 0 || channel >= audio.getNumChannels())
    {
        std::cerr << "cannot read channel " << channel << " of " << file.getFullPathName() << "\n";
        return 2;
    }

    // Whole periods of 50 Hz fit 20 ms windows, so any tone on a 50 Hz grid measures without leakage.
    const auto window = juce::roundToInt (rate * 0.02);
    const auto levels = windowLevels (audio.getReadPointer (channel), audio.getNumSamples(), frequency, rate, window);

    if (levels.empty())
    {
        std::cerr << "recording too short\n";
        return 1;
    }

    auto sorted = levels;
    std::sort (sorted.begin(), sorted.end());
    const auto level = sorted[sorted.size() * 9 / 10]; // the loudest stretch, robust to a stray window

    std::cout << file.getFileName() << " channel " << channel << " " << frequency << " Hz: " << level << " dBFS";

    auto ok = level >= minDb && level <= maxDb;

    if (steady)
    {
        const auto present = [&] (double l) { return l > level - 20.0; };
        const auto first = std::find_if (levels.begin(), levels.end(), present);
        const auto last = std::find_if (levels.rbegin(), levels.rend(), present).base();
        // The windows at both ends hold the tone's start and end only partly.
        const auto stumbles = Stumbles::of (file, rate);
        auto quietest = level;
        int excused = 0;
        for (auto w = first + 1; w < last - 1; ++w)
        {
            if (*w > level - 3.0)
            {
                quietest = juce::jmin (quietest, *w);
                continue;
            }

            const auto start = (int) (w - levels.begin()) * window;
            const auto byServer = stumbles.near (start, start + window);
            excused += byServer ? 1 : 0;
            quietest = byServer ? quietest : juce::jmin (quietest, *w);
            std::cout << "\n  dip at " << start * 1000 / juce::roundToInt (rate) << " ms: " << *w << " dBFS"
                      << (byServer ? " (beside the server's xrun)" : "");
        }

        std::cout << "\n  quietest window while playing " << quietest << " dBFS over " << (last - first) * 20 << " ms";
        ok = ok && quietest > level - 3.0 && excused * 4 < (last - first);
    }

    std::cout << " (expected " << minDb << " to " << maxDb << ")" << (ok ? " ok" : " FAILED") << "\n";
    return ok ? 0 : 1;
}
