#include "editor/HearthkinAudioProcessorEditor.h"

#include "core/HearthkinAudioProcessor.h"

HearthkinAudioProcessorEditor::HearthkinAudioProcessorEditor (HearthkinAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner), processor (owner)
{
    setSize (860, 650);
}

void HearthkinAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}
