/*
 * Tests drive the editor's settings strip against a real processor. The fixture opens the editor
 * through createEditor and runs the message loop so that asynchronous notices from lists and knobs
 * arrive before any check. Tests choose list entries by item id, enter the strip with synthesized
 * mouse events, process silent blocks so that any re-preparation can happen, and compare the list
 * items with the processor's channel and gain fields. openOnStereoDevice prepares the processor
 * before it opens the editor, because lists opened before the first preparation stay empty. The
 * LevelMeter tests call its static mapping directly and watch a live meter follow an atomic
 * source.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ProbeModule.h"
#include "core/HearthkinAudioProcessor.h"
#include "editor/HearthkinAudioProcessorEditor.h"
#include "editor/TotalSettingsControl.h"

using namespace EditorTestSupport;

namespace
{
// Reads texts by index, not by item id, so each comparison follows the displayed order.
juce::StringArray itemsOf (const juce::ComboBox& list)
{
    juce::StringArray items;

    for (int i = 0; i < list.getNumItems(); ++i)
        items.add (list.getItemText (i));

    return items;
}

class SettingsStripTest : public ::testing::Test
{
protected:
    /** An editor on a processor prepared for a stereo device, as the standalone opens it. */
    TotalSettingsControl& openOnStereoDevice()
    {
        // Preparing first gives the strip a device to describe, and 48 kHz with 256 samples
        // matches the blocks that processBlocks sends.
        processor.prepareToPlay (48000.0, 256);
        return open();
    }

    TotalSettingsControl& open()
    {
        // createEditor returns a base editor pointer, and the cast reaches getSettingsPanel.
        editor.reset (dynamic_cast<HearthkinAudioProcessorEditor*> (processor.createEditor()));
        settle();
        // The returned reference points into the editor and is valid only while editor holds it.
        return editor->getSettingsPanel();
    }

    /** Lets the lists' and knobs' asynchronous notices arrive. */
    static void settle() { TestSupport::runMessageLoopFor (60); }

    void choose (juce::ComboBox& list, int id)
    {
        // Async notification sends the choice through the message queue the way a user's click
        // does, so settle must run before the processor shows it.
        list.setSelectedId (id, juce::sendNotificationAsync);
        settle();
    }

    void processBlocks (int count)
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;

        for (int i = 0; i < count; ++i)
        {
            // processBlock works in place, so clearing keeps one block's output from becoming the
            // next block's input.
            block.clear();
            processor.processBlock (block, midi);
        }
    }

    HearthkinAudioProcessor processor;
    // Declared after processor, so the editor is destroyed first and never outlives the processor
    // it shows.
    std::unique_ptr<HearthkinAudioProcessorEditor> editor;
};
} // namespace

TEST_F (SettingsStripTest, ListsOfferAStereoDevicesChannelsWithTheDefaultsSelected)
{
    auto& strip = openOnStereoDevice();

    // Item ids start at 1 in displayed order: "All channels" is id 1 (channel -1), "Input 0" is id
    // 2 (channel 0) and "Input 1" is id 3 (channel 1). Mono->Stereo stands for outputChannel -1.
    EXPECT_EQ (itemsOf (strip.inputList), juce::StringArray ("All channels", "Input 0", "Input 1"));
    EXPECT_EQ (strip.inputList.getText(), "Input 1");
    EXPECT_EQ (itemsOf (strip.outputList), juce::StringArray ("Mono->Stereo", "Output 0", "Output 1"));
    EXPECT_EQ (strip.outputList.getText(), "Mono->Stereo");
    EXPECT_EQ (processor.inputChannel, 1);
    EXPECT_EQ (processor.outputChannel, -1);
}

TEST_F (SettingsStripTest, AllInputChannelsLeaveNoRoutingToChoose)
{
    auto& strip = openOnStereoDevice();
    // Id 2 of the output list is "Output 0", so outputChannel becomes 0.
    choose (strip.outputList, 2);
    ASSERT_EQ (processor.outputChannel, 0);

    // Choosing all inputs shrinks the output list to one entry and resets outputChannel from 0 to
    // -1.
    choose (strip.inputList, 1);
    EXPECT_EQ (processor.inputChannel, -1);
    EXPECT_EQ (itemsOf (strip.outputList), juce::StringArray ("All channels"));
    EXPECT_EQ (strip.outputList.getText(), "All channels");
    EXPECT_EQ (processor.outputChannel, -1);

    // The three output entries return with Mono->Stereo selected, not the earlier Output 0.
    choose (strip.inputList, 2);
    EXPECT_EQ (processor.inputChannel, 0);
    EXPECT_EQ (itemsOf (strip.outputList), juce::StringArray ("Mono->Stereo", "Output 0", "Output 1"));
    EXPECT_EQ (strip.outputList.getText(), "Mono->Stereo");
}

TEST_F (SettingsStripTest, MouseEntriesReprepareOnlyAfterARealChange)
{
    auto* probe = new ProbeModule();
    // The processor's module array takes ownership of the probe at slot 5, so the test must not
    // delete it.
    processor.modules.set (5, probe, true);
    probe->active = true;

    auto& strip = openOnStereoDevice();
    const auto enterStrip = [&] (juce::Component& target)
    {
        strip.mouseEnter (mouseEventOn (target));
        settle();
        // Blocks run after each entry so that any re-preparation the entry set off would show in
        // prepareCount.
        processBlocks (2);
    };

    processBlocks (2);
    EXPECT_EQ (probe->prepareCount, 1) << "opening the editor changes nothing";

    // The strip itself, a list and a knob each count as entering the strip, and each one refills
    // the lists.
    for (auto* target : { (juce::Component*) &strip, (juce::Component*) &strip.inputList, (juce::Component*) &strip.outputGainSlider })
        enterStrip (*target);

    EXPECT_EQ (probe->prepareCount, 1);
    EXPECT_EQ (itemsOf (strip.inputList).size(), 3) << "the lists are still refilled";

    choose (strip.inputList, 2);
    processBlocks (3);
    EXPECT_EQ (processor.inputChannel, 0);
    EXPECT_EQ (probe->prepareCount, 2);

    // Entering again after a real change adds no preparation, so a count of 2 is only the one
    // change.
    enterStrip (strip);
    EXPECT_EQ (probe->prepareCount, 2);
}

TEST_F (SettingsStripTest, ListsOfferNothingAndWriteNothingBeforeTheFirstPreparation)
{
    // Values set before any preparation; the checks below show the strip neither overwrites them
    // nor marks settings changed.
    processor.inputChannel = -1;
    processor.outputChannel = 1;
    auto& strip = open();

    strip.mouseEnter (mouseEventOn (strip));
    settle();

    for (auto* list : { &strip.inputList, &strip.outputList })
    {
        EXPECT_EQ (list->getNumItems(), 0);
        EXPECT_EQ (list->getSelectedId(), 0);
    }

    EXPECT_EQ (processor.inputChannel, -1);
    EXPECT_EQ (processor.outputChannel, 1);
    EXPECT_FALSE (processor.settingsChanged);

    // Once the device is known, the next entry offers its channels.
    processor.prepareToPlay (44100.0, 128);
    strip.mouseEnter (mouseEventOn (strip));
    settle();
    // With input at -1 the list shows "All channels", the output list narrows to match, and the
    // earlier outputChannel of 1 is overwritten with -1.
    EXPECT_EQ (strip.inputList.getText(), "All channels");
    EXPECT_EQ (itemsOf (strip.outputList), juce::StringArray ("All channels"));
    EXPECT_EQ (processor.outputChannel, -1);
}

TEST_F (SettingsStripTest, ADeviceNarrowerForAMomentLeavesTheChoiceAndTheListsFollowIt)
{
    // JACK counts a new connection a cycle late: a device may restart with one
    // channel and, a moment later, with two again.
    const auto restartWith = [this] (const juce::AudioChannelSet& set)
    {
        // A refused layout ends the test here instead of measuring a device that never restarted.
        ASSERT_TRUE (TestSupport::restartWithBuses (processor, set, 48000.0, 256));
    };

    auto& strip = openOnStereoDevice();
    restartWith (juce::AudioChannelSet::mono());
    TestSupport::runMessageLoopFor (250);
    // On a mono device "Input 1" no longer exists, so the list shows Input 0 while the processor
    // keeps inputChannel 1 (checked after the return to stereo).
    EXPECT_EQ (itemsOf (strip.inputList), juce::StringArray ("All channels", "Input 0"));
    EXPECT_EQ (strip.inputList.getText(), "Input 0");

    // The lists' notices of that fill arrive after the device came back: they undo nothing.
    strip.mouseEnter (mouseEventOn (strip));
    // The restart comes before the loop delivers the notices of the entry's refill, so those
    // notices arrive on the stereo device.
    restartWith (juce::AudioChannelSet::stereo());
    TestSupport::runMessageLoopFor (250);
    EXPECT_EQ (processor.inputChannel, 1);
    EXPECT_EQ (processor.outputChannel, -1);
    EXPECT_EQ (strip.inputList.getText(), "Input 1");
    EXPECT_EQ (strip.outputList.getText(), "Mono->Stereo");
}

TEST_F (SettingsStripTest, GainKnobsSetTheGainsAndTheirPercentLabels)
{
    auto& strip = openOnStereoDevice();
    EXPECT_EQ (strip.inputGainLabel.getText(), "100 %");
    EXPECT_EQ (strip.outputGainLabel.getText(), "100 %");
    EXPECT_EQ (strip.inputGainSlider.getValue(), 1.0);

    // 0.999 shows "99 %", not "100 %": the percentage is cut down, not rounded.
    const struct { double gain; const char* text; } cases[] {
        { 0.0, "0 %" }, { 0.5, "50 %" }, { 0.999, "99 %" }, { 2.0, "200 %" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gain);
        // Sync notification updates the labels and the processor at once, so no message loop is
        // needed.
        strip.inputGainSlider.setValue (c.gain, juce::sendNotificationSync);
        strip.outputGainSlider.setValue (c.gain, juce::sendNotificationSync);
        EXPECT_EQ (strip.inputGainLabel.getText(), c.text);
        EXPECT_EQ (strip.outputGainLabel.getText(), c.text);
        EXPECT_EQ (processor.inputGain, (float) c.gain);
        EXPECT_EQ (processor.outputGain, (float) c.gain);
    }
}

TEST_F (SettingsStripTest, FadesInOnEntryAndOutOnExit)
{
    auto& strip = open();
    // The strip rests at alpha 0.35, and 400 ms is enough for each fade to finish within 0.005.
    EXPECT_NEAR (strip.getAlpha(), 0.35f, 0.005f);

    strip.mouseEnter (mouseEventOn (strip));
    TestSupport::runMessageLoopFor (400);
    EXPECT_NEAR (strip.getAlpha(), 1.0f, 0.005f);

    strip.mouseExit (mouseEventOn (strip));
    TestSupport::runMessageLoopFor (400);
    EXPECT_NEAR (strip.getAlpha(), 0.35f, 0.005f);
}

TEST (LevelMeter, ShowsTheCubeRootOfTheLevelsMagnitude)
{
    // Cube root of the magnitude: |-0.008| gives 0.2, 0.125 gives 0.5, and NaN and both infinities
    // show 0.
    const struct { float level; float shown; } cases[] {
        { -0.008f, 0.2f }, { 1.0f, 1.0f }, { 0.0f, 0.0f }, { 0.125f, 0.5f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { std::numeric_limits<float>::infinity(), 0.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (TotalSettingsControl::LevelMeter::displayLevel (c.level), c.shown, 1.0e-5f) << c.level;
}

TEST (LevelMeter, FollowsItsSourceOnlyBeyondAThousandth)
{
    RelaxedAtomic<float> level { 0.0f };
    // The meter keeps a pointer to level, which is declared first and so outlives it.
    TotalSettingsControl::LevelMeter meter (&level);
    meter.setSize (70, 20);
    EXPECT_EQ (meter.getLastValue(), 0.0f);

    // 0.5009 is only 0.0009 from 0.5, so the meter keeps showing 0.5; 0.502 is 0.002 away and is
    // followed. Non-finite sources show 0.
    const struct { float source; float shown; } steps[] {
        { 0.5f, 0.5f }, { 0.5009f, 0.5f }, { 0.502f, 0.502f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { 0.3f, 0.3f },
        { std::numeric_limits<float>::infinity(), 0.0f },
    };

    for (const auto& step : steps)
    {
        level = step.source;
        TestSupport::runMessageLoopFor (250);
        EXPECT_EQ (meter.getLastValue(), step.shown) << step.source;
        // Each step also renders the meter into an image, which must come out valid for a 0 or
        // followed value.
        EXPECT_TRUE (meter.createComponentSnapshot (meter.getLocalBounds()).isValid());
    }
}
