#pragma once

#include <functional>
#include <optional>

#include "core/AudioModule.h"
#include "core/ChannelGuard.h"
#include "core/KnobRange.h"
#include "core/RelaxedAtomic.h"
#include "editor/BypassSwitch.h"
#include "editor/defaultLookAndFeel.h"

/** A feedback echo: every channel runs through its own circular line of about
    two seconds, read back `delayMs` behind the write position without
    interpolation, fed back with `feedback` and mixed with the dry signal by
    `dryGain`. The panel sets the time by knob or by tapping.

    Threads: the panel, the tap tempo and a restored record write the fields on
    the message thread; the audio thread reads them once per block and keeps
    sanitised copies, so any value a record holds plays safely. The line is
    touched by the audio thread only, but for a prepare with a new spec, which
    the processor keeps apart from processing.
*/
class Delay : public AudioModule,
              public juce::Slider::Listener,
              public juce::Button::Listener,
              public juce::Timer
{
public:
    /** The tap-tempo button: a picture (normal, hovered or lit) with its caption. */
    class TapButton : public juce::TextButton
    {
    public:
        TapButton();

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        bool isHovered = false;
        bool isLit = false;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapButton)
    };

    static constexpr float minimumDelayMs = 50.0f;
    static constexpr float defaultDelayMs = 200.0f;
    static constexpr double maximumFeedback = 0.9;
    static constexpr KnobRange timeKnob { minimumDelayMs, 2000.0f, defaultDelayMs };
    static constexpr KnobRange feedbackKnob { 0.0f, (float) maximumFeedback, 0.7f };

    /** The mix knob sets 1 - dryGain over the same range. */
    static constexpr KnobRange dryGainKnob { 0.0f, 1.0f, 0.7f };

    Delay();
    ~Delay() override;

    //==============================================================================
    void process (juce::AudioBuffer<float>& buffer) override;

    /** Sizes and clears the line. With the spec of the last prepare it only asks
        the audio thread to clear the line at its next block, so it may run
        beside process(); with a new spec it must not overlap process(). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}
    void setParameter (int, float) override {}

    void paintPanel (int skipBackground, juce::Graphics& g) override;
    void addControls (juce::Component& editor) override;
    void removeControls (juce::Component& editor) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;

    void updateTimeLabel();

    /** The delay time the line plays for a stored value: 50 to 2000 ms, 200 ms for NaN. */
    float usableDelayMs() const noexcept;

    /** The feedback the line plays: 0 to 0.9, 0 for a non-finite value. */
    float usableFeedback() const noexcept;

    /** The dry share the output plays: 0 to 1, 0 for a non-finite value. */
    float usableDryGain() const noexcept;

    //==============================================================================
    AudioModule::defaultLookAndFeel lookAndFeel;
    juce::Slider timeSlider, mixSlider, feedbackSlider;
    BypassSwitch bypassSwitch;
    TapButton tapButton;
    juce::Label timeLabel;

    int sampleRate = 44100;
    int blockSize = 0;
    juce::AudioBuffer<float> delayBuffer;
    int writePosition = 0;
    bool bufferReady = false;

    // Tap tempo, message thread only.
    bool tapping = false;
    int tapSumMs = 0;
    int tapCount = 1;
    double lastTapMs = 0.0;
    /** Period of the timer that ends a tap series; the taps themselves are timed by `tapClock`. */
    int tapTimerIntervalMs = 100;
    int maxDelayMs = (int) timeKnob.maximum;

    /** Milliseconds on a steady clock; tests replace it. */
    std::function<double()> tapClock { [] { return juce::Time::getMillisecondCounterHiRes(); } };

    float bufferSeconds = 2.0f;
    RelaxedAtomic<float> delayMs { defaultDelayMs };
    RelaxedAtomic<float> feedback { feedbackKnob.defaultValue };
    RelaxedAtomic<float> dryGain { dryGainKnob.defaultValue };

private:
    void tap();
    void endTapSeries();
    void processChunk (juce::dsp::AudioBlock<float>& block, float delayTime, float feedbackGain, float dry);
    void processStretch (juce::dsp::AudioBlock<float>& block, int read, float feedbackGain, float dry);

    /** The first line position behind the write position, `lineLength` samples round. */
    int readPosition (float delayTime) const noexcept;

    ChannelGuard guard;
    std::optional<juce::dsp::ProcessSpec> preparedSpec;
    juce::AudioBuffer<float> dryCopy;
    int lineLength = 0;
    RelaxedAtomic<bool> clearRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Delay)
};
