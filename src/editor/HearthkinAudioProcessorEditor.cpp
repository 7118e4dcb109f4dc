/*
 * Lays out the plugin window and routes its clicks. The slot buttons and modules belong to the
 * processor, so the editor attaches the buttons on construction and detaches them on destruction.
 * A slot button click selects a slot in the processor and swaps the shown module's controls. On a
 * placeholder slot, "Add" replaces the placeholder with the module it offers and starts the fade
 * overlay. paint draws the background, the shown module's panel, the overlay while the fade runs,
 * and the slot captions last, above everything.
 */
#include "editor/HearthkinAudioProcessorEditor.h"

#include "core/EmptyModule.h"
#include "core/HearthkinAudioProcessor.h"
#include "editor/EmbeddedFont.h"
#include "editor/HoverButton.h"
#include "resources/IMAGES.h"

namespace
{
struct SlotCaption
{
    // An upper-line caption sits bottom-aligned just above the button row; a lower-line one sits
    // top-aligned further down.
    const char* text;
    int x;
    bool upperLine;
    int width;
};

// The captions name the slot positions, not the modules in them.
constexpr SlotCaption slotCaptions[] {
    { "noise", 20, true, 102 },
    { "guard", 20, false, 102 },
    { "tuner", 122, true, 102 },
    { "evil", 224, false, 102 },
    { "the most", 319, true, 116 },
    { "evil evil", 326, false, 102 },
    { "speaker", 428, false, 102 },
    { "Zarn", 428, true, 102 },
    { "hut", 530, true, 102 },
    { "emulator", 530, false, 102 },
    { "delay", 633, false, 102 },
    { "info", 735, true, 102 },
    { "center", 735, false, 102 },
};
} // namespace

HearthkinAudioProcessorEditor::HearthkinAudioProcessorEditor (HearthkinAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      audioProcessor (owner),
      fadeTimer (this),
      currentModulePtr (&owner.currentModule),
      settingsPanel (&owner.levelIn0, &owner.levelIn1, &owner.levelOut0, &owner.levelOut1,
                     &owner.inputGain, &owner.outputGain,
                     &owner.numInputChannels, &owner.numOutputChannels,
                     &owner.inputChannel, &owner.outputChannel,
                     &owner.settingsChanged)
{
    // Comes first: getWidth below reads this size, and resized runs from here and lays out the
    // slot buttons.
    setSize (860, 650);

    settingsPanel.setBounds (0, 0, getWidth(), 50);
    addAndMakeVisible (settingsPanel);

    // The area the fade overlay covers in paint.
    fadeArea = { 0, 300, 860, 400 };

    attachModuleButtons();
    refreshModuleButtons();

    addButton.setButtonText ("Add");
    addButton.addListener (this);

    shownSlot = selectedSlot();

    // "Add" joins a placeholder's selectors only once a slot button is clicked.
    if (auto* module = moduleInSlot (shownSlot))
        module->addControls (*this);
}

HearthkinAudioProcessorEditor::~HearthkinAudioProcessorEditor()
{
    // The slot buttons belong to the processor and outlive this editor.
    for (int i = 0; i < audioProcessor.numModuleButtons; ++i)
    {
        auto* button = audioProcessor.moduleButtons[i];
        removeChildComponent (button);
        // Without this, the surviving buttons would keep a listener pointer to this deleted
        // editor.
        button->removeListener (this);
    }
}

//==============================================================================
int HearthkinAudioProcessorEditor::selectedSlot() const
{
    const auto slot = *currentModulePtr;
    // Example: with 8 modules, an index of 9 or -1 gives 0.
    return juce::isPositiveAndBelow (slot, audioProcessor.modules.size()) ? slot : 0;
}

AudioModule* HearthkinAudioProcessorEditor::moduleInSlot (int slot) const
{
    return audioProcessor.modules[slot];
}

void HearthkinAudioProcessorEditor::attachModuleButtons()
{
    for (int i = 0; i < audioProcessor.numModuleButtons; ++i)
    {
        auto* button = audioProcessor.moduleButtons[i];
        button->setButtonText ("+");
        // Z-order 0 keeps the buttons below panel controls, which PanelControls adds at 100.
        addAndMakeVisible (button, 0);
        button->addListener (this);
    }
}

void HearthkinAudioProcessorEditor::refreshModuleButtons()
{
    audioProcessor.updateModuleButtons (audioProcessor.moduleButtons.get(), audioProcessor.numModuleButtons);
}

void HearthkinAudioProcessorEditor::layoutModuleButtons()
{
    const auto count = audioProcessor.numModuleButtons;

    if (count <= 0)
        return;

    // The row spans the width less the margin on both sides; 860 / 2 = 430.
    const auto size = (430 - buttonRowX) * 2 / count;

    // Example: with 8 buttons, size = 820 / 8 = 102, so the buttons start at x 20, 122, 224 and so
    // on, as the captions do.
    for (int i = 0; i < count; ++i)
        audioProcessor.moduleButtons[i]->setBounds (buttonRowX + i * size, buttonRowY, size, size);
}

void HearthkinAudioProcessorEditor::resized()
{
    layoutModuleButtons();
    addButton.setBounds (620, 400, 100, 100);
}

//==============================================================================
void HearthkinAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    for (int i = 0; i < audioProcessor.numModuleButtons; ++i)
    {
        if (button == audioProcessor.moduleButtons[i])
        {
            showSlot (i);
            return;
        }
    }

    if (button == &addButton)
        addChosenModule();
}

void HearthkinAudioProcessorEditor::addChosenModule()
{
    // Removed before the check, so the button goes even when the slot no longer holds a
    // placeholder.
    removeChildComponent (&addButton);

    // A record loaded meanwhile may have left the shown slot holding a real module.
    auto* placeholder = dynamic_cast<EmptyModule*> (moduleInSlot (shownSlot));

    if (placeholder == nullptr)
        return;

    placeholder->removeControls (*this);

    // Built in full before the audio thread can see it; the placeholder is
    // deleted only once the processor has let go of its lock.
    auto replaced = audioProcessor.putModuleIntoSlot (shownSlot, placeholder->createChosenModule());
    replaced.reset();

    refreshModuleButtons();

    if (auto* module = moduleInSlot (shownSlot))
        module->addControls (*this);

    // resetFade follows start within this one call on the message thread, so the first tick begins
    // from an opaque overlay.
    fadeTimer.start();
    fadeTimer.resetFade();
}

void HearthkinAudioProcessorEditor::showSlot (int slot)
{
    // Goes by shownSlot, the slot whose controls are actually on the editor.
    if (auto* shown = moduleInSlot (shownSlot))
        shown->removeControls (*this);

    *currentModulePtr = slot;
    shownSlot = selectedSlot();

    if (auto* module = moduleInSlot (shownSlot))
        module->addControls (*this);

    repaint();
    showAddButtonIfPlaceholder (shownSlot);
}

void HearthkinAudioProcessorEditor::showRestoredState()
{
    settingsPanel.showRestoredValues();

    // Shown afresh even when the slot stays, so that every control takes its restored value.
    showSlot (selectedSlot());
}

void HearthkinAudioProcessorEditor::showAddButtonIfPlaceholder (int slot)
{
    if (dynamic_cast<EmptyModule*> (moduleInSlot (slot)) != nullptr)
        addAndMakeVisible (addButton);
    else
        removeChildComponent (&addButton);
}

//==============================================================================
void HearthkinAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto windowColour = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    g.fillAll (windowColour);

    const auto background = juce::ImageCache::getFromMemory (IMAGES::editorBackgroundPng, IMAGES::editorBackgroundPngSize);
    g.drawImageTransformed (background, juce::AffineTransform(), false);

    if (auto* module = moduleInSlot (shownSlot))
        module->paintPanel (0, g);

    // The timer stops when the opacity reaches 0, so the overlay vanishes once the fade ends.
    if (fadeTimer.isTimerRunning())
    {
        g.setColour (windowColour.withAlpha (fadeTimer.getAlpha()));
        g.fillRect (fadeArea);
    }

    // Painted last, so the captions stay above the panel and the overlay.
    paintSlotCaptions (g);
}

void HearthkinAudioProcessorEditor::paintSlotCaptions (juce::Graphics& g) const
{
    g.setFont (getEmbeddedFont().withHeight (22.0f));
    g.setColour (juce::Colours::black);

    for (const auto& caption : slotCaptions)
    {
        if (caption.upperLine)
            g.drawFittedText (caption.text, caption.x, captionBaseY + 90, caption.width, 26,
                              juce::Justification::centredBottom, 5, 0.0f);
        else
            g.drawFittedText (caption.text, caption.x, captionBaseY + 180, caption.width, 30,
                              juce::Justification::centredTop, 5, 0.0f);
    }
}
