/*
 * Checks, while audio runs on a second thread, that hovering over the settings strip and moving
 * its input gain leave the probe module prepared only once, and that one output choice prepares it
 * exactly once more. The probe sits in module slot 5 and is prepared before the editor opens; the
 * playing thread feeds a sine into channel 1 and counts blocks whose channel 0 is near silence.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "PlayingThread.h"
#include "ProbeModule.h"
#include "core/HearthkinAudioProcessor.h"
#include "editor/HearthkinAudioProcessorEditor.h"

TEST (SettingsStripWhilePlaying, HoveringNeverRepreparesAndAChoiceDoesOnce)
{
    HearthkinAudioProcessor processor;
    auto* probe = new ProbeModule();
    processor.modules.set (5, probe, true);
    probe->active = true;
    processor.prepareToPlay (48000.0, 256);

    std::unique_ptr<HearthkinAudioProcessorEditor> editor (dynamic_cast<HearthkinAudioProcessorEditor*> (processor.createEditor()));
    auto& strip = editor->getSettingsPanel();
    // A sine into the second input; the cabinet stage lowers its level well
    // below the input's, and a lost route would leave output 0 at zero.
    std::atomic<int> silentBlocks { 0 };
    PlayingThread audio (processor, 256,
                         [] (juce::AudioBuffer<float>& block, int start) { TestSupport::fillSine (block, 1, 441.0, 48000.0, 0.5f, start); },
                         [&] (juce::AudioBuffer<float>& block, int)
                         {
                             // An RMS below 0.001 counts the block as silent.
                             if (TestSupport::rms (block.getReadPointer (0), block.getNumSamples()) < 1.0e-3)
                                 ++silentBlocks;
                         });

    for (int i = 0; i < 20; ++i)
    {
        // Even passes enter the strip itself and odd passes its input list, while the gain steps
        // from 0.90 up to 1.09.
        strip.mouseEnter (EditorTestSupport::mouseEventOn (i % 2 == 0 ? (juce::Component&) strip : strip.inputList));
        strip.inputGainSlider.setValue (0.9 + 0.01 * i, juce::sendNotificationSync);
        TestSupport::runMessageLoopFor (15);
    }

    EXPECT_EQ (probe->prepareCount.load(), 1);

    strip.outputList.setSelectedId (2, juce::sendNotificationAsync);
    TestSupport::runMessageLoopFor (100);
    audio.stop();

    EXPECT_EQ (probe->prepareCount.load(), 2);
    EXPECT_EQ (processor.outputChannel, 0);
    EXPECT_GT (audio.blocks.load(), 50);
    EXPECT_EQ (silentBlocks.load(), 0) << "output 0 carries the second input throughout";
}
