#pragma once

#include "core/EmptyModule.h"
#include "core/HearthkinAudioProcessor.h"

/** Helpers for driving the module chooser of a placeholder slot. */
namespace ChooserTestSupport
{
/** Puts a placeholder into a slot the way "Add" swaps modules, safe while audio runs. */
inline EmptyModule& putPlaceholder (HearthkinAudioProcessor& processor, int slot)
{
    auto placeholder = std::make_unique<EmptyModule>();
    auto& result = *placeholder;
    processor.putModuleIntoSlot (slot, std::move (placeholder));
    return result;
}

/** Picks a group and then one of its items as a user does; an item id of 0 picks none. */
inline void pick (EmptyModule& placeholder, int group, int item)
{
    placeholder.groupBox.setSelectedId (group, juce::sendNotificationSync);

    if (item != 0)
        placeholder.itemBox.setSelectedId (item, juce::sendNotificationSync);
}
} // namespace ChooserTestSupport
