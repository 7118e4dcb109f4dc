#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/KnobRange.h"
#include "editor/EmbeddedFont.h"
#include "editor/SwitchButton.h"

/** The one way every panel shows its knobs and switches on the editor. */
struct PanelControls
{
    /** z-order at which panels put their controls, above the slot buttons. */
    static constexpr int zOrder = 100;

    struct Knob
    {
        double minimum;
        double maximum;
        double value;
        juce::Rectangle<int> bounds;
    };

    /** Configures a rotary knob and puts it on the editor (see configureKnob). */
    static void showKnob (juce::Slider& slider, const Knob& knob, juce::LookAndFeel& lookAndFeel,
                          juce::Slider::Listener* listener, juce::Component& editor)
    {
        configureKnob (slider, knob, lookAndFeel, listener);
        editor.addAndMakeVisible (slider, zOrder);
    }

    /** A knob over a range's two ends. */
    static void showKnob (juce::Slider& slider, const KnobRange& range, double value, juce::Rectangle<int> bounds,
                          juce::LookAndFeel& lookAndFeel, juce::Slider::Listener* listener, juce::Component& editor)
    {
        showKnob (slider, { range.minimum, range.maximum, value, bounds }, lookAndFeel, listener, editor);
    }

    /** Configures a rotary knob with the module's look, its range and then its
        value (announced asynchronously, so the listener hears a clamped value). */
    static void configureKnob (juce::Slider& slider, const Knob& knob, juce::LookAndFeel& lookAndFeel,
                               juce::Slider::Listener* listener)
    {
        slider.setSliderStyle (juce::Slider::Rotary);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 1, 1);
        slider.setLookAndFeel (&lookAndFeel);
        slider.setRange (knob.minimum, knob.maximum, 0.0);
        slider.setValue (knob.value, juce::sendNotificationAsync);
        slider.setBounds (knob.bounds);
        slider.removeListener (listener);
        slider.addListener (listener);
    }

    /** A value as the whole number a label shows. Truncates like a cast, but a
        restored value that is not finite or too large for an int shows bounded
        instead of making the conversion undefined. */
    static int wholeNumber (float value) noexcept
    {
        return std::isfinite (value) ? (int) juce::jlimit (-1.0e9f, 1.0e9f, value) : 0;
    }

    /** Shows a picture switch in the given state; a null listener leaves it mute (lamps). */
    static void showSwitch (SwitchButton& button, bool state, juce::Rectangle<int> bounds,
                            juce::Button::Listener* listener, juce::Component& editor)
    {
        button.setState (state);
        button.setBounds (bounds);

        if (listener != nullptr)
        {
            button.removeListener (listener);
            button.addListener (listener);
        }

        editor.addAndMakeVisible (button, zOrder);
    }

    /** The look of a picture button (cabinet, file and tap buttons): the
        picture stretched over the whole button, its caption on top in the
        embedded font at height 20, in the context's current colour. */
    static void paintPictureButton (juce::Graphics& g, const juce::Component& button, const juce::Image& picture,
                                    const juce::String& text)
    {
        g.drawImage (picture, button.getLocalBounds().toFloat());
        g.setFont (getEmbeddedFont().withHeight (20.0f));
        g.drawFittedText (text, button.getLocalBounds().reduced (4), juce::Justification::centred, 5, 0.0f);
    }
};
