#pragma once

#include "core/AudioModule.h"
#include "core/ChannelGuard.h"
#include "core/KnobRange.h"
#include "core/RelaxedAtomic.h"
#include "editor/BypassSwitch.h"
#include "editor/defaultLookAndFeel.h"

/** The noise gate of the first slot: it mutes every channel together while a
    smoothed mean of the channels stays below the threshold, and holds the gate
    open for the release time after the mean last reached it.

    The mean is signed (no rectifier), so only a positive excursion opens the
    gate. The panel writes the threshold and release time on the message
    thread; the audio thread reads them afresh for every sample.
*/
class simpleNoiseGate : public AudioModule,
                        public juce::Slider::Listener,
                        public juce::Button::Listener
{
public:
    simpleNoiseGate();
    ~simpleNoiseGate() override;

    void process (juce::AudioBuffer<float>& buffer) override;

    /** Takes the sample rate and channel count; the level and hold carry on. */
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}
    void setParameter (int, float) override {}

    void paintPanel (int skipBackground, juce::Graphics& g) override;
    void addControls (juce::Component& editor) override;
    void removeControls (juce::Component& editor) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    /** Shows the release time in whole milliseconds. */
    void updateReleaseLabel();

    /** The threshold as the gate uses it: one that is not finite counts as the default. */
    static float usableThreshold (float level) noexcept;

    /** The release time as the gate uses it: within the knob's range, not a number counting as 0. */
    static float usableReleaseSeconds (float seconds) noexcept;

    /** Samples a gate opened at this rate stays open (the first of them the opening one). */
    static int holdSamples (int rate, float seconds) noexcept;

    static constexpr float defaultThreshold = 0.0006f;
    static constexpr float defaultReleaseSeconds = 0.1f;
    static constexpr float maximumReleaseSeconds = 0.3f;
    static constexpr KnobRange thresholdKnob { 0.0001f, 0.001f, defaultThreshold };
    static constexpr KnobRange releaseKnob { 0.0f, maximumReleaseSeconds, defaultReleaseSeconds };

    /** Samples the gate still lets through; the audio thread's own. */
    int holdCount = 0;

    /** The rate of the last prepare, truncated; 0 while unprepared. */
    RelaxedAtomic<int> sampleRate { 0 };

    AudioModule::defaultLookAndFeel lookAndFeel;
    juce::Slider thresholdSlider, releaseSlider;
    BypassSwitch bypassSwitch;
    juce::Label releaseLabel;

    /** The smoothed signed mean of the channels; the audio thread's own. */
    float envelope = 0.0f;

    // Written by the panel and a restored record, read by the audio thread;
    // kept as written and made safe where they are used.
    RelaxedAtomic<float> threshold { defaultThreshold };
    const float alpha = 0.8f;
    RelaxedAtomic<float> releaseSeconds { defaultReleaseSeconds };

private:
    void gate (juce::dsp::AudioBlock<float>& block) noexcept;

    ChannelGuard guard;

    JUCE_DECLARE_NON_COPYABLE (simpleNoiseGate)
};
