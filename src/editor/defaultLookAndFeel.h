#pragma once

#include "core/AudioModule.h"

/** Draws rotary knobs from the embedded filmstrip and sets the embedded font
    for combo boxes and their menus. */
class AudioModule::defaultLookAndFeel : public juce::LookAndFeel_V4
{
public:
    defaultLookAndFeel();
    ~defaultLookAndFeel() override;

    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider& slider) override;

    /** The filmstrip frame that shows the slider's linear position between its minimum and maximum. */
    static int frameIndexFor (const juce::Slider& slider, int numFrames);

    /** Where a knob frame is drawn inside a slider's drawing rectangle. */
    static juce::Rectangle<int> knobBounds (int x, int y, int width, int height);

    juce::Image knobImage;

private:
    static constexpr float menuFontHeight = 20.0f;

    JUCE_DECLARE_NON_COPYABLE (defaultLookAndFeel)
};
