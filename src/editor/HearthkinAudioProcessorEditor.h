#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/AnimationTimer.h"
#include "editor/TotalSettingsControl.h"

class HearthkinAudioProcessor;

/** The window's content: the settings strip, the row of slot buttons with their
    captions, and the panel of the selected slot's module. */
class HearthkinAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::Button::Listener
{
public:
    explicit HearthkinAudioProcessorEditor (HearthkinAudioProcessor& owner);
    ~HearthkinAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;

    void layoutModuleButtons();
    void attachModuleButtons();
    void refreshModuleButtons();

    /** After a state was loaded: shows the restored slot with its controls
        set from the restored values, and the strip with the restored gains
        and channel choice. */
    void showRestoredState();

    /** The slot whose panel and controls are on show. */
    int getShownSlot() const noexcept { return shownSlot; }

    TotalSettingsControl& getSettingsPanel() noexcept { return settingsPanel; }
    juce::TextButton& getAddButton() noexcept { return addButton; }
    AnimationTimer& getFadeTimer() noexcept { return fadeTimer; }

private:
    /** The selected slot, or slot 0 when the processor holds an index that names no slot. */
    int selectedSlot() const;

    AudioModule* moduleInSlot (int slot) const;
    void showSlot (int slot);

    /** "Add": puts the module picked on the shown placeholder's chooser into its slot. */
    void addChosenModule();
    void showAddButtonIfPlaceholder (int slot);
    void paintSlotCaptions (juce::Graphics& g) const;

    HearthkinAudioProcessor& audioProcessor;
    AnimationTimer fadeTimer;
    juce::Rectangle<int> fadeArea;
    int* currentModulePtr;
    int captionBaseY = 10;
    int buttonRowX = 20;
    int buttonRowY = 110;
    juce::TextButton addButton;
    TotalSettingsControl settingsPanel;

    /** Remembered rather than read back from the processor, whose selection a
        loaded record can change while these controls are on show. */
    int shownSlot = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HearthkinAudioProcessorEditor)
};
