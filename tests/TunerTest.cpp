/*
 * Tests feed synthetic tones through Tuner::process in blocks, then call the analysis steps
 * (findFundamentalBin, refineFrequency) or timerCallback directly and check the bin, frequency and
 * note line of the read-out. A full fifo is handed over only when the next sample arrives, which
 * sets nextFFTBlockReady, and timerCallback takes that block into detectedFrequency and the
 * display. Other tests cover which channel is heard, re-preparing at other or unusable rates,
 * non-finite samples, allocation-free processing, and the panel with its read-out component on a
 * host.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "EditorTestSupport.h"
#include "TunerTestSupport.h"
#include "resources/IMAGES.h"

using namespace TunerTest;

namespace
{
juce::dsp::ProcessSpec specFor (double rate, int channels = 1)
{
    // 512 is also feed's default block size, so no fed block exceeds the prepared maximum.
    return { rate, 512, (juce::uint32) channels };
}

/** A tuner prepared for one channel at a rate. */
struct PreparedTuner
{
    explicit PreparedTuner (double rateToUse, int channels = 1) : rate (rateToUse)
    {
        tuner.prepare (specFor (rate, channels));
    }

    Tuner tuner;
    double rate;
};

juce::String noteLineOf (float frequency)
{
    return juce::StringArray::fromLines (Tuner::TunerDataVizualization::readOutText (frequency))[3];
}

Tone harmonic (double fundamental, double scale = 1.0)
{
    // Partial k has amplitude scale × 0.5 / k: 0.5, 0.25, 0.1667 and so on for 8 partials.
    return partials (fundamental, 8, [scale] (int k) { return scale * 0.5 / k; });
}

Tone withHum (Tone tone)
{
    // sampleOf adds this as a 60 Hz sine beside the tone's partials.
    tone.humAmplitude = 0.05;
    return tone;
}

const Tone a110 = sine (110.0, 0.5);
const Tone e82 = sine (82.41, 0.5);
} // namespace

//==============================================================================
// Tones fed from the first sample into a fresh tuner; the figures come from
// an independent model of the same analysis in double precision. `bin` is the
// fundamental's bin before the interpolation; for the tones whose partials
// fall as 1/k it is also the bin of a plain, unwindowed harmonic product.
TEST (Tuner, ReadsTheNoteAndTruePitchOfGuitarLikeTones)
{
    struct Case
    {
        const char* name;
        Tone tone;
        double rate;
        int bin;
        double frequency;
        const char* note;
    };

    const Case cases[] = {
        { "sine 110 Hz", a110, 44100.0, 163, 110.00328, "A" },
        { "sine 82.41 Hz", e82, 44100.0, 122, 82.41336, "E" },
        { "sine 440 Hz", sine (440.0, 0.5), 44100.0, 654, 439.99347, "A" },
        { "harmonic 82.41 Hz", harmonic (82.41), 44100.0, 122, 82.41113, "E" },
        { "harmonic 82.41 Hz with hum", withHum (harmonic (82.41)), 44100.0, 122, 82.41113, "E" },
        { "harmonic 110 Hz", harmonic (110.0), 44100.0, 163, 110.00111, "A" },
        { "harmonic 82.41 Hz at 48 kHz", harmonic (82.41), 48000.0, 113, 82.40927, "E" },
        // Its product peaks an octave high, at bin 245; the octave check brings it down.
        { "12 flat partials", partials (82.41, 12, [] (int) { return 0.1; }), 44100.0, 122, 82.41041, "E" },
        { "8 flat partials", partials (82.41, 8, [] (int) { return 0.1; }), 48000.0, 113, 82.40969, "E" },
        { "partials falling as 1/k^2", partials (82.41, 8, [] (int k) { return 0.5 / (k * k); }), 48000.0, 113, 82.40877, "E" },
        { "sine 110 Hz at 48 kHz", a110, 48000.0, 150, 110.00971, "A" },
        { "hum alone", sine (60.0, 0.05), 44100.0, 89, 60.00814, "B" },
        // Six partial magnitudes of this multiply beyond the range of a float.
        { "loud harmonic 82.41 Hz", harmonic (82.41, 1.0e5), 44100.0, 122, 82.41113, "E" },
        { "silence", sine (0.0, 0.0), 44100.0, 0, 0.0, "-" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh tuner per case, so no fifo contents or earlier reading carries over between
        // cases.
        PreparedTuner prepared (c.rate);
        auto& tuner = prepared.tuner;
        feed (tuner, c.tone, c.rate, 0, samplesToFirstReading);
        // Without a handed-over block the analysis would run on nothing, so the case stops here.
        ASSERT_TRUE (tuner.nextFFTBlockReady.load());

        // Called directly to check the bin before interpolation separately from the refined
        // frequency; silence yields bin 0 and 0 Hz, which reads "-".
        const auto bin = tuner.findFundamentalBin();
        const auto frequency = tuner.refineFrequency (bin);

        EXPECT_EQ (bin, c.bin);
        EXPECT_NEAR (frequency, c.frequency, 0.005);
        EXPECT_EQ (noteLineOf (frequency), c.note);
    }
}

TEST (Tuner, ReadOutShowsFrequencyNoteAndDetune)
{
    struct Case
    {
        float frequency;
        const char* text;
    };

    // Detune is the distance in Hz from the nearest equal-tempered note: 82.5 Hz is 0.0931 Hz
    // above E at 82.4069 Hz, and 440 Hz sits exactly on A.
    const Case cases[] = {
        { 0.0f, "Frequency\n-\nNote\n-\nDetune\n-" },
        { 440.0f, "Frequency\n440  Hz\nNote\nA\nDetune\n0 Hz" },
        { 82.5f, "Frequency\n82.5  Hz\nNote\nE\nDetune\n0.0931108 Hz" },
        { 60.00814f, "Frequency\n60.0081  Hz\nNote\nB\nDetune\n-1.72727 Hz" },
        // Note numbers outside 0 to 127 have no name.
        { 5.0f, "Frequency\n5  Hz\nNote\n\nDetune\n0.138641 Hz" },
        { 13000.0f, "Frequency\n13000  Hz\nNote\n\nDetune\n-289.75 Hz" },
        // Nothing that is not a real pitch reaches the note arithmetic.
        { -1.0f, "Frequency\n-\nNote\n-\nDetune\n-" },
        { std::numeric_limits<float>::quiet_NaN(), "Frequency\n-\nNote\n-\nDetune\n-" },
        { std::numeric_limits<float>::infinity(), "Frequency\n-\nNote\n-\nDetune\n-" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Tuner::TunerDataVizualization::readOutText (c.frequency), c.text) << c.frequency;
}

//==============================================================================
TEST (Tuner, ListensToChannelOneOfSeveralAndNeverBeyondThePreparedOnes)
{
    struct Case
    {
        int preparedChannels;
        std::vector<Tone> channelTones;
        const char* note;
    };

    // With two or more prepared channels the tuner hears channel 1 (E); prepared for one channel,
    // it hears channel 0 (A) even when blocks carry two.
    const Case cases[] = {
        { 1, { a110 }, "A" },
        { 2, { a110, e82 }, "E" },
        { 3, { a110, e82, sine (440.0, 0.5) }, "E" },
        { 1, { a110, e82 }, "A" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preparedChannels);
        PreparedTuner prepared (44100.0, c.preparedChannels);
        feed (prepared.tuner, c.channelTones, 44100.0, 0, samplesToFirstReading);
        // Called directly instead of through the timer, so no message loop has to run.
        prepared.tuner.timerCallback();
        EXPECT_EQ (noteLineOf (prepared.tuner.detectedFrequency), c.note);
    }
}

TEST (Tuner, HandsOverEachFullFifoWhenTheNextSampleArrives)
{
    PreparedTuner prepared (44100.0);
    auto& tuner = prepared.tuner;

    // Exactly fftSize samples fill the fifo without handing it over, so the timer finds nothing
    // and the display stays 0.
    feed (tuner, a110, 44100.0, 0, Tuner::fftSize);
    tuner.timerCallback();
    EXPECT_FALSE (tuner.nextFFTBlockReady.load());
    EXPECT_EQ (tuner.display.frequency, 0.0f);

    feed (tuner, a110, 44100.0, Tuner::fftSize, 1);
    ASSERT_TRUE (tuner.nextFFTBlockReady.load());
    tuner.timerCallback();
    EXPECT_NEAR (tuner.detectedFrequency, 110.00328, 0.005);
    EXPECT_EQ (tuner.display.frequency, tuner.detectedFrequency);
    EXPECT_FALSE (tuner.nextFFTBlockReady.load());

    // The next block starts with the sample that triggered the hand-over.
    feed (tuner, e82, 44100.0, 0, Tuner::fftSize - 1);
    EXPECT_FALSE (tuner.nextFFTBlockReady.load());
    feed (tuner, e82, 44100.0, 0, 1);
    EXPECT_TRUE (tuner.nextFFTBlockReady.load());
}

TEST (Tuner, FullFifosThatMeetAWaitingBlockAreDropped)
{
    PreparedTuner prepared (44100.0);
    auto& tuner = prepared.tuner;

    // Each fifo that fills while the A block waits is dropped, so the reading is still A and no E
    // block replaces it.
    feed (tuner, a110, 44100.0, 0, samplesToFirstReading);
    feed (tuner, e82, 44100.0, 0, 3 * Tuner::fftSize);
    tuner.timerCallback();
    EXPECT_EQ (noteLineOf (tuner.detectedFrequency), "A");

    feed (tuner, e82, 44100.0, 0, Tuner::fftSize);
    tuner.timerCallback();
    EXPECT_NEAR (tuner.detectedFrequency, 82.41336, 0.005);
}

TEST (Tuner, NewPrepareKeepsTheFifoAndTheNextReadingUsesTheNewRate)
{
    PreparedTuner prepared (44100.0);
    auto& tuner = prepared.tuner;

    feed (tuner, a110, 44100.0, 0, 30000);
    // The samples keep coming at 44.1 kHz, but the block is read at the new 88.2 kHz, so 110.00328
    // Hz reads as twice that; the tolerance doubles to match.
    tuner.prepare (specFor (88200.0));
    feed (tuner, a110, 44100.0, 30000, samplesToFirstReading - 30000);

    ASSERT_TRUE (tuner.nextFFTBlockReady.load());
    tuner.timerCallback();
    EXPECT_NEAR (tuner.detectedFrequency, 2.0 * 110.00328, 0.01);
}

TEST (Tuner, AnUnusableRateLeavesTheTunerDeaf)
{
    // Each of these rates, up to 7999 Hz, leaves the tuner without a handed-over block, as does
    // never preparing it.
    const double rates[] = { 0.0, -44100.0, 4000.0, 7999.0, std::numeric_limits<double>::quiet_NaN() };

    for (auto rate : rates)
    {
        SCOPED_TRACE (rate);
        Tuner tuner;
        tuner.prepare (specFor (rate));
        feed (tuner, a110, 44100.0, 0, samplesToFirstReading);
        EXPECT_FALSE (tuner.nextFFTBlockReady.load());
    }

    Tuner neverPrepared;
    feed (neverPrepared, a110, 44100.0, 0, samplesToFirstReading);
    EXPECT_FALSE (neverPrepared.nextFFTBlockReady.load());

    // A block recorded before the rate went bad is read at its own rate.
    PreparedTuner prepared (44100.0);
    feed (prepared.tuner, a110, 44100.0, 0, samplesToFirstReading);
    prepared.tuner.prepare (specFor (4000.0));
    prepared.tuner.timerCallback();
    EXPECT_NEAR (prepared.tuner.detectedFrequency, 110.00328, 0.005);
}

TEST (Tuner, BrokenSamplesShowNothingAndLeaveNoTrace)
{
    const float broken[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };

    for (auto value : broken)
    {
        SCOPED_TRACE (value);
        PreparedTuner prepared (44100.0);
        auto& tuner = prepared.tuner;

        juce::AudioBuffer<float> block (1, samplesToFirstReading);
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (0, i, sampleOf (a110, 44100.0, i));
        // One bad sample at index 1000 of the first block spoils only that block's reading.
        block.setSample (0, 1000, value);

        tuner.process (block);
        tuner.timerCallback();
        EXPECT_EQ (tuner.detectedFrequency, 0.0f);
        EXPECT_EQ (noteLineOf (tuner.display.frequency), "-");

        // The triggering sample already in the fifo plus fftSize - 1 of these fill a clean block,
        // and its normal reading shows the bad sample left nothing behind.
        feed (tuner, a110, 44100.0, 1, Tuner::fftSize);
        tuner.timerCallback();
        EXPECT_NEAR (tuner.detectedFrequency, 110.00328, 0.005);
    }
}

TEST (Tuner, ProcessAndRepreparingAllocateNothing)
{
    Tuner tuner;
    tuner.prepare (specFor (44100.0, 2));

    juce::AudioBuffer<float> block (2, 512);
    for (int i = 0; i < block.getNumSamples(); ++i)
        block.setSample (1, i, sampleOf (a110, 44100.0, i));

    int allocations = 0;
    {
        AllocationCounter counter;

        // Three hand-overs, one of them dropped (no analysis in between).
        for (int i = 0; i < 3 * Tuner::fftSize / 512 + 1; ++i)
            tuner.process (block);

        tuner.prepare (specFor (44100.0, 2));
        tuner.prepare (specFor (48000.0, 1));
        tuner.process (block);
        allocations = counter.getCount();
    }

    EXPECT_EQ (allocations, 0);
    // No timerCallback ran, so the block handed over inside the counted scope is still waiting.
    EXPECT_TRUE (tuner.nextFFTBlockReady.load());
}

//==============================================================================
namespace
{
/** An editor-sized component that paints the tuner's panel, as the editor does. */
struct TunerHost : public juce::Component
{
    explicit TunerHost (Tuner& tunerToShow) : tuner (tunerToShow)
    {
        setSize (860, 650);
        // A child added before the read-out, so tests can check that the read-out goes in front
        // and that removing it leaves this one.
        addAndMakeVisible (other);
    }

    void paint (juce::Graphics& g) override { tuner.paintPanel (0, g); }

    Tuner& tuner;
    juce::Component other;
};

// The bounds the read-out takes on the host: x 350 to 500, y 400 to 590.
const juce::Rectangle<int> readOutArea { 350, 400, 150, 190 };

// Counts pixels darker than 0.15 brightness, a measure of how much black text lies in an area.
int darkPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.15f)
                ++count;

    return count;
}
} // namespace

TEST (TunerPanel, ShowsTheReadOutInFrontWhileTheTimerRuns)
{
    PreparedTuner prepared (44100.0);
    auto& tuner = prepared.tuner;
    TunerHost host (tuner);

    tuner.addControls (host);
    EXPECT_EQ (tuner.display.getParentComponent(), &host);
    EXPECT_EQ (host.getChildren().getLast(), &tuner.display);
    EXPECT_EQ (tuner.display.getBounds(), readOutArea);
    EXPECT_TRUE (tuner.display.isVisible());
    EXPECT_TRUE (tuner.isTimerRunning());
    // The timer that calls timerCallback ticks every 100 ms, so 350 ms of message loop covers at
    // least one reading of the fed block.
    EXPECT_EQ (tuner.getTimerInterval(), 100);

    feed (tuner, harmonic (82.41), 44100.0, 0, samplesToFirstReading);
    TestSupport::runMessageLoopFor (350);
    EXPECT_NEAR (tuner.display.frequency, 82.41113, 0.005);

    tuner.removeControls (host);
    EXPECT_EQ (tuner.display.getParentComponent(), nullptr);
    EXPECT_FALSE (tuner.isTimerRunning());
    // Only the host's own child remains after the read-out is removed.
    EXPECT_EQ (host.getNumChildComponents(), 1);
}

TEST (TunerPanel, ReadOutRendersOnTheInformationBackground)
{
    PreparedTuner prepared (44100.0);
    auto& tuner = prepared.tuner;
    TunerHost host (tuner);
    tuner.addControls (host);

    const auto empty = EditorTestSupport::render (host);
    feed (tuner, harmonic (110.0), 44100.0, 0, samplesToFirstReading);
    tuner.timerCallback();
    const auto reading = EditorTestSupport::render (host);
    EditorTestSupport::keep (empty, "tuner-panel-empty.png");
    EditorTestSupport::keep (reading, "tuner-panel-110Hz.png");

    // The picture fills the panel around the read-out; the read-out draws in black.
    const auto background = juce::ImageCache::getFromMemory (IMAGES::infoBackgroundPng, IMAGES::infoBackgroundPngSize);
    // Points left of, right of, above and far from the read-out match the background image pixel
    // for pixel, so nothing else draws over it.
    for (auto point : { juce::Point<int> (10, 10), { 700, 300 }, { 340, 500 }, { 510, 420 }, { 430, 395 } })
        EXPECT_EQ (reading.getPixelAt (point.x, point.y), background.getPixelAt (point.x, point.y)) << point.toString();

    // "-" against "110.001  Hz" and "0.00111... Hz": the longer values darken more of the read-out.
    const auto dashes = darkPixels (empty, readOutArea) - darkPixels (background, readOutArea);
    const auto figures = darkPixels (reading, readOutArea) - darkPixels (background, readOutArea);
    EXPECT_GT (dashes, 300);
    EXPECT_GT (figures, dashes + 300);
    // Trimming 250 rows keeps rows 0 to 399, above the read-out, where the reading adds no dark
    // pixels.
    EXPECT_EQ (darkPixels (reading, host.getLocalBounds().withTrimmedBottom (650 - 400)),
               darkPixels (background, host.getLocalBounds().withTrimmedBottom (650 - 400)));

    tuner.removeControls (host);
}
