#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A button drawn from an on and an off picture; its owner decides the state. */
class SwitchButton : public juce::TextButton
{
public:
    SwitchButton (const void* imageOn, const void* imageOff, int imageOnSize, int imageOffSize);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void setState (bool newState);
    void toggleState();
    bool getState() const noexcept { return state; }

private:
    bool state = true;
    const void* imageOn;
    const void* imageOff;
    int imageOnSize;
    int imageOffSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchButton)
};
