#pragma once

#include "core/AudioModule.h"
#include "core/RelaxedAtomic.h"
#include "editor/defaultLookAndFeel.h"

/** The strip across the top of the editor: input and output gain, the input
    channel choice and output routing, and four level meters. It works on the
    processor's fields through the pointers it is given, on the message thread.

    It is an AudioModule in type only: every module operation is empty and it
    never sits in a slot.
*/
class TotalSettingsControl : public juce::Component,
                             public AudioModule,
                             public juce::Slider::Listener,
                             public juce::ComboBox::Listener,
                             private juce::Timer
{
public:
    /** Shows one level value of the processor, cube-root scaled, polled every 100 ms. */
    class LevelMeter;

    TotalSettingsControl (const RelaxedAtomic<float>* levelIn0, const RelaxedAtomic<float>* levelIn1,
                          const RelaxedAtomic<float>* levelOut0, const RelaxedAtomic<float>* levelOut1,
                          RelaxedAtomic<float>* inputGain, RelaxedAtomic<float>* outputGain,
                          const RelaxedAtomic<int>* numInputChannels, const RelaxedAtomic<int>* numOutputChannels,
                          RelaxedAtomic<int>* inputChannel, RelaxedAtomic<int>* outputChannel,
                          RelaxedAtomic<bool>* settingsChanged);
    ~TotalSettingsControl() override;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider*) override {}
    void comboBoxChanged (juce::ComboBox* box) override;

    void fillInputList();
    void fillOutputList();

    /** After a state was loaded: the knobs, labels and lists show the
        processor's gains and channel choice. The load itself asked for the
        preparation its channel choice needs. */
    void showRestoredValues();
    void updateInputGainLabel (float gain);
    void updateOutputGainLabel (float gain);

    /** A gain as the labels show it: whole percent, truncated toward zero. */
    static juce::String gainText (float gain);

    void process (juce::AudioBuffer<float>&) override {}
    void prepare (const juce::dsp::ProcessSpec&) override {}
    void reset() override {}
    void setParameter (int, float) override {}
    void paintPanel (int, juce::Graphics&) override {}
    void addControls (juce::Component&) override {}
    void removeControls (juce::Component&) override {}

    juce::ComponentAnimator animator;
    int fadeMilliseconds = 250;
    float idleAlpha = 0.35f;
    defaultLookAndFeel lookAndFeel;
    juce::Slider inputGainSlider, outputGainSlider;
    juce::ComboBox inputList, outputList;
    juce::OwnedArray<LevelMeter> meters;
    juce::Label inputGainLabel, outputGainLabel;

private:
    /** The channel choice and channel counts the strip last asked the processor to prepare for. */
    struct ChannelSetup
    {
        int inputChannel, outputChannel, numInputChannels, numOutputChannels;

        bool operator== (const ChannelSetup& other) const noexcept
        {
            return inputChannel == other.inputChannel && outputChannel == other.outputChannel
                && numInputChannels == other.numInputChannels && numOutputChannels == other.numOutputChannels;
        }

        bool operator!= (const ChannelSetup& other) const noexcept { return ! operator== (other); }
    };

    ChannelSetup currentChannelSetup() const noexcept;

    /** Asks for a re-prepare only when the setup differs from the one last asked
        for: the lists are refilled at every mouse entry, and a needless re-prepare
        clears every module's state (delay lines, reverb tails, filters). */
    void requestPrepareIfChanged();

    /** Before the processor's first preparation the counts are 0: nothing can be offered then. */
    bool channelCountsKnown() const noexcept;

    /** Refills the lists when the processor's channel choice or counts moved
        away from what they show: the first preparation makes the counts known,
        and a device may restart with other channels at any moment. */
    void timerCallback() override;

    void fadeTo (float alpha);
    void fadeOutUnlessMouseOver();

    RelaxedAtomic<float>* inputGain;
    RelaxedAtomic<float>* outputGain;
    const RelaxedAtomic<int>* numInputChannels;
    const RelaxedAtomic<int>* numOutputChannels;
    RelaxedAtomic<int>* inputChannel;
    RelaxedAtomic<int>* outputChannel;
    RelaxedAtomic<bool>* settingsChanged;
    ChannelSetup requestedSetup;

    /** What the lists were last filled for, and the items they showed chosen
        then or since: a list's echo of its own selection writes nothing. */
    ChannelSetup shownSetup {};
    int shownInputId = 0, shownOutputId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TotalSettingsControl)
};

class TotalSettingsControl::LevelMeter : public juce::Timer,
                                         public juce::Component
{
public:
    explicit LevelMeter (const RelaxedAtomic<float>* levelSource);
    ~LevelMeter() override;

    void timerCallback() override;
    void paint (juce::Graphics& g) override;

    /** The bar length for a level: the cube root of its magnitude; 0 for a NaN or infinite level. */
    static float displayLevel (float level);

    float getLastValue() const noexcept { return lastValue; }

private:
    const RelaxedAtomic<float>* source;
    float lastValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
};
