#pragma once

#include "core/RelaxedAtomic.h"
#include "editor/SwitchButton.h"

/** The on/off pair of an effect pedal: a foot switch that bypasses the module
    and a lamp that is lit while the module runs.

    The module owns one as a member and stays the listener of the foot switch;
    the lamp has no listener. Each panel adds the two to the editor in its own
    order among its other controls, so this only configures and flips them.
*/
class BypassSwitch
{
public:
    BypassSwitch();

    /** Shows both as on exactly when the module is not bypassed, places them
        and makes the listener hear the foot switch (once, however often the
        panel is shown). Does not add them to the editor. */
    void configure (bool bypassed, juce::Rectangle<int> footSwitchBounds, juce::Rectangle<int> lampBounds,
                    juce::Button::Listener& listener);

    /** A click on the foot switch flips both pictures and the module's bypass
        flag and returns true; any other button changes nothing. */
    bool handleClick (const juce::Button* clicked, RelaxedAtomic<bool>& bypassed);

    /** Takes both off the editor. */
    void removeFrom (juce::Component& editor);

    SwitchButton footSwitch;
    SwitchButton lamp;

private:
    JUCE_DECLARE_NON_COPYABLE (BypassSwitch)
};
