/*
 * Draws the noise gate's panel and wires its controls. paintPanel lays the background unless told
 * to skip it, then writes the two black captions. addControls places the threshold and release
 * knobs, the release label and the bypass switch, with this module as their listener. The
 * callbacks write threshold and releaseSeconds for the audio thread and refresh the label, and
 * removeControls takes the same components off again.
 */
#include "effects/simpleNoiseGate.h"

#include "editor/EmbeddedFont.h"
#include "editor/PanelControls.h"
#include "resources/IMAGES.h"

void simpleNoiseGate::paintPanel (int skipBackground, juce::Graphics& g)
{
    if (skipBackground == 0)
        g.drawImageTransformed (juce::ImageCache::getFromMemory (IMAGES::gateBackgroundPng, IMAGES::gateBackgroundPngSize),
                                juce::AffineTransform(), false);

    g.setFont (getEmbeddedFont().withHeight (27.0f));
    g.setColour (juce::Colours::black);
    g.drawFittedText ("threshold", 325, 425, 75, 30, juce::Justification::centredTop, 5, 0.0f);
    g.drawFittedText (juce::String ("release") + " \n" + "time", 315, 530, 95, 100, juce::Justification::centredTop, 5, 0.0f);
}

void simpleNoiseGate::addControls (juce::Component& editor)
{
    // A restored value shows as the signal path uses it.
    PanelControls::showKnob (thresholdSlider, thresholdKnob, usableThreshold (threshold), { 325, 355, 75, 75 },
                             lookAndFeel, this, editor);
    PanelControls::showKnob (releaseSlider, releaseKnob, usableReleaseSeconds (releaseSeconds), { 325, 460, 75, 75 },
                             lookAndFeel, this, editor);

    releaseLabel.setFont (getEmbeddedFont().withHeight (25.0f));
    // The label text is filled from the stored release time before the label is added to the
    // editor below.
    updateReleaseLabel();
    releaseLabel.setBounds (315, 590, 95, 50);
    releaseLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    releaseLabel.setJustificationType (juce::Justification::centredTop);

    bypassSwitch.configure (bypassed, { 405, 580, 57, 68 }, { 418, 360, 30, 30 }, *this);

    for (auto* control : std::initializer_list<juce::Component*> { &bypassSwitch.footSwitch, &bypassSwitch.lamp, &releaseLabel })
        editor.addAndMakeVisible (control, PanelControls::zOrder);
}

void simpleNoiseGate::removeControls (juce::Component& editor)
{
    editor.removeChildComponent (&thresholdSlider);
    editor.removeChildComponent (&releaseSlider);
    bypassSwitch.removeFrom (editor);
    editor.removeChildComponent (&releaseLabel);
    // Repaints the editor so the area the removed controls covered is drawn again.
    editor.repaint();
}

// The value truncates toward zero: 0.1299 s shows 129, and a restored NaN shows 0.
void simpleNoiseGate::updateReleaseLabel()
{
    // The hold time in effect: a restored time beyond the knob shows bounded as the gate uses it.
    releaseLabel.setText (juce::String ((int) (usableReleaseSeconds (releaseSeconds) * 1000.0f))
                              + juce::String (juce::CharPointer_UTF8 (" (\xd0\xbc\xd1\x81)")),
                          juce::dontSendNotification);
}

void simpleNoiseGate::sliderValueChanged (juce::Slider* slider)
{
    // Each slider writes only its own field; the threshold has no label to refresh.
    if (slider == &thresholdSlider)
        threshold = (float) slider->getValue();

    if (slider == &releaseSlider)
    {
        // The value is stored raw before the label is refreshed, because updateReleaseLabel reads
        // releaseSeconds back rather than the slider.
        releaseSeconds = (float) slider->getValue();
        updateReleaseLabel();
    }
}

void simpleNoiseGate::buttonClicked (juce::Button* button)
{
    bypassSwitch.handleClick (button, bypassed);
}
