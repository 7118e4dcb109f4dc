#include <cstdlib>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // The tests render headless. Without a DISPLAY, JUCE would connect to :0,
    // where an X server of another test run may come and go mid-test.
    setenv ("DISPLAY", "headless-tests:none", 1);

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
