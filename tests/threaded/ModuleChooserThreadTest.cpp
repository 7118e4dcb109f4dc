#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "ChooserTestSupport.h"
#include "TestSupport.h"
#include "amps/KorrinHiGainPreAmp.h"
#include "amps/KorrinPowerAmp.h"
#include "editor/HearthkinAudioProcessorEditor.h"
#include "editor/HoverButton.h"
#include "effects/HighPassFilter.h"
#include "effects/LowPassFilter.h"
#include "effects/simpleNoiseGate.h"

using namespace ChooserTestSupport;

namespace
{
/** Plays noise through the processor on its own thread, holding the callback
    lock around each block as the framework's player does. */
class LockingAudioThread
{
public:
    explicit LockingAudioThread (HearthkinAudioProcessor& p) : processor (p)
    {
        thread = std::thread ([this] { run(); });
    }

    ~LockingAudioThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    /** Waits (running the message loop) until the thread has finished `count` more blocks. */
    void waitForBlocks (int count)
    {
        const auto target = blocks.load() + count;
        while (blocks.load() < target && running)
            TestSupport::runMessageLoopFor (1);
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFiniteBlocks { 0 };

private:
    void run()
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (7);

        while (running)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));

            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (block, midi);
            }

            for (int channel = 0; channel < 2; ++channel)
                if (! std::isfinite (block.getMagnitude (channel, 0, block.getNumSamples())))
                    ++nonFiniteBlocks;

            ++blocks;
        }
    }

    HearthkinAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

struct Choice
{
    const char* what;
    int group, item;
    std::function<bool (AudioModule*)> isExpected;
};

template <typename Module>
bool holds (AudioModule* module)
{
    return dynamic_cast<Module*> (module) != nullptr;
}
} // namespace

// The editor adds modules into placeholder slots again and again while another
// thread processes blocks: under AddressSanitizer no block may touch a deleted
// placeholder, and under ThreadSanitizer the swap, the re-preparation and the
// activation must never overlap a block.
TEST (ModuleChooserWhilePlaying, AddsModulesOfEveryGroupWhileBlocksRun)
{
    HearthkinAudioProcessor processor;
    for (int slot = 0; slot < processor.modules.size(); ++slot)
        putPlaceholder (processor, slot);

    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    std::unique_ptr<HearthkinAudioProcessorEditor> editor (dynamic_cast<HearthkinAudioProcessorEditor*> (processor.createEditor()));
    LockingAudioThread audio (processor);

    const Choice choices[] {
        { "preamp", 1, 1, holds<KorrinHiGainPreAmp> },
        { "cabinet", 2, 1, holds<KorrinPowerAmp> },
        { "noise gate", 4, 1, holds<simpleNoiseGate> },
        { "low-pass", 5, 1, holds<LowPassFilter> },
        { "high-pass", 5, 2, holds<HighPassFilter> },
        { "nothing", 5, 0, holds<EmptyModule> },
    };

    constexpr int rounds = 300;

    for (int round = 0; round < rounds; ++round)
    {
        const auto slot = round % processor.modules.size();
        const auto& choice = choices[(size_t) (round / processor.modules.size()) % std::size (choices)];
        SCOPED_TRACE (juce::String (choice.what) + " into slot " + juce::String (slot));

        auto& placeholder = putPlaceholder (processor, slot);
        editor->buttonClicked (processor.moduleButtons[slot]);
        pick (placeholder, choice.group, choice.item);
        editor->buttonClicked (&editor->getAddButton());

        auto* module = processor.modules[slot];
        ASSERT_TRUE (choice.isExpected (module));
        EXPECT_TRUE (module->active);

        // Now and then the new module plays a block and the notices are delivered.
        if (round % 8 == 7)
            audio.waitForBlocks (2);
    }

    audio.waitForBlocks (2);
    audio.stop();
    editor.reset();

    EXPECT_GT (audio.blocks.load(), rounds / 8);
    EXPECT_EQ (audio.nonFiniteBlocks.load(), 0);
}
