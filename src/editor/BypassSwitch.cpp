/*
 * Builds the foot switch and lamp from embedded on and off pictures. configure sets both from the
 * bypass flag and places them, and handleClick then flips both together with the flag.
 */
#include "editor/BypassSwitch.h"

#include "resources/IMAGES.h"

BypassSwitch::BypassSwitch()
    : footSwitch (IMAGES::footSwitchOnPng, IMAGES::footSwitchOffPng, IMAGES::footSwitchOnPngSize, IMAGES::footSwitchOffPngSize),
      lamp (IMAGES::ledOnPng, IMAGES::ledOffPng, IMAGES::ledOnPngSize, IMAGES::ledOffPngSize)
{
}

void BypassSwitch::configure (bool bypassed, juce::Rectangle<int> footSwitchBounds, juce::Rectangle<int> lampBounds,
                              juce::Button::Listener& listener)
{
    lamp.setBounds (lampBounds);
    // Both start from the same flag, which keeps them matched, since handleClick only toggles each
    // of them.
    lamp.setState (! bypassed);

    footSwitch.setState (! bypassed);
    footSwitch.setBounds (footSwitchBounds);
    footSwitch.removeListener (&listener);
    footSwitch.addListener (&listener);
}

bool BypassSwitch::handleClick (const juce::Button* clicked, RelaxedAtomic<bool>& bypassed)
{
    if (clicked != &footSwitch)
        return false;

    footSwitch.toggleState();
    lamp.toggleState();
    // The flag flips only for a foot-switch click, in step with the two pictures.
    bypassed = ! bypassed;
    return true;
}

void BypassSwitch::removeFrom (juce::Component& editor)
{
    editor.removeChildComponent (&footSwitch);
    editor.removeChildComponent (&lamp);
}
