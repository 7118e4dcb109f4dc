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
    if (! guard.prepareIfUsable (spec))
        return;

    // One cleared filter state per channel.
    filter.prepare (guard.filterSpecFor (spec));
    filter.reset();
    sampleRate = (float) spec.sampleRate;
    updateFilters();
}

float CutoffFilterModule::usableCutoff() const noexcept
{
    const float hz = cutoff;
    return juce::jlimit (0.0f, 0.49f * sampleRate, std::isfinite (hz) ? hz : cutoffAtConstruction);
}

void CutoffFilterModule::updateFilters() noexcept
{
    filter.setType (kind.type);
    filter.setCutoffFrequency (usableCutoff());
}

void CutoffFilterModule::process (juce::AudioBuffer<float>& buffer)
{
    if (guard.getNumChannels() == 0)
        return;

    if (cutoffChanged.exchange (false))
        updateFilters();

    guard.forEachChunk (buffer, [this] (juce::dsp::AudioBlock<float> block)
    {
        filter.process (juce::dsp::ProcessContextReplacing<float> (block));

        if (FiniteSamples::clearNonFinite (block))
            filter.reset();
    });
}

//==============================================================================
void CutoffFilterModule::paintPanel (int skipBackground, juce::Graphics& g)
{
    if (skipBackground == 0)
        g.drawImageTransformed (juce::ImageCache::getFromMemory (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize),
                                juce::AffineTransform(), false);
}

void CutoffFilterModule::addControls (juce::Component& editor)
{
    // The value is announced asynchronously, after this module listens: the
    // cutoff follows the knob's initial value whenever showing the panel moves it.
    cutoffSlider.setRange (0.0, kind.maximumHz, 0.0);
    cutoffSlider.setValue (kind.initialHz, juce::sendNotificationAsync);
    cutoffSlider.setSliderStyle (juce::Slider::Rotary);
    cutoffSlider.removeListener (this);
    cutoffSlider.addListener (this);
    cutoffSlider.setBounds (230, 530, 80, 80);

    if (! kind.showsValueBox)
        cutoffSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 1, 1);

    cutoffSlider.setLookAndFeel (&lookAndFeel);
    editor.addAndMakeVisible (cutoffSlider, PanelControls::zOrder);
}

void CutoffFilterModule::removeControls (juce::Component& editor)
{
    editor.removeChildComponent (&cutoffSlider);
    editor.repaint();
}

void CutoffFilterModule::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &cutoffSlider)
        cutoff = (float) cutoffSlider.getValue();

    cutoffChanged = true;
}
