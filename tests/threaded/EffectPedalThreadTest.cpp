/*
 * Turns the Screamer's and the noise gate's knobs and flips their foot switches from the test
 * thread while a PlaybackThread calls process on every block. Afterwards it checks that the output
 * stayed finite. Each knob change sets the slider without notification and then calls
 * sliderValueChanged directly, so the listener runs at once on this thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "PlaybackThread.h"
#include "effects/Screamer.h"
#include "effects/simpleNoiseGate.h"

// Turning the knobs (and a foot-switch flip) on the message thread while the
// audio thread processes; under ThreadSanitizer this shows that nothing the
// two threads share is touched without an atomic.
TEST (EffectPedalThreads, OverdriveKnobsTurnWhileTheAudioThreadProcesses)
{
    Screamer screamer;
    screamer.prepare ({ 48000.0, 256, 2 });
    // The range is set so that the swept values are not clamped by the slider before
    // sliderValueChanged reads them.
    screamer.toneSlider.setRange (0.0, 125.0, 0.0);
    screamer.driveSlider.setRange (0.0, 1.0, 0.0);

    PlaybackThread audio (2, 256, [&] (juce::AudioBuffer<float>& buffer) { screamer.process (buffer); });

    for (int i = 0; i < 2000; ++i)
    {
        // (i * 7) % 126 sweeps the tone across 0 to 125, wrapping around.
        screamer.toneSlider.setValue ((i * 7) % 126, juce::dontSendNotification);
        screamer.sliderValueChanged (&screamer.toneSlider);
        screamer.driveSlider.setValue ((i % 11) / 10.0, juce::dontSendNotification);
        screamer.sliderValueChanged (&screamer.driveSlider);
        // The switch flips once per pass, so bypass alternates from one pass to the next.
        screamer.buttonClicked (&screamer.bypassSwitch.footSwitch);
        std::this_thread::yield();
    }

    // The playback thread is stopped before its finite-sample record is read.
    audio.stop();
    EXPECT_TRUE (audio.allFinite());
}

TEST (EffectPedalThreads, GateKnobsTurnWhileTheAudioThreadProcesses)
{
    simpleNoiseGate gate;
    gate.prepare ({ 48000.0, 256, 2 });
    // The threshold sweep of 0.0001 to 0.001 and the release sweep of 0, 0.1, 0.2 and 0.3 s stay
    // inside these ranges.
    gate.thresholdSlider.setRange (0.0001, 0.001, 0.0);
    gate.releaseSlider.setRange (0.0, 0.3, 0.0);

    PlaybackThread audio (2, 256, [&] (juce::AudioBuffer<float>& buffer) { gate.process (buffer); });

    for (int i = 0; i < 2000; ++i)
    {
        gate.thresholdSlider.setValue (0.0001 + (i % 10) * 0.0001, juce::dontSendNotification);
        gate.sliderValueChanged (&gate.thresholdSlider);
        gate.releaseSlider.setValue ((i % 4) * 0.1, juce::dontSendNotification);
        gate.sliderValueChanged (&gate.releaseSlider);
        gate.buttonClicked (&gate.bypassSwitch.footSwitch);
        std::this_thread::yield();
    }

    audio.stop();
    EXPECT_TRUE (audio.allFinite());
}
