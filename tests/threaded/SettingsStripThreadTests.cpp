#include <gtest/gtest.h>

#include <thread>

#include "EditorTestSupport.h"
#include "ProbeModule.h"
#include "core/HearthkinAudioProcessor.h"
#include "editor/HearthkinAudioProcessorEditor.h"

namespace
{
/** Plays a sine into the processor's second input on its own thread, as a device would. */
class AudioThread
{
public:
    explicit AudioThread (HearthkinAudioProcessor& p) : processor (p)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int> silentBlocks { 0 };

private:
    void run()
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;

        for (int start = 0; running; start += block.getNumSamples())
        {
            block.clear();
            TestSupport::fillSine (block, 1, 441.0, 48000.0, 0.5f, start);
            processor.processBlock (block, midi);

            // The cabinet stage lowers the level well below the input's; a
            // lost route would leave the channel at zero.
            if (TestSupport::rms (block.getReadPointer (0), block.getNumSamples()) < 1.0e-3)
                ++silentBlocks;

            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    HearthkinAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace

TEST (SettingsStripWhilePlaying, HoveringNeverRepreparesAndAChoiceDoesOnce)
{
    HearthkinAudioProcessor processor;
    auto* probe = new ProbeModule();
    processor.modules.set (5, probe, true);
    probe->active = true;
    processor.prepareToPlay (48000.0, 256);

    std::unique_ptr<HearthkinAudioProcessorEditor> editor (dynamic_cast<HearthkinAudioProcessorEditor*> (processor.createEditor()));
    auto& strip = editor->getSettingsPanel();
    AudioThread audio (processor);

    for (int i = 0; i < 20; ++i)
    {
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
    EXPECT_EQ (audio.silentBlocks.load(), 0) << "output 0 carries the second input throughout";
}
