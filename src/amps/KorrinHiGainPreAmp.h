#pragma once

#include "core/AudioModule.h"
#include "core/ChannelGuard.h"
#include "core/SharedIirFilters.h"
#include "editor/PanelControls.h"
#include "editor/defaultLookAndFeel.h"

/** The second, simpler high-gain preamp: a fixed 577 to 1349 Hz band, three
    cascaded diode clipper stages, two peak filters and a final low-pass, with
    four knobs. It has no output gain.

    The knobs write the fields on the message thread; the audio thread follows
    them with new filter settings at the start of every block.
*/
class KorrinHiGainPreAmp : public AudioModule,
                           public juce::Slider::Listener
{
public:
    KorrinHiGainPreAmp();
    ~KorrinHiGainPreAmp() override;

    void process (juce::AudioBuffer<float>& buffer) override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}

    /** Index 0 sets gain; other indexes change nothing. */
    void setParameter (int index, float value) override;

    void paintPanel (int skipBackground, juce::Graphics& g) override;
    void addControls (juce::Component& editor) override;
    void removeControls (juce::Component& editor) override;

    void sliderValueChanged (juce::Slider* slider) override;

    /** The three clipper stages on one sample after the pre-filter band: the
        first at `gain`, the second and third at `gain` - 10. */
    static float clipStages (float x, float gain) noexcept;

    // Written by the knobs (and setParameter) on the message thread, read by
    // the audio thread; made safe where the audio path uses them.
    RelaxedAtomic<float> gain { 63.0f };
    const float preLowPassHz = 1349.0f;
    const float preHighPassHz = 577.0f;
    const float midHz = 450.0f, midQ = 0.8f;
    RelaxedAtomic<float> midGain { 0.25f };
    const float bassHz = 150.0f, bassQ = 0.8f;
    RelaxedAtomic<float> bassGain { 3.0f };
    RelaxedAtomic<float> outputLowPassHz { 9000.0f };

    /** The processing rate of the last usable prepare(), narrowed to single precision. */
    float sampleRate = 0.0f;

private:
    using SvfFilter = juce::dsp::StateVariableTPTFilter<float>;

    void updateFilters() noexcept;
    void setPeak (SharedIirFilters& filter, float frequency, float q, float gainFactor) noexcept;
    float usableFrequency (float hz) const noexcept;
    void clipBlock (const juce::dsp::AudioBlock<float>& block) const noexcept;
    void resetFilters() noexcept;

    SvfFilter preLowPass, preHighPass;
    SharedIirFilters midPeak, bassPeak;
    SvfFilter outputLowPass;
    ChannelGuard guard;

public:
    AudioModule::defaultLookAndFeel lookAndFeel;
    juce::Slider gainSlider, bassSlider, midSlider, outputLowPassSlider;

private:
    JUCE_DECLARE_NON_COPYABLE (KorrinHiGainPreAmp)
};
