/*
 * Renders the default look-and-feel's knob and the switch button into offscreen images and checks
 * their pixels. Most knob tests swap in a synthetic filmstrip whose frames each have their own
 * flat colour. The colour at the knob's centre then shows which frame `frameIndexFor` picked and
 * `drawRotarySlider` drew. `boundsOf` measures where pixels matching a test landed, which checks
 * placement, the shipped filmstrip's pointer and the white text drawn when no filmstrip is set.
 * The switch-button tests compare drawn pixels with the decoded pictures to check unscaled
 * drawing, state changes and clipping.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "editor/EmbeddedFont.h"
#include "editor/SwitchButton.h"
#include "editor/defaultLookAndFeel.h"
#include "resources/IMAGES.h"

namespace
{
/** A filmstrip whose frame i is one flat colour, so a drawn pixel tells which frame was used. */
juce::Image numberedFilmstrip()
{
    // Thirty-one 64 x 64 frames are stacked vertically, so frame i covers rows i * 64 to i * 64 +
    // 63. Red runs 0 to 240 and green 255 to 15 in steps of 8, so no two frames share a colour and
    // no channel overflows a byte.
    juce::Image strip (juce::Image::ARGB, 64, 64 * 31, true);
    juce::Graphics g (strip);
    for (int i = 0; i < 31; ++i)
    {
        g.setColour (juce::Colour ((juce::uint8) (i * 8), (juce::uint8) (255 - i * 8), (juce::uint8) 100));
        g.fillRect (0, i * 64, 64, 64);
    }
    return strip;
}

// This must match the formula in `numberedFilmstrip` exactly. For example, frame 15 is (120, 135,
// 100).
juce::Colour frameColour (int i)
{
    return juce::Colour ((juce::uint8) (i * 8), (juce::uint8) (255 - i * 8), (juce::uint8) 100);
}

// Draws into a fresh, fully transparent square of `imageSize` pixels, so anything the tests find
// in it came from the knob. The three position and angle arguments are zero, so the tests expect
// the frame to come from the slider's own value.
juce::Image drawKnob (AudioModule::defaultLookAndFeel& lookAndFeel, juce::Slider& slider,
                      juce::Rectangle<int> area, int imageSize = 100)
{
    juce::Image image (juce::Image::ARGB, imageSize, imageSize, true);
    juce::Graphics g (image);
    lookAndFeel.drawRotarySlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  0.0f, 0.0f, 0.0f, slider);
    return image;
}

/** The smallest rectangle holding every pixel that passes the test. */
template <typename Test>
juce::Rectangle<int> boundsOf (const juce::Image& image, Test&& test)
{
    // The first matching pixel seeds a 1 x 1 rectangle, and later ones widen it. With no match the
    // result stays empty, which callers check with `isEmpty`.
    juce::Rectangle<int> bounds;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test (image.getPixelAt (x, y)))
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}
} // namespace

TEST (KnobLookAndFeel, FrameFollowsTheLinearPositionRoundedUp)
{
    // `frame` is the expected index among frames 0 to 30: the ceiling of 30 times the linear
    // proportion (value - min) / (max - min). For example, 0.001 gives 0.03, which rounds up to 1.
    struct Case { double min, max, value, skew; int frame; };
    const Case cases[] = {
        { 0.0, 1.0, 0.0, 1.0, 0 },              // the exact minimum alone shows the top frame
        { 0.0, 1.0, 0.001, 1.0, 1 },            // one part in a thousand above it already the second
        { 0.0, 1.0, 1.0, 1.0, 30 },             // the maximum the bottom frame
        { 0.1, 2.0, 1.0, 1.0, 15 },             // ceil (0.9 / 1.9 * 30) = ceil (14.2)
        { 8.0, 4096.0, 1024.0, 1.0, 8 },        // ceil (1016 / 4088 * 30) = ceil (7.46)
        { 0.0, 1.0, 0.5, 0.3, 15 },             // a skewed knob still shows its linear proportion
    };

    AudioModule::defaultLookAndFeel lookAndFeel;
    lookAndFeel.knobImage = numberedFilmstrip();

    for (const auto& c : cases)
    {
        juce::Slider slider (juce::Slider::Rotary, juce::Slider::NoTextBox);
        // An interval of zero means no step snapping, so values such as 0.001 and 1024 stay exact.
        slider.setRange (c.min, c.max, 0.0);
        // Skew only changes the slider's own proportion mapping. The 0.3 case still expects frame
        // 15 for 0.5, so the frame must use the linear proportion.
        slider.setSkewFactor (c.skew);
        slider.setValue (c.value, juce::dontSendNotification);

        EXPECT_EQ (c.frame, AudioModule::defaultLookAndFeel::frameIndexFor (slider, 31)) << c.value;
        const auto image = drawKnob (lookAndFeel, slider, { 10, 10, 64, 64 });
        // (40, 40) lies well inside the frame drawn in the area at (10, 10, 64, 64), even after
        // the one-pixel shift left. Its colour therefore identifies the frame.
        EXPECT_EQ (frameColour (c.frame), image.getPixelAt (40, 40)) << c.value;
    }
}

TEST (KnobLookAndFeel, EmptyRangeShowsTheFirstFrame)
{
    AudioModule::defaultLookAndFeel lookAndFeel;
    lookAndFeel.knobImage = numberedFilmstrip();

    // A range whose ends meet, set without the range's own checks (its constructor rejects it).
    juce::NormalisableRange<double> range (0.5, 1.0);
    // Writing the member directly skips the range's checks and leaves a span of zero.
    // `frameIndexFor` must then give frame 0 rather than divide by that span.
    range.end = range.start;
    juce::Slider slider (juce::Slider::Rotary, juce::Slider::NoTextBox);
    slider.setNormalisableRange (range);
    slider.setValue (0.5, juce::dontSendNotification);

    EXPECT_EQ (0, AudioModule::defaultLookAndFeel::frameIndexFor (slider, 31));
    EXPECT_EQ (frameColour (0), drawKnob (lookAndFeel, slider, { 10, 10, 64, 64 }).getPixelAt (40, 40));
}

TEST (KnobLookAndFeel, DrawsTheFrameOnePixelLeftOfCentreInAnEvenSquare)
{
    // The expected squares have side min(width, height), taken down to an even number (75 becomes
    // 74), are centred, and then move one pixel left. Traced for (5, 5, 60, 50): side 50, x = 5 +
    // (60 - 50) / 2 - 1 = 9, y = 5.
    EXPECT_EQ (juce::Rectangle<int> (-1, 0, 40, 40), AudioModule::defaultLookAndFeel::knobBounds (0, 0, 40, 40));
    EXPECT_EQ (juce::Rectangle<int> (-1, 0, 74, 74), AudioModule::defaultLookAndFeel::knobBounds (0, 0, 75, 75));
    EXPECT_EQ (juce::Rectangle<int> (9, 5, 50, 50), AudioModule::defaultLookAndFeel::knobBounds (5, 5, 60, 50));

    AudioModule::defaultLookAndFeel lookAndFeel;
    lookAndFeel.knobImage = numberedFilmstrip();
    juce::Slider slider (juce::Slider::Rotary, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setValue (1.0, juce::dontSendNotification);

    const auto opaque = [] (juce::Colour c) { return c.getAlpha() > 0; };
    // Filmstrip frames are fully opaque, so the opaque pixels cover the whole drawn square. For
    // the area at (10, 10) this is knobBounds shifted by 10, which starts at x = 9.
    EXPECT_EQ (juce::Rectangle<int> (9, 10, 40, 40), boundsOf (drawKnob (lookAndFeel, slider, { 10, 10, 40, 40 }), opaque));
    EXPECT_EQ (juce::Rectangle<int> (9, 10, 74, 74), boundsOf (drawKnob (lookAndFeel, slider, { 10, 10, 75, 75 }), opaque));
}

TEST (KnobLookAndFeel, ShippedFilmstripTurnsThePointer)
{
    AudioModule::defaultLookAndFeel lookAndFeel;
    // The default constructor must already hold the shipped filmstrip. Without it the pointer
    // checks below would mean nothing.
    ASSERT_TRUE (lookAndFeel.knobImage.isValid());

    juce::Slider slider (juce::Slider::Rotary, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0, 0.0);
    const auto render = [&] (double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        return drawKnob (lookAndFeel, slider, { 0, 0, 64, 64 }, 64);
    };

    // The pointer is the brightest thing on the knob: at the minimum it points down-left, at the maximum down-right.
    const auto pointer = [] (const juce::Image& image)
    {
        // A pointer pixel must be fully opaque, nearly white and almost unsaturated, which
        // excludes the knob's coloured or shaded parts.
        return boundsOf (image, [] (juce::Colour c) { return c.getAlpha() == 255 && c.getBrightness() > 0.95f && c.getSaturation() < 0.1f; });
    };
    const auto atMinimum = render (0.0), atMaximum = render (1.0);
    juce::PNGImageFormat png;
    for (auto [name, image] : { std::pair { "knob-min.png", atMinimum }, std::pair { "knob-max.png", atMaximum } })
    {
        juce::FileOutputStream out (TestSupport::outputDirectory().getChildFile (name));
        // `FileOutputStream` appends to an existing file. Rewinding and truncating keeps the tail
        // of an earlier, longer PNG out of the new one.
        out.setPosition (0);
        out.truncate();
        png.writeImageToStream (image, out);
    }

    const auto minPointer = pointer (atMinimum), maxPointer = pointer (atMaximum);
    ASSERT_FALSE (minPointer.isEmpty());
    ASSERT_FALSE (maxPointer.isEmpty());
    // In this 64 x 64 image the centre is 32. The pointer at the minimum must sit left of centre
    // and at the maximum right of it, and both must reach below row 40.
    EXPECT_LT (minPointer.getX(), 24);
    EXPECT_LT (minPointer.getCentreX(), 32);
    EXPECT_GT (minPointer.getBottom(), 40);
    EXPECT_GT (maxPointer.getRight(), 40);
    EXPECT_GT (maxPointer.getCentreX(), 32);
    EXPECT_GT (maxPointer.getBottom(), 40);
}

TEST (KnobLookAndFeel, WithoutAFilmstripWritesNoImageInWhiteWhereverTheKnobIs)
{
    AudioModule::defaultLookAndFeel lookAndFeel;
    // An empty image means there is no filmstrip, so the look-and-feel falls back to writing text
    // in white.
    lookAndFeel.knobImage = juce::Image();
    juce::Slider slider (juce::Slider::Rotary, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0, 0.0);

    // (100 * 0.325 + 1, 50, 35, 50) enlarged to whole pixels: (33, 50, 36, 50). The knob's x and y play no part.
    const juce::Rectangle<int> textArea (33, 50, 36, 50);
    for (auto origin : { juce::Point<int> (0, 0), juce::Point<int> (40, 30) })
    {
        // The 140-pixel image leaves room for a 100-pixel knob placed at (40, 30). Whiteness is
        // tested only where alpha is above 128, which leaves out faint anti-aliased edges.
        const auto image = drawKnob (lookAndFeel, slider, { origin.x, origin.y, 100, 100 }, 140);
        const auto white = boundsOf (image, [] (juce::Colour c) { return c.getAlpha() > 128 && c.getBrightness() > 0.9f; });
        EXPECT_FALSE (white.isEmpty());
        EXPECT_TRUE (textArea.contains (white)) << white.toString();
        EXPECT_GT (white.getWidth(), 15) << "the text is written across the area";
    }
}

TEST (KnobLookAndFeel, MenusAndComboBoxesUseTheEmbeddedFontAtHeightTwenty)
{
    AudioModule::defaultLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setBounds (0, 0, 100, 60);

    for (const auto& font : { lookAndFeel.getPopupMenuFont(), lookAndFeel.getComboBoxFont (box) })
    {
        EXPECT_FLOAT_EQ (20.0f, font.getHeight());
        EXPECT_EQ (getEmbeddedFont().getTypefaceName(), font.getTypefaceName());
    }
}

//==============================================================================
TEST (SwitchButton, StartsOnAndDrawsItsPictureUnscaledAtTheTopLeft)
{
    // The on picture and off picture come first, then their sizes in the same order.
    SwitchButton button (IMAGES::footSwitchOnPng, IMAGES::footSwitchOffPng,
                         IMAGES::footSwitchOnPngSize, IMAGES::footSwitchOffPngSize);
    EXPECT_TRUE (button.getState());
    button.setBounds (0, 0, 80, 90);   // larger than the 57 x 68 picture

    const auto on = juce::ImageCache::getFromMemory (IMAGES::footSwitchOnPng, IMAGES::footSwitchOnPngSize);
    const auto off = juce::ImageCache::getFromMemory (IMAGES::footSwitchOffPng, IMAGES::footSwitchOffPngSize);

    const auto render = [&]
    {
        juce::Image image (juce::Image::ARGB, 80, 90, true);
        juce::Graphics g (image);
        button.paintEntireComponent (g, false);
        return image;
    };

    const auto matches = [] (const juce::Image& drawn, const juce::Image& picture)
    {
        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x)
            {
                // Outside the picture the expected pixel is fully transparent, so nothing may be
                // drawn beyond it. Each channel may differ by at most 1.
                const auto expected = picture.getBounds().contains (x, y) ? picture.getPixelAt (x, y) : juce::Colour();
                const auto got = drawn.getPixelAt (x, y);
                if (std::abs (expected.getAlpha() - got.getAlpha()) > 1 || std::abs (expected.getRed() - got.getRed()) > 1
                    || std::abs (expected.getGreen() - got.getGreen()) > 1 || std::abs (expected.getBlue() - got.getBlue()) > 1)
                    return false;
            }
        return true;
    };

    EXPECT_TRUE (matches (render(), on));

    // Toggling flips both the state and the picture drawn. `setState (true)` must then bring the
    // on picture back.
    button.toggleState();
    EXPECT_FALSE (button.getState());
    EXPECT_TRUE (matches (render(), off));

    button.setState (true);
    EXPECT_TRUE (matches (render(), on));

    // A click alone leaves the picture to the owner.
    button.triggerClick();
    // `triggerClick` delivers the click through the message loop, so the loop runs before the
    // state is read. The state still being true shows that a click does not toggle it.
    TestSupport::runMessageLoopFor (20);
    EXPECT_TRUE (button.getState());
}

TEST (SwitchButton, SmallerThanItsPictureClipsIt)
{
    SwitchButton lamp (IMAGES::ledOnPng, IMAGES::ledOffPng, IMAGES::ledOnPngSize, IMAGES::ledOffPngSize);
    juce::Component panel;
    panel.setBounds (0, 0, 30, 30);
    panel.addAndMakeVisible (lamp);
    // The lamp is 20 x 20, smaller than its picture, inside a 30 x 30 panel. A pixel such as (25,
    // 15) is therefore outside the lamp but still inside the panel, and must stay transparent.
    lamp.setBounds (0, 0, 20, 20);

    juce::Image image (juce::Image::ARGB, 30, 30, true);
    juce::Graphics g (image);
    panel.paintEntireComponent (g, false);

    const auto picture = juce::ImageCache::getFromMemory (IMAGES::ledOnPng, IMAGES::ledOnPngSize);
    // (10, 10) lies inside both the lamp and the picture. Because the picture is drawn unscaled,
    // the two pixels must be equal.
    EXPECT_EQ (picture.getPixelAt (10, 10), image.getPixelAt (10, 10));
    EXPECT_EQ (0, image.getPixelAt (25, 15).getAlpha());
}
