#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "effects/Screamer.h"
#include "effects/simpleNoiseGate.h"

namespace
{
/** Runs process() on its own thread with noise until stopped; reports whether every output stayed finite. */
template <typename Module>
class AudioThread
{
public:
    explicit AudioThread (Module& moduleToRun) : module (moduleToRun), thread ([this] { run(); }) {}

    bool stop()
    {
        running = false;
        thread.join();
        return allFinite.load();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::Random random (3);

        while (running.load())
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (channel, i, (random.nextFloat() - 0.5f) * 0.2f);

            module.process (buffer);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (0, i)))
                    allFinite = false;
        }
    }

    Module& module;
    std::atomic<bool> running { true };
    std::atomic<bool> allFinite { true };
    std::thread thread;
};
} // namespace

// Turning the knobs (and a foot-switch flip) on the message thread while the
// audio thread processes; under ThreadSanitizer this shows that nothing the
// two threads share is touched without an atomic.
TEST (EffectPedalThreads, OverdriveKnobsTurnWhileTheAudioThreadProcesses)
{
    Screamer screamer;
    screamer.prepare ({ 48000.0, 256, 2 });
    screamer.toneSlider.setRange (0.0, 125.0, 0.0);
    screamer.driveSlider.setRange (0.0, 1.0, 0.0);

    AudioThread<Screamer> audio (screamer);

    for (int i = 0; i < 2000; ++i)
    {
        screamer.toneSlider.setValue ((i * 7) % 126, juce::dontSendNotification);
        screamer.sliderValueChanged (&screamer.toneSlider);
        screamer.driveSlider.setValue ((i % 11) / 10.0, juce::dontSendNotification);
        screamer.sliderValueChanged (&screamer.driveSlider);
        screamer.buttonClicked (&screamer.bypassSwitch.footSwitch);
        std::this_thread::yield();
    }

    EXPECT_TRUE (audio.stop());
}

TEST (EffectPedalThreads, GateKnobsTurnWhileTheAudioThreadProcesses)
{
    simpleNoiseGate gate;
    gate.prepare ({ 48000.0, 256, 2 });
    gate.thresholdSlider.setRange (0.0001, 0.001, 0.0);
    gate.releaseSlider.setRange (0.0, 0.3, 0.0);

    AudioThread<simpleNoiseGate> audio (gate);

    for (int i = 0; i < 2000; ++i)
    {
        gate.thresholdSlider.setValue (0.0001 + (i % 10) * 0.0001, juce::dontSendNotification);
        gate.sliderValueChanged (&gate.thresholdSlider);
        gate.releaseSlider.setValue ((i % 4) * 0.1, juce::dontSendNotification);
        gate.sliderValueChanged (&gate.releaseSlider);
        gate.buttonClicked (&gate.bypassSwitch.footSwitch);
        std::this_thread::yield();
    }

    EXPECT_TRUE (audio.stop());
}
