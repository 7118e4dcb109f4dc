/*
 * Checks HoverButton's hover animation in a 400 by 300 parent by calling its mouse handlers
 * directly, then running the message loop for 250 ms so the animation finishes. Entering grows the
 * bounds by 7 pixels on each side at full opacity, and leaving restores the bounds and the resting
 * opacity.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "editor/HoverButton.h"

namespace
{
struct HoverButtonFixture : public ::testing::Test
{
    HoverButtonFixture()
    {
        parent.setSize (400, 300);
        parent.addAndMakeVisible (button);
        button.setBounds (20, 110, 102, 102);
    }

    void enter() { button.mouseEnter (TestSupport::mouseEventFor (button)); }
    void leave() { button.mouseExit (TestSupport::mouseEventFor (button)); }
    void settle() { TestSupport::runMessageLoopFor (250); }

    juce::Component parent;
    HoverButton button { "lol" };
};
} // namespace

TEST_F (HoverButtonFixture, GrowsOnEntryAndReturnsOnExit)
{
    EXPECT_NEAR (button.getAlpha(), 0.76f, 1.0f / 255.0f); // opacity is kept in eight bits

    enter();
    settle();
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (13, 103, 116, 116));
    EXPECT_FLOAT_EQ (button.getAlpha(), 1.0f);

    leave();
    settle();
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (20, 110, 102, 102));
    EXPECT_NEAR (button.getAlpha(), 0.76f, 1.0f / 255.0f);
}

TEST_F (HoverButtonFixture, ASecondEntryGrowsFromTheFirstEntryBounds)
{
    enter();
    settle();

    // Re-entered while still enlarged: the target stays 7 px around the first bounds.
    leave();
    enter();
    settle();

    EXPECT_EQ (button.targetBounds, juce::Rectangle<int> (13, 103, 116, 116));
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (13, 103, 116, 116));
}
