/*
 * Tests for KorrinHiGainPreAmp covering the static clipStages curve, the four knobs it adds to an
 * editor, how each knob field changes the processed sound, its guards against unusable rates and
 * non-finite values, re-preparing without allocating, and painting its panel. Most audio tests
 * follow the same order: set fields on a fresh preamp, call prepare with a spec from specFor, then
 * call process block by block. levelAfterPreAmp runs half a second of sine through a prepared
 * preamp and reads one frequency's level from the settled second half.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "EditorTestSupport.h"
#include "ModuleTestSupport.h"
#include "TestSupport.h"
#include "amps/KorrinHiGainPreAmp.h"

namespace
{
// Every test here runs at this rate except the sample-rate loop, which passes its own rates to
// specFor.
constexpr double rate = 44100.0;
constexpr int blockSize = 512;

// Only the rate and channel count vary; the largest block is always blockSize.
juce::dsp::ProcessSpec specFor (double sampleRate, int channels)
{
    return { sampleRate, (juce::uint32) blockSize, (juce::uint32) channels };
}

/** Level (dB) of one frequency in channel 0 after the preamp, once it has settled. */
double levelAfterPreAmp (KorrinHiGainPreAmp& preamp, double inputHz, double measuredHz, float amplitude = 0.5f)
{
    // (int) rate / 2 gives 22050 samples, which is half a second at 44100 Hz.
    juce::AudioBuffer<float> audio (1, (int) rate / 2);
    TestSupport::fillSine (audio, 0, inputHz, rate, amplitude);

    // Processing in blockSize pieces feeds the preamp blocks of the size that prepare announced.
    TestSupport::processInBlocks (preamp, audio, blockSize);

    // settled is both the start offset and the length of the measured span: the last 11025
    // samples, after the filters and clippers have settled.
    const auto settled = audio.getNumSamples() / 2;
    // measuredHz can differ from inputHz, so a caller can read a harmonic of the tone as well as
    // its fundamental.
    return TestSupport::decibels (TestSupport::amplitudeAt (audio.getReadPointer (0, settled), settled, measuredHz, rate));
}
} // namespace

// The tolerance is 5e-5 for the saturating gains and looser for the low-gain and constant cases.
TEST (KorrinHiGainPreAmp, ThreeClipperStagesMapTheBandsOutput)
{
    struct Case { float gain, x, expected, tolerance; };

    // At gains 63 and 65 the output hardly moves between x = 0.001 and x = 1 (0.8258 against
    // 0.8349), so the stages saturate almost at once. Gains 65 and 5 give odd-symmetric results,
    // while gains 10 and 0 return one constant whatever the sign of x.
    const Case cases[] {
        { 65.0f, 0.001f, 0.8258f, 5.0e-5f },
        { 65.0f, 1.0f, 0.8349f, 5.0e-5f },
        { 65.0f, -1.0f, -0.8349f, 5.0e-5f },
        { 63.0f, 1.0f, 0.8329f, 5.0e-5f },
        { 5.0f, 1.0f, 0.697f, 5.0e-4f },    // two inverting stages cancel
        { 5.0f, -1.0f, -0.697f, 5.0e-4f },
        { 10.0f, 1.0f, -3.9e-7f, 1.0e-7f }, // the later stages get nothing: a constant
        { 10.0f, -0.3f, -3.9e-7f, 1.0e-7f },
        { 0.0f, 1.0f, -4.29e-5f, 1.0e-6f },  // the first stage gets nothing: a constant too
        { 0.0f, -1.0f, -4.29e-5f, 1.0e-6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("gain ") + juce::String (c.gain) + ", x " + juce::String (c.x));
        // clipStages is static, so it is called without an instance or a prepare.
        EXPECT_NEAR (KorrinHiGainPreAmp::clipStages (c.x, c.gain), c.expected, c.tolerance);
    }
}

TEST (KorrinHiGainPreAmp, KnobsAreSetUpOnceAndTheGainKnobBringsGainToItsTop)
{
    KorrinHiGainPreAmp preamp;
    // These defaults hold before any controls exist. gain starts at 63 even though the gain knob
    // starts at 65.
    EXPECT_EQ (preamp.name, "preAmp");
    EXPECT_FALSE (preamp.active);
    EXPECT_FLOAT_EQ (preamp.gain, 63.0f);

    struct Expected { juce::Slider* slider; double minimum, maximum, value; juce::Rectangle<int> bounds; };
    // All four knobs are 80 by 80 at y = 565, placed at x = 100, 250, 350 and 450 on an 860 by 650
    // editor.
    const Expected knobs[] {
        { &preamp.gainSlider, 0.0, 65.0, 65.0, { 100, 565, 80, 80 } },
        { &preamp.bassSlider, 1.0, 10.0, 3.0, { 250, 565, 80, 80 } },
        { &preamp.midSlider, 0.0, 1.0, 0.25, { 350, 565, 80, 80 } },
        { &preamp.outputLowPassSlider, 5000.0, 12000.0, 9000.0, { 450, 565, 80, 80 } },
    };

    juce::Component editor;
    editor.setSize (860, 650);
    preamp.addControls (editor);
    // A second addControls must not add duplicates, so the editor still holds exactly four
    // children.
    preamp.addControls (editor);
    ASSERT_EQ (editor.getNumChildComponents(), 4);

    for (size_t i = 0; i < std::size (knobs); ++i)
    {
        const auto& knob = knobs[i];
        // Child order follows the knobs array: gain, bass, mid, then output low-pass.
        EXPECT_EQ (editor.getChildComponent ((int) i), knob.slider);
        EXPECT_EQ (knob.slider->getMinimum(), knob.minimum);
        EXPECT_EQ (knob.slider->getMaximum(), knob.maximum);
        EXPECT_EQ (knob.slider->getValue(), knob.value);
        EXPECT_EQ (knob.slider->getBounds(), knob.bounds);
        EXPECT_EQ (knob.slider->getSliderStyle(), juce::Slider::Rotary);
        EXPECT_EQ (knob.slider->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (&knob.slider->getLookAndFeel(), &preamp.lookAndFeel);
    }

    // The knobs' starting values reach the fields only once the message loop runs. gain therefore
    // rises from 63 to 65 only after this call.
    TestSupport::runMessageLoopFor (50);
    EXPECT_FLOAT_EQ (preamp.gain, 65.0f);
    EXPECT_FLOAT_EQ (preamp.bassGain, 3.0f);
    EXPECT_FLOAT_EQ (preamp.midGain, 0.25f);
    EXPECT_FLOAT_EQ (preamp.outputLowPassHz, 9000.0f);

    // A synchronous notification writes the field at once, without running the message loop.
    preamp.outputLowPassSlider.setValue (6000.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (preamp.outputLowPassHz, 6000.0f);

    // removeControls takes all four knobs off the editor.
    preamp.removeControls (editor);
    EXPECT_EQ (editor.getNumChildComponents(), 0);
}

TEST (KorrinHiGainPreAmp, KnobFieldsShapeTheSoundFromTheNextBlock)
{
    struct Case
    {
        const char* what;
        // A pointer to member lets each case write one field on two otherwise identical preamps.
        RelaxedAtomic<float> KorrinHiGainPreAmp::* field;
        float low, high;
        double inputHz, measuredHz, minimumRiseDb;
    };

    // A 1 kHz tone comes out nearly square: its 11th harmonic shows the output
    // low-pass. A 150 Hz tone shows the bass peak at its fundamental.
    const Case cases[] {
        { "output low-pass", &KorrinHiGainPreAmp::outputLowPassHz, 5000.0f, 12000.0f, 1000.0, 11000.0, 8.0 },
        { "bass peak", &KorrinHiGainPreAmp::bassGain, 1.0f, 10.0f, 150.0, 150.0, 15.0 },
        { "mid peak", &KorrinHiGainPreAmp::midGain, 0.05f, 1.0f, 450.0, 450.0, 20.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Two fresh preamps differ only in the field that the case sets.
        KorrinHiGainPreAmp low, high;
        // The field is set before prepare, so the very first processed block already uses it.
        low.*c.field = c.low;
        high.*c.field = c.high;
        low.prepare (specFor (rate, 1));
        high.prepare (specFor (rate, 1));

        // rise is the high preamp's level minus the low one's in dB. For example, raising the
        // low-pass from 5000 Hz to 12000 Hz must lift the 11 kHz harmonic by more than 8 dB.
        const auto rise = levelAfterPreAmp (high, c.inputHz, c.measuredHz) - levelAfterPreAmp (low, c.inputHz, c.measuredHz);
        EXPECT_GT (rise, c.minimumRiseDb);
    }
}

TEST (KorrinHiGainPreAmp, KeepsItsLowPassBelowHalfTheRateAndPassesOnWhenUnprepared)
{
    // 12000 Hz lies above half of 16 kHz and 8 kHz: the filter is held below it and stays stable.
    for (const auto sampleRate : { 8000.0, 16000.0, 22050.0 })
    {
        KorrinHiGainPreAmp preamp;
        preamp.outputLowPassHz = 12000.0f;
        // Each rate here is at most 22050 Hz, so 12000 Hz is at or above half of each rate.
        preamp.prepare (specFor (sampleRate, 2));

        juce::AudioBuffer<float> audio (2, blockSize);
        for (int block = 0; block < 20; ++block)
        {
            // The offset block * blockSize keeps the sine's phase continuous from block to block.
            TestSupport::fillSine (audio, 0, 700.0, sampleRate, 0.5f, block * blockSize);
            TestSupport::fillSine (audio, 1, 700.0, sampleRate, 0.5f, block * blockSize);
            preamp.process (audio);
        }

        // Only the last of the 20 blocks is checked: it must be finite, audible (above 0.1) and
        // bounded (below 2).
        const auto magnitude = audio.getMagnitude (0, blockSize);
        EXPECT_TRUE (std::isfinite (magnitude)) << sampleRate;
        EXPECT_GT (magnitude, 0.1f) << sampleRate;
        EXPECT_LT (magnitude, 2.0f) << sampleRate;
    }

    // The test treats each of these rates as one prepare cannot use, including 4000 Hz.
    for (const auto unusable : { 0.0, -44100.0, 4000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        KorrinHiGainPreAmp preamp;
        preamp.prepare (specFor (unusable, 2));
        juce::AudioBuffer<float> audio (2, blockSize), original;
        // The sine is generated at 44100 Hz whatever rate prepare was given; only the bytes matter
        // here.
        TestSupport::fillSine (audio, 0, 700.0, rate, 0.5f);
        TestSupport::fillSine (audio, 1, 300.0, rate, 0.5f);
        original.makeCopyOf (audio);
        preamp.process (audio);
        // A byte-wise compare demands that the unprepared preamp passes channel 0 through bit for
        // bit.
        EXPECT_EQ (std::memcmp (audio.getReadPointer (0), original.getReadPointer (0), sizeof (float) * blockSize), 0) << unusable;
    }
}

TEST (KorrinHiGainPreAmp, RecoversFromNonFiniteInputAndFields)
{
    KorrinHiGainPreAmp preamp;
    preamp.prepare (specFor (rate, 1));

    juce::AudioBuffer<float> audio (1, blockSize);
    TestSupport::fillSine (audio, 0, 700.0, rate, 0.5f);
    // A NaN and an infinity enter the first block, and later blocks must still come out finite.
    audio.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (0, 20, std::numeric_limits<float>::infinity());
    preamp.process (audio);

    // Index 0 writes gain, which is why gain reads NaN at the end of the test.
    preamp.setParameter (0, std::numeric_limits<float>::quiet_NaN());
    // All the other knob fields are also pushed out of range or made non-finite before more blocks
    // run.
    preamp.bassGain = -std::numeric_limits<float>::infinity();
    preamp.midGain = -3.0f;
    preamp.outputLowPassHz = std::numeric_limits<float>::quiet_NaN();

    for (int block = 1; block < 10; ++block)
    {
        TestSupport::fillSine (audio, 0, 700.0, rate, 0.5f, block * blockSize);
        preamp.process (audio);
    }

    // Every sample of the last block must be finite, and its magnitude above 0.01 shows the preamp
    // still makes sound.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_TRUE (std::isfinite (audio.getSample (0, i))) << i;
    EXPECT_GT (audio.getMagnitude (0, blockSize), 0.01f);

    preamp.setParameter (3, 1.0f); // not a parameter: changes nothing
    EXPECT_TRUE (std::isnan (preamp.gain.load()));
}

TEST (KorrinHiGainPreAmp, RepreparesForEitherChannelChoiceWithoutAllocating)
{
    KorrinHiGainPreAmp preamp;
    preamp.prepare (specFor (rate, 1)); // the message thread prepares for the default single input

    juce::AudioBuffer<float> audio (2, blockSize);
    TestSupport::fillSine (audio, 0, 440.0, rate, 0.3f);
    TestSupport::fillSine (audio, 1, 440.0, rate, 0.3f);

    // A channel choice re-prepares on the audio thread: one channel to two and back.
    AllocationCounter counter;
    // Each prepare runs inside the counter's lifetime, so any allocation made by a re-prepare is
    // counted.
    for (const auto channels : { 2, 1, 2 })
    {
        preamp.prepare (specFor (rate, channels));

        for (int i = 0; i < 3; ++i)
        {
            preamp.bassGain = 1.0f + (float) i; // new peak coefficients every block
            // The buffer always has two channels, even while the preamp is prepared for one.
            preamp.process (audio);
        }
    }

    // No allocation may happen across all nine processed blocks and the three prepares.
    EXPECT_EQ (counter.getCount(), 0);
    EXPECT_TRUE (std::isfinite (audio.getMagnitude (0, blockSize)));
}

TEST (KorrinHiGainPreAmp, LeavesChannelsItWasNotPreparedForAlone)
{
    KorrinHiGainPreAmp preamp;
    // The shared helper checks that only the channels named in the spec are changed.
    ModuleTestSupport::expectProcessesOnlyThePreparedChannels (preamp, rate, blockSize);
}

TEST (KorrinHiGainPreAmp, PaintsThePreampPictureOnlyWhenAsked)
{
    KorrinHiGainPreAmp preamp;
    const auto withPicture = EditorTestSupport::paintedPanel (preamp);
    // When the second argument is 1, the panel must paint nothing: the result equals a fully
    // transparent 860 by 650 image.
    const auto without = EditorTestSupport::paintedPanel (preamp, 1);

    // The point (430, 600) lies inside the picture, so it must be fully opaque.
    EXPECT_EQ (withPicture.getPixelAt (430, 600).getAlpha(), 255);
    EXPECT_TRUE (EditorTestSupport::sameImages (without, juce::Image (juce::Image::ARGB, 860, 650, true)));
}
