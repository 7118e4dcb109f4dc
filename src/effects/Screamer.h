#pragma once

#include "core/AudioModule.h"
#include "core/ChannelGuard.h"
#include "core/InlineBiquad.h"
#include "core/InlineSvf.h"
#include "core/KnobRange.h"
#include "core/RelaxedAtomic.h"
#include "editor/BypassSwitch.h"
#include "editor/defaultLookAndFeel.h"

/** The overdrive of the third slot: a band between a high-pass and a low-pass
    that the tone control moves up, one diode clipper stage, three fixed peak
    filters and a fixed output low-pass.

    The panel writes drive and tone on the message thread. Drive is read afresh
    for every sample; a tone change raises a flag, and the audio thread moves
    the two band filters at the start of its next block. The peaks and the
    output low-pass never depend on a control and are set in prepare() only.
*/
class Screamer : public AudioModule,
                 public juce::Slider::Listener,
                 public juce::Button::Listener
{
public:
    Screamer();
    ~Screamer() override;

    void process (juce::AudioBuffer<float>& buffer) override;

    /** Sets every filter for the spec and clears its state. Allocates only
        for more channels than stereo or any earlier prepare had. */
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}
    void setParameter (int, float) override {}

    void paintPanel (int skipBackground, juce::Graphics& g) override;
    void addControls (juce::Component& editor) override;
    void removeControls (juce::Component& editor) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    /** Moves the band filters to the restored tone at the next block. */
    void applyRestoredValues() override { toneChanged = true; }

    /** The clipper stage on one band-limited sample. */
    static float clip (float sample, float drive) noexcept;

    /** Drive and tone as the signal path uses them: within the knobs' ranges. */
    static float usableDrive (float value) noexcept;
    static float usableTone (float value) noexcept;

    static constexpr float defaultDrive = 0.2f;
    static constexpr float defaultTone = 25.0f;
    static constexpr float maximumTone = 125.0f;
    static constexpr KnobRange driveKnob { 0.0f, 1.0f, defaultDrive };
    static constexpr KnobRange toneKnob { 0.0f, maximumTone, defaultTone };

    AudioModule::defaultLookAndFeel lookAndFeel;
    juce::Slider driveSlider, toneSlider;
    BypassSwitch bypassSwitch;

    /** The rate of the last prepare, truncated; 0 while unprepared. */
    int sampleRate = 0;

    const float highPassHz = 300.0f;
    const float lowPassHz = 800.0f;
    const float peak1Hz = 450.0f, peak1Q = 0.8f, peak1Gain = 0.5f;
    const float peak2Hz = 150.0f, peak2Q = 0.8f, peak2Gain = 1.3f;
    const float peak3Hz = 3600.0f, peak3Q = 2.0f, peak3Gain = 0.5f;
    const float outputLowPassHz = 1500.0f;

    /** The six filters' settings, shared by every channel. */
    struct FilterCoefficients
    {
        InlineSvf::Coefficients highPass, lowPass;
        InlineBiquad::Coefficients peak1, peak2, peak3;
        InlineSvf::Coefficients outputLowPass;
    };

    /** The settings the signal path uses; owned by the audio thread once prepared. */
    FilterCoefficients filters;

    // Written by the panel and a restored record, read by the audio thread;
    // kept as written and made safe where they are used.
    RelaxedAtomic<float> drive { defaultDrive };
    RelaxedAtomic<float> tone { defaultTone };

private:
    /** The six filters' state on one channel. */
    struct ChannelState
    {
        InlineSvf::State highPass, lowPass;
        InlineBiquad::State peak1, peak2, peak3;
        InlineSvf::State outputLowPass;

        void snapToZero() noexcept;
    };

    void updateToneFilters();
    void updateFixedFilters();
    void resetFilters();

    /** Every stage over one channel of a block; false when the band held a sample that is not finite. */
    bool processChannel (float* samples, size_t numSamples, ChannelState& channelState) const noexcept;

    /** Raised by a tone change; the audio thread moves the band filters at its next block. */
    RelaxedAtomic<bool> toneChanged { false };

    std::vector<ChannelState> channelStates;

    /** The rate the state-variable filters are set for, as prepared (not truncated). */
    double filterRate = 0.0;

    ChannelGuard guard;

    JUCE_DECLARE_NON_COPYABLE (Screamer)
};
