#pragma once

#include "core/AudioModule.h"
#include "core/ChannelGuard.h"
#include "editor/defaultLookAndFeel.h"

/** A module that runs one state-variable filter over every channel at the
    cutoff of its one knob; the low-pass and high-pass modules are made from it.

    The knob writes `cutoff` and raises a flag on the message thread; the audio
    thread sets the filter from it at the start of its next block, so only the
    audio thread (or a prepare the processor keeps apart from it) touches the
    filter.
*/
class CutoffFilterModule : public AudioModule,
                           public juce::Slider::Listener
{
public:
    using Type = juce::dsp::StateVariableTPTFilterType;

    /** What tells the two filter modules apart. */
    struct Kind
    {
        Type type;
        double maximumHz;
        double initialHz;
        bool showsValueBox;
    };

    explicit CutoffFilterModule (const Kind& kind);
    ~CutoffFilterModule() override;

    void process (juce::AudioBuffer<float>& buffer) override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}
    void setParameter (int, float) override {}

    void paintPanel (int skipBackground, juce::Graphics& g) override;
    void addControls (juce::Component& editor) override;
    void removeControls (juce::Component& editor) override;

    void sliderValueChanged (juce::Slider* slider) override;

    /** Sets the filter to the restored cutoff at the next block. */
    void applyRestoredValues() override { cutoffChanged = true; }

    /** The cutoff the filter runs at: `cutoff` kept below 0.49 times the rate, where the filter stays stable. */
    float usableCutoff() const noexcept;

    /** Cutoff frequency in Hz, written by the knob. */
    RelaxedAtomic<float> cutoff { 5000.0f };

    AudioModule::defaultLookAndFeel lookAndFeel;
    juce::Slider cutoffSlider;

    /** The processing rate of the last usable prepare(). */
    float sampleRate = 0.0f;

    const Kind kind;

private:
    void updateFilters() noexcept;

    juce::dsp::StateVariableTPTFilter<float> filter;
    ChannelGuard guard;
    RelaxedAtomic<bool> cutoffChanged { false };

    JUCE_DECLARE_NON_COPYABLE (CutoffFilterModule)
};
