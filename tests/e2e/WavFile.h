#pragma once

// Reads a WAV file whole, as the end-to-end helpers play and measure them.

#include <juce_audio_formats/juce_audio_formats.h>

/** False, touching nothing, when the file is missing or no WAV file. */
inline bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return false;

    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    rate = reader->sampleRate;
    return true;
}
