/*
 * Paints one of two in-memory pictures according to a state flag that the owner sets. setState and
 * toggleState store the flag and repaint, and the next paint fetches the matching picture through
 * the image cache.
 */
#include "editor/SwitchButton.h"

SwitchButton::SwitchButton (const void* on, const void* off, int onSize, int offSize)
    : juce::TextButton (juce::String()),
      imageOn (on), imageOff (off), imageOnSize (onSize), imageOffSize (offSize)
{
}

void SwitchButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Drawn unscaled at the top-left: the pictures are made at the switch's size.
    const auto picture = state ? juce::ImageCache::getFromMemory (imageOn, imageOnSize)
                               : juce::ImageCache::getFromMemory (imageOff, imageOffSize);
    g.drawImageTransformed (picture, juce::AffineTransform(), false);
}

void SwitchButton::setState (bool newState)
{
    state = newState;
    // Without this repaint, the old picture stays on screen until something else redraws the
    // button.
    repaint();
}

void SwitchButton::toggleState()
{
    setState (! state);
}
