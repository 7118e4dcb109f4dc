#pragma once

#include "core/AudioModule.h"

/** What a slot holds before a real module is put into it: it passes the
    signal unchanged and draws nothing.
*/
class EmptyModule : public AudioModule,
                    public juce::ComboBox::Listener
{
public:
    EmptyModule();

    void process (juce::AudioBuffer<float>&) override {}
    void prepare (const juce::dsp::ProcessSpec&) override {}
    void reset() override {}
    void setParameter (int, float) override {}
    void paintPanel (int, juce::Graphics&) override {}
    void addControls (juce::Component& editor) override;
    void removeControls (juce::Component& editor) override;

    void comboBoxChanged (juce::ComboBox*) override {}
};
