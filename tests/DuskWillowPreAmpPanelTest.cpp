/*
 * Checks the high-gain preamp's control panel on a PanelHost sized like the editor. The fixture
 * adds the preamp's controls to the host and lets queued knob notifications run before each test,
 * and it removes the controls after each test. Tests compare component bounds, switch states and
 * rendered pixels with the embedded pictures, and check that knobs, switches and the preamp's
 * fields stay in step. The band label is driven through sliderDragStarted, setValue and
 * sliderDragEnded in that order, as a real drag calls them. A last test reads the background
 * picture alone to find where its plate ends.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "amps/DuskWillowHiGainPreAmp.h"
#include "resources/IMAGES.h"

namespace
{
using EditorTestSupport::PanelHost;
using EditorTestSupport::showsPicture;

// Holds one preamp and a host that shows its panel, so each test starts from a fresh pair.
class PreAmpPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preamp.addControls (host);
        TestSupport::runMessageLoopFor (50); // the knobs' asynchronous value notifications
    }

    // Takes the preamp's controls off the host before either member is destroyed.
    void TearDown() override { preamp.removeControls (host); }

    juce::Image render() { return EditorTestSupport::render (host); }

    // Calls sliderDragStarted first because the band label shows the band only while a drag is
    // marked. A bare setValue leaves the label at "pre eq". The synchronous notification lets the
    // caller read the label straight after.
    void dragBandKnob (juce::Slider& knob, double value)
    {
        preamp.sliderDragStarted (&knob);
        knob.setValue (value, juce::sendNotificationSync);
    }

    DuskWillowHiGainPreAmp preamp;
    // Declared after preamp, so it is built on a constructed preamp and destroyed before it.
    PanelHost host { preamp };
};
} // namespace

TEST_F (PreAmpPanel, FirstShowingHasEveryControlInPlaceAndSwitchesOn)
{
    const auto image = render();
    EditorTestSupport::keep (image, "preamp-panel.png");

    // The preamp adds twelve components to the host.
    EXPECT_EQ (host.getNumChildComponents(), 12);
    EXPECT_EQ (preamp.driveSlider.getBounds(), juce::Rectangle<int> (90, 586, 60, 60));
    EXPECT_EQ (preamp.preHighPassSlider.getBounds(), juce::Rectangle<int> (160, 591, 50, 50));
    EXPECT_EQ (preamp.masterSlider.getBounds(), juce::Rectangle<int> (650, 586, 60, 60));
    EXPECT_EQ (preamp.powerSwitch.getBounds(), juce::Rectangle<int> (727, 565, 38, 80));
    EXPECT_EQ (preamp.bandLabel.getText(), "pre eq");

    // Both power switches and the x2 lamp start on.
    EXPECT_TRUE (preamp.powerSwitch.getState());
    EXPECT_TRUE (preamp.powerX2Switch.getState());
    EXPECT_TRUE (preamp.powerX2Lamp.getState());
    // showsPicture compares every third opaque pixel, in each direction, of the picture placed
    // unscaled at the given corner.
    EXPECT_TRUE (showsPicture (image, IMAGES::powerSwitchOnPng, IMAGES::powerSwitchOnPngSize, { 727, 565 }));
    EXPECT_TRUE (showsPicture (image, IMAGES::toggleOnPng, IMAGES::toggleOnPngSize, { 315, 585 }));
    EXPECT_TRUE (showsPicture (image, IMAGES::ledOnPng, IMAGES::ledOnPngSize, { 285, 600 }));

    // The knobs settled on the fields, and the fields kept their values.
    EXPECT_DOUBLE_EQ (preamp.preLowPassSlider.getValue(), 1250.0);
    // The knob holds a double, so it must show the float field widened to double, because 0.325f
    // is not exactly 0.325.
    EXPECT_DOUBLE_EQ (preamp.midSlider.getValue(), (double) 0.325f);
    EXPECT_EQ (preamp.midGain.load(), 0.325f);
    EXPECT_EQ (preamp.drive.load(), 0.5f);
}

TEST_F (PreAmpPanel, CaptionsAreDrawnInBlackOverTheBackground)
{
    const auto image = render();
    const auto background = juce::ImageCache::getFromMemory (IMAGES::preampBackgroundPng, IMAGES::preampBackgroundPngSize);

    // Each caption's box, above the knobs, gains dark text pixels.
    for (const auto box : { juce::Rectangle<int> (80, 565, 80, 20), juce::Rectangle<int> (354, 565, 70, 20),
                            juce::Rectangle<int> (644, 565, 70, 20), juce::Rectangle<int> (270, 565, 95, 20) })
    {
        // Counts pixels that are at least 0.1 darker in the render than in the bare background,
        // that is, pixels covered by dark text.
        int darkened = 0;

        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() + 0.1f < background.getPixelAt (x, y).getBrightness())
                    ++darkened;

        EXPECT_GT (darkened, 20) << box.toString();
    }

    // Without the background only the captions are drawn, in opaque black.
    juce::Image captionsOnly (juce::Image::ARGB, 860, 650, true);
    {
        juce::Graphics g (captionsOnly);
        // A skipBackground of 1 leaves out the background picture, so every opaque pixel comes
        // from a caption.
        preamp.paintPanel (1, g);
    }

    // (400, 300) lies away from the captions, so it stays fully transparent.
    EXPECT_TRUE (captionsOnly.getPixelAt (400, 300).isTransparent());
    int black = 0;

    for (int y = 565; y < 590; ++y)
        for (int x = 80; x < 160; ++x)
            if (captionsOnly.getPixelAt (x, y) == juce::Colours::black)
                ++black;

    EXPECT_GT (black, 20); // "fury"
}

TEST_F (PreAmpPanel, BandLabelShowsTheBandWhileDraggedAndTurnsRedWhenInverted)
{
    preamp.preLowPassSlider.setValue (900.0, juce::sendNotificationSync); // no drag: the label keeps "pre eq"
    EXPECT_EQ (preamp.bandLabel.getText(), "pre eq");
    EXPECT_EQ (preamp.preLowPassHz.load(), 900.0f);

    struct Step { double highPass; const char* text; juce::Colour colour; };
    // A high-pass above the 900 Hz low-pass turns the label red. 950 > 900 is red. 612.7 is cut
    // down to "612" and is black. 900 equal to 900 also counts as inverted.
    const Step steps[] = { { 950.0, "950 - 900 Hz", juce::Colour (0xffff0000) },
                           { 612.7, "612 - 900 Hz", juce::Colour (0xff000000) },
                           { 900.0, "900 - 900 Hz", juce::Colour (0xffff0000) } };

    for (const auto& step : steps)
    {
        dragBandKnob (preamp.preHighPassSlider, step.highPass);
        EXPECT_EQ (preamp.bandLabel.getText(), step.text);
        EXPECT_EQ (preamp.bandLabel.findColour (juce::Label::textColourId), step.colour) << step.text;
    }

    EditorTestSupport::keep (render(), "preamp-panel-band-red.png");

    // Released while inverted: "pre eq" stays red until a later drag finds a proper band.
    preamp.sliderDragEnded (&preamp.preHighPassSlider);
    // Releasing the knob puts the caption back but keeps the red flag, so the inverted state stays
    // visible after the drag.
    EXPECT_EQ (preamp.bandLabel.getText(), "pre eq");
    EXPECT_TRUE (preamp.bandLabelRed);
    EXPECT_EQ (preamp.bandLabel.findColour (juce::Label::textColourId), juce::Colours::red);

    // 1500 over 900 is a proper band, so this drag clears the red.
    dragBandKnob (preamp.preLowPassSlider, 1500.0);
    EXPECT_EQ (preamp.bandLabel.getText(), "900 - 1500 Hz");
    EXPECT_EQ (preamp.bandLabel.findColour (juce::Label::textColourId), juce::Colours::black);
    preamp.sliderDragEnded (&preamp.preLowPassSlider);
    EXPECT_FALSE (preamp.bandDragging);
}

TEST_F (PreAmpPanel, BandLabelBoundsValuesNoKnobCouldSet)
{
    // Infinity and NaN cannot come from the knobs, and the label shows both as 0.
    preamp.preHighPassHz = std::numeric_limits<float>::infinity();
    preamp.preLowPassHz = std::numeric_limits<float>::quiet_NaN();
    preamp.updateBandLabel();
    EXPECT_EQ (preamp.bandLabel.getText(), "0 - 0 Hz");

    // Values beyond ±1e9 are shown as ±1000000000, and the inverted pair still turns the label
    // red.
    preamp.preHighPassHz = 3.0e20f;
    preamp.preLowPassHz = -3.0e20f;
    preamp.updateBandLabel();
    EXPECT_EQ (preamp.bandLabel.getText(), "1000000000 - -1000000000 Hz");
    EXPECT_TRUE (preamp.bandLabelRed);
}

TEST_F (PreAmpPanel, SwitchesFlipTheirFieldsAndPictures)
{
    preamp.powerX2Lamp.triggerClick(); // the lamp has no listener
    // The lamp ends off after the x2 switch turns powerX2 off, so its state follows the switch.
    preamp.powerX2Switch.triggerClick();
    // The power switch works inversely: switched off means bypassed.
    preamp.powerSwitch.triggerClick();
    // triggerClick posts its click as a message, so the loop must run before the fields change.
    TestSupport::runMessageLoopFor (50);

    EXPECT_FALSE (preamp.powerX2.load());
    EXPECT_FALSE (preamp.powerX2Switch.getState());
    EXPECT_FALSE (preamp.powerX2Lamp.getState());
    EXPECT_TRUE (preamp.bypassed.load());
    EXPECT_FALSE (preamp.powerSwitch.getState());

    const auto image = render();
    EditorTestSupport::keep (image, "preamp-panel-switches-off.png");
    EXPECT_TRUE (showsPicture (image, IMAGES::ledOffPng, IMAGES::ledOffPngSize, { 285, 600 }));
    EXPECT_TRUE (showsPicture (image, IMAGES::powerSwitchOffPng, IMAGES::powerSwitchOffPngSize, { 727, 565 }));

    // A second click on the x2 switch turns powerX2 and the lamp back on.
    preamp.powerX2Switch.triggerClick();
    TestSupport::runMessageLoopFor (50);
    EXPECT_TRUE (preamp.powerX2.load());
    EXPECT_TRUE (preamp.powerX2Lamp.getState());
}

TEST_F (PreAmpPanel, ShowsRestoredValuesClampedAndSwitchesFromTheFieldsNextTime)
{
    // The settings are applied while the controls are off the host, so the next addControls has to
    // read them from the fields.
    preamp.removeControls (host);
    EXPECT_EQ (host.getNumChildComponents(), 0);

    DuskWillowPreAmpSettings restored;
    restored.masterGain = 5.0f;                                       // beyond the knob
    restored.drive = std::numeric_limits<float>::quiet_NaN();         // no knob position at all
    restored.powerX2 = false;
    restored.bypassed = true;
    preamp.setSettings (restored);

    preamp.addControls (host);
    TestSupport::runMessageLoopFor (50);

    // The master knob tops out at 2.0, so 5.0 is shown as 2.0 and the field is written back as 2.0
    // too.
    EXPECT_DOUBLE_EQ (preamp.masterSlider.getValue(), 2.0);
    EXPECT_EQ (preamp.masterGain.load(), 2.0f);
    EXPECT_DOUBLE_EQ (preamp.driveSlider.getValue(), 0.5); // shown as the default; the audio path uses that too
    // powerX2 false and bypassed true both show as switches off.
    EXPECT_FALSE (preamp.powerX2Lamp.getState());
    EXPECT_FALSE (preamp.powerX2Switch.getState());
    EXPECT_FALSE (preamp.powerSwitch.getState());
}

TEST (PreAmpBackground, ControlPlateEndsInARimAboveTheWindowsBottomEdge)
{
    const auto background = juce::ImageCache::getFromMemory (IMAGES::preampBackgroundPng, IMAGES::preampBackgroundPngSize);

    // Counts the pixels in a row warm enough to be the gold plate: red above 140 and red at least
    // 41 above blue.
    const auto goldPixelsInRow = [&] (int y)
    {
        int count = 0;

        for (int x = 0; x < background.getWidth(); ++x)
        {
            const auto pixel = background.getPixelAt (x, y);
            if (pixel.getRed() > 140 && pixel.getRed() - pixel.getBlue() > 40)
                ++count;
        }

        return count;
    };

    EXPECT_GT (goldPixelsInRow (560), 600); // the plate under the captions
    EXPECT_GT (goldPixelsInRow (644), 300); // still the plate below the knob row
    EXPECT_EQ (goldPixelsInRow (648), 0);   // the head's tolex below the rim
    EXPECT_EQ (goldPixelsInRow (649), 0);
}
