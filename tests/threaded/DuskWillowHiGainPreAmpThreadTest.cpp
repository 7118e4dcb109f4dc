#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "amps/DuskWillowHiGainPreAmp.h"

// The panel and a restored record write the preamp's fields while the audio
// thread reads them per block and per sample; run under ThreadSanitizer this
// shows that every shared field is safe to touch from both sides.
TEST (DuskWillowHiGainPreAmpThreads, PanelWritesWhileTheAudioThreadProcesses)
{
    constexpr int blockSize = 256;
    DuskWillowHiGainPreAmp preamp;
    preamp.prepare ({ 48000.0, (juce::uint32) blockSize, 2 });

    std::atomic<bool> running { true };
    std::atomic<bool> allFinite { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (2);

        while (running.load())
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            preamp.process (buffer);

            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (0, i)))
                    allFinite = false;
        }
    });

    for (int i = 0; i < 2000; ++i)
    {
        DuskWillowPreAmpSettings settings;
        settings.drive = (float) (i % 11) / 10.0f;
        settings.preLowPassHz = 400.0f + (float) (i % 17) * 100.0f;
        settings.preHighPassHz = 250.0f + (float) (i % 7) * 100.0f;
        settings.masterGain = (float) (i % 5) * 0.5f;
        settings.powerX2 = (i % 2) == 0;
        preamp.setSettings (settings);
        preamp.setParameter (0, (float) (i % 3) / 2.0f);
        preamp.bassGain = (float) (i % 9) * 0.2f;
        std::this_thread::yield();
    }

    running = false;
    audio.join();
    EXPECT_TRUE (allFinite.load());
}
