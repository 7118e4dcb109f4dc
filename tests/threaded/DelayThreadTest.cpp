#include <gtest/gtest.h>

#include "PlaybackThread.h"
#include "TestSupport.h"
#include "effects/Delay.h"

// The knobs, the tap button and the foot switch used while another thread
// processes, and the same preparation repeated from the message thread (as
// the module chooser does): free of data races under ThreadSanitizer, and the
// echo never runs away.
TEST (DelayThreads, PanelUsedDuringPlayback)
{
    constexpr int blockSize = 256;
    const juce::dsp::ProcessSpec spec { 44100.0, (juce::uint32) blockSize, 2 };

    Delay delay;
    juce::Component host;
    host.setSize (860, 650);
    delay.prepare (spec);
    delay.addControls (host);
    TestSupport::runMessageLoopFor (20);

    PlaybackThread audio (2, blockSize, [&] (juce::AudioBuffer<float>& buffer) { delay.process (buffer); });
    juce::Random random (9);

    for (int action = 0; action < 800; ++action)
    {
        switch (random.nextInt (6))
        {
            case 0:  delay.timeSlider.setValue (50.0 + 1950.0 * random.nextDouble(), juce::sendNotificationSync); break;
            case 1:  delay.feedbackSlider.setValue (0.9 * random.nextDouble(), juce::sendNotificationSync); break;
            case 2:  delay.mixSlider.setValue (random.nextDouble(), juce::sendNotificationSync); break;
            case 3:  delay.buttonClicked (&delay.tapButton); TestSupport::runMessageLoopFor (1); break;
            case 4:  delay.prepare (spec); break;
            default: delay.buttonClicked (&delay.bypassSwitch.footSwitch); break;
        }

        if (action % 2 == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (300));
    }

    audio.stop();

    EXPECT_GT (audio.blocks(), 100);
    EXPECT_TRUE (audio.allFinite());
    EXPECT_LT (audio.peak(), 1.0f);
}
