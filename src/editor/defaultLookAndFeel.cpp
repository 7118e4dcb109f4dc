/*
 * Supplies the knob and font drawing that the strip and modules share. A rotary slider is drawn as
 * one square frame of a vertical filmstrip, loaded through the image cache at construction. The
 * frame is picked from the slider's linear position between its limits. Combo boxes and their
 * menus use the embedded font at one fixed height.
 */
#include "editor/defaultLookAndFeel.h"

#include "editor/EmbeddedFont.h"
#include "resources/IMAGES.h"

AudioModule::defaultLookAndFeel::defaultLookAndFeel()
    : knobImage (juce::ImageCache::getFromMemory (IMAGES::knobFilmstripPng, IMAGES::knobFilmstripPngSize))
{
}

AudioModule::defaultLookAndFeel::~defaultLookAndFeel() = default;

juce::Font AudioModule::defaultLookAndFeel::getPopupMenuFont()
{
    return getEmbeddedFont().withHeight (menuFontHeight);
}

juce::Font AudioModule::defaultLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return getEmbeddedFont().withHeight (menuFontHeight);
}

int AudioModule::defaultLookAndFeel::frameIndexFor (const juce::Slider& slider, int numFrames)
{
    const auto range = slider.getMaximum() - slider.getMinimum();

    // An empty range has no position: show the first frame rather than a NaN one.
    if (! (range > 0.0) || numFrames <= 1)
        return 0;

    const auto proportion = (slider.getValue() - slider.getMinimum()) / range;
    // Example: with range 0 to 2, value 0.5 and 64 frames, the proportion is 0.25 and ceil(15.75)
    // gives frame 16.
    const auto frame = std::ceil (proportion * (numFrames - 1));
    return juce::jlimit (0, numFrames - 1, std::isfinite (frame) ? (int) frame : 0);
}

juce::Rectangle<int> AudioModule::defaultLookAndFeel::knobBounds (int x, int y, int width, int height)
{
    const auto radius = juce::jmin ((float) width * 0.5f, (float) height * 0.5f);
    // Example: an 80 by 60 area at 0,0 gives radius 30, a 60-pixel square, x = 40 - 30 - 1 = 9 and
    // y = 0.
    const auto side = 2 * (int) radius;
    return { (int) ((float) x + (float) width * 0.5f - radius - 1.0f),
             (int) ((float) y + (float) height * 0.5f - radius),
             side, side };
}

void AudioModule::defaultLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                        float, float, float, juce::Slider& slider)
{
    // When the embedded image failed to load, a text placeholder stands in for the knob.
    if (! knobImage.isValid())
    {
        g.setColour (juce::Colour (0xffffffff));
        const juce::Rectangle<float> area ((float) width * 0.325f + 1.0f, (float) height * 0.5f,
                                           (float) width * 0.35f, (float) height * 0.5f);
        g.drawFittedText ("No Image", area.getSmallestIntegerContainer(), juce::Justification::centred, 1, 0.0f);
        return;
    }

    const auto frameSize = knobImage.getWidth();
    // The frames are square and stacked vertically, so the frame count is the height divided by
    // the width.
    const auto frame = frameIndexFor (slider, knobImage.getHeight() / frameSize);
    const auto destination = knobBounds (x, y, width, height);

    g.drawImage (knobImage,
                 destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 0, frame * frameSize, frameSize, frameSize, false);
}
