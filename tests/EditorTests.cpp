/*
 * Drives the plugin's editor against a real processor. The fixture opens the editor with
 * createEditor, puts probe modules into slots, and clicks slot buttons, then pumps the message
 * loop so each click is handled. Tests check the layout of the strip, the slot buttons and the Add
 * button. They check which module's controls sit on the editor after each click or reopening, and
 * that an out-of-range selection falls back to slot 0. Other tests step the fade timer by hand or
 * through the message loop, and compare the editor's own painting, without children, before and
 * after changes.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ProbeModule.h"
#include "core/EmptyModule.h"
#include "core/HearthkinAudioProcessor.h"
#include "editor/HearthkinAudioProcessorEditor.h"
#include "editor/HoverButton.h"

using namespace EditorTestSupport;

namespace
{
// The colour the fade overlay fills with at full strength. The fade test needs the background to
// differ from it.
const juce::Colour windowColour (0xff323e44);

class EditorTest : public ::testing::Test
{
protected:
    // Puts a new probe into the slot and marks it active. The returned pointer is the one the
    // processor now holds, so tests can read its counters.
    ProbeModule* putProbe (int slot, juce::Colour colour = juce::Colours::orange)
    {
        auto* probe = new ProbeModule (colour);
        processor.modules.set (slot, probe, true);
        probe->active = true;
        return probe;
    }

    HearthkinAudioProcessorEditor& openEditor()
    {
        // The returned reference stays valid until the next openEditor or editor.reset.
        editor.reset (dynamic_cast<HearthkinAudioProcessorEditor*> (processor.createEditor()));
        return *editor;
    }

    void clickSlot (int slot)
    {
        processor.moduleButtons[slot]->triggerClick();
        // triggerClick posts the click, so the loop must run before the slot change can be
        // checked.
        TestSupport::runMessageLoopFor (30);
    }

    /** Only the editor's own painting: background, panel, overlay and captions. */
    juce::Image paintEditorOnly()
    {
        // Paints straight into a transparent 860 by 650 image without painting children, so only
        // the editor's own drawing counts.
        juce::Image image (juce::Image::ARGB, 860, 650, true);
        juce::Graphics g (image);
        editor->paint (g);
        return image;
    }

    HearthkinAudioProcessor processor;
    // Declared after processor, so the editor is destroyed first, while the processor it was made
    // from still exists.
    std::unique_ptr<HearthkinAudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorTest, LaysOutTheWindowStripSlotRowAndAddButton)
{
    auto& e = openEditor();

    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 860, 650));
    EXPECT_EQ (e.getSettingsPanel().getBounds(), juce::Rectangle<int> (0, 0, 860, 50));
    EXPECT_EQ (e.getAddButton().getBounds(), juce::Rectangle<int> (620, 400, 100, 100));
    EXPECT_EQ (e.getAddButton().getButtonText(), "Add");

    for (int i = 0; i < processor.numModuleButtons; ++i)
    {
        auto* button = processor.moduleButtons[i];
        // Slot i starts at x = 20 + 102i and the buttons touch, so slot 7 spans 734 to 836.
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (20 + i * 102, 110, 102, 102)) << "slot " << i;
        EXPECT_EQ (button->getParentComponent(), &e);
        EXPECT_TRUE (button->isVisible());
    }

    EXPECT_EQ (processor.moduleButtons[7]->getRight(), 836);
}

TEST_F (EditorTest, ClickingTheShownSlotRemovesAndReaddsItsControls)
{
    auto* probe = putProbe (0);
    auto& e = openEditor();
    // Opening the editor adds the shown probe's controls once.
    ASSERT_EQ (probe->addCount, 1);
    ASSERT_EQ (probe->control.getParentComponent(), &e);

    // Clicking the slot already shown still removes and re-adds its controls, which counts one
    // removal and a second add.
    clickSlot (0);

    EXPECT_EQ (probe->removeCount, 1);
    EXPECT_EQ (probe->addCount, 2);
    EXPECT_EQ (probe->control.getParentComponent(), &e);
    EXPECT_EQ (processor.currentModule, 0);
    EXPECT_FALSE (e.getAddButton().isShowing());
}

TEST_F (EditorTest, SlotButtonsSwitchPanelsAndOfferAddOnlyForAPlaceholder)
{
    auto* probe = putProbe (0);
    processor.modules.set (3, new EmptyModule(), true);
    auto& e = openEditor();
    // Slot 0 is shown on open, so the Add button is not on the editor.
    EXPECT_EQ (e.getAddButton().getParentComponent(), nullptr);

    // A placeholder slot takes the probe's controls off and puts the Add button on.
    clickSlot (3);
    EXPECT_EQ (processor.currentModule, 3);
    EXPECT_EQ (e.getShownSlot(), 3);
    EXPECT_EQ (probe->control.getParentComponent(), nullptr);
    EXPECT_EQ (e.getAddButton().getParentComponent(), &e);
    EXPECT_TRUE (e.getAddButton().isVisible());

    clickSlot (0);
    EXPECT_EQ (processor.currentModule, 0);
    EXPECT_EQ (probe->control.getParentComponent(), &e);
    EXPECT_EQ (e.getAddButton().getParentComponent(), nullptr);
}

TEST_F (EditorTest, OpensOnTheSelectedSlotAndAgainAfterReopening)
{
    auto* probe = putProbe (2);
    processor.currentModule = 2;

    openEditor();
    EXPECT_EQ (probe->control.getParentComponent(), editor.get());
    EXPECT_EQ (editor->getShownSlot(), 2);

    // Destroying the editor takes the probe's controls and the slot buttons off it. The module
    // itself stays in its slot.
    editor.reset();
    EXPECT_EQ (probe->control.getParentComponent(), nullptr);
    EXPECT_EQ (processor.moduleButtons[0]->getParentComponent(), nullptr);
    EXPECT_EQ (processor.modules[2], probe);

    // A new editor reopens on the processor's selection, slot 2.
    openEditor();
    EXPECT_EQ (processor.currentModule, 2);
    EXPECT_EQ (probe->control.getParentComponent(), editor.get());
    EXPECT_EQ (processor.moduleButtons[0]->getParentComponent(), editor.get());
}

TEST_F (EditorTest, ASelectionNamingNoSlotShowsSlotZero)
{
    // -1 lies below the first slot, and 8 and 42 lie past the last. Each falls back to slot 0.
    for (const auto badSlot : { -1, 8, 42 })
    {
        SCOPED_TRACE (badSlot);
        auto* probe = putProbe (0);
        processor.currentModule = badSlot;

        auto& e = openEditor();
        EXPECT_EQ (e.getShownSlot(), 0);
        EXPECT_EQ (probe->control.getParentComponent(), &e);
        // The probe fills panelArea with its colour. The top ten rows are checked with a tolerance
        // of 2.
        EXPECT_TRUE (hasPixelNear (render (e), ProbeModule::panelArea.withHeight (10), probe->panelColour, 2));

        // Leaving the fallback slot removes the probe's controls once, which shows that slot 0
        // really was shown.
        clickSlot (1);
        EXPECT_EQ (probe->removeCount, 1);
        EXPECT_EQ (processor.currentModule, 1);
        editor.reset();
    }
}

TEST_F (EditorTest, ASelectionChangedUnderAnOpenEditorCannotStrandItsControls)
{
    auto* shown = putProbe (2, juce::Colours::orange);
    auto* other = putProbe (5, juce::Colours::blue);
    processor.currentModule = 2;
    openEditor();

    // As a record loaded while the editor is open does.
    processor.currentModule = 5;
    // The editor keeps painting the slot it shows, 2 in orange, not the new selection.
    EXPECT_EQ (paintEditorOnly().getPixelAt (5, 250), shown->panelColour);

    // The click removes the controls of the slot actually shown, not those of slot 5, so none stay
    // on the editor.
    clickSlot (6);
    EXPECT_EQ (shown->removeCount, 1);
    EXPECT_EQ (shown->control.getParentComponent(), nullptr);
    EXPECT_EQ (other->removeCount, 0);
    EXPECT_EQ (processor.currentModule, 6);
}

TEST_F (EditorTest, AnEditorOpenedOnAPlaceholderOffersAddOnlyAfterASlotClick)
{
    processor.modules.set (0, new EmptyModule(), true);
    auto& e = openEditor();
    EXPECT_EQ (e.getAddButton().getParentComponent(), nullptr);

    // Only a slot click puts the Add button on. Opening on a placeholder does not.
    clickSlot (0);
    EXPECT_EQ (e.getAddButton().getParentComponent(), &e);
}

TEST_F (EditorTest, FadeOverlayCoversTheLowerWindowForTwentyTicks)
{
    auto& e = openEditor();
    auto& fade = e.getFadeTimer();
    // (10, 640) lies inside the overlay's area and (10, 290) lies above it.
    const auto backgroundPixel = paintEditorOnly().getPixelAt (10, 640);
    const auto abovePixel = paintEditorOnly().getPixelAt (10, 290);
    ASSERT_NE (backgroundPixel, windowColour) << "the check needs a background unlike the window colour";

    fade.start();
    // resetFade puts the overlay at full strength, so the bottom pixel is pure window colour while
    // the upper one is unchanged.
    fade.resetFade();
    EXPECT_EQ (paintEditorOnly().getPixelAt (10, 640), windowColour);
    EXPECT_EQ (paintEditorOnly().getPixelAt (10, 290), abovePixel);

    // After nineteen of the twenty ticks, alpha is down to 0.05 and the timer is still running.
    for (int tick = 1; tick < 20; ++tick)
        fade.timerCallback();

    EXPECT_TRUE (fade.isTimerRunning());
    EXPECT_NEAR (fade.getAlpha(), 0.05f, 1.0e-4f);

    // The twentieth tick brings alpha to 0 and stops the timer, and the background shows again.
    fade.timerCallback();
    EXPECT_FALSE (fade.isTimerRunning());
    EXPECT_EQ (fade.getAlpha(), 0.0f);
    EXPECT_EQ (paintEditorOnly().getPixelAt (10, 640), backgroundPixel);
}

TEST_F (EditorTest, FadeTimerRunsOutOnItsOwn)
{
    auto& fade = openEditor().getFadeTimer();
    fade.start();
    fade.resetFade();

    // 300 ms of real message loop is too short for the twenty ticks. A further 900 ms is enough.
    TestSupport::runMessageLoopFor (300);
    EXPECT_TRUE (fade.isTimerRunning());
    EXPECT_GT (fade.getAlpha(), 0.0f);

    TestSupport::runMessageLoopFor (900);
    EXPECT_FALSE (fade.isTimerRunning());
    EXPECT_EQ (fade.getAlpha(), 0.0f);
}

TEST_F (EditorTest, CaptionsBelongToTheSlotsNotToTheirModules)
{
    openEditor();
    const auto before = paintEditorOnly();

    // The thirteen caption boxes above and below the slot row, each expected to hold pure black
    // text.
    const juce::Rectangle<int> captionBoxes[] {
        { 20, 100, 102, 26 }, { 20, 190, 102, 30 }, { 122, 100, 102, 26 }, { 224, 190, 102, 30 },
        { 319, 100, 116, 26 }, { 326, 190, 102, 30 }, { 428, 190, 102, 30 }, { 428, 100, 102, 26 },
        { 530, 100, 102, 26 }, { 530, 190, 102, 30 }, { 633, 190, 102, 30 }, { 735, 100, 102, 26 },
        { 735, 190, 102, 30 },
    };

    for (const auto& box : captionBoxes)
        EXPECT_TRUE (hasPixelNear (before, box, juce::Colours::black, 0)) << box.toString();

    putProbe (3);
    putProbe (4);
    // The buttons take the new module's name, but the editor's painted captions stay the same
    // pixel for pixel.
    editor->refreshModuleButtons();
    EXPECT_EQ (processor.moduleButtons[3]->getButtonText(), "probe");
    EXPECT_TRUE (sameImages (before, paintEditorOnly()));
}

TEST_F (EditorTest, RendersTheWholeWindow)
{
    putProbe (0);
    processor.prepareToPlay (48000.0, 256);
    auto& e = openEditor();
    TestSupport::runMessageLoopFor (150);

    const auto image = render (e);
    keep (image, "editor-window.png");

    // The strip at rest: its grey at 0.35 over the background, its white title brighter still.
    const auto stripPixel = image.getPixelAt (640, 10);
    EXPECT_NE (stripPixel, juce::Colour (0xff696969));
    auto brightestTitlePixel = 0.0f;

    // Scans the strip's right part for the title's brightest pixel, which must beat the strip by
    // 0.2 in brightness.
    for (int y = 0; y < 50; ++y)
        for (int x = 700; x < 850; ++x)
            brightestTitlePixel = juce::jmax (brightestTitlePixel, image.getPixelAt (x, y).getBrightness());

    EXPECT_GT (brightestTitlePixel, stripPixel.getBrightness() + 0.2f);

    // The slot row and the probe's panel below it.
    EXPECT_TRUE (hasPixelNear (image, { 20, 100, 102, 26 }, juce::Colours::black, 0));
    // (5, 250) lies inside the probe's panel area, painted orange.
    EXPECT_EQ (image.getPixelAt (5, 250), juce::Colours::orange);
}
