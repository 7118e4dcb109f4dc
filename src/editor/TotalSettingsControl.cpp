/*
 * Builds the editor's top strip and keeps it in step with the processor's shared fields. The knobs
 * write the gains and update the percent labels. The two lists write the input channel and the
 * output routing, and a new channel setup raises settingsChanged once. A 100 ms timer, each mouse
 * entry and showRestoredValues refill the lists from the processor's counts and choice. Each fill
 * records shownSetup and the shown ids, so the asynchronous change notices the fill itself
 * triggers write nothing. The strip fades to full opacity on entry, and back to idleAlpha once the
 * mouse has left the strip and all its children.
 */
#include "editor/TotalSettingsControl.h"

#include "core/HearthkinAudioProcessor.h"
#include "editor/EmbeddedFont.h"
#include "editor/PanelControls.h"

namespace
{
// One grey serves the strip's background and the combo box and pop-up menu backgrounds, so the
// lists blend into the strip.
const juce::Colour stripColour (0xff696969);
constexpr auto gainKnob = HearthkinAudioProcessor::gainKnob;

/** List item ids are the channel index + 2, so id 1 stands for index -1 ("all"). */
constexpr int idForChannel (int channel) noexcept { return channel + 2; }
// Example: item id 3 maps to channel 1. The id 0 of an empty selection maps to -2, below -1, which
// comboBoxChanged rejects.
constexpr int channelForId (int id) noexcept { return id - 2; }
} // namespace

// requestedSetup is declared after the channel pointers, so currentChannelSetup can already read
// them here. Starting from the current setup means a request is raised only for a real change.
// Every pointer must stay valid for the strip's lifetime.
TotalSettingsControl::TotalSettingsControl (const RelaxedAtomic<float>* levelIn0, const RelaxedAtomic<float>* levelIn1,
                                            const RelaxedAtomic<float>* levelOut0, const RelaxedAtomic<float>* levelOut1,
                                            RelaxedAtomic<float>* inputGainField, RelaxedAtomic<float>* outputGainField,
                                            const RelaxedAtomic<int>* numInputChannelsField, const RelaxedAtomic<int>* numOutputChannelsField,
                                            RelaxedAtomic<int>* inputChannelField, RelaxedAtomic<int>* outputChannelField,
                                            RelaxedAtomic<bool>* settingsChangedField)
    : juce::Component ("controlPanel"),
      inputGain (inputGainField),
      outputGain (outputGainField),
      numInputChannels (numInputChannelsField),
      numOutputChannels (numOutputChannelsField),
      inputChannel (inputChannelField),
      outputChannel (outputChannelField),
      settingsChanged (settingsChangedField),
      requestedSetup (currentChannelSetup())
{
    // Entering any child counts as entering the strip.
    removeMouseListener (this);
    addMouseListener (this, true);

    // The children draw with this look-and-feel unless they set their own; the destructor detaches
    // it before the member is destroyed.
    setLookAndFeel (&lookAndFeel);

    // The two input meters sit beside the "Input signal" caption and the two output meters beside
    // "Output signal", one row per channel.
    const std::pair<const RelaxedAtomic<float>*, juce::Rectangle<int>> meterPlaces[] {
        { levelIn0, { 265, 2, 70, 20 } },
        { levelIn1, { 265, 27, 70, 20 } },
        { levelOut0, { 620, 2, 70, 20 } },
        { levelOut1, { 620, 27, 70, 20 } },
    };

    for (const auto& [level, bounds] : meterPlaces)
    {
        // The OwnedArray deletes the meters; each meter polls its own level source.
        auto* meter = meters.add (new LevelMeter (level));
        meter->setBounds (bounds);
        addAndMakeVisible (meter);
    }

    // Each knob starts at the processor's current gain; sliderValueChanged writes later moves back
    // through the same pointer.
    PanelControls::showKnob (inputGainSlider, gainKnob, (double) inputGain->load(), { 115, 5, 40, 40 }, lookAndFeel, this, *this);
    PanelControls::showKnob (outputGainSlider, gainKnob, (double) outputGain->load(), { 465, 5, 40, 40 }, lookAndFeel, this, *this);

    const auto setUpLabel = [this] (juce::Label& label, juce::Rectangle<int> bounds, float gain)
    {
        label.setFont (getEmbeddedFont().withHeight (20.0f));
        label.setBounds (bounds);
        label.setColour (juce::Label::textColourId, juce::Colours::black);
        label.setJustificationType (juce::Justification::centredLeft);
        // Example: a stored gain of 0.5 shows as "50 %".
        label.setText (gainText (gain), juce::dontSendNotification);
        addAndMakeVisible (label);
    };

    setUpLabel (inputGainLabel, { 155, 25, 100, 25 }, inputGain->load());
    setUpLabel (outputGainLabel, { 505, 25, 100, 25 }, outputGain->load());

    // These colours are set on the shared look-and-feel, so the lists and their pop-up menus match
    // the strip.
    lookAndFeel.setColour (juce::ComboBox::textColourId, juce::Colours::black);
    lookAndFeel.setColour (juce::ComboBox::backgroundColourId, stripColour);
    lookAndFeel.setColour (juce::ComboBox::outlineColourId, juce::Colours::black);
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, stripColour);
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colours::black);

    inputList.addListener (this);
    inputList.setBounds (5, 25, 100, 23);
    // Before the device has run, both counts are 0 and the lists stay empty until the timer sees
    // the counts arrive.
    fillInputList();
    inputList.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (inputList);

    outputList.addListener (this);
    outputList.setBounds (355, 25, 100, 23);
    fillOutputList();
    outputList.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (outputList);

    // The strip starts dimmed; mouseEnter brings it to full opacity.
    setAlpha (idleAlpha);

    // A new editor may come before the device starts (the window's "Reset to
    // default state" makes one), and a device may restart with fewer or more
    // channels (JACK counts a connection a cycle late): the lists follow.
    startTimer (100);
}

// The timer stops first, so no refill runs during teardown. Animations are cancelled while the
// component still exists. The look-and-feel is detached before the lookAndFeel member it points to
// is destroyed.
TotalSettingsControl::~TotalSettingsControl()
{
    stopTimer();
    animator.cancelAnimation (this, true);
    animator.cancelAllAnimations (true);
    setLookAndFeel (nullptr);
    meters.clear();
}

//==============================================================================
void TotalSettingsControl::paint (juce::Graphics& g)
{
    g.fillAll (stripColour);

    g.setFont (getEmbeddedFont().withHeight (25.0f));
    g.setColour (juce::Colours::white);
    // The title sits right-aligned at the strip's far end, past the output meters.
    g.drawFittedText ("Tallowmere", 700, 0, 150, 50, juce::Justification::centredRight, 5, 0.0f);

    g.setFont (getEmbeddedFont().withHeight (20.0f));
    g.setColour (juce::Colours::black);
    // The captions sit above the labels and lists placed in the constructor; their x positions
    // follow those bounds.
    g.drawFittedText ("Input signal", 160, 0, 100, 25, juce::Justification::centredLeft, 5, 0.0f);
    g.drawFittedText ("Output signal", 510, 0, 105, 25, juce::Justification::centred, 5, 0.0f);
    g.drawFittedText ("Input", 5, 0, 100, 25, juce::Justification::centred, 5, 0.0f);
    g.drawFittedText ("Output", 355, 0, 100, 25, juce::Justification::centred, 5, 0.0f);
}

//==============================================================================
void TotalSettingsControl::mouseEnter (const juce::MouseEvent&)
{
    // The device may have changed since the lists were filled.
    fillInputList();
    fillOutputList();
    // The fade starts from whatever alpha the strip has reached, so a half-finished fade-out
    // reverses smoothly.
    fadeTo (1.0f);
}

void TotalSettingsControl::mouseExit (const juce::MouseEvent&)
{
    fadeOutUnlessMouseOver();
}

// isMouseOver(true) also counts the children, because leaving the strip for a child still sends
// mouseExit to this listener.
void TotalSettingsControl::fadeOutUnlessMouseOver()
{
    // Moving from the strip onto one of its children is no exit.
    if (isMouseOver (true))
        return;

    // The running fade is cancelled without jumping to its end, so the fade-out starts from the
    // current alpha.
    animator.cancelAllAnimations (false);
    fadeTo (idleAlpha);
}

void TotalSettingsControl::fadeTo (float alpha)
{
    // The bounds stay unchanged, so only the alpha is animated over fadeMilliseconds.
    animator.animateComponent (this, getBounds(), alpha, fadeMilliseconds, false, 1.0, 1.0);
}

//==============================================================================
void TotalSettingsControl::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &inputGainSlider)
    {
        *inputGain = (float) inputGainSlider.getValue();
        // The label shows the value stored in the processor field, not the raw slider value.
        updateInputGainLabel (inputGain->load());
    }
    else if (slider == &outputGainSlider)
    {
        *outputGain = (float) outputGainSlider.getValue();
        updateOutputGainLabel (outputGain->load());
    }
}

juce::String TotalSettingsControl::gainText (float gain)
{
    return juce::String (PanelControls::wholeNumber (gain * 100.0f)) + " %";
}

void TotalSettingsControl::updateInputGainLabel (float gain)
{
    inputGainLabel.setText (gainText (gain), juce::dontSendNotification);
}

void TotalSettingsControl::updateOutputGainLabel (float gain)
{
    outputGainLabel.setText (gainText (gain), juce::dontSendNotification);
}

void TotalSettingsControl::showRestoredValues()
{
    // dontSendNotification keeps sliderValueChanged from writing the restored gains straight back.
    inputGainSlider.setValue (inputGain->load(), juce::dontSendNotification);
    outputGainSlider.setValue (outputGain->load(), juce::dontSendNotification);
    updateInputGainLabel (inputGain->load());
    updateOutputGainLabel (outputGain->load());

    // The restored choice counts as already requested, so refilling the lists raises no second
    // settingsChanged.
    requestedSetup = currentChannelSetup();
    fillInputList();
    fillOutputList();
}

void TotalSettingsControl::timerCallback()
{
    // The timer checks against shownSetup, not requestedSetup: it refills only when the
    // processor's choice or counts differ from what the lists show.
    if (currentChannelSetup() == shownSetup)
        return;

    fillInputList();
    fillOutputList();
}

//==============================================================================
bool TotalSettingsControl::channelCountsKnown() const noexcept
{
    // Both counts must be positive; a count of 0 means the processor has not been prepared yet.
    return numInputChannels->load() > 0 && numOutputChannels->load() > 0;
}

void TotalSettingsControl::fillInputList()
{
    // The asynchronous clear reaches comboBoxChanged as id 0, channel -2, and is ignored there.
    inputList.clear (juce::sendNotificationAsync);

    if (! channelCountsKnown())
        return;

    // Id 1 stands for channel -1, which processes every channel.
    inputList.addItem ("All channels", idForChannel (-1));

    for (int i = 0; i < numInputChannels->load(); ++i)
        inputList.addItem ("Input " + juce::String (i), idForChannel (i));

    // shownInputId is set before selecting, so the echo of this selection writes nothing back.
    // Items are "Input 0" to "Input n-1" with ids 2 to n+1.
    shownInputId = idForChannel (inputChannel->load());
    inputList.setSelectedId (shownInputId, juce::sendNotificationAsync);
}

// The output items depend on the input choice, so every input change refills this list.
void TotalSettingsControl::fillOutputList()
{
    outputList.clear (juce::sendNotificationAsync);

    if (channelCountsKnown())
    {
        // Routing applies only to a single processed channel.
        if (inputChannel->load() == -1)
        {
            // With every channel processed there is no routing to pick, so the output choice is
            // forced to -1 alongside the single item.
            outputList.addItem ("All channels", idForChannel (-1));
            *outputChannel = -1;
        }
        else
        {
            // The same id 1 (channel -1) means the single processed channel is spread to stereo
            // here.
            outputList.addItem ("Mono->Stereo", idForChannel (-1));

            for (int i = 0; i < numOutputChannels->load(); ++i)
                outputList.addItem ("Output " + juce::String (i), idForChannel (i));
        }

        shownOutputId = idForChannel (outputChannel->load());
        outputList.setSelectedId (shownOutputId, juce::sendNotificationAsync);
    }

    // shownSetup is recorded even with unknown counts. The timer then stays idle until the counts
    // or the choice change.
    shownSetup = currentChannelSetup();
}

void TotalSettingsControl::comboBoxChanged (juce::ComboBox* box)
{
    // An empty selection (right after a refill, or an index without an item)
    // writes nothing, nor does the echo of the item a fill selected: the
    // processor's choice may have moved on since.
    const auto id = box->getSelectedId();
    const auto choice = channelForId (id);

    // The choice >= -1 check rejects empty selections, and the id check rejects the echo of a
    // fill. Example: after a refill selects id 3, the later notice for id 3 matches shownInputId
    // and is skipped.
    if (box == &inputList && choice >= -1 && id != shownInputId)
    {
        shownInputId = id;
        *inputChannel = choice;
        // The refill may force the output to -1 and records shownSetup. The request below then
        // covers both the input and the output change.
        fillOutputList();
        requestPrepareIfChanged();
    }
    else if (box == &outputList && choice >= -1 && id != shownOutputId)
    {
        shownOutputId = id;
        *outputChannel = choice;
        // Recording the new setup stops the timer from refilling the list for a change the strip
        // made itself.
        shownSetup = currentChannelSetup();
        requestPrepareIfChanged();
    }

    // A choice made in a pop-up menu outside the strip leaves the mouse elsewhere.
    fadeOutUnlessMouseOver();
}

TotalSettingsControl::ChannelSetup TotalSettingsControl::currentChannelSetup() const noexcept
{
    return { inputChannel->load(), outputChannel->load(), numInputChannels->load(), numOutputChannels->load() };
}

void TotalSettingsControl::requestPrepareIfChanged()
{
    const auto setup = currentChannelSetup();

    // Example: re-entering the strip refills the lists with an unchanged choice. The setup then
    // equals requestedSetup and the flag stays down.
    if (setup != requestedSetup)
    {
        requestedSetup = setup;
        *settingsChanged = true;
    }
}

//==============================================================================
TotalSettingsControl::LevelMeter::LevelMeter (const RelaxedAtomic<float>* levelSource)
    : source (levelSource)
{
    // The meter polls its source every 100 ms; the destructor stops the timer before the meter
    // goes away.
    startTimer (100);
}

TotalSettingsControl::LevelMeter::~LevelMeter()
{
    stopTimer();
}

void TotalSettingsControl::LevelMeter::timerCallback()
{
    // A NaN or infinite level is shown as silence.
    auto value = source->load();

    if (! std::isfinite (value))
        value = 0.0f;

    // A repaint happens only when the level moves by more than 0.001, so a steady level costs no
    // painting.
    if (std::abs (value - lastValue) > 0.001f)
    {
        lastValue = value;
        repaint();
    }
}

float TotalSettingsControl::LevelMeter::displayLevel (float level)
{
    if (! std::isfinite (level))
        return 0.0f;

    // This computes the cube root through logarithms. Example: 0.125 gives exp(log 0.125 / 3) =
    // 0.5. Level 0 gives log 0 = -infinity, and exp of that is 0.
    return (float) std::exp ((double) std::log (std::abs (level)) / 3.0);
}

void TotalSettingsControl::LevelMeter::paint (juce::Graphics& g)
{
    // The bar is drawn from lastValue, the level as of the last timer tick.
    getLookAndFeel().drawLevelMeter (g, getWidth(), getHeight(), displayLevel (lastValue));
}
