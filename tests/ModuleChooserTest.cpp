/*
 * Tests for the module chooser placeholder (EmptyModule) shown in the processor's editor. The
 * fixture puts a placeholder in every slot, creates the editor and clicks slot 2. Each test then
 * picks a group and an item, presses "Add" and inspects what the slot holds, the slot button's
 * caption and icon, the sound through the processor, and whether a saved record leaves added
 * modules alone. The order is always: putPlaceholder, clickSlot, pick, add, with the message loop
 * run after each click so its notifications arrive.
 */
#include <gtest/gtest.h>

#include "ChooserTestSupport.h"
#include "EditorTestSupport.h"
#include "amps/KorrinHiGainPreAmp.h"
#include "amps/KorrinPowerAmp.h"
#include "editor/HearthkinAudioProcessorEditor.h"
#include "editor/HoverButton.h"
#include "effects/HighPassFilter.h"
#include "effects/LowPassFilter.h"
#include "effects/SimpleReverb.h"
#include "effects/simpleNoiseGate.h"
#include "resources/IMAGES.h"

using namespace ChooserTestSupport;

namespace
{
/** Texts and ids of a combo box's items, in order. */
std::vector<std::pair<juce::String, int>> itemsOf (const juce::ComboBox& box)
{
    std::vector<std::pair<juce::String, int>> items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.emplace_back (box.getItemText (i), box.getItemId (i));
    return items;
}

juce::Image draw (const juce::Drawable* drawable)
{
    // A transparent 100 by 100 canvas. A null drawable leaves it blank, so two null icons compare
    // equal.
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    if (drawable != nullptr)
        drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

juce::Image drawPng (const void* data, int size)
{
    // The drawable made from the image data is a temporary that lives until draw returns, and is
    // then destroyed.
    return draw (juce::Drawable::createFromImageData (data, (size_t) size).get());
}

/** A processor whose slots all hold placeholders (a neutral chain), slot 2 shown in an editor. */
class ChooserTest : public ::testing::Test
{
protected:
    ChooserTest()
    {
        // Every slot gets a placeholder, so the chain passes sound through unchanged until a
        // module is added.
        for (int index = 0; index < processor.modules.size(); ++index)
            putPlaceholder (processor, index);

        // If createEditor returned another editor type, the cast would leave editor null.
        editor.reset (dynamic_cast<HearthkinAudioProcessorEditor*> (processor.createEditor()));
        clickSlot (slot);
    }

    /** The placeholder's lists listen from the click on. */
    void clickSlot (int index)
    {
        // The click's effect arrives through the message loop, which is run for 20 ms afterwards.
        processor.moduleButtons[index]->triggerClick();
        TestSupport::runMessageLoopFor (20);
    }

    // This assumes the fixture's slot still holds an EmptyModule; otherwise the cast yields null
    // and the dereference fails.
    EmptyModule& placeholder() { return *dynamic_cast<EmptyModule*> (processor.modules[slot]); }

    void add()
    {
        editor->getAddButton().triggerClick();
        TestSupport::runMessageLoopFor (20);
    }

    /** Level (dB) of one tone after a block through the processor's second input. */
    double levelThroughProcessor (double frequency)
    {
        juce::AudioBuffer<float> block (2, 4096);
        juce::MidiBuffer midi;
        double level = 0.0;

        // Four blocks run with continuous phase, and only the last block's level is kept, once the
        // filter has settled.
        for (int i = 0; i < 4; ++i)
        {
            block.clear();
            // The tone goes into channel 1 only, and its level is read from channel 0.
            TestSupport::fillSine (block, 1, frequency, 44100.0, 0.5f, i * block.getNumSamples());
            processor.processBlock (block, midi);
            level = TestSupport::amplitudeAt (block.getReadPointer (0), block.getNumSamples(), frequency, 44100.0);
        }

        // The level is taken relative to the input amplitude of 0.5, so 0 dB means the tone passed
        // unchanged.
        return TestSupport::decibels (level / 0.5);
    }

    static constexpr int slot = 2;
    // processor is declared before editor, so the editor is destroyed first and never outlives the
    // processor it shows.
    HearthkinAudioProcessor processor;
    std::unique_ptr<HearthkinAudioProcessorEditor> editor;
};
} // namespace

TEST_F (ChooserTest, OffersFiveGroupsAndTheItemsOfThePickedOne)
{
    auto& chooser = placeholder();
    using Items = std::vector<std::pair<juce::String, int>>;

    EXPECT_EQ (itemsOf (chooser.groupBox), (Items { { "Hi Gain preAmps", 1 }, { "Cabinets", 2 }, { "Effects", 3 }, { "Modules", 4 }, { "Filters", 5 } }));
    // Nothing is picked at first, and the item list stays empty until a group is chosen.
    EXPECT_EQ (chooser.groupBox.getSelectedId(), 0);
    EXPECT_EQ (chooser.itemBox.getNumItems(), 0);
    EXPECT_EQ (chooser.groupBox.getParentComponent(), editor.get());
    // The two lists sit side by side at y = 430: groups at x = 100 and items at x = 400.
    EXPECT_EQ (chooser.groupBox.getBounds(), juce::Rectangle<int> (100, 430, 150, 40));
    EXPECT_EQ (chooser.itemBox.getBounds(), juce::Rectangle<int> (400, 430, 150, 40));
    EXPECT_EQ (editor->getAddButton().getParentComponent(), editor.get());

    const std::pair<int, Items> groups[] {
        { 1, { { "Korrin Hi Gain", 1 } } },
        { 2, { { "Korrin Cabinet", 1 } } },
        { 3, { { "Reverb", 1 } } },
        { 4, { { "Noise Gate", 1 } } },
        { 5, { { "Low Pass", 1 }, { "High Pass", 2 } } },
    };

    for (const auto& [group, items] : groups)
    {
        // An item of 0 picks the group alone and leaves the refilled item list with nothing
        // selected.
        pick (chooser, group, 0);
        EXPECT_EQ (chooser.groupChoice, group);
        EXPECT_EQ (itemsOf (chooser.itemBox), items);
        EXPECT_EQ (chooser.itemBox.getSelectedId(), 0);
    }

    // The refill's own notice picks nothing.
    TestSupport::runMessageLoopFor (30);
    // After the last group, Filters, filterChoice is still 0 once the refill's notification has
    // been delivered.
    EXPECT_EQ (chooser.filterChoice, 0);

    chooser.itemBox.setSelectedId (2, juce::sendNotificationSync);
    const auto image = EditorTestSupport::render (*editor);
    EditorTestSupport::keep (image, "module-chooser.png");
    // (175, 450) lies inside the group box and (175, 420) lies just above it, so differing pixels
    // show the box was drawn.
    EXPECT_NE (image.getPixelAt (175, 450), image.getPixelAt (175, 420)); // the lists are drawn
}

TEST_F (ChooserTest, AddWithNothingPickedKeepsThePlaceholderActiveAndRemovesTheButton)
{
    auto* chooser = &placeholder();
    // active starts false so the test can show that "Add" sets it again.
    chooser->active = false;
    pick (*chooser, 3, 0); // a group alone is no choice

    add();
    EXPECT_EQ (processor.modules[slot], chooser);
    EXPECT_TRUE (chooser->active);
    EXPECT_EQ (editor->getAddButton().getParentComponent(), nullptr);
    EXPECT_EQ (chooser->groupBox.getParentComponent(), editor.get()); // the selectors come back
    EXPECT_EQ (chooser->groupBox.getSelectedId(), 3);
    // The fade timer runs even though no module was created.
    EXPECT_TRUE (editor->getFadeTimer().isTimerRunning());
}

TEST_F (ChooserTest, TheLastFilterPickWinsAndAPreampPickSurvivesAGroupChange)
{
    auto& filters = placeholder();
    pick (filters, 5, 2);
    pick (filters, 5, 1);
    // Picking High Pass and then Low Pass leaves filterChoice at 1, so "Add" creates a
    // LowPassFilter.
    EXPECT_EQ (filters.filterChoice, 1);
    add();
    EXPECT_NE (dynamic_cast<LowPassFilter*> (processor.modules[slot]), nullptr);

    auto& preamp = putPlaceholder (processor, 6);
    clickSlot (6);
    pick (preamp, 1, 1);
    pick (preamp, 3, 0);
    // The current group, Effects, has nothing picked, so no module is chosen.
    EXPECT_EQ (preamp.createChosenModule(), nullptr); // "Effects" with nothing picked in it

    pick (preamp, 1, 0); // back, the list refilled with nothing selected in it
    // Returning to group 1 clears the item selection, yet the earlier preamp pick still adds a
    // preamp.
    EXPECT_EQ (preamp.itemBox.getSelectedId(), 0);
    add();
    EXPECT_NE (dynamic_cast<KorrinHiGainPreAmp*> (processor.modules[6]), nullptr);
}

TEST_F (ChooserTest, AddedModuleGetsTheSlotButtonAndTheNextBlock)
{
    // Never prepared by a device: "Add" prepares at 44100 Hz and 512 samples.
    pick (placeholder(), 5, 2);
    add();

    auto* highPass = dynamic_cast<HighPassFilter*> (processor.modules[slot]);
    ASSERT_NE (highPass, nullptr);
    EXPECT_TRUE (highPass->active);
    // The module is prepared at 44100 Hz, as the comment above says.
    EXPECT_EQ (highPass->sampleRate, 44100.0f);
    EXPECT_EQ (highPass->cutoffSlider.getParentComponent(), editor.get());
    EXPECT_EQ (editor->getAddButton().getParentComponent(), nullptr);
    // The cutoff has already taken the knob's starting value when the test reads it.
    EXPECT_FLOAT_EQ (highPass->cutoff, 2000.0f); // the knob's start has arrived

    EditorTestSupport::keep (EditorTestSupport::render (*editor), "high-pass-panel.png");
    // At the 2000 Hz cutoff the tone drops about 3.01 dB, and a tone at 200 Hz drops by more than
    // 35 dB.
    EXPECT_NEAR (levelThroughProcessor (2000.0), -3.01, 0.1);
    EXPECT_LT (levelThroughProcessor (200.0), -35.0);

    // A module with its own icon: the slot button takes its name and pictures.
    auto& chooser = putPlaceholder (processor, 5);
    clickSlot (5);
    pick (chooser, 1, 1);
    add();

    EditorTestSupport::keep (EditorTestSupport::render (*editor), "second-preamp-panel.png");
    auto* button = processor.moduleButtons[5];
    // The slot button takes the module's name, "preAmp".
    EXPECT_EQ (button->getButtonText(), "preAmp");
    const auto shown = draw (button->getNormalImage());
    // The button shows the preamp's own icon, not the generic module icon.
    EXPECT_TRUE (EditorTestSupport::sameImages (shown, drawPng (IMAGES::preampIconPng, IMAGES::preampIconPngSize)));
    EXPECT_FALSE (EditorTestSupport::sameImages (shown, drawPng (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize)));
}

TEST_F (ChooserTest, AddWhereTheShownSlotNoLongerHoldsAPlaceholderOnlyRemovesTheButton)
{
    pick (placeholder(), 5, 1);
    // probe is a plain pointer kept only for comparison; the unique_ptr passes ownership to the
    // processor.
    auto* probe = new LowPassFilter();
    processor.putModuleIntoSlot (slot, std::unique_ptr<AudioModule> (probe)); // as if replaced behind the editor's back
    // currentModule is set to a slot number that does not exist, and then "Add" only removes the
    // button and starts no fade.
    processor.currentModule = 42;

    add();
    EXPECT_EQ (processor.modules[slot], probe);
    EXPECT_EQ (editor->getAddButton().getParentComponent(), nullptr);
    EXPECT_FALSE (editor->getFadeTimer().isTimerRunning());
    // Slot 8 is out of range, so putModuleIntoSlot returns nullptr.
    EXPECT_EQ (processor.putModuleIntoSlot (8, nullptr), nullptr); // no such slot: nothing happens
}

TEST_F (ChooserTest, EveryItemAddsItsOwnModule)
{
    struct Case
    {
        int group, item;
        const char* what;
        std::function<bool (AudioModule*)> isExpected;
        bool startsBypassed;
    };

    // The typed null pointer is used only for its type; the returned lambda checks a module with
    // dynamic_cast to that type.
    const auto holds = [] (auto* typed) { return [] (AudioModule* m) { return dynamic_cast<decltype (typed)> (m) != nullptr; }; };
    const Case cases[] {
        { 1, 1, "preamp", holds ((KorrinHiGainPreAmp*) nullptr), false },
        { 2, 1, "cabinet", holds ((KorrinPowerAmp*) nullptr), false },
        { 3, 1, "reverb", holds ((SimpleReverb*) nullptr), true },
        { 4, 1, "noise gate", holds ((simpleNoiseGate*) nullptr), false },
        { 5, 1, "low-pass", holds ((LowPassFilter*) nullptr), false },
        { 5, 2, "high-pass", holds ((HighPassFilter*) nullptr), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case puts a fresh placeholder back into the same slot before picking.
        auto& chooser = putPlaceholder (processor, slot);
        clickSlot (slot);
        pick (chooser, c.group, c.item);
        add();

        auto* module = processor.modules[slot];
        ASSERT_TRUE (c.isExpected (module));
        EXPECT_TRUE (module->active);
        // Of all the items, only the reverb starts bypassed.
        EXPECT_EQ (module->bypassed.load(), c.startsBypassed);
        EXPECT_EQ (processor.moduleButtons[slot]->getButtonText(), module->name);
    }
}

TEST_F (ChooserTest, ARecordSkipsAddedModulesInTheDefaultModulesSlots)
{
    // Slot 2 is the overdrive's: the record has a part for it, which a filter cannot take.
    pick (placeholder(), 5, 1);
    add();
    auto* lowPass = dynamic_cast<LowPassFilter*> (processor.modules[slot]);
    ASSERT_NE (lowPass, nullptr);
    // The cutoff is changed after adding, so the test can see whether restoring the record
    // overwrites it.
    lowPass->cutoff = 1234.0f;

    juce::MemoryBlock record;
    processor.getStateInformation (record);
    EXPECT_GT (record.getSize(), 0u);

    processor.setStateInformation (record.getData(), (int) record.getSize());
    // The same object stays in the slot after the restore, and its cutoff and active flag keep
    // their values.
    EXPECT_EQ (processor.modules[slot], lowPass);
    EXPECT_FLOAT_EQ (lowPass->cutoff, 1234.0f);
    EXPECT_TRUE (lowPass->active);
}
