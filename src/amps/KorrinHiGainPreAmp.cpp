/*
 * The preamp's audio path: a fixed 577 to 1349 Hz band, three diode clipper stages, a mid and a
 * bass peak, then a low-pass. Knob callbacks and setParameter store raw values in atomic fields on
 * the message thread. At the start of every block, process() rebuilds the filter settings from
 * those fields, replacing non-finite values with the defaults below and clamping ranges. While the
 * guard reports no channels, as after an unusable prepare(), process() leaves the buffer
 * untouched.
 */
#include "amps/KorrinHiGainPreAmp.h"

#include "amps/DiodeClipper.h"
#include "core/FiniteSamples.h"
#include "resources/IMAGES.h"

namespace
{
constexpr float defaultGain = 63.0f;
constexpr float defaultMidGain = 0.25f;
constexpr float defaultBassGain = 3.0f;
constexpr float defaultOutputLowPassHz = 9000.0f;

float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

/** The peak filters' formula needs a gain factor above zero. */
float usableGainFactor (float value, float fallback) noexcept
{
    // A NaN mid gain becomes 0.25. A negative one becomes 0, which setPeak's 1e-5 offset keeps
    // just above zero.
    return juce::jlimit (0.0f, 1000.0f, finiteOr (value, fallback));
}
} // namespace

KorrinHiGainPreAmp::KorrinHiGainPreAmp()
{
    name = "preAmp";
    createIcon (IMAGES::preampIconPng, IMAGES::preampIconPngSize);

    preLowPass.setType (SvfFilter::Type::lowpass);
    preHighPass.setType (SvfFilter::Type::highpass);
    outputLowPass.setType (SvfFilter::Type::lowpass);

    // The knobs are set up once, here. The gain knob's value is clamped to its
    // top, 65, and its notification brings gain from 63 to 65 shortly after.
    const struct { juce::Slider* slider; PanelControls::Knob knob; } knobs[] {
        { &gainSlider,          { 0.0, 65.0, 800.0, { 100, 565, 80, 80 } } },
        { &bassSlider,          { 1.0, 10.0, 3.0, { 250, 565, 80, 80 } } },
        { &midSlider,           { 0.0, 1.0, 0.25, { 350, 565, 80, 80 } } },
        { &outputLowPassSlider, { 5000.0, 12000.0, 9000.0, { 450, 565, 80, 80 } } },
    };

    for (const auto& knob : knobs)
        PanelControls::configureKnob (*knob.slider, knob.knob, lookAndFeel, this);
}

KorrinHiGainPreAmp::~KorrinHiGainPreAmp() = default;

//==============================================================================
void KorrinHiGainPreAmp::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (! guard.prepareIfUsable (spec))
        return;

    sampleRate = (float) spec.sampleRate;
    const auto filterSpec = guard.filterSpecFor (spec);

    for (auto* filter : { &preLowPass, &preHighPass, &outputLowPass })
        filter->prepare (filterSpec);

    // The peak coefficients get their order before the peak filters are sized for it.
    updateFilters();
    midPeak.prepare (filterSpec);
    bassPeak.prepare (filterSpec);
    resetFilters();
}

void KorrinHiGainPreAmp::resetFilters() noexcept
{
    for (auto* filter : { &preLowPass, &preHighPass, &outputLowPass })
        filter->reset();

    midPeak.reset();
    bassPeak.reset();
}

// At 44100 Hz the top is 21609 Hz, so the 9000 Hz default passes unchanged.
float KorrinHiGainPreAmp::usableFrequency (float hz) const noexcept
{
    // At or above half the rate a filter turns unstable.
    return juce::jlimit (1.0f, 0.49f * sampleRate, hz);
}

void KorrinHiGainPreAmp::setPeak (SharedIirFilters& filter, float frequency, float q, float gainFactor) noexcept
{
    // The small offsets keep the coefficient formula away from zero gain.
    *filter.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (
        (double) sampleRate, usableFrequency (frequency) + 1.0e-5f, q + 1.0e-5f, gainFactor + 1.0e-5f);
}

void KorrinHiGainPreAmp::updateFilters() noexcept
{
    preLowPass.setCutoffFrequency (usableFrequency (preLowPassHz));
    preHighPass.setCutoffFrequency (usableFrequency (preHighPassHz));
    setPeak (midPeak, midHz, midQ, usableGainFactor (midGain, defaultMidGain));
    setPeak (bassPeak, bassHz, bassQ, usableGainFactor (bassGain, defaultBassGain));
    // Only the knob-driven values get a fallback. The fixed band and peak frequencies are
    // constants and need only the rate limit.
    outputLowPass.setCutoffFrequency (usableFrequency (finiteOr (outputLowPassHz, defaultOutputLowPassHz)));
}

//==============================================================================
float KorrinHiGainPreAmp::clipStages (float x, float stageGain) noexcept
{
    // Below a gain of 10 the later stages invert, and their two inversions cancel.
    auto y = DiodeClipper::process (stageGain * x);
    // At the default gain of 63, the second and third stages run at 53. At exactly 10, this
    // stage's input is scaled to zero.
    y = DiodeClipper::process ((stageGain - 10.0f) * y);
    return DiodeClipper::process ((stageGain - 10.0f) * y);
}

void KorrinHiGainPreAmp::clipBlock (const juce::dsp::AudioBlock<float>& block) const noexcept
{
    // Read once per block, so a knob move inside a block takes effect at the next one.
    const auto stageGain = finiteOr (gain, defaultGain);

    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getChannelPointer (channel);

        for (size_t i = 0; i < block.getNumSamples(); ++i)
            samples[i] = clipStages (samples[i], stageGain);
    }
}

void KorrinHiGainPreAmp::process (juce::AudioBuffer<float>& buffer)
{
    if (guard.getNumChannels() == 0)
        return;

    // Run before each block so that knob changes made since the last block reach the filters,
    // including the peak coefficients that setPeak writes.
    updateFilters();

    guard.forEachChunk (buffer, [this] (juce::dsp::AudioBlock<float> block)
    {
        const juce::dsp::ProcessContextReplacing<float> context (block);

        preLowPass.process (context);
        preHighPass.process (context);

        // The clipper's output is bounded, so only the band before it can go bad.
        if (FiniteSamples::clearNonFinite (block))
        {
            // Cleared samples alone are not enough. The filters' internal state may still hold the
            // bad values and would feed them into every later chunk.
            preLowPass.reset();
            preHighPass.reset();
        }

        clipBlock (block);
        // The peak filters take the block itself, not the replacing context the SVF filters use.
        midPeak.process (block);
        bassPeak.process (block);
        outputLowPass.process (context);
    });
}

void KorrinHiGainPreAmp::setParameter (int index, float value)
{
    // The value is stored as given. clipBlock later turns a non-finite gain into 63.
    if (index == 0)
        gain = value;
}

//==============================================================================
void KorrinHiGainPreAmp::paintPanel (int skipBackground, juce::Graphics& g)
{
    // The background is drawn only when skipBackground is zero. The knobs are separate child
    // components and are not painted here.
    if (skipBackground == 0)
        g.drawImageTransformed (juce::ImageCache::getFromMemory (IMAGES::preampBackgroundPng, IMAGES::preampBackgroundPngSize),
                                juce::AffineTransform(), false);
}

void KorrinHiGainPreAmp::addControls (juce::Component& editor)
{
    for (auto* knob : { &gainSlider, &bassSlider, &midSlider, &outputLowPassSlider })
        editor.addAndMakeVisible (knob, PanelControls::zOrder);
}

void KorrinHiGainPreAmp::removeControls (juce::Component& editor)
{
    for (auto* knob : { &gainSlider, &bassSlider, &midSlider, &outputLowPassSlider })
        editor.removeChildComponent (knob);

    // Repainting redraws the area the removed knobs covered.
    editor.repaint();
}

void KorrinHiGainPreAmp::sliderValueChanged (juce::Slider* slider)
{
    const auto value = (float) slider->getValue();

    // The sender is matched by its address among the four sliders. Values are stored unclamped,
    // and the audio path makes them usable.
    if (slider == &gainSlider)
        gain = value;
    else if (slider == &bassSlider)
        bassGain = value;
    else if (slider == &midSlider)
        midGain = value;
    else if (slider == &outputLowPassSlider)
        outputLowPassHz = value;
}
