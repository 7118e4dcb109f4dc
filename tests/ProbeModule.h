#pragma once

#include <atomic>

#include "core/AudioModule.h"
#include "resources/IMAGES.h"

/** A stand-in slot module for editor tests: one control, a coloured panel and
    counters for the calls the editor and the processor make. */
class ProbeModule : public AudioModule
{
public:
    explicit ProbeModule (juce::Colour colour = juce::Colours::orange)
        : panelColour (colour)
    {
        name = "probe";
        createIcon (IMAGES::preampIconPng, IMAGES::preampIconPngSize);
    }

    void process (juce::AudioBuffer<float>&) override {}
    void prepare (const juce::dsp::ProcessSpec&) override { ++prepareCount; }
    void reset() override {}
    void setParameter (int, float) override {}

    void paintPanel (int, juce::Graphics& g) override
    {
        g.setColour (panelColour);
        g.fillRect (panelArea);
    }

    void addControls (juce::Component& editor) override
    {
        ++addCount;
        control.setBounds (100, 420, 60, 40);
        editor.addAndMakeVisible (control, 100);
    }

    void removeControls (juce::Component& editor) override
    {
        ++removeCount;
        editor.removeChildComponent (&control);
    }

    inline static const juce::Rectangle<int> panelArea { 0, 240, 860, 160 };

    juce::Colour panelColour;
    juce::TextButton control { "probe control" };
    std::atomic<int> prepareCount { 0 }; // the audio thread re-prepares
    int addCount = 0;
    int removeCount = 0;
};
