/*
 * Tests the noise gate and overdrive pedals inside a real processor and on their own panels.
 * ShownPanel adds a pedal's controls to an editor-sized host and removes them when it is
 * destroyed. Its clicks pump the message loop so the foot switch and lamp settle. The shared test
 * flips each pedal's foot switch and checks the pictures, the bypassed field and the processor's
 * level for a 300 Hz note. It then checks that a bypass set while the panel was hidden shows when
 * the panel returns. The per-pedal tests check bounds, ranges, defaults, captions, and how
 * restored or out-of-range values are shown and written back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "EditorTestSupport.h"
#include "core/HearthkinAudioProcessor.h"
#include "effects/Screamer.h"
#include "effects/simpleNoiseGate.h"
#include "resources/IMAGES.h"

using namespace EditorTestSupport;

namespace
{
// The suffix the release label carries after its whole-millisecond number. Tests compare full
// label texts with it appended.
const juce::String milliseconds (juce::CharPointer_UTF8 (" (\xd0\xbc\xd1\x81)"));

/** The foot switch and lamp of a pedal, wherever its class keeps them. */
BypassSwitch* bypassOf (AudioModule& module)
{
    // Each pedal class holds its own bypassSwitch, so the right one is found by casting. Any other
    // module gives nullptr.
    if (auto* gate = dynamic_cast<simpleNoiseGate*> (&module))
        return &gate->bypassSwitch;

    if (auto* screamer = dynamic_cast<Screamer*> (&module))
        return &screamer->bypassSwitch;

    return nullptr;
}

/** A pedal's panel on an editor-sized host, with the knobs' first notifications delivered. */
struct ShownPanel
{
    // module is declared before host, so host is built from an initialised reference. show runs
    // last, so the panel is up once construction ends.
    explicit ShownPanel (AudioModule& moduleToShow) : module (moduleToShow), host (moduleToShow) { show(); }
    // Runs before the members are destroyed, so the controls leave the host before the host goes.
    ~ShownPanel() { module.removeControls (host); }

    void show()
    {
        module.addControls (host);
        // Knob value notifications arrive asynchronously, so 50 ms of message loop lets them reach
        // the fields.
        TestSupport::runMessageLoopFor (50);
    }

    void click (juce::Button& button)
    {
        // triggerClick posts the click, so the loop runs before any state is read.
        button.triggerClick();
        TestSupport::runMessageLoopFor (50);
    }

    AudioModule& module;
    PanelHost host;
};

/** Whether the render shows the pair on (foot switch up, lamp lit) or off. */
void expectPairShows (const juce::Image& image, BypassSwitch& pair, bool on, const char* what)
{
    EXPECT_EQ (pair.footSwitch.getState(), on) << what;
    EXPECT_EQ (pair.lamp.getState(), on) << what;
    // Both pictures are checked at the places these tests expect on every pedal: the foot switch
    // at (405, 580) and the lamp at (418, 360).
    EXPECT_TRUE (on ? showsPicture (image, IMAGES::footSwitchOnPng, IMAGES::footSwitchOnPngSize, { 405, 580 })
                    : showsPicture (image, IMAGES::footSwitchOffPng, IMAGES::footSwitchOffPngSize, { 405, 580 })) << what;
    EXPECT_TRUE (on ? showsPicture (image, IMAGES::ledOnPng, IMAGES::ledOnPngSize, { 418, 360 })
                    : showsPicture (image, IMAGES::ledOffPng, IMAGES::ledOffPngSize, { 418, 360 })) << what;
}

/** Level of what the processor makes of a 300 Hz note, with only the given slot in the chain. */
double chainLevel (HearthkinAudioProcessor& processor, float amplitude)
{
    constexpr int blockSize = 256;
    // One second at 48 kHz in both channels, processed in 256-sample blocks. That gives 187 full
    // blocks and a last block of 48000 − 187 × 256 = 128 samples.
    juce::AudioBuffer<float> audio (2, 48000);
    for (int channel = 0; channel < 2; ++channel)
        TestSupport::fillSine (audio, channel, 300.0, 48000.0, amplitude);

    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        // The block wraps the audio's own channel pointers from start, so processBlock writes its
        // result straight into audio.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, audio.getNumSamples() - start));
        processor.processBlock (block, midi);
    }

    // The RMS covers only channel 0's second half, samples 24000 to 47999, so the first half
    // second does not count.
    return TestSupport::rms (audio.getReadPointer (0, 24000), 24000);
}

/** Number of pixels in a box that are exactly the colour. */
int pixelsOf (const juce::Image& image, juce::Rectangle<int> box, juce::Colour colour)
{
    int count = 0;

    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                ++count;

    return count;
}
} // namespace

//==============================================================================
TEST (EffectPedalPanels, FootSwitchFlipsBypassBothPicturesAndTheSound)
{
    struct Pedal { const char* name; int slot; float amplitude; };
    // The gate mutes a note below its threshold; the overdrive reshapes a guitar-level note.
    const Pedal pedals[] = { { "gate", 0, 0.0004f }, { "overdrive", 2, 0.1f } };

    for (const auto& pedal : pedals)
    {
        HearthkinAudioProcessor processor;
        // Every other slot is bypassed, so the measured level comes only from the pedal's slot.
        for (int slot = 0; slot < processor.modules.size(); ++slot)
            processor.modules[slot]->bypassed = slot != pedal.slot;

        // The processor is set up at 48 kHz and 256 samples, the rate and block size chainLevel
        // uses.
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        processor.prepareToPlay (48000.0, 256);

        // Each slot holds its pedal, active, with the base name and the pedal icon on its button.
        auto& module = *processor.modules[pedal.slot];
        EXPECT_TRUE (module.active.load()) << pedal.name;
        EXPECT_EQ (module.name, "lol") << pedal.name;
        // The icon is checked before it is dereferenced below. A failed ASSERT ends this test.
        ASSERT_NE (module.icon, nullptr) << pedal.name;
        EXPECT_EQ (module.icon->getName(), "temp") << pedal.name;
        const auto* picture = dynamic_cast<const juce::DrawableImage*> (module.icon->getNormalImage());
        ASSERT_NE (picture, nullptr) << pedal.name;
        EXPECT_TRUE (sameImages (picture->getImage(), juce::ImageFileFormat::loadFrom (IMAGES::moduleIconPng, (size_t) IMAGES::moduleIconPngSize)))
            << pedal.name;

        ASSERT_NE (bypassOf (module), nullptr) << pedal.name;
        auto& pair = *bypassOf (module);
        ShownPanel panel (module);

        EXPECT_EQ (pair.footSwitch.getBounds(), juce::Rectangle<int> (405, 580, 57, 68)) << pedal.name;
        EXPECT_EQ (pair.lamp.getBounds(), juce::Rectangle<int> (418, 360, 30, 30)) << pedal.name;
        expectPairShows (render (panel.host), pair, true, pedal.name);
        // The level with the pedal working, which is the reference for the later comparisons.
        const auto onLevel = chainLevel (processor, pedal.amplitude);

        panel.click (pair.lamp); // the lamp only shows
        EXPECT_FALSE (module.bypassed.load()) << pedal.name;
        EXPECT_TRUE (pair.lamp.getState()) << pedal.name;

        panel.click (pair.footSwitch);
        EXPECT_TRUE (module.bypassed.load()) << pedal.name;
        const auto offImage = render (panel.host);
        keep (offImage, juce::String (pedal.name) + "-panel-bypassed.png");
        expectPairShows (offImage, pair, false, pedal.name);

        const auto bypassedLevel = chainLevel (processor, pedal.amplitude);
        // With the pedal bypassed, the note passes unchanged, so the RMS is the sine's amplitude /
        // √2. For 0.1 that is about 0.0707, within 1e-4 of the amplitude.
        EXPECT_NEAR (bypassedLevel, pedal.amplitude / std::sqrt (2.0), 1.0e-4 * pedal.amplitude) << pedal.name;
        // The ratio is taken in decibels and only its size is compared, so a cut and a boost both
        // pass.
        EXPECT_GT (std::abs (TestSupport::decibels (onLevel / bypassedLevel)), 6.0) << pedal.name;

        panel.click (pair.footSwitch);
        EXPECT_FALSE (module.bypassed.load()) << pedal.name;
        expectPairShows (render (panel.host), pair, true, pedal.name);
        // The tolerance adds 1e-6 because the gate's working level can be near zero, where 5%
        // alone would leave almost no room.
        EXPECT_NEAR (chainLevel (processor, pedal.amplitude), onLevel, 0.05 * onLevel + 1.0e-6) << pedal.name;

        // A restored bypass shows when the panel is shown next, on the foot switch and the lamp alike.
        module.removeControls (panel.host);
        EXPECT_EQ (panel.host.getNumChildComponents(), 0) << pedal.name;
        // The field is set while the controls are off the host, as a restored state would be.
        module.bypassed = true;
        panel.show();
        expectPairShows (render (panel.host), pair, false, pedal.name);

        // Shown again, the foot switch still reports one click as one flip.
        panel.click (pair.footSwitch);
        // One click turns the restored bypass off again.
        EXPECT_FALSE (module.bypassed.load()) << pedal.name;
    }
}

//==============================================================================
TEST (NoiseGatePanel, FirstShowingHasTheKnobsTheLabelAndTheCaptions)
{
    simpleNoiseGate gate;
    ShownPanel panel (gate);
    const auto image = render (panel.host);
    keep (image, "gate-panel.png");

    EXPECT_EQ (panel.host.getNumChildComponents(), 5);
    EXPECT_EQ (gate.thresholdSlider.getBounds(), juce::Rectangle<int> (325, 355, 75, 75));
    EXPECT_EQ (gate.releaseSlider.getBounds(), juce::Rectangle<int> (325, 460, 75, 75));
    EXPECT_EQ (gate.releaseLabel.getBounds(), juce::Rectangle<int> (315, 590, 95, 50));
    // Ranges are built from float bounds, so the doubles compared are the floats widened.
    EXPECT_EQ (gate.thresholdSlider.getRange(), juce::Range<double> ((double) 0.0001f, (double) 0.001f));
    EXPECT_EQ (gate.releaseSlider.getRange(), juce::Range<double> (0.0, (double) 0.3f));
    EXPECT_EQ (gate.thresholdSlider.getValue(), (double) 0.0006f);
    EXPECT_EQ (gate.releaseSlider.getValue(), (double) 0.1f);
    EXPECT_EQ (gate.threshold.load(), 0.0006f);
    EXPECT_EQ (gate.releaseSeconds.load(), 0.1f);
    // 0.1 s shows as 100.
    EXPECT_EQ (gate.releaseLabel.getText(), "100" + milliseconds);
    // The knobs draw with the gate's own look and feel.
    EXPECT_EQ (&gate.thresholdSlider.getLookAndFeel(), &gate.lookAndFeel);
    expectPairShows (image, gate.bypassSwitch, true, "gate");

    // The captions in opaque black, each in its box.
    const auto captions = EditorTestSupport::paintedPanel (gate, 1);
    // paintedPanel with 1 draws only the captions, so exact black pixels come from caption text.
    EXPECT_GT (pixelsOf (captions, { 325, 425, 75, 30 }, juce::Colours::black), 30);   // "threshold"
    EXPECT_GT (pixelsOf (captions, { 315, 530, 95, 30 }, juce::Colours::black), 30);   // "release"
    EXPECT_GT (pixelsOf (captions, { 315, 558, 95, 30 }, juce::Colours::black), 30);   // "time", on the next line
    // Nothing is black above y = 350, where no caption sits.
    EXPECT_EQ (pixelsOf (captions, { 0, 0, 860, 350 }, juce::Colours::black), 0);
}

TEST (NoiseGatePanel, KnobsSetTheFieldsAndTheLabelShowsWholeMilliseconds)
{
    simpleNoiseGate gate;
    ShownPanel panel (gate);

    struct Step { double seconds; const char* label; };
    // 0.0999 s is 99.9 ms and shows as 99, so the label cuts to whole milliseconds rather than
    // rounding.
    const Step steps[] = { { 0.3, "300" }, { 0.0, "0" }, { 0.0999, "99" }, { 0.1, "100" }, { 0.25, "250" } };

    for (const auto& step : steps)
    {
        gate.releaseSlider.setValue (step.seconds, juce::sendNotificationSync);
        EXPECT_EQ (gate.releaseSeconds.load(), (float) step.seconds);
        EXPECT_EQ (gate.releaseLabel.getText(), step.label + milliseconds);
    }

    // Changing the threshold leaves the release label as it was.
    gate.thresholdSlider.setValue (0.0002, juce::sendNotificationSync);
    EXPECT_EQ (gate.threshold.load(), 0.0002f);
    EXPECT_EQ (gate.releaseLabel.getText(), "250" + milliseconds);
}

TEST (NoiseGatePanel, RestoredValuesShowAsTheGateUsesThem)
{
    // A knob writes its clamped value back only when it differs from what the
    // knob showed before (a new knob rests at the bottom of its range); the
    // label shows the hold time the gate uses.
    struct Case { float threshold, release; float shownThreshold, shownRelease, keptThreshold, keptRelease; const char* label; };
    const auto notANumber = std::numeric_limits<float>::quiet_NaN();
    // The first case lies above both ranges, so both knobs clamp and write back. The second lies
    // below them: the knobs show their bottoms, but nothing is sent, so -1 and -2 stay in the
    // fields. With NaN, the threshold knob shows and writes 0.0006, while the release knob rests
    // at 0 and its field stays NaN.
    const Case cases[] = {
        { 0.5f, 5.0f, 0.001f, 0.3f, 0.001f, 0.3f, "300" },
        { -1.0f, -2.0f, 0.0001f, 0.0f, -1.0f, -2.0f, "0" },
        { notANumber, notANumber, 0.0006f, 0.0f, 0.0006f, notANumber, "0" },
    };

    for (const auto& c : cases)
    {
        simpleNoiseGate gate;
        gate.threshold = c.threshold;
        gate.releaseSeconds = c.release;
        ShownPanel panel (gate);

        EXPECT_FLOAT_EQ ((float) gate.thresholdSlider.getValue(), c.shownThreshold) << c.threshold;
        EXPECT_FLOAT_EQ ((float) gate.releaseSlider.getValue(), c.shownRelease) << c.release;
        EXPECT_FLOAT_EQ (gate.threshold.load(), c.keptThreshold) << c.threshold;
        EXPECT_TRUE (std::isnan (c.keptRelease) ? std::isnan (gate.releaseSeconds.load())
                                                : gate.releaseSeconds.load() == c.keptRelease) << c.release;
        EXPECT_EQ (gate.releaseLabel.getText(), c.label + milliseconds) << c.release;
    }
}

//==============================================================================
TEST (OverdrivePanel, FirstShowingHasBothKnobsAndWhiteCaptions)
{
    Screamer screamer;
    ShownPanel panel (screamer);
    const auto image = render (panel.host);
    keep (image, "overdrive-panel.png");

    EXPECT_EQ (panel.host.getNumChildComponents(), 4);
    EXPECT_EQ (screamer.driveSlider.getBounds(), juce::Rectangle<int> (340, 430, 75, 75));
    EXPECT_EQ (screamer.toneSlider.getBounds(), juce::Rectangle<int> (455, 430, 75, 75));
    EXPECT_EQ (screamer.driveSlider.getRange(), juce::Range<double> (0.0, 1.0));
    EXPECT_EQ (screamer.toneSlider.getRange(), juce::Range<double> (0.0, 125.0));
    // The drive default is 0.2f widened to double. Tone starts at 25 on its 0 to 125 range.
    EXPECT_EQ (screamer.driveSlider.getValue(), (double) 0.2f);
    EXPECT_EQ (screamer.toneSlider.getValue(), 25.0);
    EXPECT_EQ (&screamer.toneSlider.getLookAndFeel(), &screamer.lookAndFeel);
    expectPairShows (image, screamer.bypassSwitch, true, "overdrive");

    const auto captions = EditorTestSupport::paintedPanel (screamer, 1);
    // The overdrive's captions are white rather than black, and none fall above y = 400.
    EXPECT_GT (pixelsOf (captions, { 330, 405, 95, 30 }, juce::Colours::white), 30); // "fury"
    EXPECT_GT (pixelsOf (captions, { 455, 405, 75, 30 }, juce::Colours::white), 30); // "tone"
    EXPECT_EQ (pixelsOf (captions, { 0, 0, 860, 400 }, juce::Colours::white), 0);
}

TEST (OverdrivePanel, ARestoredToneReachesTheFiltersWhenTheKnobShowsIt)
{
    Screamer screamer;
    // Prepared at 48 kHz so the filters have a sample rate for their coefficients.
    screamer.prepare ({ 48000.0, 256, 1 });
    screamer.tone = 500.0f;

    ShownPanel panel (screamer); // the knob clamps the value and announces it
    EXPECT_EQ (screamer.toneSlider.getValue(), 125.0);
    EXPECT_EQ (screamer.tone.load(), 125.0f);

    juce::AudioBuffer<float> block (1, 256);
    block.clear();
    // One silent block is enough for process to pick up the tone the knob wrote back.
    screamer.process (block);
    // With the tone at 125, the expected cutoffs are 425 Hz and 925 Hz, compared through their g
    // coefficients.
    EXPECT_EQ (screamer.filters.highPass.g, InlineSvf::Coefficients::forCutoff (48000.0, 425.0f).g);
    EXPECT_EQ (screamer.filters.lowPass.g, InlineSvf::Coefficients::forCutoff (48000.0, 925.0f).g);

    // The drive knob writes its field synchronously, as 0.9f.
    screamer.driveSlider.setValue (0.9, juce::sendNotificationSync);
    EXPECT_EQ (screamer.drive.load(), 0.9f);
}
