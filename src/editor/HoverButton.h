#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slot button: dimmed while idle, it grows and lights up under the mouse. */
class HoverButton : public juce::DrawableButton
{
public:
    explicit HoverButton (const juce::String& buttonName);
    ~HoverButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::ComponentAnimator animator;
    juce::Rectangle<int> targetBounds;
    juce::Rectangle<int> homeBounds;
    bool boundsCaptured = false;
    int growPixels = 7;
    int animationMs = 70;
    float idleAlpha = 0.76f;

private:
    void animateTo (juce::Rectangle<int> bounds, float alpha);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverButton)
};
