#pragma once

#include "amps/DiodeClipper.h"
#include "amps/DuskWillowPreAmpSettings.h"
#include "core/AudioModule.h"
#include "core/ChannelGuard.h"
#include "core/InlineBiquad.h"
#include "core/InlineSvf.h"
#include "core/KnobRange.h"
#include "editor/SwitchButton.h"
#include "editor/defaultLookAndFeel.h"

/** The high-gain preamp: a band-limiting pre-filter, one or two diode clipper
    stages, four peak filters, a fixed output low-pass and a master gain, with
    its panel of eight knobs, the on/off switch and the "power x2" toggle.

    The panel writes the parameter fields on the message thread; the audio
    thread follows them with new filter settings at the start of every block
    and reads drive, powerX2 and masterGain afresh for every sample.
*/
class DuskWillowHiGainPreAmp : public AudioModule,
                               public juce::Slider::Listener,
                               public juce::Button::Listener
{
public:
    DuskWillowHiGainPreAmp();
    ~DuskWillowHiGainPreAmp() override;

    void process (juce::AudioBuffer<float>& buffer) override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}

    /** Index 0 sets drive; other indexes change nothing. */
    void setParameter (int index, float value) override;

    void paintPanel (int skipBackground, juce::Graphics& g) override;
    void addControls (juce::Component& editor) override;
    void removeControls (juce::Component& editor) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    /** The saved-state record of the current fields (message thread). */
    DuskWillowPreAmpSettings getSettings() const;

    /** Takes a restored record's values as they are; they are made safe where they are used. */
    void setSettings (const DuskWillowPreAmpSettings& settings);

    // What the eight knobs offer.
    static constexpr DuskWillowPreAmpSettings defaults {};
    static constexpr KnobRange preLowPassKnob { 400.0f, 2000.0f, defaults.preLowPassHz };
    static constexpr KnobRange preHighPassKnob { 250.0f, 950.0f, defaults.preHighPassHz };
    static constexpr KnobRange driveKnob { 0.0f, 1.0f, defaults.drive };
    static constexpr KnobRange bassKnob { 0.1f, 1.5f, defaults.bassGain };
    static constexpr KnobRange midKnob { 0.05f, 0.6f, defaults.midGain };
    static constexpr KnobRange noiseKnob { 0.1f, 2.0f, defaults.noiseGain };
    static constexpr KnobRange clarityKnob { 0.05f, 2.0f, defaults.clarityGain };
    static constexpr KnobRange masterKnob { 0.1f, 2.0f, defaults.masterGain };

    /** Settings with every value held within its knob's range (see KnobRange::limit). */
    static DuskWillowPreAmpSettings limitedToKnobs (DuskWillowPreAmpSettings settings) noexcept;

    /** Shows the band as "HP - LP Hz", red while the high-pass cutoff is not below the low-pass one. */
    void updateBandLabel();
    void resetBandLabel();

    /** Both clipper stages on one sample after the pre-filter band. */
    static float clipStages (float x, float stageDrive, bool secondStage) noexcept
    {
        auto y = DiodeClipper::process ((stageDrive * 63.0f) * x);

        // The second stage inverts, and its gain falls as drive rises.
        if (secondStage)
            y = DiodeClipper::process (((stageDrive - 5.0f) * 63.0f) * y);

        return y;
    }

    // Written by the panel and by a restored record on the message thread, read by
    // the audio thread; kept as written and made safe where the audio path uses them.
    RelaxedAtomic<float> drive;
    RelaxedAtomic<float> preLowPassHz;
    RelaxedAtomic<float> preHighPassHz;
    const float midHz = 825.0f, midQ = 0.61111f;
    RelaxedAtomic<float> midGain;
    const float bassHz = 120.0f, bassQ = 1.2f;
    RelaxedAtomic<float> bassGain;
    const float clarityHz = 3750.0f, clarityQ = 1.5f;
    RelaxedAtomic<float> clarityGain;
    const float noiseHz = 7000.0f, noiseQ = 1.75f;
    RelaxedAtomic<float> noiseGain;
    const float outputLowPassHz = 8000.0f;
    RelaxedAtomic<float> masterGain;

    /** The processing rate of the last prepare(), narrowed to single precision. */
    float sampleRate = 0.0f;

private:
    /** The seven filters' settings for one block, shared by every channel. */
    struct ToneCoefficients
    {
        InlineSvf::Coefficients preLowPass, preHighPass;
        InlineBiquad::Coefficients midPeak, bassPeak, noisePeak, clarityPeak;
        InlineSvf::Coefficients outputLowPass;
    };

    /** The seven filters' state on one channel. */
    struct ChannelState
    {
        InlineSvf::State preLowPass, preHighPass;
        InlineBiquad::State midPeak, bassPeak, noisePeak, clarityPeak;
        InlineSvf::State outputLowPass;

        void snapToZero() noexcept;
    };

    /** The fields the filter settings are made from, as the last update read them. */
    struct ToneFields
    {
        float preLowPassHz, preHighPassHz, midGain, bassGain, noiseGain, clarityGain;

        bool operator== (const ToneFields& other) const noexcept;
    };

    ToneFields readToneFields() const noexcept;
    void updateFilters();
    void updateFiltersIfChanged();
    InlineBiquad::Coefficients peak (float frequency, float q, float gain) const;
    float usableFrequency (float hz, float defaultHz) const noexcept;
    void processChannel (float* samples, size_t numSamples, ChannelState& channelState) const noexcept;

    ToneCoefficients tone;
    ToneFields toneFields {};
    std::vector<ChannelState> channelStates;

    /** The rate the state-variable filters are set for, as prepared (not narrowed). */
    double filterRate = 0.0;

    ChannelGuard guard;

public:
    AudioModule::defaultLookAndFeel lookAndFeel;

    juce::Slider preLowPassSlider, preHighPassSlider, driveSlider, bassSlider,
                 midSlider, noiseSlider, claritySlider, masterSlider;

    /** True while either band knob is dragged. */
    bool bandDragging = false;

    /** True while the band label is drawn red. */
    bool bandLabelRed = false;

    juce::Label bandLabel;
    SwitchButton powerSwitch, powerX2Switch, powerX2Lamp;

    /** The second clipper stage runs while true. */
    RelaxedAtomic<bool> powerX2;

private:
    /** A knob of the panel with the field it shows and sets. */
    struct Knob
    {
        juce::Slider* slider;
        RelaxedAtomic<float>* field;
        KnobRange range;
        juce::Rectangle<int> bounds;
    };

    /** The knobs in the order the panel sets them up. */
    std::array<Knob, 8> knobs();

    JUCE_DECLARE_NON_COPYABLE (DuskWillowHiGainPreAmp)
};
