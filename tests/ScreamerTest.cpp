/*
 * Tests the Screamer overdrive module against closed-form models of its filters and clipper.
 * Helper functions compute the expected magnitude of a prewarped Butterworth state-variable filter
 * and of a cookbook peaking biquad. Sines are fed through the module in 256-sample blocks at 48
 * kHz, and one frequency's amplitude is measured after the filters settle. Other tests check how
 * tone and drive values are limited, that knob changes reach the filters only at the next
 * processed block, recovery from non-finite samples and unusable rates, that processing and
 * re-preparing allocate nothing, and the module's place in slot 2 of the processor.
 */
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <limits>

#include "AllocationCounter.h"
#include "ModuleTestSupport.h"
#include "TestSupport.h"
#include "core/HearthkinAudioProcessor.h"
#include "effects/Screamer.h"

namespace
{
// Every measurement and model function here assumes 48 kHz.
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
const auto notANumber = std::numeric_limits<float>::quiet_NaN();
const auto infinity = std::numeric_limits<float>::infinity();

// The spec's block size is always blockSize; only the rate and channel count vary.
juce::dsp::ProcessSpec specFor (double sampleRate, int channels)
{
    return { sampleRate, (juce::uint32) blockSize, (juce::uint32) channels };
}

template <typename Processor>
void processInBlocks (Processor&& processBlock, juce::AudioBuffer<float>& audio)
{
    // Each block is a view into the same channel memory starting at start, so processing writes
    // into audio itself. The last block is shorter when the length is not a multiple of 256: 72000
    // samples end with a 64-sample block.
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        juce::jmin (blockSize, audio.getNumSamples() - start));
        processBlock (block);
    }
}

/** Gain of a sine through a processor, measured over one second after half a second of settling. */
template <typename Processor>
double measuredGain (Processor&& processBlock, double hz, float amplitude)
{
    // 72000 samples in all. The first 24000 let the filters settle and the next 48000 are
    // measured. Dividing by the input amplitude turns the measured amplitude into linear gain.
    juce::AudioBuffer<float> audio (1, (int) rate * 3 / 2);
    TestSupport::fillSine (audio, 0, hz, rate, amplitude);
    processInBlocks (processBlock, audio);
    return TestSupport::amplitudeAt (audio.getReadPointer (0, (int) rate / 2), (int) rate, hz, rate) / amplitude;
}

/** A second-order state-variable filter at resonance 1/sqrt(2): the bilinear
    image of the analog Butterworth prototype at the prewarped cutoff. */
double stateVariableGain (double hz, double cutoff, bool highPass)
{
    // The ratio of tangents prewarps hz through the bilinear transform onto an analog filter with
    // cutoff 1, so w is exactly 1 when hz equals cutoff.
    const auto w = std::tan (juce::MathConstants<double>::pi * hz / rate)
                 / std::tan (juce::MathConstants<double>::pi * cutoff / rate);
    const std::complex<double> s (0.0, w);
    // At w = 1 the denominator is sqrt(2) j, so both the low-pass and the high-pass have magnitude
    // 1/sqrt(2). That is the -3.01 dB the tone test expects at each edge.
    const auto denominator = s * s + std::sqrt (2.0) * s + 1.0;
    return std::abs ((highPass ? s * s : 1.0) / denominator);
}

/** A peaking equaliser section with a linear gain factor (the cookbook biquad). */
double peakGain (double hz, double centre, double q, double gainFactor)
{
    // a is the square root of the linear gain. At hz == centre the magnitude works out to
    // gainFactor itself, so peakGain (450, 450, 0.8, 0.5) is 0.5.
    const auto a = std::sqrt (gainFactor);
    const auto omega = juce::MathConstants<double>::twoPi * centre / rate;
    const auto alpha = std::sin (omega) / (2.0 * q);
    // z is e^(-j 2 pi hz / rate), standing for z^-1, so the numerator and denominator are the
    // biquad's polynomials evaluated at hz.
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate);
    const auto numerator = (1.0 + alpha * a) - 2.0 * std::cos (omega) * z + (1.0 - alpha * a) * z * z;
    const auto denominator = (1.0 + alpha / a) - 2.0 * std::cos (omega) * z + (1.0 - alpha / a) * z * z;
    return std::abs (numerator / denominator);
}

/** Every coefficient the module's six filters use, in one list, the two band filters first. */
std::vector<float> filterSettings (const Screamer& screamer)
{
    // The order is fixed. First come g, h and R2 of the three state-variable filters, then the
    // five coefficients of each of the three peaks: 24 values in all, so withBand can overwrite
    // the first six.
    const auto& filters = screamer.filters;
    std::vector<float> settings;

    for (const auto* svf : { &filters.highPass, &filters.lowPass, &filters.outputLowPass })
        settings.insert (settings.end(), { svf->g, svf->h, svf->R2 });

    for (const auto* peak : { &filters.peak1, &filters.peak2, &filters.peak3 })
        settings.insert (settings.end(), { peak->b0, peak->b1, peak->b2, peak->a1, peak->a2 });

    return settings;
}

/** The list with the band filters' entries set for the given edges. */
std::vector<float> withBand (std::vector<float> settings, float highPassHz, float lowPassHz)
{
    // The expected coefficients come from the same forCutoff function the module uses. The lists
    // match bit for bit only if the module used exactly these edges.
    const auto highPass = InlineSvf::Coefficients::forCutoff (rate, highPassHz);
    const auto lowPass = InlineSvf::Coefficients::forCutoff (rate, lowPassHz);
    const float band[] = { highPass.g, highPass.h, highPass.R2, lowPass.g, lowPass.h, lowPass.R2 };
    std::copy (std::begin (band), std::end (band), settings.begin());
    return settings;
}

juce::AudioBuffer<float> sine (int channels, double hz, float amplitude, int length)
{
    juce::AudioBuffer<float> audio (channels, length);
    for (int channel = 0; channel < channels; ++channel)
        TestSupport::fillSine (audio, channel, hz, rate, amplitude);
    return audio;
}

// memcmp compares bit patterns, so any bit difference from start to the end of a fails. b must be
// at least as long as a.
bool sameSamples (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB, int start = 0)
{
    return std::memcmp (a.getReadPointer (channelA, start), b.getReadPointer (channelB, start),
                        sizeof (float) * (size_t) (a.getNumSamples() - start)) == 0;
}
} // namespace

//==============================================================================
TEST (Screamer, ToneMovesBothBandEdgesByItsValueInHertz)
{
    struct Case { float tone; double highPassHz, lowPassHz; };
    // The edges are 300 + tone and 800 + tone, with tone limited to 0..125 and NaN taken as the
    // default 25. For example, 25 gives 325 and 825 Hz, and 1e9 gives the same edges as 125.
    const Case cases[] = {
        { 0.0f, 300.0, 800.0 },
        { 25.0f, 325.0, 825.0 },
        { 125.0f, 425.0, 925.0 },
        { 1.0e9f, 425.0, 925.0 },  // a restored tone beyond the knob counts as its end
        { -40.0f, 300.0, 800.0 },
        { notANumber, 325.0, 825.0 },     // not a number counts as the default
    };

    for (const auto& c : cases)
    {
        Screamer screamer;
        screamer.tone = c.tone;
        // prepare builds the coefficients from the tone stored just before it.
        screamer.prepare (specFor (rate, 1));

        // Each band filter alone, measured with the module's own settings: -3 dB
        // at its edge, less than that just inside the band and more just outside.
        struct Edge { const InlineSvf::Coefficients& filter; bool highPass; double hz; double inside; };
        // inside moves a frequency into the passband: up 3 % for the high-pass, down 3 % for the
        // low-pass. Dividing by it moves the same distance out of the band instead.
        for (const Edge& edge : { Edge { screamer.filters.highPass, true, c.highPassHz, 1.03 },
                                  Edge { screamer.filters.lowPass, false, c.lowPassHz, 0.97 } })
        {
            // Each measurement starts a fresh filter state and runs only this one filter over the
            // sine, so the module's other stages cannot affect the result.
            const auto gainAt = [&] (double hz)
            {
                InlineSvf::State state;
                return TestSupport::decibels (measuredGain ([&] (juce::AudioBuffer<float>& block)
                {
                    auto* samples = block.getWritePointer (0);

                    for (int i = 0; i < block.getNumSamples(); ++i)
                    {
                        const auto outputs = InlineSvf::process (edge.filter, state, samples[i]);
                        samples[i] = edge.highPass ? outputs.highPass : outputs.lowPass;
                    }
                }, hz, 0.5f));
            };

            // -3.01 dB is 20 log10 of 1/sqrt(2), the Butterworth magnitude at the cutoff. The 0.02
            // dB margin allows for measurement error.
            EXPECT_NEAR (gainAt (edge.hz), -3.01, 0.02) << c.tone << ": " << edge.hz;
            EXPECT_GT (gainAt (edge.hz * edge.inside), -3.01) << c.tone << ": " << edge.hz;
            EXPECT_LT (gainAt (edge.hz / edge.inside), -3.01) << c.tone << ": " << edge.hz;
        }
    }
}

TEST (Screamer, TheToneKnobMovesTheBandAtTheNextBlockAndNothingElse)
{
    Screamer screamer;
    screamer.prepare (specFor (rate, 2));
    const auto before = filterSettings (screamer);

    // The range is set to the knob's 0..125 before a value is placed without notification.
    // sliderValueChanged is then called by hand, standing in for the message thread.
    screamer.toneSlider.setRange (0.0, 125.0, 0.0);
    screamer.toneSlider.setValue (100.0, juce::dontSendNotification);
    screamer.sliderValueChanged (&screamer.toneSlider);
    EXPECT_EQ (screamer.tone.load(), 100.0f);
    EXPECT_EQ (filterSettings (screamer), before); // the message thread changed no filter

    auto audio = sine (2, 440.0, 0.1f, blockSize);
    // Processing a block applies the stored tone. Tone 100 moves the band to 400 and 900 Hz and
    // leaves every other coefficient unchanged.
    screamer.process (audio);

    const auto expected = withBand (before, 400.0f, 900.0f);
    EXPECT_EQ (filterSettings (screamer), expected);

    // Drive reaches the clipper only.
    screamer.driveSlider.setRange (0.0, 1.0, 0.0);
    // Drives of 0, 0.7 and 1 must each leave all 24 coefficients as they were after the tone
    // change.
    for (const auto drive : { 0.0, 0.7, 1.0 })
    {
        screamer.driveSlider.setValue (drive, juce::dontSendNotification);
        screamer.sliderValueChanged (&screamer.driveSlider);
        EXPECT_EQ (screamer.drive.load(), (float) drive);
        screamer.process (audio);
        EXPECT_EQ (filterSettings (screamer), expected) << drive;
    }
}

TEST (Screamer, SmallSignalResponseIsTheProductOfItsStages)
{
    const double frequencies[] = { 80, 150, 300, 450, 700, 1000, 1500, 2500, 3600, 6000 };

    for (const auto drive : { 0.2f, 1.0f })
    {
        for (const auto hz : frequencies)
        {
            Screamer screamer;
            screamer.drive = drive;
            screamer.prepare (specFor (rate, 1));

            // The expected gain multiplies the stages in order: the 325 Hz high-pass and 825 Hz
            // low-pass (default tone 25), a linear gain of 63 times drive (12.6 at drive 0.2),
            // three peaks, and a 1500 Hz output low-pass.
            const auto expected = stateVariableGain (hz, 325.0, true) * stateVariableGain (hz, 825.0, false)
                                * (63.0 * drive)
                                * peakGain (hz, 450.0, 0.8, 0.5) * peakGain (hz, 150.0, 0.8, 1.3) * peakGain (hz, 3600.0, 2.0, 0.5)
                                * stateVariableGain (hz, 1500.0, false);

            // Small enough for the clipper to stay linear.
            const auto measured = measuredGain ([&] (juce::AudioBuffer<float>& block) { screamer.process (block); },
                                                hz, 1.0e-4f / drive);
            // The input amplitude is 1e-4 / drive, so the level entering the clipper is near 63 x
            // drive x 1e-4 / drive = 6.3e-3 at both drives, before the filters' own gain. The
            // measured and modelled gains must agree within 0.1 dB.
            EXPECT_NEAR (TestSupport::decibels (measured), TestSupport::decibels (expected), 0.1) << hz << " Hz, drive " << drive;
        }
    }
}

TEST (Screamer, ClipperStageStaysWithinOneAndDriveZeroIsNearlySilent)
{
    // Inputs run from -20 to 20 in steps of 0.01. With drive 1 every output stays within ±1; with
    // drive 0 every output is below 1e-6.
    for (int i = -2000; i <= 2000; ++i)
    {
        const auto sample = (float) i / 100.0f;
        EXPECT_LE (std::abs (Screamer::clip (sample, 1.0f)), 1.0f) << sample;
        EXPECT_LT (std::abs (Screamer::clip (sample, 0.0f)), 1.0e-6f) << sample;
    }

    struct Case { float drive; float amplitude; double lowestRms, highestRms; };
    const Case cases[] = {
        { 1.0f, 1.0f, 0.2, 1.5 },    // hard into the clipper: bounded whatever the input
        { 1.0f, 0.01f, 0.2, 1.5 },
        { 0.0f, 1.0f, 0.0, 1.0e-5 }, // only the solver's residue reaches the output
    };

    for (const auto& c : cases)
    {
        Screamer screamer;
        screamer.drive = c.drive;
        screamer.prepare (specFor (rate, 1));

        auto audio = sine (1, 700.0, c.amplitude, (int) rate);
        TestSupport::processInBlocks (screamer, audio, blockSize);

        // RMS over the last 24000 samples of one second of a 700 Hz sine, after the filters
        // settle.
        const auto level = TestSupport::rms (audio.getReadPointer (0, (int) rate / 2), (int) rate / 2);
        EXPECT_GE (level, c.lowestRms) << c.drive << ", " << c.amplitude;
        EXPECT_LE (level, c.highestRms) << c.drive << ", " << c.amplitude;
    }
}

TEST (Screamer, OverdrivesAGuitarLevelNoteWithOddHarmonics)
{
    Screamer screamer;
    screamer.drive = 0.5f;
    screamer.prepare (specFor (rate, 1));

    auto audio = sine (1, 400.0, 0.1f, (int) rate);
    TestSupport::processInBlocks (screamer, audio, blockSize);

    const auto* settled = audio.getReadPointer (0, (int) rate / 2);
    const auto level = [&] (double hz) { return TestSupport::decibels (TestSupport::amplitudeAt (settled, (int) rate / 2, hz, rate)); };

    // A third harmonic at 1200 Hz within 20 dB of the 400 Hz fundamental shows clipping. The 800
    // Hz second harmonic must be more than 60 dB down.
    EXPECT_GT (level (1200.0) - level (400.0), -20.0);
    EXPECT_LT (level (800.0) - level (400.0), -60.0); // a symmetric clipper makes no even harmonics
}

TEST (Screamer, RestoredDriveCountsAsTheNearestKnobValue)
{
    struct Case { float restored, equivalent; };
    // Drive is limited to 0..1, and NaN counts as the default 0.2. Each restored value must give
    // output bit-identical to its equivalent.
    const Case cases[] = { { 5.0f, 1.0f }, { infinity, 1.0f }, { -3.0f, 0.0f }, { notANumber, 0.2f } };

    for (const auto& c : cases)
    {
        Screamer restored, reference;
        restored.drive = c.restored;
        reference.drive = c.equivalent;

        auto a = sine (1, 300.0, 0.2f, blockSize * 4), b = sine (1, 300.0, 0.2f, blockSize * 4);

        for (auto* screamer : { &restored, &reference })
            screamer->prepare (specFor (rate, 1));

        TestSupport::processInBlocks (restored, a, blockSize);
        TestSupport::processInBlocks (reference, b, blockSize);
        EXPECT_TRUE (sameSamples (a, 0, b, 0)) << c.restored;
    }
}

TEST (Screamer, StereoChannelsAreFilteredIndependently)
{
    Screamer stereo, mono;
    stereo.prepare (specFor (rate, 2));
    mono.prepare (specFor (rate, 1));

    auto both = sine (2, 440.0, 0.2f, (int) rate / 2);
    // The right channel is silenced. The left must match a mono module exactly, and the right must
    // stay below 1e-5.
    both.clear (1, 0, both.getNumSamples());
    auto left = sine (1, 440.0, 0.2f, (int) rate / 2);

    TestSupport::processInBlocks (stereo, both, blockSize);
    TestSupport::processInBlocks (mono, left, blockSize);

    EXPECT_TRUE (sameSamples (both, 0, left, 0));
    EXPECT_LT (both.getMagnitude (1, 0, both.getNumSamples()), 1.0e-5f); // silence stays silence, however loud the other side
}

TEST (Screamer, RecoversFromABrokenInputSample)
{
    for (const auto broken : { notANumber, infinity, -infinity })
    {
        Screamer hit, fresh;
        hit.prepare (specFor (rate, 1));
        fresh.prepare (specFor (rate, 1));

        auto first = sine (1, 440.0, 0.2f, blockSize);
        // One broken sample at index 100 of the first block. That block's output may be disturbed
        // but must stay within 2.
        first.setSample (0, 100, broken);
        hit.process (first);

        // From the next block on the module sounds as one that never saw the fault.
        auto after = sine (1, 440.0, 0.2f, blockSize * 8), reference = after;
        // Every later block must equal a fresh module's output bit for bit, so the filter state
        // keeps nothing of the fault past the block it arrived in.
        TestSupport::processInBlocks (hit, after, blockSize);
        TestSupport::processInBlocks (fresh, reference, blockSize);

        EXPECT_TRUE (sameSamples (after, 0, reference, 0)) << broken;
        EXPECT_LE (first.getMagnitude (0, 0, blockSize), 2.0f) << broken;
    }
}

TEST (Screamer, PassesTheSignalOnUntilPreparedForAUsableRate)
{
    // Zero, negative, NaN and 7999 Hz are all unusable rates. 7999 sits just below 8000, which
    // PlaysAtTheLowestUsableRate shows still plays.
    for (const auto badRate : { 0.0, -48000.0, 7999.0, (double) notANumber })
    {
        Screamer never, reprepared;
        never.prepare (specFor (badRate, 2));
        reprepared.prepare (specFor (rate, 2));
        // A usable prepare followed by an unusable one must also fall back to passing the signal
        // through unchanged.
        reprepared.prepare (specFor (badRate, 2));

        for (auto* screamer : { &never, &reprepared })
        {
            auto audio = sine (2, 440.0, 0.3f, blockSize), original = audio;
            screamer->process (audio);
            EXPECT_TRUE (sameSamples (audio, 0, original, 0) && sameSamples (audio, 1, original, 1)) << badRate;
        }
    }

    Screamer screamer; // never prepared; a tone change waits for a rate
    // A tone change before any prepare must not build filters without a rate, so the block passes
    // through unchanged.
    screamer.sliderValueChanged (&screamer.toneSlider);
    auto audio = sine (1, 440.0, 0.3f, blockSize), original = audio;
    screamer.process (audio);
    EXPECT_TRUE (sameSamples (audio, 0, original, 0));
}

TEST (Screamer, PlaysAtTheLowestUsableRate)
{
    // At 8 kHz the highest peak (3600 Hz) still lies below half the rate.
    Screamer screamer;
    // Tone 125 puts the band at its top, 425 to 925 Hz, at the rate where the 3600 Hz peak sits
    // closest to the 4000 Hz Nyquist limit.
    screamer.tone = 125.0f;
    screamer.prepare ({ 8000.0, (juce::uint32) blockSize, 1 });

    juce::AudioBuffer<float> audio (1, 8000);
    TestSupport::fillSine (audio, 0, 440.0, 8000.0, 0.1f);
    TestSupport::processInBlocks (screamer, audio, blockSize);

    // RMS over the second half second (4000 samples at 8 kHz) must be finite and within a
    // plausible range.
    const auto level = TestSupport::rms (audio.getReadPointer (0, 4000), 4000);
    EXPECT_TRUE (std::isfinite (level));
    EXPECT_GT (level, 0.05);
    EXPECT_LT (level, 1.5);
}

TEST (Screamer, LeavesChannelsItWasNotPreparedForAlone)
{
    Screamer screamer;
    ModuleTestSupport::expectProcessesOnlyThePreparedChannels (screamer, rate, blockSize);
}

TEST (Screamer, ProcessesAndRepreparesWithoutAllocating)
{
    Screamer screamer;
    screamer.prepare (specFor (rate, 2));
    auto audio = sine (2, 440.0, 0.3f, blockSize);

    // The loop sets tone values up to 108 within this range. Each counter is created after the
    // slider change, so only setting drive and processing are counted.
    screamer.toneSlider.setRange (0.0, 125.0, 0.0);
    int allocations = 0;

    for (int i = 0; i < 10; ++i)
    {
        screamer.toneSlider.setValue (i * 12.0, juce::dontSendNotification);
        screamer.sliderValueChanged (&screamer.toneSlider);

        const AllocationCounter counter;
        screamer.drive = 0.1f * (float) i;
        screamer.process (audio);
        allocations += counter.getCount();
    }

    // The processor re-prepares on the audio thread: the same spec, fewer channels, then as many again.
    const AllocationCounter counter;

    // Re-preparing for one channel and then two at the same rate is counted too. The audio keeps
    // two channels, so the one-channel pass leaves channel 1 alone.
    for (const auto channels : { 2, 1, 2 })
    {
        screamer.prepare (specFor (rate, channels));
        screamer.process (audio);
    }

    // Allocations from the loop and from the re-prepares must add up to zero.
    EXPECT_EQ (allocations + counter.getCount(), 0);
}

TEST (Screamer, OverdrivesTheThirdSlotOfTheProcessor)
{
    HearthkinAudioProcessor processor;
    // Index 2, the third slot, must hold a Screamer. Every other slot is bypassed, so the output
    // measures this module alone.
    ASSERT_NE (dynamic_cast<Screamer*> (processor.modules[2]), nullptr);

    for (int slot = 0; slot < processor.modules.size(); ++slot)
        processor.modules[slot]->bypassed = slot != 2;

    // The processor's rate and block size are set before prepareToPlay is called.
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    auto audio = sine (2, 400.0, 0.1f, (int) rate);
    juce::MidiBuffer midi;
    processInBlocks ([&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); }, audio);

    const auto* settled = audio.getReadPointer (0, (int) rate / 2);
    const auto fundamental = TestSupport::amplitudeAt (settled, (int) rate / 2, 400.0, rate);
    const auto third = TestSupport::amplitudeAt (settled, (int) rate / 2, 1200.0, rate);
    // A third harmonic within 25 dB of the fundamental shows that the slot is overdriving.
    EXPECT_GT (TestSupport::decibels (third / fundamental), -25.0);
}
