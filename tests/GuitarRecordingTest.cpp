/*
 * Runs a real guitar recording, followed by two seconds of hiss alone, through several variants of
 * the default chain and checks the results by level and spectrum. playedThenPause builds the
 * input, and levelDb and bandLevels measure stretches of channel 0. Each Chain takes the rate and
 * a list of slot numbers, and the test compares the full chain with renders that list slots 0, 2,
 * or 3 and 4, or 2, 3 and 4. The full chain's render is also written to a WAV file for listening.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "ChainTestSupport.h"
#include "TestSupport.h"

// A real guitar recording through the whole default chain: Debian's
// sonic-pi-samples (scripts/install-deps.sh installs it).
namespace
{
using ChainTestSupport::Chain;

const juce::File recording ("/usr/share/sonic-pi/samples/guit_e_fifths.flac");

/** The recording on both inputs, then a pause of two seconds, with a faint hiss throughout as a real input has. */
juce::AudioBuffer<float> playedThenPause (double& rate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (recording));

    // An unreadable or missing file gives an empty buffer and leaves rate untouched, so the caller
    // checks the sample count rather than the rate.
    if (reader == nullptr)
        return {};

    rate = reader->sampleRate;
    const auto played = (int) reader->lengthInSamples;
    // The buffer is sized for the recording plus two seconds of silence, and is cleared so the
    // pause starts at exactly zero.
    juce::AudioBuffer<float> audio (2, played + (int) (2.0 * rate));
    audio.clear();
    // Only the reader's left channel is read; channel 1 is overwritten from channel 0 in the loop
    // below.
    reader->read (&audio, 0, played, 0, true, false);

    // A fixed seed makes the hiss the same on every run. The hiss is uniform noise with a peak of
    // 2e-4, about -74 dBFS.
    juce::Random random (7);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const auto sample = audio.getSample (0, i) + (random.nextFloat() - 0.5f) * 4.0e-4f;
        audio.setSample (0, i, sample);
        audio.setSample (1, i, sample);
    }

    return audio;
}

// RMS level of channel 0 over [start, start + length), in dB as TestSupport computes it.
double levelDb (const juce::AudioBuffer<float>& audio, int start, int length)
{
    return TestSupport::decibels (TestSupport::rms (audio.getReadPointer (0, start), length));
}

/** Average power per band of a stretch of channel 0, from Hann-windowed 4096-point spectra, in dB. */
std::vector<double> bandLevels (const juce::AudioBuffer<float>& audio, int start, int length, double rate,
                                const std::vector<double>& edges)
{
    // The frame holds 2 × 4096 floats because JUCE's frequency-only transform needs twice the FFT
    // size as working space; the magnitudes come back in the first half.
    constexpr int order = 12, size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window (size, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<double> power (edges.size() - 1, 0.0);
    std::vector<float> frame (2 * size);

    // Frames overlap by half, with a hop of 2048 samples. A trailing part shorter than 4096
    // samples is not analysed.
    for (int offset = start; offset + size <= start + length; offset += size / 2)
    {
        std::copy_n (audio.getReadPointer (0, offset), size, frame.begin());
        std::fill (frame.begin() + size, frame.end(), 0.0f);
        window.multiplyWithWindowingTable (frame.data(), size);
        fft.performFrequencyOnlyForwardTransform (frame.data());

        // Bin 0 (DC) is skipped. At 44100 Hz, bin 1 lies at about 10.8 Hz and bin 14 at about
        // 150.7 Hz, which falls in the 150–300 band.
        for (int bin = 1; bin < size / 2; ++bin)
        {
            const auto hz = bin * rate / size;
            for (size_t band = 0; band + 1 < edges.size(); ++band)
                if (hz >= edges[band] && hz < edges[band + 1])
                    power[band] += (double) frame[(size_t) bin] * frame[(size_t) bin];
        }
    }

    std::vector<double> levels;
    for (auto p : power)
        levels.push_back (10.0 * std::log10 (p + 1.0e-30));
    return levels;
}
} // namespace

TEST (GuitarRecording, GatedInItsPausesAndOverdrivenBeforeThePreamp)
{
    ASSERT_TRUE (recording.existsAsFile()) << recording.getFullPathName() << ": install sonic-pi-samples";

    double rate = 0.0;
    const auto input = playedThenPause (rate);
    ASSERT_GT (input.getNumSamples(), 0);

    // The length of the recording is the total minus the two-second pause that playedThenPause
    // appended.
    const auto played = input.getNumSamples() - (int) (2.0 * rate);
    // The pause is measured from 0.5 s in until its end. At 44100 Hz, that is played + 22050 for
    // 66150 samples, which ends exactly at played + 88200.
    const auto pauseStart = played + (int) (0.5 * rate), pauseLength = (int) (1.5 * rate);
    const auto noteStart = (int) (0.2 * rate), noteLength = (int) (2.0 * rate);

    Chain full (rate, {}), ungated (rate, { 0 }), clean (rate, { 2 }), pedals (rate, { 3, 4 }), gateAlone (rate, { 2, 3, 4 });
    ASSERT_TRUE (full.loaded && ungated.loaded && clean.loaded);

    const auto withAll = full.render (input);
    const auto withoutGate = ungated.render (input);
    const auto withoutOverdrive = clean.render (input);

    // The pause: the hiss, driven through both clippers, is loud without the gate and gone with it.
    const auto pauseGated = levelDb (withAll, pauseStart, pauseLength);
    const auto pauseOpen = levelDb (withoutGate, pauseStart, pauseLength);
    std::cout << "pause: " << pauseGated << " dBFS gated, " << pauseOpen << " dBFS without the gate\n";
    EXPECT_LT (pauseGated, -80.0);
    EXPECT_GT (pauseOpen, -40.0);

    // The notes pass the gate as they are.
    EXPECT_NEAR (levelDb (withAll, noteStart, noteLength), levelDb (withoutGate, noteStart, noteLength), 0.5);

    // What reaches the preamp: the overdrive adds harmonics below its output
    // low-pass, takes off the treble above it and flattens the notes' peaks.
    const std::vector<double> edges { 40, 150, 300, 600, 1200, 2400, 4800, 9600, 20000 };
    // Levels are taken relative to band 2 (300–600 Hz), so the comparisons measure the shape of
    // the spectrum and not the overall loudness.
    const auto relative = [&] (const juce::AudioBuffer<float>& audio)
    {
        auto levels = bandLevels (audio, noteStart, noteLength, rate, edges);
        const auto reference = levels[2];
        for (auto& level : levels)
            level -= reference;
        return levels;
    };

    // Crest factor is peak dB minus RMS dB. A sine gives about 3 dB, and flattened peaks give a
    // smaller figure.
    const auto crestFactorDb = [&] (const juce::AudioBuffer<float>& audio)
    {
        return TestSupport::decibels (audio.getMagnitude (0, noteStart, noteLength)) - levelDb (audio, noteStart, noteLength);
    };

    // These two chains differ only in whether slot 2 is listed, so comparing their spectra
    // isolates what slot 2 does to the signal.
    const auto intoPreampOn = pedals.render (input), intoPreampOff = gateAlone.render (input);
    const auto driven = relative (intoPreampOn), dry = relative (intoPreampOff);
    const auto chainOn = relative (withAll), chainOff = relative (withoutOverdrive);

    for (size_t band = 0; band < driven.size(); ++band)
        std::cout << edges[band] << "-" << edges[band + 1] << " Hz, dB relative to 300-600 Hz: into the preamp "
                  << driven[band] << " driven, " << dry[band] << " dry; out of the chain "
                  << chainOn[band] << " with the overdrive, " << chainOff[band] << " without\n";

    std::cout << "into the preamp: " << levelDb (intoPreampOn, noteStart, noteLength) << " dBFS driven (crest factor "
              << crestFactorDb (intoPreampOn) << " dB), " << levelDb (intoPreampOff, noteStart, noteLength)
              << " dBFS dry (crest factor " << crestFactorDb (intoPreampOff) << " dB)\n"
              << "out of the chain: " << levelDb (withAll, noteStart, noteLength) << " dBFS with the overdrive, "
              << levelDb (withoutOverdrive, noteStart, noteLength) << " dBFS without\n";

    EXPECT_GT (driven[4], dry[4] + 3.0);  // 1.2-2.4 kHz
    EXPECT_LT (driven[5], dry[5] - 10.0); // 2.4-4.8 kHz
    EXPECT_LT (driven[6], dry[6] - 10.0); // 4.8-9.6 kHz
    EXPECT_LT (crestFactorDb (intoPreampOn), crestFactorDb (intoPreampOff) - 3.0);

    // This is the largest absolute difference between the two relative spectra, across all eight
    // bands.
    auto largestChange = 0.0;
    for (size_t band = 0; band < chainOn.size(); ++band)
        largestChange = juce::jmax (largestChange, std::abs (chainOn[band] - chainOff[band]));
    EXPECT_GT (largestChange, 1.0); // the preamp clips either way, but not the same sound

    // The old file is deleted first because a JUCE FileOutputStream appends to an existing file.
    // The writer flushes the file when it is destroyed at the end of the test.
    auto file = TestSupport::outputDirectory().getChildFile ("guitar-through-the-chain.wav");
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (withAll, 0, withAll.getNumSamples());
}
