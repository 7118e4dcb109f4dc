#include "editor/HoverButton.h"

HoverButton::HoverButton (const juce::String& buttonName)
    : juce::DrawableButton (buttonName, juce::DrawableButton::ImageFitted)
{
    setAlpha (idleAlpha);
}

HoverButton::~HoverButton()
{
    animator.cancelAnimation (this, true);
    animator.cancelAllAnimations (true);
}

void HoverButton::mouseEnter (const juce::MouseEvent&)
{
    // Grow from where the button sat when first entered, so a re-entry during
    // the shrink does not grow it from its momentary, enlarged bounds.
    if (! boundsCaptured)
    {
        homeBounds = getBounds();
        boundsCaptured = true;
    }

    animateTo (homeBounds.expanded (growPixels), 1.0f);
}

void HoverButton::mouseExit (const juce::MouseEvent&)
{
    animateTo (homeBounds, idleAlpha);
}

void HoverButton::animateTo (juce::Rectangle<int> bounds, float alpha)
{
    targetBounds = bounds;
    animator.animateComponent (this, targetBounds, alpha, animationMs, false, 1.0, 1.0);
}
