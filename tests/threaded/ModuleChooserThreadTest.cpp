#include <gtest/gtest.h>

#include <functional>

#include "ChooserTestSupport.h"
#include "PlaybackThread.h"
#include "TestSupport.h"
#include "amps/KorrinHiGainPreAmp.h"
#include "amps/KorrinPowerAmp.h"
#include "editor/HearthkinAudioProcessorEditor.h"
#include "editor/HoverButton.h"
#include "effects/HighPassFilter.h"
#include "effects/LowPassFilter.h"
#include "effects/SimpleReverb.h"
#include "effects/simpleNoiseGate.h"

using namespace ChooserTestSupport;

namespace
{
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

    // The framework's player holds the callback lock around each block.
    juce::MidiBuffer midi;
    PlaybackThread audio (2, 256, [&processor, &midi] (juce::AudioBuffer<float>& block)
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (block, midi);
    });

    // Until the thread has played two more blocks, the notices meanwhile delivered.
    const auto waitForTwoBlocks = [&audio]
    {
        const auto target = audio.blocks() + 2;
        while (audio.blocks() < target)
            TestSupport::runMessageLoopFor (1);
    };

    const Choice choices[] {
        { "preamp", 1, 1, holds<KorrinHiGainPreAmp> },
        { "cabinet", 2, 1, holds<KorrinPowerAmp> },
        { "reverb", 3, 1, holds<SimpleReverb> },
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
            waitForTwoBlocks();
    }

    waitForTwoBlocks();
    audio.stop();
    editor.reset();

    EXPECT_GT (audio.blocks(), rounds / 8);
    EXPECT_TRUE (audio.allFinite());
    EXPECT_GT (audio.peak(), 0.01f);
}
