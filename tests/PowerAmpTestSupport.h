#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include "TestSupport.h"
#include "amps/KorrinPowerAmp.h"

/** Helpers for the power amp's tests: expected responses, files and settling. */
namespace PowerAmpTest
{
/** The response the convolution should play for a cabinet: its first frames,
    scaled as the convolution normalises (the stronger channel to an energy of 1/64). */
inline juce::AudioBuffer<float> normalisedResponse (int cabinet, int length)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
        new juce::MemoryInputStream (IMAGES::cabinetIrWav[cabinet], (size_t) IMAGES::cabinetIrWavSize[cabinet], false), true));

    const auto frames = (int) juce::jmin ((juce::int64) length, reader->lengthInSamples);
    juce::AudioBuffer<float> response ((int) juce::jmin (2u, reader->numChannels), frames);
    reader->read (&response, 0, frames, 0, true, true);

    double strongest = 0.0;

    for (int channel = 0; channel < response.getNumChannels(); ++channel)
    {
        const auto rms = TestSupport::rms (response.getReadPointer (channel), frames);
        strongest = juce::jmax (strongest, rms * rms * frames);
    }

    response.applyGain ((float) (0.125 / std::sqrt (strongest)));
    return response;
}

/** Processes a signal through the amp in blocks of the prepared size, in place. */
inline void render (KorrinPowerAmp& amp, juce::AudioBuffer<float>& signal, int blockSize)
{
    TestSupport::processInBlocks (amp, signal, blockSize);
}

/** Processes silence until the convolution plays a response of the given size
    (it loads in the background) and its cross-fade to it is over. */
inline bool settle (KorrinPowerAmp& amp, int irSize, int channels, int blockSize, double rate)
{
    juce::AudioBuffer<float> silence (channels, blockSize);
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    while (amp.convolution.getCurrentIRSize() != irSize)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        silence.clear();
        amp.process (silence);
        juce::Thread::sleep (1);
    }

    juce::AudioBuffer<float> fade (channels, (int) (0.1 * rate));
    fade.clear();
    render (amp, fade, blockSize);
    return true;
}

/** Waits until the amp's loader thread has checked the user file it was
    given; false when that takes longer than the given time. */
inline bool userFileChecked (const KorrinPowerAmp& amp, int milliseconds = 1000)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (amp.isCheckingUserFile())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

/** Processes silence for a while, so that a reload of the response already
    playing (which does not change its size) arrives and fades in. */
inline void playSilenceFor (KorrinPowerAmp& amp, int milliseconds, int channels, int blockSize)
{
    juce::AudioBuffer<float> silence (channels, blockSize);
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        silence.clear();
        amp.process (silence);
        juce::Thread::sleep (2);
    }
}

/** The first samples of the amp's answer to a unit impulse on every channel. */
inline juce::AudioBuffer<float> impulseResponseOf (KorrinPowerAmp& amp, int channels, int numSamples, int blockSize)
{
    juce::AudioBuffer<float> signal (channels, numSamples);
    signal.clear();

    for (int channel = 0; channel < channels; ++channel)
        signal.setSample (channel, 0, 1.0f);

    render (amp, signal, blockSize);
    return signal;
}

/** Largest difference between an output channel and a response channel (the response padded with zeros). */
inline float largestDifference (const juce::AudioBuffer<float>& output, int outputChannel,
                                const juce::AudioBuffer<float>& response, int responseChannel)
{
    float largest = 0.0f;

    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        const auto expected = i < response.getNumSamples() ? response.getSample (responseChannel, i) : 0.0f;
        largest = juce::jmax (largest, std::abs (output.getSample (outputChannel, i) - expected));
    }

    return largest;
}

/** Writes a 44.1 kHz 24-bit WAV file holding the given samples. */
inline void writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 44100.0,
                                                                          (unsigned int) samples.getNumChannels(), 24, {}, 0));
    writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

/** A one-frame mono file: a response that is flat at every frequency. */
inline juce::File flatResponseFile (const juce::String& fileName = "flat.wav")
{
    auto file = TestSupport::outputDirectory().getChildFile (fileName);
    juce::AudioBuffer<float> single (1, 1);
    single.setSample (0, 0, 0.5f);
    writeWav (file, single);
    return file;
}
} // namespace PowerAmpTest
