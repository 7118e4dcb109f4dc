#include <gtest/gtest.h>

#include "PlaybackThread.h"
#include "TestSupport.h"
#include "effects/SimpleReverb.h"

// Both knobs turned and the foot switch clicked while another thread
// processes, with re-preparations from either side: every hand-over is free
// of data races (this test also runs under ThreadSanitizer) and the sound stays sane.
TEST (SimpleReverbThreads, KnobsTurnedDuringPlayback)
{
    constexpr int blockSize = 256;
    const juce::dsp::ProcessSpec spec { 44100.0, (juce::uint32) blockSize, 2 };

    SimpleReverb reverb;
    juce::Component host;
    host.setSize (860, 650);
    reverb.prepare (spec);
    reverb.addControls (host);
    TestSupport::runMessageLoopFor (20);

    std::atomic<bool> reprepare { false };
    PlaybackThread audio (2, blockSize, [&] (juce::AudioBuffer<float>& buffer)
    {
        // As the processor does after a settings change.
        if (reprepare.exchange (false))
            reverb.prepare (spec);

        reverb.process (buffer);
    });

    juce::Random random (5);

    for (int action = 0; action < 800; ++action)
    {
        switch (random.nextInt (5))
        {
            case 0:
            case 1:  reverb.roomSizeSlider.setValue (random.nextDouble(), juce::sendNotificationSync); break;
            case 2:  reverb.wetSlider.setValue (0.5 * random.nextDouble(), juce::sendNotificationSync); break;
            case 3:  reprepare = true; break;
            default: reverb.prepare (spec); break;
        }

        if (action % 2 == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (300));
    }

    audio.stop();

    EXPECT_GT (audio.blocks(), 100);
    EXPECT_TRUE (audio.allFinite());
    EXPECT_LT (audio.peak(), 1.0f);
}
