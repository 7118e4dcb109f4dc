/*
 * Tests for KorrinPowerAmp's editor panel, built around ShownPanel, which adds the amp's controls
 * to an editor-sized host and delivers the knobs' first notifications before any check. The tests
 * check the texts and values shown first, that each control and caption draws over the background,
 * how cabinet clicks and the length knob change the button captions, the filter switch and lamp,
 * which dropped path is taken, and removing and re-adding controls with restored values.
 * showsPicture checks one pixel of a render against a control's picture laid over the bare panel.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "PowerAmpTestSupport.h"

using namespace PowerAmpTest;
using EditorTestSupport::differingPixels;

namespace
{
// This is a caption word held as UTF-8 bytes. It is expected in a cabinet's caption after that
// cabinet is clicked again while selected.
const juce::String reselected (juce::CharPointer_UTF8 ("(\xd0\xb2\xd1\x8b\xd0\xb1\xd1\x80\xd0\xb0\xd0\xbd\xd0\xbe)"));

/** The amp's panel shown on a plain editor-sized component, with the knobs' first notifications delivered. */
struct ShownPanel
{
    ShownPanel()
    {
        amp.addControls (host);
        // The knobs' first notifications arrive through the message loop, so the constructor runs
        // it before any test reads a label.
        TestSupport::runMessageLoopFor (50);
    }

    // amp is declared before host because host is built from amp. host is therefore destroyed
    // first and never outlives the amp.
    KorrinPowerAmp amp;
    EditorTestSupport::PanelHost host { amp };
};

juce::Image decoded (const char* png, int size)
{
    // ImageCache may hand back an image it already holds for the same data.
    return juce::ImageCache::getFromMemory (png, size);
}

/** True when the render shows, at a point inside a control (given from the
    control's corner), the control's picture laid over the panel beneath. */
bool showsPicture (const juce::Image& render, const juce::Image& panel, const juce::Component& control,
                   juce::Point<int> point, const juce::Image& picture)
{
    // point is measured from the control's corner; adding the control's position gives host
    // coordinates.
    const auto at = control.getPosition() + point;
    // The expected pixel is the bare panel's pixel with the picture's pixel at the same offset
    // composited over it.
    const auto expected = panel.getPixelAt (at.x, at.y).overlaidWith (picture.getPixelAt (point.x, point.y));
    const auto shown = render.getPixelAt (at.x, at.y);

    // Red, green and blue may each differ by 2 to allow for rounding in blending; alpha is not
    // compared.
    return std::abs (shown.getRed() - expected.getRed()) <= 2
        && std::abs (shown.getGreen() - expected.getGreen()) <= 2
        && std::abs (shown.getBlue() - expected.getBlue()) <= 2;
}
} // namespace

TEST (KorrinPowerAmpPanel, FirstShowingShowsTheDefaults)
{
    ShownPanel panel;
    auto& amp = panel.amp;

    // The 12 children are the controls listed in RendersOverItsBackground.
    EXPECT_EQ (panel.host.getNumChildComponents(), 12);
    EXPECT_EQ (amp.lengthLabel.getText(), "length\n1024\nsamples");
    EXPECT_EQ (amp.lowCutLabel.getText(), "300 Hz");
    EXPECT_EQ (amp.highCutLabel.getText(), "6000 Hz");
    EXPECT_EQ (amp.lengthSlider.getValue(), 1024.0);
    EXPECT_EQ (amp.lowCutSlider.getValue(), 300.0);
    EXPECT_EQ (amp.highCutSlider.getValue(), 6000.0);
    EXPECT_FALSE (amp.filterSwitch.getState());
    EXPECT_FALSE (amp.filterLamp.getState());
    // Only the selected cabinet's caption carries the selection mark and the loaded length, 1024.
    EXPECT_EQ (amp.cabButtons[0].getButtonText(), "Orsk\n(select.)\n(1024)");

    // Every other button shows cabinetCaption for its index unchanged.
    for (int i = 1; i < KorrinPowerAmp::numCabinets; ++i)
        EXPECT_EQ (amp.cabButtons[(size_t) i].getButtonText(), KorrinPowerAmp::cabinetCaption (i));

    EXPECT_EQ (amp.cabButtons[3].getButtonText(), "Ersk \nfolduin");
    EXPECT_EQ (amp.infoLink.getButtonText(), "get info about cabinets");
    EXPECT_TRUE (amp.infoLink.getURL().toString (true).endsWith ("?lang=ENG#p_links"));
    EXPECT_EQ (amp.fileButton.getButtonText(), "click here to select IR file");

    // Showing the panel changes no field.
    EXPECT_EQ (amp.irLength.load(), 1024);
    EXPECT_EQ (amp.lowCutHz.load(), 300.0f);
    EXPECT_FALSE (amp.filterOn.load());
}

TEST (KorrinPowerAmpPanel, RendersOverItsBackground)
{
    ShownPanel panel;
    auto& amp = panel.amp;

    const auto background = decoded (IMAGES::powerAmpBackgroundPng, IMAGES::powerAmpBackgroundPngSize);
    juce::Image panelOnly (juce::Image::ARGB, 860, 650, true);
    {
        // The Graphics lives in its own scope, so its drawing is complete before panelOnly is
        // read.
        juce::Graphics g (panelOnly);
        amp.paintPanel (0, g);
    }

    // The snapshot includes the children, so it shows every control over the panel.
    const auto render = panel.host.createComponentSnapshot (panel.host.getLocalBounds(), true, 1.0f);
    juce::PNGImageFormat png;
    juce::FileOutputStream out (TestSupport::outputDirectory().getChildFile ("power-amp-panel.png"));
    // Moving to the start and truncating makes each run overwrite any earlier file.
    out.setPosition (0);
    out.truncate();
    png.writeImageToStream (render, out);

    ASSERT_EQ (render.getWidth(), 860);
    // At (20, 20) the painted panel matches the background image exactly.
    EXPECT_EQ (panelOnly.getPixelAt (20, 20), background.getPixelAt (20, 20));

    // In each of these rectangles the panel paints a caption, so more than 20 pixels must differ
    // from the background.
    for (auto caption : { juce::Rectangle<int> { 495, 390, 290, 30 }, { 80, 340, 290, 30 }, { 510, 535, 270, 30 },
                          { 510, 550, 70, 60 }, { 627, 550, 70, 60 } })
        EXPECT_GT (differingPixels (panelOnly, background, caption), 20) << caption.toString();

    // Each control must change more than 20 pixels within its own bounds compared with the bare
    // panel.
    for (auto* control : std::initializer_list<juce::Component*> { &amp.cabinetViewport, &amp.fileButton, &amp.dropArea,
                                                                   &amp.lengthSlider, &amp.lengthLabel, &amp.lowCutSlider,
                                                                   &amp.highCutSlider, &amp.lowCutLabel, &amp.highCutLabel,
                                                                   &amp.infoLink, &amp.filterSwitch, &amp.filterLamp })
        EXPECT_GT (differingPixels (render, panelOnly, control->getBounds()), 20) << control->getBounds().toString();

    // Points clear of the neighbours that overlap them (the high-cut knob, the switch over the lamp's foot).
    const auto toggleOff = decoded (IMAGES::toggleOffPng, IMAGES::toggleOffPngSize);
    const auto ledOff = decoded (IMAGES::ledOffPng, IMAGES::ledOffPngSize);
    const auto button = decoded (IMAGES::buttonNormalPng, IMAGES::buttonNormalPngSize);

    // Each point lies inside the switch and clear of the controls overlapping it, as the comment
    // above explains.
    for (auto point : { juce::Point<int> { 17, 12 }, { 17, 30 }, { 25, 50 } })
        EXPECT_TRUE (showsPicture (render, panelOnly, amp.filterSwitch, point, toggleOff)) << point.toString();

    for (auto point : { juce::Point<int> { 17, 12 }, { 10, 17 } })
        EXPECT_TRUE (showsPicture (render, panelOnly, amp.filterLamp, point, ledOff)) << point.toString();

    // The point (2, 2) showing the button picture means the viewport's first button starts at the
    // viewport's corner.
    for (auto point : { juce::Point<int> { 2, 2 }, { 12, 80 }, { 80, 12 } })
        EXPECT_TRUE (showsPicture (render, panelOnly, amp.cabinetViewport, point, button)) << point.toString();
}

TEST (KorrinPowerAmpPanel, CabinetClicksMoveTheSelection)
{
    ShownPanel panel;
    auto& amp = panel.amp;

    // buttonClicked is called directly, so no message loop is needed for the selection to move.
    amp.buttonClicked (&amp.cabButtons[3]);
    EXPECT_EQ (amp.selectedCabinet.load(), 3);
    // The mark moves to button 3, and button 0 falls back to its bare caption.
    EXPECT_EQ (amp.cabButtons[3].getButtonText(), "Ersk \nfolduin\n(select.)\n(1024)");
    EXPECT_EQ (amp.cabButtons[0].getButtonText(), "Orsk");

    // irLength truncates 2000.7 to 2000. Button 3 still shows 1024 because the length shown is the
    // one it was selected with.
    amp.lengthSlider.setValue (2000.7, juce::sendNotificationSync);
    EXPECT_EQ (amp.irLength.load(), 2000);
    EXPECT_EQ (amp.lengthLabel.getText(), "length\n2000\nsamples");
    EXPECT_EQ (amp.cabButtons[3].getButtonText(), "Ersk \nfolduin\n(select.)\n(1024)");

    amp.buttonClicked (&amp.cabButtons[3]);
    // Clicking the selected cabinet again shows the new length of 2000, and a further click leaves
    // the same caption.
    EXPECT_EQ (amp.cabButtons[3].getButtonText(), "Ersk \nfolduin\n" + reselected + "\n(2000)");
    amp.buttonClicked (&amp.cabButtons[3]);
    EXPECT_EQ (amp.cabButtons[3].getButtonText(), "Ersk \nfolduin\n" + reselected + "\n(2000)");

    amp.highCutSlider.setValue (6543.9, juce::sendNotificationSync);
    // The label truncates 6543.9 to 6543, while highCutHz keeps the fraction.
    EXPECT_EQ (amp.highCutLabel.getText(), "6543 Hz");
    EXPECT_FLOAT_EQ (amp.highCutHz.load(), 6543.9f);
}

TEST (KorrinPowerAmpPanel, FilterSwitchFlipsTheFilterAndTheLamp)
{
    ShownPanel panel;
    auto& amp = panel.amp;

    // A single buttonClicked on the switch sets filterOn and lights both the switch and the lamp.
    amp.buttonClicked (&amp.filterSwitch);
    EXPECT_TRUE (amp.filterOn.load());
    EXPECT_TRUE (amp.filterSwitch.getState());
    EXPECT_TRUE (amp.filterLamp.getState());

    // Clicking the lamp changes nothing, even after the message loop has run.
    amp.filterLamp.triggerClick();
    TestSupport::runMessageLoopFor (20);
    EXPECT_TRUE (amp.filterOn.load());
    EXPECT_TRUE (amp.filterLamp.getState());
}

TEST (KorrinPowerAmpPanel, DropsTakeTheFirstLowerCaseWavPath)
{
    ShownPanel panel;
    auto& amp = panel.amp;
    const auto dir = TestSupport::outputDirectory();
    const auto first = flatResponseFile ("first.wav");
    const auto second = flatResponseFile ("second.wav");
    const auto upper = flatResponseFile ("LOUD.WAV");

    // An upper-case .WAV and a .txt are each refused alone. A list holding at least one lower-case
    // .wav path is accepted.
    EXPECT_FALSE (amp.dropArea.isInterestedInFileDrag ({ upper.getFullPathName() }));
    EXPECT_FALSE (amp.dropArea.isInterestedInFileDrag ({ dir.getChildFile ("notes.txt").getFullPathName() }));
    EXPECT_TRUE (amp.dropArea.isInterestedInFileDrag ({ upper.getFullPathName(), second.getFullPathName() }));

    // Of the three paths, the first lower-case .wav path is taken; the upper-case one and later
    // ones are passed over.
    amp.dropArea.filesDropped ({ upper.getFullPathName(), first.getFullPathName(), second.getFullPathName() }, 10, 10);
    EXPECT_EQ (amp.userIRPath, first.getFullPathName());
    // A selectedCabinet of -1 marks the user file as the source, and no cabinet button stays
    // selected.
    EXPECT_EQ (amp.selectedCabinet.load(), -1);

    for (auto& button : amp.cabButtons)
        EXPECT_FALSE (button.isSelected());
}

TEST (KorrinPowerAmpPanel, RemoveControlsTakesEveryControlOff)
{
    ShownPanel panel;
    // removeControls takes off all 12 controls.
    panel.amp.removeControls (panel.host);
    EXPECT_EQ (panel.host.getNumChildComponents(), 0);

    // Showing it again after a restored record shows the restored values, clamped to the knobs.
    panel.amp.irLength = 5000;
    // These values are set while the controls are off, as a restored record would set them.
    panel.amp.filterOn = true;
    panel.amp.addControls (panel.host);
    TestSupport::runMessageLoopFor (50);
    EXPECT_EQ (panel.host.getNumChildComponents(), 12);
    // Showing the panel clamps the restored length of 5000 to the knob's top of 4096 and writes
    // the clamped value back to irLength.
    EXPECT_EQ (panel.amp.irLength.load(), 4096);
    EXPECT_TRUE (panel.amp.filterSwitch.getState());
    EXPECT_TRUE (panel.amp.filterLamp.getState());
}

TEST (KorrinPowerAmpPanel, CutLabelsStayDefinedForRestoredValuesBeyondAnyKnob)
{
    KorrinPowerAmp amp;
    amp.lowCutHz = std::numeric_limits<float>::quiet_NaN();
    // Neither value can come from a knob; both are set directly on a fresh amp.
    amp.highCutHz = 1.0e30f;

    amp.updateLowCutLabel();
    amp.updateHighCutLabel();

    // A NaN low cut is shown as 0 Hz, and 1e30 is shown as 1000000000 Hz.
    EXPECT_EQ (amp.lowCutLabel.getText(), "0 Hz");
    EXPECT_EQ (amp.highCutLabel.getText(), "1000000000 Hz");
}
