/*
 * Draws the reverb panel and attaches its room-size and mix knobs and bypass switch to the editor.
 * Each knob change stores its field and then, under the reverb lock, hands the limited parameters
 * to the reverb.
 */
#include "effects/SimpleReverb.h"

#include "editor/EmbeddedFont.h"
#include "editor/PanelControls.h"
#include "resources/IMAGES.h"

void SimpleReverb::paintPanel (int skipBackground, juce::Graphics& g)
{
    if (skipBackground == 0)
        g.drawImageTransformed (juce::ImageCache::getFromMemory (IMAGES::reverbBackgroundPng, IMAGES::reverbBackgroundPngSize),
                                juce::AffineTransform(), false);

    g.setFont (getEmbeddedFont().withHeight (27.0f));
    g.setColour (juce::Colours::white);
    // This caption spans two lines, so its box starts 28 pixels above the mix caption's; it is
    // centred on the room-size knob at 377.5.
    g.drawFittedText ("Room\nsize", { 330, 377, 95, 30 }, juce::Justification::centredTop, 5, 0.0f);
    // "Mix" labels the wet-level knob, and the dry level follows as 1 minus wet.
    g.drawFittedText ("Mix", { 455, 405, 75, 30 }, juce::Justification::centredTop, 5, 0.0f);
}

void SimpleReverb::addControls (juce::Component& editor)
{
    // The knobs show what the reverb plays; their notifications hand it over.
    const auto usable = usableParameters();
    // A stored wet level of 0.8 shows as 0.5, the knob's maximum.
    PanelControls::showKnob (wetSlider, wetLevelKnob, usable.wetLevel, { 455, 430, 75, 75 }, lookAndFeel, this, editor);
    PanelControls::showKnob (roomSizeSlider, roomSizeKnob, usable.roomSize, { 340, 430, 75, 75 }, lookAndFeel, this, editor);

    bypassSwitch.configure (bypassed, { 405, 580, 57, 68 }, { 490, 603, 30, 30 }, *this);
    editor.addAndMakeVisible (bypassSwitch.footSwitch, PanelControls::zOrder);
    editor.addAndMakeVisible (bypassSwitch.lamp, PanelControls::zOrder);
}

void SimpleReverb::removeControls (juce::Component& editor)
{
    editor.removeChildComponent (&wetSlider);
    bypassSwitch.removeFrom (editor);
    editor.removeChildComponent (&roomSizeSlider);
    editor.repaint();
}

void SimpleReverb::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &wetSlider)
        wetLevel = (float) wetSlider.getValue();
    else if (slider == &roomSizeSlider)
        roomSize = (float) roomSizeSlider.getValue();

    // Runs for either knob and takes the reverb lock, so any audio block that meets the lock held
    // passes unprocessed.
    updateParameters();
}

void SimpleReverb::buttonClicked (juce::Button* button)
{
    bypassSwitch.handleClick (button, bypassed);
}
