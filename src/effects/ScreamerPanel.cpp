/*
 * Draws the overdrive's panel and attaches its drive and tone knobs and bypass switch to the
 * editor. Knob changes store drive and tone for the audio thread, and a tone change also raises
 * the flag that moves the band filters.
 */
#include "effects/Screamer.h"

#include "editor/EmbeddedFont.h"
#include "editor/PanelControls.h"
#include "resources/IMAGES.h"

void Screamer::paintPanel (int skipBackground, juce::Graphics& g)
{
    // A nonzero skipBackground leaves out the background image and draws only the captions.
    if (skipBackground == 0)
        g.drawImageTransformed (juce::ImageCache::getFromMemory (IMAGES::screamerBackgroundPng, IMAGES::screamerBackgroundPngSize),
                                juce::AffineTransform(), false);

    g.setFont (getEmbeddedFont().withHeight (27.0f));
    g.setColour (juce::Colours::white);
    // Each caption is centred over its knob: 330 + 95/2 and 340 + 75/2 both give 377.5.
    g.drawFittedText ("fury", 330, 405, 95, 30, juce::Justification::centredTop, 5, 0.0f);
    g.drawFittedText ("tone", 455, 405, 75, 30, juce::Justification::centredTop, 5, 0.0f);
}

void Screamer::addControls (juce::Component& editor)
{
    // A restored value shows as the audio path uses it, which the knob then writes back.
    PanelControls::showKnob (driveSlider, driveKnob, usableDrive (drive), { 340, 430, 75, 75 },
                             lookAndFeel, this, editor);
    PanelControls::showKnob (toneSlider, toneKnob, usableTone (tone), { 455, 430, 75, 75 },
                             lookAndFeel, this, editor);

    bypassSwitch.configure (bypassed, { 405, 580, 57, 68 }, { 418, 360, 30, 30 }, *this);
    editor.addAndMakeVisible (bypassSwitch.footSwitch, PanelControls::zOrder);
    editor.addAndMakeVisible (bypassSwitch.lamp, PanelControls::zOrder);
}

void Screamer::removeControls (juce::Component& editor)
{
    editor.removeChildComponent (&driveSlider);
    editor.removeChildComponent (&toneSlider);
    bypassSwitch.removeFrom (editor);
    editor.repaint();
}

void Screamer::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &driveSlider)
        drive = (float) slider->getValue();

    if (slider == &toneSlider)
    {
        tone = (float) slider->getValue();
        // Only tone raises the flag, because drive is read for every sample while the band filters
        // move only at the start of a block.
        toneChanged = true;
    }
}

void Screamer::buttonClicked (juce::Button* button)
{
    bypassSwitch.handleClick (button, bypassed);
}
