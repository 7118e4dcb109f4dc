/*
 * Checks the reverb's panel as a host shows it: its four controls, their ranges, defaults and
 * bounds, how knob moves and the foot switch reach the reverb's stored fields and handed
 * parameters, and what the panel paints. Each test builds a ShownPanel, whose constructor adds the
 * controls and runs the message loop so that asynchronous notifications settle before any check.
 * Values written straight into the reverb while its controls are hidden reach the handed
 * parameters only once the controls are added again, clamped to the knobs' ranges.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "effects/SimpleReverb.h"
#include "resources/IMAGES.h"

using namespace EditorTestSupport;

namespace
{
struct ShownPanel
{
    ShownPanel()
    {
        reverb.addControls (host);
        TestSupport::runMessageLoopFor (30);
    }

    // Declared before host, so the reverb exists when host is built from it and is destroyed after
    // host.
    SimpleReverb reverb;
    PanelHost host { reverb };
};

} // namespace

TEST (SimpleReverbPanel, FirstShowingShowsTheDefaultsBypassed)
{
    ShownPanel panel;
    auto& reverb = panel.reverb;

    // Two knobs, the lamp and the foot switch make the four children.
    EXPECT_EQ (panel.host.getNumChildComponents(), 4);
    EXPECT_NEAR (reverb.wetSlider.getValue(), 0.33, 1.0e-6);
    EXPECT_EQ (reverb.wetSlider.getMaximum(), 0.5);
    EXPECT_EQ (reverb.roomSizeSlider.getValue(), 0.5);
    EXPECT_EQ (reverb.roomSizeSlider.getMaximum(), 1.0);
    EXPECT_EQ (reverb.wetSlider.getBounds(), juce::Rectangle<int> (455, 430, 75, 75));
    EXPECT_EQ (reverb.roomSizeSlider.getBounds(), juce::Rectangle<int> (340, 430, 75, 75));
    EXPECT_EQ (reverb.bypassSwitch.lamp.getBounds(), juce::Rectangle<int> (490, 603, 30, 30));
    EXPECT_EQ (reverb.bypassSwitch.footSwitch.getBounds(), juce::Rectangle<int> (405, 580, 57, 68));
    EXPECT_FALSE (reverb.bypassSwitch.footSwitch.getState());
    EXPECT_FALSE (reverb.bypassSwitch.lamp.getState());
    EXPECT_EQ (reverb.wetLevel.load(), 0.33f);
}

TEST (SimpleReverbPanel, KnobsHandTheirValuesOverAndTheFootSwitchBypasses)
{
    ShownPanel panel;
    auto& reverb = panel.reverb;

    reverb.roomSizeSlider.setValue (0.8, juce::sendNotificationSync);
    reverb.wetSlider.setValue (0.2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (reverb.roomSize.load(), 0.8f);
    EXPECT_FLOAT_EQ (reverb.wetLevel.load(), 0.2f);
    EXPECT_FLOAT_EQ (reverb.currentParameters().roomSize, 0.8f);
    // Dry follows wet as one minus it: wet 0.2 gives dry 0.8.
    EXPECT_FLOAT_EQ (reverb.currentParameters().dryLevel, 0.8f);

    // Switch on means the reverb plays: bypassed turns false, and switch and lamp both light.
    reverb.buttonClicked (&reverb.bypassSwitch.footSwitch);
    EXPECT_FALSE (reverb.bypassed.load());
    EXPECT_TRUE (reverb.bypassSwitch.footSwitch.getState());
    EXPECT_TRUE (reverb.bypassSwitch.lamp.getState());

    // Clicking the lamp changes nothing.
    reverb.bypassSwitch.lamp.triggerClick();
    // triggerClick delivers the click through the message loop, so the loop runs before checking.
    TestSupport::runMessageLoopFor (20);
    EXPECT_FALSE (reverb.bypassed.load());
    EXPECT_TRUE (reverb.bypassSwitch.lamp.getState());
}

// A restored record is heard at the next hand-over; showing the panel brings
// a value beyond a knob back into its range and hands it over.
TEST (SimpleReverbPanel, ShowingAgainClampsRestoredValuesAndHandsThemOver)
{
    ShownPanel panel;
    auto& reverb = panel.reverb;
    reverb.removeControls (panel.host);
    EXPECT_EQ (panel.host.getNumChildComponents(), 0);

    reverb.wetLevel = 0.7f;
    reverb.roomSize = 0.9f;
    reverb.bypassed = false;
    // While the controls are hidden, nothing is handed over: the reverb still has the default room
    // size 0.5.
    EXPECT_EQ (reverb.currentParameters().roomSize, 0.5f);

    reverb.addControls (panel.host);
    TestSupport::runMessageLoopFor (30);
    EXPECT_EQ (panel.host.getNumChildComponents(), 4);
    // Wet 0.7 is clamped to the knob's maximum 0.5, both in the stored field and in the handed
    // parameters; room 0.9 is in range and passes unchanged.
    EXPECT_EQ (reverb.wetLevel.load(), 0.5f);
    EXPECT_EQ (reverb.currentParameters().wetLevel, 0.5f);
    EXPECT_FLOAT_EQ (reverb.currentParameters().roomSize, 0.9f);
    EXPECT_TRUE (reverb.bypassSwitch.lamp.getState());
}

TEST (SimpleReverbPanel, RendersOverItsBackground)
{
    ShownPanel panel;
    auto& reverb = panel.reverb;

    const auto background = juce::ImageCache::getFromMemory (IMAGES::reverbBackgroundPng, IMAGES::reverbBackgroundPngSize);
    const auto panelOnly = paintedPanel (reverb);

    const auto shown = render (panel.host);
    keep (shown, "reverb-panel.png");

    // The background is painted unscaled from the top-left, so a corner pixel matches the image.
    EXPECT_EQ (panelOnly.getPixelAt (20, 20), background.getPixelAt (20, 20));

    // The caption boxes over the room and wet knobs must hold painted text: more than 20 pixels
    // off the background, and some of them near white.
    for (auto caption : { juce::Rectangle<int> { 330, 377, 95, 30 }, { 455, 405, 75, 30 } })
    {
        EXPECT_GT (differingPixels (panelOnly, background, caption), 20) << caption.toString();
        EXPECT_TRUE (hasPixelNear (panelOnly, caption, juce::Colours::white, 4)) << caption.toString();
    }

    // Each control must paint visibly over the bare panel within its own bounds.
    for (auto* control : std::initializer_list<juce::Component*> { &reverb.wetSlider, &reverb.roomSizeSlider,
                                                                   &reverb.bypassSwitch.footSwitch, &reverb.bypassSwitch.lamp })
        EXPECT_GT (differingPixels (shown, panelOnly, control->getBounds()), 20) << control->getBounds().toString();

    // Switching on must change how both the lamp and the foot switch look.
    reverb.buttonClicked (&reverb.bypassSwitch.footSwitch);
    const auto switchedOn = render (panel.host);
    keep (switchedOn, "reverb-panel-on.png");
    EXPECT_GT (differingPixels (switchedOn, shown, reverb.bypassSwitch.lamp.getBounds()), 20);
    EXPECT_GT (differingPixels (switchedOn, shown, reverb.bypassSwitch.footSwitch.getBounds()), 20);
}
