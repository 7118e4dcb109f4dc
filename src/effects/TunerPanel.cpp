/*
 * Draws the tuner's panel and its text read-out. addControls puts the display on the editor and
 * starts the tuner's timer at 100 ms, and removeControls takes both away again. The display paints
 * three caption and value pairs built from its frequency field.
 */
#include "effects/Tuner.h"

#include "editor/EmbeddedFont.h"
#include "resources/IMAGES.h"

void Tuner::paintPanel (int skipBackground, juce::Graphics& g)
{
    if (skipBackground == 0)
        g.drawImageTransformed (juce::ImageCache::getFromMemory (IMAGES::infoBackgroundPng, IMAGES::infoBackgroundPngSize),
                                juce::AffineTransform(), false);
}

void Tuner::addControls (juce::Component& editor)
{
    display.setBounds (350, 400, 150, 190);
    display.setVisible (true);
    editor.addChildComponent (display, -1);
    startTimer (100);
}

void Tuner::removeControls (juce::Component& editor)
{
    editor.removeChildComponent (&display);
    stopTimer();
}

//==============================================================================
juce::String Tuner::TunerDataVizualization::readOutText (float frequency)
{
    juce::String frequencyText ("-"), noteText ("-"), detuneText ("-");

    // A note exists only for a real pitch: ln of 0, or of anything not finite,
    // gives no note number.
    if (std::isfinite (frequency) && frequency > 0.0f)
    {
        // This is the note number on the scale where 69 is 440 Hz and 12 steps make an octave: 880
        // Hz gives 12 × 1 + 69 = 81, and 220 Hz gives 57.
        const auto noteNumber = 12.0 * std::log ((double) frequency / 440.0) / logOfTwo() + 69.0;
        const auto note = (int) std::round (noteNumber);
        // Detune is the signed distance from the rounded note's exact pitch: 445 Hz rounds to 69
        // and reads 5 Hz, while 435 Hz reads -5 Hz.
        const auto detune = (double) frequency - 440.0 * std::pow (2.0, (note - 69) / 12.0);

        frequencyText = juce::String (frequency) + "  Hz";
        noteText = juce::MidiMessage::getMidiNoteName (note, true, false, 3);
        detuneText = juce::String (detune) + " Hz";
    }

    return juce::StringArray { "Frequency", frequencyText, "Note", noteText, "Detune", detuneText }.joinIntoString ("\n");
}

void Tuner::TunerDataVizualization::paint (juce::Graphics& g)
{
    g.setFont (getEmbeddedFont().withHeight (27.0f));
    g.drawFittedText (readOutText (frequency), 0, 0, getWidth(), getHeight(), juce::Justification::centred, 1, 0.0f);
}
