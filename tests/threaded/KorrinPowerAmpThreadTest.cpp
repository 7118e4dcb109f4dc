#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "EditorTestSupport.h"
#include "HostileWavFiles.h"
#include "PowerAmpTestSupport.h"

using namespace PowerAmpTest;

// The panel is used from the message thread while another thread processes
// blocks, as the audio device would: every hand-over between the two must be
// free of data races (this test also runs under ThreadSanitizer) and the
// sound must never turn into a dry blast or into garbage.
TEST (KorrinPowerAmpThreads, PanelActionsDuringPlayback)
{
    constexpr int blockSize = 256;
    constexpr double rate = 44100.0;
    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, 2 };

    KorrinPowerAmp amp;
    EditorTestSupport::PanelHost host (amp);
    amp.prepare (spec);
    amp.addControls (host);
    TestSupport::runMessageLoopFor (20);

    const auto userFile = flatResponseFile ("threaded.wav");
    const auto missingFile = TestSupport::outputDirectory().getChildFile ("threaded-missing.wav");

    // A file whose frames are too wide for the framework's reader: it must be
    // refused on the loader's thread while the panel and the audio go on.
    const auto hostileFile = TestSupport::outputDirectory().getChildFile ("threaded-hostile.wav");
    const auto hostile = HostileWavFiles::knownFaults().front().bytes;
    hostileFile.replaceWithData (hostile.getData(), hostile.getSize());
    const juce::File droppedFiles[] = { userFile, missingFile, hostileFile };

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    float peak = 0.0f;
    bool allFinite = true;

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (3);

        while (! stop.load())
        {
            // White noise peaking just under 0.1: a dry block would show it.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.1f * (random.nextFloat() * 2.0f - 1.0f));

            amp.process (buffer);

            for (int channel = 0; channel < 2; ++channel)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (channel), blockSize);
                allFinite = allFinite && std::isfinite (range.getStart()) && std::isfinite (range.getEnd());
                peak = juce::jmax (peak, std::abs (range.getStart()), std::abs (range.getEnd()));
            }

            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    juce::Random random (11);

    for (int action = 0; action < 600; ++action)
    {
        switch (random.nextInt (7))
        {
            case 0:
            case 1:  amp.buttonClicked (&amp.cabButtons[(size_t) random.nextInt (KorrinPowerAmp::numCabinets)]); break;
            case 2:  amp.lowCutSlider.setValue (1.0 + 999.0 * random.nextDouble(), juce::sendNotificationSync); break;
            case 3:  amp.highCutSlider.setValue (4000.0 + 12000.0 * random.nextDouble(), juce::sendNotificationSync); break;
            case 4:  amp.buttonClicked (&amp.filterSwitch); break;
            case 5:  amp.lengthSlider.setValue (8.0 + 4088.0 * random.nextDouble(), juce::sendNotificationSync); break;
            default: amp.dropArea.filesDropped ({ droppedFiles[random.nextInt (3)].getFullPathName() }, 0, 0);
                     amp.prepare (spec); // the same spec: the engine stays, the load goes to the audio thread
                     break;
        }

        juce::Thread::sleep (1);
    }

    stop = true;
    audioThread.join();

    // The last click wins, at its length, once its background load has
    // arrived; this thread takes over the processing after the join.
    amp.lengthSlider.setValue (4096.0, juce::sendNotificationSync);
    amp.buttonClicked (&amp.cabButtons[7]);
    EXPECT_TRUE (settle (amp, 4096, 2, blockSize, rate));

    EXPECT_GT (blocks.load(), 100);
    EXPECT_TRUE (allFinite);
    EXPECT_LT (peak, 0.09f);
    EXPECT_EQ (amp.selectedCabinet.load(), 7);
    EXPECT_EQ (amp.convolution.getCurrentIRSize(), 4096);
    EXPECT_TRUE (amp.cabButtons[7].isSelected());

    amp.removeControls (host);
}
