#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws the program's pictures. Every function returns an ARGB image at the
    picture's exact size; transparent pixels let the picture beneath show. */
namespace PanelArt
{
juce::Image editorBackground();
juce::Image gateBackground();
juce::Image screamerBackground();
juce::Image reverbBackground();
juce::Image delayBackground();
juce::Image infoBackground();
juce::Image preampBackground();
juce::Image powerAmpBackground();

juce::Image moduleIcon();
juce::Image preampIcon();
juce::Image powerAmpIcon();

/** 31 frames of 64 x 64, top (minimum) to bottom (maximum), turning through 300 degrees. */
juce::Image knobFilmstrip();

juce::Image footSwitch (bool on);
juce::Image led (bool on);
juce::Image powerSwitch (bool on);
juce::Image toggle (bool on);

enum class ButtonLook { normal, hover, lit };
juce::Image buttonFace (ButtonLook look);
} // namespace PanelArt
