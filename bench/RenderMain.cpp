// Renders a WAV file through the processor as the standalone program would run
// it, and reports how much faster than real time the processing ran.
//
//   TallowmereRender input.wav output.wav [block size, default 256] [saved state]
//
// A mono file feeds both inputs; the processor's default channel choice takes
// the second one. A saved state (the file the standalone's "Save current
// state..." writes) is restored before the processor is prepared, as the
// standalone restores it at start-up.

#include <ctime>
#include <iostream>
#include <thread>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include "core/HearthkinAudioProcessor.h"

namespace
{
juce::AudioBuffer<float> readWholeFile (const juce::File& file, double& rate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return {};

    rate = reader->sampleRate;
    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

bool writeWholeFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

/** The saved state's bytes, handed to the processor as the standalone would. */
bool restoreState (HearthkinAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock state;

    if (! file.existsAsFile() || ! file.loadFileAsData (state))
        return false;

    processor.setStateInformation (state.getData(), (int) state.getSize());
    return true;
}

/** Lets modules that load in the background (the cabinet convolution) settle before timing starts. */
void settle (HearthkinAudioProcessor& processor, int blockSize)
{
    juce::AudioBuffer<float> silence (2, blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < 25; ++i)
    {
        silence.clear();
        processor.processBlock (silence, midi);
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: TallowmereRender input.wav output.wav [block size] [saved state]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto blockSize = argc > 3 ? juce::jmax (1, std::atoi (argv[3])) : 256;
    const juce::File input (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    double rate = 0.0;
    auto audio = readWholeFile (input, rate);

    if (audio.getNumSamples() == 0)
    {
        std::cerr << "cannot read audio from " << input.getFullPathName() << "\n";
        return 1;
    }

    HearthkinAudioProcessor processor;

    if (argc > 4 && ! restoreState (processor, juce::File::getCurrentWorkingDirectory().getChildFile (argv[4])))
    {
        std::cerr << "cannot read the saved state " << argv[4] << "\n";
        return 1;
    }

    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    settle (processor, blockSize);

    juce::MidiBuffer midi;
    const auto started = std::clock();

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, length);
        processor.processBlock (block, midi);
    }

    const auto cpuSeconds = (double) (std::clock() - started) / CLOCKS_PER_SEC;
    const auto audioSeconds = audio.getNumSamples() / rate;

    if (! writeWholeFile (output, audio, rate))
    {
        std::cerr << "cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "rendered " << audioSeconds << " s of audio at " << rate << " Hz in blocks of " << blockSize << "\n"
              << "cpu seconds: " << cpuSeconds << "\n"
              << "real-time factor: " << (cpuSeconds > 0.0 ? audioSeconds / cpuSeconds : 0.0)
              << " (times faster than real time)\n";
    return 0;
}
