/*
 * Draws the delay's panel, places its knobs, time label, tap button and bypass switch on the
 * editor, and turns knob moves and taps into the fields the audio thread reads. In this file, knob
 * notifications are the only writers of `delayMs`, `feedback` and `dryGain`. The tap tempo sets
 * the time knob asynchronously, so its notification later updates `delayMs` and the label. A tap
 * series runs from a first tap until no tap has come for `maxDelayMs`; either the timer or the
 * next tap notices that, and the button stays lit for the whole span.
 */
#include "effects/Delay.h"

#include "editor/EmbeddedFont.h"
#include "editor/PanelControls.h"
#include "resources/IMAGES.h"

namespace
{
// Pixel boxes on the background image. The label sits under the time knob, and the lamp (centre x
// 433) is centred above the tap button (383 + 100 / 2).
const juce::Rectangle<int> timeKnobBounds { 318, 500, 75, 75 };
const juce::Rectangle<int> mixKnobBounds { 398, 500, 75, 75 };
const juce::Rectangle<int> feedbackKnobBounds { 478, 500, 75, 75 };
const juce::Rectangle<int> timeLabelBounds { 318, 590, 75, 30 };
const juce::Rectangle<int> tapButtonBounds { 383, 400, 100, 100 };
const juce::Rectangle<int> lampBounds { 418, 360, 30, 30 };
const juce::Rectangle<int> footSwitchBounds { 405, 580, 57, 68 };

// Shared by the panel captions and the time label, so both read at one size.
constexpr float captionHeight = 27.0f;

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> bounds)
{
    // Allows up to five lines, so "feed-\nback" breaks at its newline inside its 50-pixel box.
    g.drawFittedText (text, bounds, juce::Justification::centredTop, 5, 0.0f);
}
} // namespace

//==============================================================================
void Delay::paintPanel (int skipBackground, juce::Graphics& g)
{
    // Only zero draws the background; any other value paints over whatever is already there.
    if (skipBackground == 0)
        g.drawImageTransformed (juce::ImageCache::getFromMemory (IMAGES::delayBackgroundPng, IMAGES::delayBackgroundPngSize),
                                juce::AffineTransform(), false);

    g.setFont (getEmbeddedFont().withHeight (captionHeight));
    g.setColour (juce::Colours::white);
    // The caption boxes start at y 565, so they overlap the bottom 10 pixels of the knobs (500 +
    // 75 = 575).
    drawCaption (g, "time", { 318, 565, 75, 30 });
    drawCaption (g, "feed-\nback", { 478, 565, 75, 50 });
    drawCaption (g, "mix", { 398, 565, 75, 30 });
}

void Delay::addControls (juce::Component& editor)
{
    // The knobs show what the line plays; a restored value outside a knob's
    // range comes back clamped through the knob's notification.
    PanelControls::showKnob (timeSlider, { minimumDelayMs, (double) maxDelayMs, usableDelayMs(), timeKnobBounds },
                             lookAndFeel, this, editor);
    // The feedback knob's top is `maximumFeedback` (0.9), the same limit `usableFeedback` applies.
    PanelControls::showKnob (feedbackSlider, { feedbackKnob.minimum, maximumFeedback, usableFeedback(), feedbackKnobBounds },
                             lookAndFeel, this, editor);
    // The mix knob shows the wet share: a dry gain of 0.7 puts the knob at 0.3.
    PanelControls::showKnob (mixSlider, dryGainKnob, 1.0 - usableDryGain(), mixKnobBounds, lookAndFeel, this, editor);

    timeLabel.setFont (getEmbeddedFont().withHeight (captionHeight));
    // The label is filled before it is shown, so it reads the current `delayMs` in whole
    // milliseconds.
    updateTimeLabel();
    timeLabel.setBounds (timeLabelBounds);
    timeLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    timeLabel.setJustificationType (juce::Justification::centredTop);

    tapButton.setButtonText ("Tap");
    tapButton.setBounds (tapButtonBounds);
    // Removing before adding keeps one registration, however often the panel is shown.
    tapButton.removeListener (this);
    tapButton.addListener (this);

    bypassSwitch.configure (bypassed, footSwitchBounds, lampBounds, *this);

    // The knobs are not in this list; `showKnob` is handed the editor for them.
    for (auto* control : std::initializer_list<juce::Component*> { &bypassSwitch.lamp, &bypassSwitch.footSwitch, &tapButton, &timeLabel })
        editor.addAndMakeVisible (control, PanelControls::zOrder);
}

void Delay::removeControls (juce::Component& editor)
{
    // A running tap series goes on and ends by itself.
    for (auto* control : std::initializer_list<juce::Component*> { &mixSlider, &timeSlider, &feedbackSlider })
        editor.removeChildComponent (control);

    bypassSwitch.removeFrom (editor);
    editor.removeChildComponent (&tapButton);
    editor.removeChildComponent (&timeLabel);
    // Repaints the editor so the area of the removed controls is redrawn.
    editor.repaint();
}

void Delay::updateTimeLabel()
{
    timeLabel.setText (juce::String (PanelControls::wholeNumber (delayMs)) + " ms", juce::dontSendNotification);
}

void Delay::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &timeSlider)
    {
        // Each knob writes its relaxed atomic field on the message thread. The audio thread takes
        // the new value at its next block.
        delayMs = (float) timeSlider.getValue();
        updateTimeLabel();
    }
    else if (slider == &feedbackSlider)
    {
        feedback = (float) feedbackSlider.getValue();
    }
    else if (slider == &mixSlider)
    {
        // Inverts the mix: a mix of 0.3 stores a dry gain of 0.7.
        dryGain = (float) (1.0 - mixSlider.getValue());
    }
}

void Delay::buttonClicked (juce::Button* button)
{
    // Any other button is passed to the bypass switch, which decides whether the click is its own.
    if (button == &tapButton)
        tap();
    else
        bypassSwitch.handleClick (button, bypassed);
}

//==============================================================================
void Delay::tap()
{
    // One clock reading serves both the end-of-series check and the interval, so the two agree.
    const auto now = tapClock();

    // The timer may not have run yet when the message thread was busy.
    if (tapping && now - lastTapMs >= maxDelayMs)
        endTapSeries();

    // The button is lit once per series; repainting only on that change avoids redrawing on every
    // tap.
    if (! tapButton.isLit)
    {
        tapButton.isLit = true;
        tapButton.repaint();
    }

    if (! tapping)
    {
        // The first tap only starts the series.
        tapping = true;
        tapCount = 1;
        tapSumMs = 0;
        lastTapMs = now;
        // The timer only polls for the end of the series. It never times the taps.
        startTimer (tapTimerIntervalMs);
        return;
    }

    // Whole milliseconds, averaged over every interval of the series.
    tapSumMs += (int) (now - lastTapMs);
    // `tapCount` counts taps, so there are `tapCount - 1` intervals. For taps at 0, 480 and 1000
    // ms, the sum is 1000 over 2 intervals, which sets 500 ms. Every summed interval is below
    // `maxDelayMs`, because a longer gap ends the series first. The integer division drops the
    // fraction.
    tapCount += 1;
    lastTapMs = now;

    // The knob keeps the time in its range; its notification sets the time and the label.
    timeSlider.setValue (tapSumMs / (tapCount - 1), juce::sendNotificationAsync);
}

void Delay::timerCallback()
{
    // The lamp goes dark up to one timer period (100 ms) after `maxDelayMs` has passed since the
    // last tap.
    if (tapClock() - lastTapMs >= maxDelayMs)
        endTapSeries();
}

void Delay::endTapSeries()
{
    // The sum and count stay as they are; the next first tap resets them.
    tapping = false;
    tapButton.isLit = false;
    tapButton.repaint();
    stopTimer();
}

//==============================================================================
Delay::TapButton::TapButton()
    : juce::TextButton (juce::String())
{
}

void Delay::TapButton::mouseEnter (const juce::MouseEvent&)
{
    // The hover flag only picks the picture; `paintButton` ignores the framework's own highlight
    // and down flags.
    isHovered = true;
    repaint();
}

void Delay::TapButton::mouseExit (const juce::MouseEvent&)
{
    isHovered = false;
    repaint();
}

void Delay::TapButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Lit takes precedence over hovered, and hovered over normal, so a series shows lit even under
    // the mouse.
    const auto picture = isLit       ? juce::ImageCache::getFromMemory (IMAGES::buttonLitPng, IMAGES::buttonLitPngSize)
                         : isHovered ? juce::ImageCache::getFromMemory (IMAGES::buttonHoverPng, IMAGES::buttonHoverPngSize)
                                     : juce::ImageCache::getFromMemory (IMAGES::buttonNormalPng, IMAGES::buttonNormalPngSize);
    // Draws the chosen picture with the button's caption, which `addControls` sets.
    PanelControls::paintPictureButton (g, *this, picture, getButtonText());
}
