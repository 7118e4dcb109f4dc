// Compares the octave-band levels of two recordings of the same steady noise.
//
//   TallowmereBandCheck A.wav B.wav CHANNEL TOLERANCE_DB
//
// Each recording is measured over its steady stretch: the 100 ms windows
// within 10 dB of its loudest one, less the first and last half second of
// them (the recorder starts before the player and stops after it). The level
// of each octave from 63 Hz to 8 kHz is the mean power of an averaged
// spectrum over that stretch. Fails when a band of the two differs by more
// than the tolerance, or when a recording holds no steady stretch. When the
// bands differ and the JACK server stumbled while recording (the frames listed
// in A.wav.xruns and B.wav.xruns, see PlayRecord.cpp), they are measured once
// more without the spectra beside those frames.

#include <iostream>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include "Stumbles.h"
#include "WavFile.h"

namespace
{
constexpr int fftOrder = 13;
constexpr int fftSize = 1 << fftOrder;
constexpr double octaveCentres[] { 63.0, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0 };

struct Recording
{
    std::vector<float> samples;
    double rate = 0.0;
    Stumbles stumbles;
};

/** Fewer clean spectra than these (0.8 s of noise) measure too little. */
constexpr int minimumSpectra = 8;

std::optional<Recording> read (const char* path, int channel)
{
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    juce::AudioBuffer<float> buffer;
    double rate = 0.0;

    if (! readWav (file, buffer, rate) || channel < 0 || channel >= buffer.getNumChannels())
        return {};

    const auto* samples = buffer.getReadPointer (channel);
    return Recording { { samples, samples + buffer.getNumSamples() }, rate, Stumbles::of (file, rate) };
}

/** First and last sample of the steady stretch, or nothing. */
std::optional<std::pair<int, int>> steadyStretch (const Recording& recording)
{
    const auto window = (int) (0.1 * recording.rate);
    std::vector<double> levels;

    for (size_t start = 0; start + (size_t) window <= recording.samples.size(); start += (size_t) window)
    {
        double sum = 0.0;

        for (int i = 0; i < window; ++i)
            sum += (double) recording.samples[start + (size_t) i] * recording.samples[start + (size_t) i];

        levels.push_back (10.0 * std::log10 (sum / window + 1.0e-30));
    }

    if (levels.empty())
        return {};

    const auto loudest = *std::max_element (levels.begin(), levels.end());
    const auto isLoud = [loudest] (double level) { return level > loudest - 10.0 && level > -90.0; };
    const auto first = (int) (std::find_if (levels.begin(), levels.end(), isLoud) - levels.begin());
    const auto last = (int) (levels.rend() - std::find_if (levels.rbegin(), levels.rend(), isLoud)) - 1;
    const auto start = (first + 5) * window, end = (last - 4) * window;

    if (end - start < 2 * fftSize)
        return {};

    return std::make_pair (start, end);
}

/** Level in dB of each octave band over the stretch: Hann-windowed spectra,
    half overlapping, averaged; empty when too few spectra lie clear of the server's stumbles. */
std::vector<double> octaveLevels (const Recording& recording, std::pair<int, int> stretch, bool clearOfStumbles)
{
    juce::dsp::FFT fft (fftOrder);
    juce::dsp::WindowingFunction<float> hann (fftSize, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<double> power (fftSize / 2 + 1, 0.0);
    std::vector<float> frame (2 * fftSize);
    int frames = 0;

    for (int start = stretch.first; start + fftSize <= stretch.second; start += fftSize / 2)
    {
        if (clearOfStumbles && recording.stumbles.near (start, start + fftSize))
            continue;

        ++frames;
        std::fill (frame.begin(), frame.end(), 0.0f);
        std::copy_n (recording.samples.begin() + start, fftSize, frame.begin());
        hann.multiplyWithWindowingTable (frame.data(), fftSize);
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);

        for (size_t bin = 0; bin < power.size(); ++bin)
            power[bin] += (double) frame[bin] * frame[bin];
    }

    std::vector<double> levels;
    if (frames < minimumSpectra)
        return levels;

    for (const auto centre : octaveCentres)
    {
        const auto lowBin = (int) std::ceil (centre / std::sqrt (2.0) * fftSize / recording.rate);
        const auto highBin = juce::jmin ((int) power.size() - 1, (int) std::floor (centre * std::sqrt (2.0) * fftSize / recording.rate));
        double sum = 0.0;

        for (int bin = lowBin; bin <= highBin; ++bin)
            sum += power[(size_t) bin];

        levels.push_back (10.0 * std::log10 (sum / juce::jmax (1, frames) + 1.0e-30));
    }

    return levels;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        std::cerr << "usage: TallowmereBandCheck A.wav B.wav CHANNEL TOLERANCE_DB\n";
        return 2;
    }

    const auto channel = std::atoi (argv[3]);
    const auto tolerance = std::atof (argv[4]);
    std::vector<Recording> recordings;
    std::vector<std::pair<int, int>> stretches;

    for (const auto* path : { argv[1], argv[2] })
    {
        auto recording = read (path, channel);
        const auto stretch = recording.has_value() ? steadyStretch (*recording) : std::nullopt;

        if (! stretch.has_value())
        {
            std::cout << path << ": no steady stretch of noise in channel " << channel << "\n";
            return 1;
        }

        recordings.push_back (std::move (*recording));
        stretches.push_back (*stretch);
    }

    const auto compare = [&] (bool clearOfStumbles) -> std::optional<double>
    {
        std::vector<double> levels[2];
        for (size_t k = 0; k < 2; ++k)
            if ((levels[k] = octaveLevels (recordings[k], stretches[k], clearOfStumbles)).empty())
                return std::nullopt;

        auto largest = 0.0;
        for (size_t band = 0; band < std::size (octaveCentres); ++band)
        {
            const auto difference = levels[1][band] - levels[0][band];
            largest = juce::jmax (largest, std::abs (difference));
            std::cout << "octave " << octaveCentres[band] << " Hz: " << juce::String (levels[0][band], 1) << " dB, "
                      << juce::String (levels[1][band], 1) << " dB, difference " << juce::String (difference, 2) << " dB\n";
        }
        return largest;
    };

    auto largest = compare (false);
    if (! largest.has_value())
    {
        std::cout << "too little steady noise to measure\n";
        return 1;
    }

    const auto stumbled = ! recordings[0].stumbles.frames.empty() || ! recordings[1].stumbles.frames.empty();

    if (*largest > tolerance && stumbled)
    {
        std::cout << "the server stumbled while recording: once more without the spectra beside its xruns\n";
        largest = compare (true);
        if (! largest.has_value())
        {
            std::cout << "too few spectra clear of the server's xruns\n";
            return 1;
        }
    }

    const auto result = *largest;
    std::cout << "largest octave difference " << juce::String (result, 2) << " dB (tolerance " << tolerance << " dB)\n";
    return result <= tolerance ? 0 : 1;
}
