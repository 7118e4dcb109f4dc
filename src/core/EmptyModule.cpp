/*
 * Holds the data and logic of the module chooser. A fixed table maps each group id to its item ids
 * and texts, fillItems loads one group's items into the item box, and comboBoxChanged records the
 * pick for each group. createChosenModule then builds the module for the current group's stored
 * pick. An item id means something only within groupChoice, so the group must be picked first.
 */
#include "core/EmptyModule.h"

#include "amps/KorrinHiGainPreAmp.h"
#include "amps/KorrinPowerAmp.h"
#include "effects/HighPassFilter.h"
#include "effects/LowPassFilter.h"
#include "effects/SimpleReverb.h"
#include "effects/simpleNoiseGate.h"
#include "resources/IMAGES.h"

namespace
{
// One chooser entry: its group id, its id within that group (used as the ComboBox item id) and its
// text.
struct Item
{
    int group;
    int id;
    const char* text;
};

// Entry i gets combo id i + 1, which must equal its Group value: "Filters" at index 4 gets id 5,
// which is filtersGroup.
const char* const groupTexts[] { "Hi Gain preAmps", "Cabinets", "Effects", "Modules", "Filters" };

// Each group numbers its own items from 1.
const Item items[] {
    { EmptyModule::preampsGroup, 1, "Korrin Hi Gain" },
    { EmptyModule::cabinetsGroup, 1, "Korrin Cabinet" },
    { EmptyModule::effectsGroup, 1, "Reverb" },
    { EmptyModule::modulesGroup, 1, "Noise Gate" },
    { EmptyModule::filtersGroup, 1, "Low Pass" },
    { EmptyModule::filtersGroup, 2, "High Pass" },
};
} // namespace

EmptyModule::EmptyModule()
{
    // The chooser's slot shows the same picture under the mouse.
    createIcon (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize, true);

    for (int i = 0; i < (int) std::size (groupTexts); ++i)
        groupBox.addItem (groupTexts[i], i + 1);
}

EmptyModule::~EmptyModule() = default;

void EmptyModule::addControls (juce::Component& editor)
{
    for (auto* box : { &groupBox, &itemBox })
    {
        box->removeListener (this);
        box->addListener (this);
    }

    groupBox.setBounds (100, 430, 150, 40);
    itemBox.setBounds (400, 430, 150, 40);
    editor.addAndMakeVisible (groupBox);
    editor.addAndMakeVisible (itemBox);
}

void EmptyModule::removeControls (juce::Component& editor)
{
    editor.removeChildComponent (&groupBox);
    editor.removeChildComponent (&itemBox);
    editor.repaint();
}

void EmptyModule::fillItems (int group)
{
    // Cleared with an asynchronous notice: the selection goes too, and the
    // notice that follows picks nothing.
    itemBox.clear (juce::sendNotificationAsync);

    for (const auto& item : items)
        if (item.group == group)
            itemBox.addItem (item.text, item.id);
}

void EmptyModule::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &groupBox)
    {
        groupChoice = groupBox.getSelectedId();

        // Rejects id 0, which means nothing is selected, as after a clear: 0 - 1 = -1 fails the
        // check, and so do ids beyond the list.
        if (juce::isPositiveAndBelow (groupChoice - 1, (int) std::size (groupTexts)))
            fillItems (groupChoice);
    }
    else if (box == &itemBox)
    {
        const auto id = itemBox.getSelectedId();

        // The item id is read against the group last picked; an id that group lacks changes no
        // choice.
        switch (groupChoice)
        {
            case preampsGroup:  if (id == 1) preampChoice = 1; break;
            case cabinetsGroup: if (id == 1) cabinetChoice = 1; break;
            case effectsGroup:  if (id == 1) effectChoice = 1; break;
            case modulesGroup:  if (id == 1) moduleChoice = 1; break;
            case filtersGroup:  if (id == 1 || id == 2) filterChoice = id; break;
            default: break;
        }
    }
}

std::unique_ptr<AudioModule> EmptyModule::createChosenModule() const
{
    // Only the current group's choice counts: with groupChoice filtersGroup and filterChoice 2 a
    // HighPassFilter results, while groupChoice 0 gives null.
    switch (groupChoice)
    {
        case preampsGroup:  if (preampChoice == 1) return std::make_unique<KorrinHiGainPreAmp>(); break;
        case cabinetsGroup: if (cabinetChoice == 1) return std::make_unique<KorrinPowerAmp>(); break;
        case effectsGroup:  if (effectChoice == 1) return std::make_unique<SimpleReverb>(); break;
        case modulesGroup:  if (moduleChoice == 1) return std::make_unique<simpleNoiseGate>(); break;
        case filtersGroup:
            if (filterChoice == 1) return std::make_unique<LowPassFilter>();
            if (filterChoice == 2) return std::make_unique<HighPassFilter>();
            break;
        default: break;
    }

    // putModuleIntoSlot keeps the slot's current module when it is handed null.
    return {};
}
