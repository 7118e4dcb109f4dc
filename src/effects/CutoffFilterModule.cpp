/*
 * Runs a state-variable filter for the low-pass and high-pass modules. The knob's listener stores
 * the new cutoff and raises cutoffChanged, and process checks that flag at the start of a block to
 * retune the filter before filtering. prepare sizes and clears the filter through the channel
 * guard and records the rate that bounds the cutoff. process does nothing while the guard reports
 * no channels.
 */
#include "effects/CutoffFilterModule.h"

#include "core/FiniteSamples.h"
#include "editor/PanelControls.h"
#include "resources/IMAGES.h"

namespace
{
constexpr float cutoffAtConstruction = 5000.0f;
} // namespace

CutoffFilterModule::CutoffFilterModule (const Kind& filterKind)
    : kind (filterKind)
{
    createIcon (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize);
    filter.setType (kind.type);
}

CutoffFilterModule::~CutoffFilterModule() = default;

//==============================================================================
void CutoffFilterModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    // An unusable spec leaves the filter as the last usable prepare left it.
    if (! guard.prepareIfUsable (spec))
        return;

    // One cleared filter state per channel.
    filter.prepare (guard.filterSpecFor (spec));
    filter.reset();
    // The rate is stored before updateFilters, because usableCutoff bounds the cutoff by it.
    sampleRate = (float) spec.sampleRate;
    updateFilters();
}

float CutoffFilterModule::usableCutoff() const noexcept
{
    const float hz = cutoff;
    // Example: at 48000 Hz the cutoff is held at 23520 Hz or below, and a NaN becomes 5000 Hz.
    // Before the first usable prepare the rate is 0, so the bound is 0.
    return juce::jlimit (0.0f, 0.49f * sampleRate, std::isfinite (hz) ? hz : cutoffAtConstruction);
}

void CutoffFilterModule::updateFilters() noexcept
{
    filter.setCutoffFrequency (usableCutoff());
}

void CutoffFilterModule::process (juce::AudioBuffer<float>& buffer)
{
    if (guard.getNumChannels() == 0)
        return;

    // The filter is retuned only on the audio thread, and only when the knob or a restore raised
    // the flag.
    if (cutoffChanged.take())
        updateFilters();

    guard.forEachChunk (buffer, [this] (juce::dsp::AudioBlock<float> block)
    {
        filter.process (juce::dsp::ProcessContextReplacing<float> (block));

        // Non-finite output is zeroed, and the filter is reset so a blown-up state does not carry
        // into later chunks.
        if (FiniteSamples::clearNonFinite (block))
            filter.reset();
    });
}

//==============================================================================
void CutoffFilterModule::paintPanel (int skipBackground, juce::Graphics& g)
{
    // A nonzero skipBackground leaves the panel background undrawn.
    if (skipBackground == 0)
        g.drawImageTransformed (juce::ImageCache::getFromMemory (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize),
                                juce::AffineTransform(), false);
}

void CutoffFilterModule::addControls (juce::Component& editor)
{
    // The knob shows its fixed initial value, not the field: the cutoff
    // follows it whenever showing the panel moves the knob.
    PanelControls::configureKnob (cutoffSlider, { 0.0, kind.maximumHz, kind.initialHz, { 230, 530, 80, 80 } },
                                  lookAndFeel, this);

    // The low-pass keeps the framework's editable value box.
    if (kind.showsValueBox)
        cutoffSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 20);

    editor.addAndMakeVisible (cutoffSlider, PanelControls::zOrder);
}

void CutoffFilterModule::removeControls (juce::Component& editor)
{
    editor.removeChildComponent (&cutoffSlider);
    // The repaint clears the area the knob covered.
    editor.repaint();
}

void CutoffFilterModule::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &cutoffSlider)
        cutoff = (float) cutoffSlider.getValue();

    // The flag is raised for any slider, so the next block retunes the filter.
    cutoffChanged = true;
}
