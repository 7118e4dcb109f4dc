#pragma once

#include "amps/DuskWillowPreAmpSettings.h"
#include "core/AudioModule.h"
#include "core/ChannelGuard.h"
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

    /** Shows the band as "HP - LP Hz", red while the high-pass cutoff is not below the low-pass one. */
    void updateBandLabel();
    void resetBandLabel();

    /** Both clipper stages on one sample after the pre-filter band. */
    static float clipStages (float x, float drive, bool powerX2) noexcept;

    /** Below this rate the module is unprepared and passes the signal on. */
    static constexpr double minimumSampleRate = 8000.0;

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
    using SvfFilter = juce::dsp::StateVariableTPTFilter<float>;
    using PeakFilter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    void updateFilters();
    void setPeak (PeakFilter& filter, float frequency, float q, float gain, float defaultGain);
    float usableFrequency (float hz, float defaultHz) const noexcept;
    void clipBlock (juce::dsp::AudioBlock<float>& block) const noexcept;
    void applyMasterGain (juce::dsp::AudioBlock<float>& block) const noexcept;

    SvfFilter preLowPass, preHighPass;
    PeakFilter midPeak, bassPeak, noisePeak, clarityPeak;
    SvfFilter outputLowPass;
    ChannelGuard guard;

    /** The channels the filters hold state for: at least two, and never fewer
        than at an earlier prepare. */
    juce::uint32 filterChannels = 0;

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
        float minimum, maximum, defaultValue;
        juce::Rectangle<int> bounds;
    };

    /** The knobs in the order the panel sets them up. */
    std::array<Knob, 8> knobs();

    JUCE_DECLARE_NON_COPYABLE (DuskWillowHiGainPreAmp)
};
