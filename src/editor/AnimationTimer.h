#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Fades the editor's overlay: lowers (or raises) an opacity a step per tick and
    repaints its target, stopping once the opacity reaches its end. */
class AnimationTimer : public juce::Timer
{
public:
    explicit AnimationTimer (juce::Component* targetComponent);
    ~AnimationTimer() override;

    float getAlpha() const noexcept { return alpha; }

    void start();
    void resetFade();

    void timerCallback() override;

private:
    void repaintTarget();

    juce::Component* target;
    float alpha = 1.0f;
    float step = 0.05f;
    float intervalMs = 30.0f;
    bool fadeIn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimationTimer)
};
