/*
 * Counts an opacity down from 1 by 0.05 every 30 ms, repainting the target on each tick and
 * stopping once the opacity reaches 0, about 20 ticks for a full fade.
 */
#include "editor/AnimationTimer.h"

AnimationTimer::AnimationTimer (juce::Component* targetComponent)
    : target (targetComponent)
{
}

AnimationTimer::~AnimationTimer()
{
    stopTimer();
}

void AnimationTimer::start()
{
    startTimer ((int) intervalMs);
}

void AnimationTimer::resetFade()
{
    alpha = 1.0f;
    fadeIn = false;
}

void AnimationTimer::timerCallback()
{
    if (! fadeIn)
    {
        // Comparing before subtracting lands the last tick on exactly 0 rather than below it.
        if (alpha > step)
        {
            alpha -= step;
        }
        else
        {
            alpha = 0.0f;
            stopTimer();
        }
    }
    else
    {
        if (1.0f - step > alpha)
        {
            alpha += step;
        }
        else
        {
            alpha = 1.0f;
            stopTimer();
        }
    }

    // Runs on the stopping tick too, so the end value is drawn.
    repaintTarget();
}

void AnimationTimer::repaintTarget()
{
    if (target != nullptr)
        target->repaint();
}
