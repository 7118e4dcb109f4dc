#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class HearthkinAudioProcessor;

/** The window's content: settings strip, slot buttons and the selected module's panel. */
class HearthkinAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit HearthkinAudioProcessorEditor (HearthkinAudioProcessor& owner);

    void paint (juce::Graphics& g) override;

private:
    HearthkinAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HearthkinAudioProcessorEditor)
};
