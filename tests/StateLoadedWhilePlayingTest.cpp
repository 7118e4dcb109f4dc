#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "StateTestSupport.h"
#include "editor/HearthkinAudioProcessorEditor.h"
#include "editor/HoverButton.h"

using namespace StateTest;
using EditorTestSupport::OpenEditor;

// A state loaded while the program plays ("Load a saved state...", or a host
// restoring a session) must sound and look as a start with that state does:
// the cabinet, the tone filters and the reverb follow at once, and the editor
// shows the loaded slot, knobs, switches, gains and channel choice.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** A guitarist's sound unlike the defaults in every derived setting. A new
    channel choice makes the processor prepare again, which derives every
    setting afresh; the sound is checked without one. */
juce::MemoryBlock loadedSound (int inputChannel)
{
    HearthkinAudioProcessor source;
    source.inputGain = 0.8f;
    source.outputGain = 1.4f;
    source.currentModule = 4;
    source.inputChannel = inputChannel;

    auto& amp = powerAmpOf (source);
    amp.selectedCabinet = 5;
    amp.irLength = 700;
    amp.filterOn = true;
    amp.lowCutHz = 450.0f;
    amp.highCutHz = 5000.0f;

    overdriveOf (source).tone = 125.0f;
    overdriveOf (source).drive = 0.6f;
    reverbOf (source).bypassed = false;
    reverbOf (source).roomSize = 0.9f;
    reverbOf (source).wetLevel = 0.4f;
    delayOf (source).bypassed = false;
    delayOf (source).delayMs = 120.0f;
    preAmpOf (source).preLowPassHz = 1800.0f;
    return recordOf (source);
}

void process (HearthkinAudioProcessor& processor, juce::AudioBuffer<float>& block)
{
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
}

/** Plays seconds of silence, long enough for every tail to die away. */
void playSilence (HearthkinAudioProcessor& processor, double seconds)
{
    juce::AudioBuffer<float> silence (2, blockSize);

    for (int i = 0; i < (int) (seconds * rate) / blockSize; ++i)
    {
        silence.clear();
        process (processor, silence);
    }
}

juce::AudioBuffer<float> noise (int numSamples, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> signal (2, numSamples);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            signal.setSample (channel, i, 0.2f * (random.nextFloat() * 2.0f - 1.0f));

    return signal;
}

/** The two processors' answers to the same noise, compared block by block. */
float largestDifferenceOnNoise (HearthkinAudioProcessor& a, HearthkinAudioProcessor& b, double seconds, float& loudest)
{
    const auto input = noise ((int) (seconds * rate), 7);
    float largest = 0.0f;
    loudest = 0.0f;

    for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> blockA (2, blockSize), blockB (2, blockSize);

        for (int channel = 0; channel < 2; ++channel)
        {
            blockA.copyFrom (channel, 0, input, channel, start, blockSize);
            blockB.copyFrom (channel, 0, input, channel, start, blockSize);
        }

        process (a, blockA);
        process (b, blockB);

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                largest = juce::jmax (largest, std::abs (blockA.getSample (channel, i) - blockB.getSample (channel, i)));
                loudest = juce::jmax (loudest, std::abs (blockB.getSample (channel, i)));
            }
        }
    }

    return largest;
}

juce::Image renderAfterNotifications (HearthkinAudioProcessorEditor& editor)
{
    // The knobs announce their values asynchronously; their listeners write them back.
    TestSupport::runMessageLoopFor (50);
    return EditorTestSupport::render (editor);
}

/** The texts of the twelve cabinet buttons. */
juce::StringArray cabinetCaptions (KorrinPowerAmp& amp)
{
    juce::StringArray captions;

    for (auto& button : amp.cabButtons)
        captions.add (button.getButtonText());

    return captions;
}
} // namespace

//==============================================================================
TEST (StateLoadedWhilePlaying, SoundsBlockForBlockLikeAStartWithIt)
{
    const auto state = loadedSound (1);

    HearthkinAudioProcessor started;
    restore (started, state);
    started.setRateAndBufferSizeDetails (rate, blockSize);
    started.prepareToPlay (rate, blockSize);
    const auto loadedSize = settleCabinet (started, blockSize, rate);

    HearthkinAudioProcessor playing;
    playing.setRateAndBufferSizeDetails (rate, blockSize);
    playing.prepareToPlay (rate, blockSize);
    ASSERT_NE (settleCabinet (playing, blockSize, rate), loadedSize);

    // Playing the defaults, then the state arrives between two blocks.
    float loudest = 0.0f;
    largestDifferenceOnNoise (playing, started, 1.0, loudest);
    restore (playing, state);

    // Once the new cabinet has faded in and every tail (the reverb's at room
    // 0.9 lasts longest) has died away in both, the two play alike.
    EXPECT_EQ (settleCabinet (playing, blockSize, rate, loadedSize), loadedSize);
    playSilence (playing, 60.0);
    playSilence (started, 60.0);

    // Where the new response's convolution starts within the stream moves its
    // rounding (about 5e-6 of the loudest sample when the loader thread waits
    // for a core); a module that missed the state differs by far more.
    const auto difference = largestDifferenceOnNoise (playing, started, 2.0, loudest);
    EXPECT_GT (loudest, 0.05f);
    EXPECT_LE (difference, 1.0e-4f * loudest);
}

TEST (StateLoadedWhilePlaying, ShowsEveryPanelAndTheStripLikeAStartWithIt)
{
    const auto state = loadedSound (-1);

    HearthkinAudioProcessor started;
    restore (started, state);
    started.prepareToPlay (rate, blockSize);
    OpenEditor startedEditor (started);

    HearthkinAudioProcessor playing;
    playing.prepareToPlay (rate, blockSize);
    OpenEditor playingEditor (playing);
    playing.moduleButtons[2]->triggerClick();
    const auto before = renderAfterNotifications (*playingEditor);

    restore (playing, state);

    EXPECT_EQ (playingEditor->getShownSlot(), 4);
    const auto loaded = renderAfterNotifications (*playingEditor);
    EditorTestSupport::keep (loaded, "state-loaded-while-playing.png");
    EXPECT_GT (EditorTestSupport::differingPixels (before, loaded, loaded.getBounds()), 10000);
    EXPECT_EQ (EditorTestSupport::differingPixels (renderAfterNotifications (*startedEditor), loaded, loaded.getBounds()), 0);

    // Every other panel too, as the slot buttons show them.
    for (int slot = 0; slot < 8; ++slot)
    {
        SCOPED_TRACE ("slot " + juce::String (slot));
        started.moduleButtons[slot]->triggerClick();
        playing.moduleButtons[slot]->triggerClick();
        EXPECT_EQ (EditorTestSupport::differingPixels (renderAfterNotifications (*startedEditor),
                                                       renderAfterNotifications (*playingEditor), loaded.getBounds()), 0);
    }

    // The panels' controls wrote back exactly what was loaded.
    EXPECT_EQ (differingBytes (recordOf (playing), recordOf (started)), std::vector<int>());
}

TEST (StateLoadedWhilePlaying, TheCabinetListMarksTheCabinetThatPlays)
{
    // A click on a cabinet that is not selected marks it "(select.)" with its length.
    KorrinPowerAmp clicked;
    clicked.irLength = 700;
    clicked.buttonClicked (&clicked.cabButtons[5]);

    const auto state = loadedSound (1);

    HearthkinAudioProcessor started;
    restore (started, state);
    EXPECT_EQ (cabinetCaptions (powerAmpOf (started)), cabinetCaptions (clicked));

    HearthkinAudioProcessor playing;
    playing.prepareToPlay (rate, blockSize);
    restore (playing, state);
    EXPECT_EQ (cabinetCaptions (powerAmpOf (playing)), cabinetCaptions (clicked));

    // A user file marks none.
    KorrinPowerAmp plain;
    plain.buttonClicked (&plain.cabButtons[5]);
    plain.useUserFile (juce::File ("/nowhere/cabinet.wav"));
    restore (playing, withPath (state, "/nowhere/cabinet.wav"));
    EXPECT_EQ (cabinetCaptions (powerAmpOf (playing)), cabinetCaptions (plain));
}

// "Reset to default state" makes the editor before the device prepares the
// new processor: the channel lists fill once the counts are known.
TEST (StateLoadedWhilePlaying, AnEditorMadeBeforePreparingFillsItsChannelListsOnceTheCountsAreKnown)
{
    HearthkinAudioProcessor processor;
    OpenEditor editor (processor);
    auto& strip = editor->getSettingsPanel();
    EXPECT_EQ (strip.inputList.getNumItems(), 0);

    processor.prepareToPlay (rate, blockSize);
    TestSupport::runMessageLoopFor (400);

    EXPECT_EQ (strip.inputList.getNumItems(), 3);
    EXPECT_EQ (strip.inputList.getText(), "Input 1");
    EXPECT_EQ (strip.outputList.getText(), "Mono->Stereo");
}
