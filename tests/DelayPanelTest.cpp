/*
 * Tests the delay's panel through a host component. They cover the first values of the knobs and
 * switches, how their callbacks write the delay's fields, and how restored values are clamped when
 * the panel shows again. They also cover how tap tempo derives the time from tap intervals and
 * ends a series, and how the panel renders. ShownPanel replaces the tap clock with a field the
 * test sets, so intervals depend on real time in only one test.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "effects/Delay.h"
#include "resources/IMAGES.h"

using namespace EditorTestSupport;

namespace
{
/** The delay's panel shown, its knobs' first notifications delivered, and a
    tap clock the test moves by hand. */
struct ShownPanel
{
    ShownPanel()
    {
        // Taps read now instead of the real clock, so each interval is exactly what the test sets.
        delay.tapClock = [this] { return now; };
        delay.addControls (host);
        // Lets the knobs' first notifications arrive before any check reads the fields.
        TestSupport::runMessageLoopFor (30);
    }

    /** Taps at the given clock time, then lets the time knob's notification arrive. */
    void tapAt (double milliseconds)
    {
        now = milliseconds;
        delay.buttonClicked (&delay.tapButton);
        TestSupport::runMessageLoopFor (20);
    }

    Delay delay;
    PanelHost host { delay };
    double now = 1000.0;
};

} // namespace

TEST (DelayPanel, FirstShowingShowsTheDefaults)
{
    ShownPanel panel;
    auto& delay = panel.delay;

    // There are seven children: three knobs, the time label, the tap button, and the switch's lamp
    // and foot switch.
    EXPECT_EQ (panel.host.getNumChildComponents(), 7);
    EXPECT_EQ (delay.timeSlider.getValue(), 200.0);
    EXPECT_NEAR (delay.mixSlider.getValue(), 0.3, 1.0e-6);
    EXPECT_NEAR (delay.feedbackSlider.getValue(), 0.7, 1.0e-6);
    EXPECT_EQ (delay.timeSlider.getMinimum(), 50.0);
    EXPECT_EQ (delay.timeSlider.getMaximum(), 2000.0);
    EXPECT_EQ (delay.feedbackSlider.getMaximum(), 0.9);
    EXPECT_EQ (delay.timeLabel.getText(), "200 ms");
    EXPECT_EQ (delay.tapButton.getButtonText(), "Tap");
    EXPECT_FALSE (delay.bypassSwitch.footSwitch.getState());
    EXPECT_FALSE (delay.bypassSwitch.lamp.getState());

    // Showing the panel changes no field.
    EXPECT_EQ (delay.delayMs.load(), 200.0f);
    EXPECT_EQ (delay.feedback.load(), 0.7f);
    EXPECT_EQ (delay.dryGain.load(), 0.7f);
}

TEST (DelayPanel, KnobsAndSwitchesSetTheFields)
{
    ShownPanel panel;
    auto& delay = panel.delay;

    delay.timeSlider.setValue (200.9, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (delay.delayMs.load(), 200.9f);
    // The label truncates to whole milliseconds, while the field keeps 200.9.
    EXPECT_EQ (delay.timeLabel.getText(), "200 ms");

    delay.mixSlider.setValue (0.25, juce::sendNotificationSync);
    // The dry gain is one minus the mix, so 0.25 gives 0.75.
    EXPECT_FLOAT_EQ (delay.dryGain.load(), 0.75f);
    delay.feedbackSlider.setValue (0.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (delay.feedback.load(), 0.4f);

    delay.buttonClicked (&delay.bypassSwitch.footSwitch);
    // The delay starts bypassed, so the first click turns it on and lights both the switch and the
    // lamp.
    EXPECT_FALSE (delay.bypassed.load());
    EXPECT_TRUE (delay.bypassSwitch.footSwitch.getState());
    EXPECT_TRUE (delay.bypassSwitch.lamp.getState());

    // The lamp has no listener.
    delay.bypassSwitch.lamp.triggerClick();
    TestSupport::runMessageLoopFor (20);
    EXPECT_FALSE (delay.bypassed.load());

    delay.buttonClicked (&delay.bypassSwitch.footSwitch);
    EXPECT_TRUE (delay.bypassed.load());
    EXPECT_FALSE (delay.bypassSwitch.lamp.getState());
}

TEST (DelayPanel, RemovingAndShowingAgainShowsRestoredValuesClamped)
{
    ShownPanel panel;
    auto& delay = panel.delay;
    delay.removeControls (panel.host);
    EXPECT_EQ (panel.host.getNumChildComponents(), 0);

    delay.delayMs = 1.0e9f;
    delay.feedback = 3.0f;
    delay.dryGain = std::numeric_limits<float>::quiet_NaN();
    delay.bypassed = false;

    // Before the panel shows them, the label stays defined for any value.
    delay.updateTimeLabel();
    // Before the knobs clamp it, the label shows the raw stored value.
    EXPECT_EQ (delay.timeLabel.getText(), "1000000000 ms");

    delay.addControls (panel.host);
    TestSupport::runMessageLoopFor (30);
    EXPECT_EQ (panel.host.getNumChildComponents(), 7);
    // Showing the panel writes the clamped knob values back: 1e9 ms becomes the 2000 ms maximum,
    // feedback 3 becomes the 0.9 maximum, and the NaN dry gain becomes 0.
    EXPECT_EQ (delay.delayMs.load(), 2000.0f);
    EXPECT_EQ (delay.timeLabel.getText(), "2000 ms");
    EXPECT_FLOAT_EQ (delay.feedback.load(), 0.9f);
    EXPECT_EQ (delay.dryGain.load(), 0.0f);
    // bypassed was set to false, so the switch shows on.
    EXPECT_TRUE (delay.bypassSwitch.footSwitch.getState());
    EXPECT_TRUE (delay.bypassSwitch.lamp.getState());
}

// The time follows the mean of the intervals between the taps of a series;
// a tap 2000 ms or more after the last starts a new series.
TEST (DelayPanel, TapTempoSetsTheMeanInterval)
{
    struct Case
    {
        std::vector<double> taps;
        float expectedMs;
        bool stillTapping;
    };

    // Worked rows: intervals of 500.4 and 500.4 ms average to 500.4 and show as 500, and 30 ms is
    // raised to the 50 ms minimum. A gap of 2500 - 500 = 2000 starts a new series whose single tap
    // leaves 500, and its next tap at 2800 gives 300.
    const Case cases[] = {
        { { 0.0 }, 200.0f, true },                       // one tap changes nothing
        { { 0.0, 500.0 }, 500.0f, true },
        { { 0.0, 500.0, 1200.0 }, 600.0f, true },        // (500 + 700) / 2
        { { 0.0, 500.4, 1000.8 }, 500.0f, true },        // whole milliseconds
        { { 0.0, 30.0 }, 50.0f, true },                  // the knob's minimum
        { { 0.0, 1999.0 }, 1999.0f, true },
        { { 0.0, 500.0, 2500.0 }, 500.0f, true },        // a new series starts
        { { 0.0, 500.0, 2500.0, 2800.0 }, 300.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.taps));
        ShownPanel panel;

        for (auto at : c.taps)
            panel.tapAt (1000.0 + at);

        EXPECT_FLOAT_EQ (panel.delay.delayMs.load(), c.expectedMs);
        EXPECT_EQ (panel.delay.timeLabel.getText(), juce::String ((int) c.expectedMs) + " ms");
        EXPECT_EQ (panel.delay.tapping, c.stillTapping);
        // Every row leaves a series running, so the button is lit in each case.
        EXPECT_TRUE (panel.delay.tapButton.isLit);
    }
}

TEST (DelayPanel, ATapSeriesEndsTwoSecondsAfterItsLastTap)
{
    ShownPanel panel;
    auto& delay = panel.delay;

    panel.tapAt (1000.0);
    panel.tapAt (1400.0);
    EXPECT_TRUE (delay.isTimerRunning());
    EXPECT_TRUE (delay.tapButton.isLit);

    // The series ends exactly 2000 ms after the last tap at 1400: 3399 keeps it going, and 3400
    // ends it.
    panel.now = 3399.0;
    delay.timerCallback();
    EXPECT_TRUE (delay.tapping);

    panel.now = 3400.0;
    delay.timerCallback();
    EXPECT_FALSE (delay.tapping);
    EXPECT_FALSE (delay.tapButton.isLit);
    EXPECT_FALSE (delay.isTimerRunning());
    // Ending the series keeps the time that the last interval set.
    EXPECT_EQ (delay.delayMs.load(), 400.0f);

    // Removing the panel does not stop a running series.
    panel.tapAt (5000.0);
    delay.removeControls (panel.host);
    EXPECT_TRUE (delay.isTimerRunning());
}

// Taps are timed by the clock, not by counting timer callbacks: a message
// thread too busy to run timers between two taps still measures the interval.
TEST (DelayPanel, ABusyMessageThreadDoesNotShortenTappedIntervals)
{
    Delay delay;
    PanelHost host (delay);
    delay.addControls (host);
    TestSupport::runMessageLoopFor (30);

    delay.buttonClicked (&delay.tapButton);
    // The real clock runs here, and no message loop runs during the sleep; the time must land from
    // 300 to 340 ms, which allows for scheduling slack.
    juce::Thread::sleep (300);
    delay.buttonClicked (&delay.tapButton);
    TestSupport::runMessageLoopFor (20);

    EXPECT_GE (delay.delayMs.load(), 300.0f);
    EXPECT_LT (delay.delayMs.load(), 340.0f);
}

TEST (DelayPanel, RendersOverItsBackground)
{
    ShownPanel panel;
    auto& delay = panel.delay;

    const auto background = juce::ImageCache::getFromMemory (IMAGES::delayBackgroundPng, IMAGES::delayBackgroundPngSize);
    const auto panelOnly = paintedPanel (delay);
    const auto normal = render (panel.host);
    keep (normal, "delay-panel.png");

    // A corner with no caption or control shows the background unchanged.
    EXPECT_EQ (panelOnly.getPixelAt (20, 20), background.getPixelAt (20, 20));

    // White captions over the background.
    for (auto caption : { juce::Rectangle<int> { 318, 565, 75, 30 }, { 478, 565, 75, 50 }, { 398, 565, 75, 30 } })
    {
        EXPECT_GT (differingPixels (panelOnly, background, caption), 20) << caption.toString();
        EXPECT_TRUE (hasPixelNear (panelOnly, caption, juce::Colours::white, 4)) << caption.toString();
    }

    // Each control must change more than 20 pixels of its own area against the panel-only picture,
    // which shows it is actually drawn.
    for (auto* control : std::initializer_list<juce::Component*> { &delay.timeSlider, &delay.mixSlider, &delay.feedbackSlider,
                                                                   &delay.timeLabel, &delay.tapButton, &delay.bypassSwitch.lamp,
                                                                   &delay.bypassSwitch.footSwitch })
        EXPECT_GT (differingPixels (normal, panelOnly, control->getBounds()), 20) << control->getBounds().toString();

    EXPECT_TRUE (hasPixelNear (normal, delay.timeLabel.getBounds(), juce::Colours::white, 4));

    // The tap button shows its three pictures: hovered, and lit while a series runs.
    delay.tapButton.mouseEnter (mouseEventOn (delay.tapButton));
    const auto hovered = render (panel.host);
    panel.tapAt (1000.0);
    const auto lit = render (panel.host);
    keep (lit, "delay-panel-tapping.png");

    // Each pair of the three pictures must differ in over 100 pixels inside the button, inset by
    // 10 on each side.
    const auto tapArea = delay.tapButton.getBounds().reduced (10);
    EXPECT_GT (differingPixels (hovered, normal, tapArea), 100);
    EXPECT_GT (differingPixels (lit, hovered, tapArea), 100);
    EXPECT_GT (differingPixels (lit, normal, tapArea), 100);

    delay.tapButton.mouseExit (mouseEventOn (delay.tapButton));
    // 4000 is 3000 ms after the tap at 1000, so this callback ends the series and unlights the
    // button.
    panel.now = 4000.0;
    delay.timerCallback();
    // With the hover gone and the series ended, the panel renders exactly as it did at first.
    EXPECT_TRUE (sameImages (render (panel.host), normal));
}
