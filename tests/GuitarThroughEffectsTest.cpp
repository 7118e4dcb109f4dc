#include <gtest/gtest.h>

#include <complex>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include "ChainTestSupport.h"
#include "TestSupport.h"
#include "effects/Delay.h"
#include "effects/SimpleReverb.h"

namespace
{
/** A strummed E minor 9 chord ringing out, recorded on a real guitar (CC0,
    from Debian's sonic-pi-samples package). */
const juce::File guitarRecording ("/usr/share/sonic-pi/samples/guit_em9.flac");

constexpr float echoMs = 330.0f;

juce::AudioBuffer<float> readRecording (double& rate, int silenceAfter)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (guitarRecording));

    if (reader == nullptr)
        return {};

    rate = reader->sampleRate;
    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> audio (2, length + silenceAfter);
    audio.clear();
    reader->read (&audio, 0, length, 0, true, true);
    return audio;
}

/** The recording through the default chain, with the reverb and the delay on as asked. */
juce::AudioBuffer<float> renderThroughChain (const juce::AudioBuffer<float>& recording, double rate, bool reverbOn, bool delayOn)
{
    ChainTestSupport::Chain chain (rate, {});
    auto* delay = dynamic_cast<Delay*> (chain.processor.modules[6]);
    chain.processor.modules[5]->bypassed = ! reverbOn;
    delay->bypassed = ! delayOn;
    delay->delayMs = echoMs;

    EXPECT_TRUE (chain.loaded);
    return chain.render (recording);
}

/** Autocorrelation of the first samples of a channel, over every lag, as a
    share of the energy at lag 0 (computed through the spectrum). */
std::vector<double> autocorrelation (const float* samples, int numSamples)
{
    constexpr int order = 20;
    constexpr int size = 1 << order;
    jassert (2 * numSamples <= size);

    juce::dsp::FFT fft (order);
    std::vector<std::complex<float>> signal ((size_t) size), spectrum ((size_t) size);

    for (int i = 0; i < numSamples; ++i)
        signal[(size_t) i] = samples[i];

    fft.perform (signal.data(), spectrum.data(), false);

    for (auto& bin : spectrum)
        bin = std::norm (bin);

    fft.perform (spectrum.data(), signal.data(), true);

    std::vector<double> result ((size_t) numSamples);

    for (int lag = 0; lag < numSamples; ++lag)
        result[(size_t) lag] = signal[(size_t) lag].real() / signal[0].real();

    return result;
}

void keepRender (const juce::AudioBuffer<float>& audio, double rate, const juce::String& fileName)
{
    const auto file = TestSupport::outputDirectory().getChildFile (fileName);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
} // namespace

// A guitar through the chain with the reverb and the delay switched on
// carries echoes at the set time and rings on after the recording ends.
TEST (GuitarThroughEffects, EchoesAtTheSetTimeAndAReverbTail)
{
    if (! guitarRecording.existsAsFile())
        GTEST_SKIP() << "install the sonic-pi-samples package for the guitar recording";

    double rate = 0.0;
    const auto recording = readRecording (rate, 132300);
    ASSERT_GT (recording.getNumSamples(), 132300);
    const auto recordingEnd = recording.getNumSamples() - 132300;

    const auto dry = renderThroughChain (recording, rate, false, false);
    const auto echoes = renderThroughChain (recording, rate, false, true);
    const auto both = renderThroughChain (recording, rate, true, true);
    const auto room = renderThroughChain (recording, rate, true, false);
    keepRender (both, rate, "guitar-reverb-and-delay.wav");

    // Echoes: the strongest self-similarity between 60 ms and 1.5 s lies at
    // the delay time, in the processed signal but not in the dry one.
    const auto expectedLag = (int) std::ceil (rate * echoMs / 1000.0);
    const auto strongestLag = [&] (const juce::AudioBuffer<float>& audio)
    {
        const auto correlation = autocorrelation (audio.getReadPointer (0), (int) (4.0 * rate));
        const auto first = correlation.begin() + (int) (0.06 * rate);
        const auto best = std::max_element (first, correlation.begin() + (int) (1.5 * rate));
        const auto lag = (int) (best - correlation.begin());

        std::cout << "strongest self-similarity at " << 1000.0 * lag / rate << " ms: " << *best << "\n";
        return lag;
    };

    EXPECT_EQ (strongestLag (echoes), expectedLag);
    EXPECT_EQ (strongestLag (both), expectedLag);
    EXPECT_NE (strongestLag (dry), expectedLag);

    // Reverb tail: after the last note the reverb rings on where the dry
    // chain falls silent. The reverb's dry path is the signal times 1.34
    // (twice its dry level), so what the reverb adds is what remains of its
    // render without that; with both on, it is what remains of the
    // echoes-only render scaled the same way.
    const auto dryPathGain = 2.0f * (1.0f - SimpleReverb::defaultWetLevel);
    const auto remainder = [&] (const juce::AudioBuffer<float>& withReverb, const juce::AudioBuffer<float>& without)
    {
        juce::AudioBuffer<float> difference;
        difference.makeCopyOf (withReverb);
        difference.addFrom (0, 0, without, 0, 0, without.getNumSamples(), -dryPathGain);
        return difference;
    };

    const auto rmsAfterEnd = [&] (const juce::AudioBuffer<float>& audio, double from, double to)
    {
        return TestSupport::rms (audio.getReadPointer (0, recordingEnd + (int) (from * rate)), (int) ((to - from) * rate));
    };

    const auto roomTail = remainder (room, dry);
    const auto bothTail = remainder (both, echoes);

    std::cout << "0.1 to 1 s after the last note: dry chain " << TestSupport::decibels (rmsAfterEnd (dry, 0.1, 1.0))
              << " dB, reverb " << TestSupport::decibels (rmsAfterEnd (roomTail, 0.1, 1.0))
              << " dB, reverb under the echoes " << TestSupport::decibels (rmsAfterEnd (bothTail, 0.1, 1.0))
              << " dB; 1 to 2 s after: reverb " << TestSupport::decibels (rmsAfterEnd (roomTail, 1.0, 2.0)) << " dB\n";

    EXPECT_GT (rmsAfterEnd (roomTail, 0.1, 1.0), 20.0 * rmsAfterEnd (dry, 0.1, 1.0));
    EXPECT_LT (rmsAfterEnd (roomTail, 1.0, 2.0), 0.5 * rmsAfterEnd (roomTail, 0.1, 1.0));
    EXPECT_GT (rmsAfterEnd (bothTail, 0.1, 1.0), 0.5 * rmsAfterEnd (roomTail, 0.1, 1.0));
}
