/*
 * Tests LowPassFilter and HighPassFilter through their shared CutoffFilterModule base. It measures
 * sine gain against a second-order Butterworth formula and checks behaviour at cutoff zero and
 * near half the sample rate. It also covers the cutoff knob's range, placement and start value,
 * slider changes reaching the filter, re-preparing for a new channel count without allocating,
 * pass-through when unprepared, recovery from non-finite samples, channel handling and icon
 * painting. gainAt is the shared measurement: it prepares one channel, feeds half a second of sine
 * in 512-sample blocks and measures only the second half.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "EditorTestSupport.h"
#include "ModuleTestSupport.h"
#include "TestSupport.h"
#include "effects/HighPassFilter.h"
#include "effects/LowPassFilter.h"

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 512;

juce::dsp::ProcessSpec specFor (double sampleRate, int channels)
{
    // The maximum block size matches the chunk size gainAt passes to processInBlocks.
    return { sampleRate, (juce::uint32) blockSize, (juce::uint32) channels };
}

/** Gain (dB) of a sine through the module, measured once the filter has settled. */
double gainAt (CutoffFilterModule& module, double frequency, double sampleRate = rate)
{
    // Prepares afresh on every call, so a cutoff or slider change made beforehand is in place
    // before the sine is fed.
    module.prepare (specFor (sampleRate, 1));
    // Half a second of signal: 22050 samples at 44.1 kHz.
    juce::AudioBuffer<float> audio (1, (int) sampleRate / 2);
    TestSupport::fillSine (audio, 0, frequency, sampleRate, 0.5f);

    TestSupport::processInBlocks (module, audio, blockSize);

    // Measures only from sample 11025 onwards, over 11025 samples, leaving the start-up transient
    // out.
    const auto settled = audio.getNumSamples() / 2;
    // Dividing by the 0.5 input amplitude makes 0 dB mean unity gain.
    return TestSupport::decibels (TestSupport::amplitudeAt (audio.getReadPointer (0, settled), settled, frequency, sampleRate) / 0.5);
}

// Both filters come back as the base type, so each case runs through the same interface.
std::unique_ptr<CutoffFilterModule> make (bool lowPass)
{
    if (lowPass)
        return std::make_unique<LowPassFilter>();
    return std::make_unique<HighPassFilter>();
}
} // namespace

TEST (FilterModules, CutAtTheirCutoffWithTwelveDecibelsPerOctave)
{
    struct Case { const char* what; bool lowPass; float cutoff; double frequency; };

    const Case cases[] {
        { "low-pass at its cutoff", true, 5000.0f, 5000.0 },
        { "low-pass an octave below", true, 5000.0f, 2500.0 },
        { "low-pass an octave above", true, 5000.0f, 10000.0 },
        { "low-pass two octaves above", true, 5000.0f, 20000.0 },
        { "high-pass at its cutoff", false, 2000.0f, 2000.0 },
        { "high-pass an octave below", false, 2000.0f, 1000.0 },
        { "high-pass two octaves below", false, 2000.0f, 500.0 },
        { "high-pass an octave above", false, 2000.0f, 4000.0 },
    };

    // A second-order Butterworth response on the bilinear frequency axis:
    // -3.01 dB at the cutoff, 12 dB per octave further out, steeper towards
    // half the rate, where the low-pass has its zero.
    const auto expectedDb = [] (bool lowPass, double cutoff, double frequency)
    {
        // The bilinear transform maps f to tan(pi f / rate); this always uses the 44.1 kHz
        // constant, matching gainAt's default rate.
        const auto warped = [] (double hz) { return std::tan (juce::MathConstants<double>::pi * hz / rate); };
        const auto ratio = lowPass ? warped (frequency) / warped (cutoff) : warped (cutoff) / warped (frequency);
        // For example, a ratio of 1 gives -10 log10 2 = -3.01 dB, and a ratio of 2 gives -10 log10
        // 17 ≈ -12.3 dB.
        return -10.0 * std::log10 (1.0 + std::pow (ratio, 4.0));
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto module = make (c.lowPass);
        // The cutoff is set before gainAt prepares the module.
        module->cutoff = c.cutoff;
        EXPECT_NEAR (gainAt (*module, c.frequency), expectedDb (c.lowPass, c.cutoff, c.frequency), 0.05);
    }

    LowPassFilter lowPass;
    // Relies on the low-pass default cutoff of 5000 Hz, which KnobsHaveTheirRangeStartAndValueBox
    // checks.
    EXPECT_NEAR (gainAt (lowPass, 5000.0), -3.01, 0.02);
    EXPECT_GT (gainAt (lowPass, 5000.0) - gainAt (lowPass, 10000.0), 11.5);
    EXPECT_GT (gainAt (lowPass, 10000.0) - gainAt (lowPass, 20000.0), 12.0);

    HighPassFilter highPass;
    highPass.cutoff = 2000.0f;
    EXPECT_NEAR (gainAt (highPass, 2000.0), -3.01, 0.02);
    // 500 and 250 Hz both lie well below the 2000 Hz cutoff, where the slope comes close to the
    // ideal 12 dB per octave.
    EXPECT_NEAR (gainAt (highPass, 500.0) - gainAt (highPass, 250.0), 12.0, 0.3);
}

TEST (FilterModules, CutoffZeroSilencesTheLowPassAndPassesTheHighPass)
{
    LowPassFilter lowPass;
    lowPass.cutoff = 0.0f;
    lowPass.prepare (specFor (rate, 2));

    juce::AudioBuffer<float> audio (2, blockSize);
    for (int block = 0; block < 4; ++block)
    {
        // The last argument continues each sine's phase across the four 512-sample blocks.
        TestSupport::fillSine (audio, 0, 1000.0, rate, 0.8f, block * blockSize);
        TestSupport::fillSine (audio, 1, 60.0, rate, 0.8f, block * blockSize);
        lowPass.process (audio);
    }

    // The two-argument getMagnitude covers all channels, so both the 1000 Hz and the 60 Hz
    // channels must be exactly silent.
    EXPECT_EQ (audio.getMagnitude (0, blockSize), 0.0f); // not NaN: a NaN compares unequal
    EXPECT_EQ (audio.getMagnitude (1, 0, blockSize), 0.0f);

    HighPassFilter highPass;
    highPass.cutoff = 0.0f;
    // A high-pass at 0 Hz passes 1000 Hz within 0.01 dB.
    EXPECT_NEAR (gainAt (highPass, 1000.0), 0.0, 0.01);
}

TEST (FilterModules, CutoffStaysBelowHalfTheRate)
{
    // The high-pass knob reaches 8000 Hz whatever the rate: at 8 kHz and 11.025 kHz
    // it is held just below half the rate, and the filter stays stable.
    for (const auto sampleRate : { 8000.0, 11025.0, 16000.0 })
    {
        SCOPED_TRACE (sampleRate);
        HighPassFilter highPass;
        highPass.cutoff = 8000.0f;
        highPass.prepare (specFor (sampleRate, 1));
        // Clamped to 0.49 of the rate: 3920 Hz at 8 kHz, 5402.25 Hz at 11.025 kHz and 7840 Hz at
        // 16 kHz, all below the 8000 Hz knob setting.
        EXPECT_FLOAT_EQ (highPass.usableCutoff(), juce::jmin (8000.0f, 0.49f * (float) sampleRate));

        // A probe at 0.45 of the rate must give a finite gain with less than 3 dB of boost, while
        // 100 Hz is cut by more than 30 dB.
        const auto nearNyquist = gainAt (highPass, 0.45 * sampleRate, sampleRate);
        EXPECT_TRUE (std::isfinite (nearNyquist));
        EXPECT_LT (nearNyquist, 3.0);
        EXPECT_LT (gainAt (highPass, 100.0, sampleRate), -30.0);
    }
}

TEST (FilterModules, KnobsHaveTheirRangeStartAndValueBox)
{
    struct Case { bool lowPass; double maximum, initial; juce::Slider::TextEntryBoxPosition box; };
    const Case cases[] { { true, 5000.0, 5000.0, juce::Slider::TextBoxLeft }, { false, 8000.0, 2000.0, juce::Slider::NoTextBox } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lowPass ? "low-pass" : "high-pass");
        auto module = make (c.lowPass);
        // The base-class default cutoff of 5000 Hz holds for both filters until controls are
        // added.
        module->prepare (specFor (rate, 1));
        EXPECT_FLOAT_EQ (module->cutoff, 5000.0f);
        EXPECT_EQ (module->name, "lol");
        ASSERT_NE (module->icon, nullptr);

        juce::Component editor;
        editor.setSize (860, 650);
        // Adding twice must still leave exactly one child, so repeated addControls calls do not
        // duplicate the knob.
        module->addControls (editor);
        module->addControls (editor);

        auto& knob = module->cutoffSlider;
        ASSERT_EQ (editor.getNumChildComponents(), 1);
        EXPECT_EQ (knob.getMinimum(), 0.0);
        EXPECT_EQ (knob.getMaximum(), c.maximum);
        EXPECT_EQ (knob.getValue(), c.initial);
        EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (230, 530, 80, 80));
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::Rotary);
        EXPECT_EQ (knob.getTextBoxPosition(), c.box);
        EXPECT_EQ (knob.isTextBoxEditable(), c.lowPass);
        EXPECT_EQ (&knob.getLookAndFeel(), &module->lookAndFeel);

        // The knob's start reaches the cutoff through its asynchronous notification.
        TestSupport::runMessageLoopFor (50);
        EXPECT_FLOAT_EQ (module->cutoff, (float) c.initial);

        // Turned, then shown again: back to the start.
        knob.setValue (1000.0, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (module->cutoff, 1000.0f);
        module->removeControls (editor);
        EXPECT_EQ (editor.getNumChildComponents(), 0);
        module->addControls (editor);
        TestSupport::runMessageLoopFor (50);
        EXPECT_FLOAT_EQ (module->cutoff, (float) c.initial);
    }
}

TEST (FilterModules, AKnobTurnReachesTheFilterAtTheNextBlock)
{
    HighPassFilter highPass;
    juce::Component editor;
    highPass.addControls (editor);
    TestSupport::runMessageLoopFor (50);

    // A -3 dB reading at 2000 Hz confirms the knob's start value reached the filter.
    EXPECT_NEAR (gainAt (highPass, 2000.0), -3.01, 0.05);
    highPass.cutoffSlider.setValue (4000.0, juce::sendNotificationSync);

    juce::AudioBuffer<float> audio (1, (int) rate / 2);
    TestSupport::fillSine (audio, 0, 4000.0, rate, 0.5f);
    // No prepare is called between the slider change and processing, so the -3 dB point moving to
    // 4000 Hz shows the change reaching the filter at the next block.
    TestSupport::processInBlocks (highPass, audio, blockSize);

    const auto settled = audio.getNumSamples() / 2;
    EXPECT_NEAR (TestSupport::decibels (TestSupport::amplitudeAt (audio.getReadPointer (0, settled), settled, 4000.0, rate) / 0.5), -3.01, 0.05);
}

TEST (FilterModules, ANewChannelCountGivesFreshClearedFiltersWithoutAllocating)
{
    for (const auto lowPass : { true, false })
    {
        SCOPED_TRACE (lowPass ? "low-pass" : "high-pass");
        auto module = make (lowPass);
        module->prepare (specFor (rate, 1));

        juce::AudioBuffer<float> audio (2, blockSize);
        audio.clear();
        TestSupport::fillSine (audio, 0, 300.0, rate, 0.9f);
        // Leaves filter state from a 300 Hz sine on channel 0 before the channel count changes.
        module->process (audio);

        // Prepared for two channels: the next silent block stays silent on both.
        module->prepare (specFor (rate, 2));
        audio.clear();
        // Silence must stay silent after re-preparing, proving no state from the earlier sine
        // survives.
        module->process (audio);
        EXPECT_EQ (audio.getMagnitude (0, blockSize), 0.0f);

        // Both channels are filtered alike now.
        TestSupport::fillSine (audio, 0, 3000.0, rate, 0.5f);
        TestSupport::fillSine (audio, 1, 3000.0, rate, 0.5f);
        module->process (audio);
        // Identical inputs giving bit-identical outputs show that both channels' filters start
        // from the same state.
        EXPECT_EQ (std::memcmp (audio.getReadPointer (0), audio.getReadPointer (1), sizeof (float) * blockSize), 0);

        module->cutoffSlider.setValue (100.0, juce::sendNotificationSync); // message thread

        // A channel choice re-prepares on the audio thread, also from one channel to two.
        auto fresh = make (lowPass);
        fresh->prepare (specFor (rate, 1));

        // From here to getCount, re-preparing and processing must not allocate, including the
        // fresh module going from one to two channels.
        AllocationCounter counter;
        for (auto* prepared : { module.get(), fresh.get() })
        {
            for (const auto channels : { 1, 2 })
            {
                prepared->prepare (specFor (rate, channels));
                prepared->process (audio);
            }
        }

        EXPECT_EQ (counter.getCount(), 0);
    }
}

TEST (FilterModules, PassOnWhenUnpreparedAndRecoverFromNonFiniteInput)
{
    LowPassFilter unprepared;
    juce::AudioBuffer<float> audio (2, blockSize), original;
    TestSupport::fillSine (audio, 0, 9000.0, rate, 0.5f);
    TestSupport::fillSine (audio, 1, 9000.0, rate, 0.5f);
    original.makeCopyOf (audio);

    unprepared.process (audio);
    unprepared.prepare (specFor (4000.0, 2));
    // The module is untouched both before prepare and after preparing at a 4000 Hz rate, so the
    // output must equal the input bit for bit.
    unprepared.process (audio);
    EXPECT_EQ (std::memcmp (audio.getReadPointer (0), original.getReadPointer (0), sizeof (float) * blockSize), 0);

    LowPassFilter lowPass;
    lowPass.prepare (specFor (rate, 1));
    // A NaN at sample 7 and an infinity at sample 9 go through the filter; afterwards gainAt must
    // still measure a normal response.
    audio.setSample (0, 7, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (0, 9, std::numeric_limits<float>::infinity());
    lowPass.process (audio);
    lowPass.cutoff = std::numeric_limits<float>::quiet_NaN();
    lowPass.cutoffSlider.setValue (7.0, juce::sendNotificationSync); // a NaN field falls back to 5000 Hz
    lowPass.cutoff = std::numeric_limits<float>::quiet_NaN();

    // With the cutoff field NaN when gainAt runs, the expected reading is the 5000 Hz response of
    // -3.01 dB.
    EXPECT_NEAR (gainAt (lowPass, 5000.0), -3.01, 0.05);
}

TEST (FilterModules, LeaveChannelsTheyWereNotPreparedForAlone)
{
    for (const auto lowPass : { true, false })
    {
        SCOPED_TRACE (lowPass ? "low-pass" : "high-pass");
        // The channel check is shared with other modules and runs on each filter type in turn.
        ModuleTestSupport::expectProcessesOnlyThePreparedChannels (*make (lowPass), rate, blockSize);
    }
}

TEST (FilterModules, PaintTheirIconOnlyWhenAsked)
{
    for (const auto lowPass : { true, false })
    {
        auto module = make (lowPass);
        const auto withIcon = EditorTestSupport::paintedPanel (*module);
        // With the extra argument, the painted panel must match a cleared 860 by 650 ARGB image,
        // so nothing at all is drawn.
        const auto without = EditorTestSupport::paintedPanel (*module, 2);

        // Pixel (100, 100) lies inside the icon area, so it must show some coverage.
        EXPECT_GT (withIcon.getPixelAt (100, 100).getAlpha(), 0);
        EXPECT_EQ (withIcon.getPixelAt (300, 300).getAlpha(), 0); // the 200 by 200 icon alone
        EXPECT_TRUE (EditorTestSupport::sameImages (without, juce::Image (juce::Image::ARGB, 860, 650, true)));
    }
}
