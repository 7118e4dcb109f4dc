/*
 * Exercises the high-gain preamp module through three paths: its static clipper function, its
 * block processing and its saved settings record. Knobs are atomic fields that take effect from
 * the next processed block on. prepare takes a ProcessSpec whose channel count decides which
 * channels are touched, and process then accepts buffers of any length. A reference chain rebuilds
 * the same signal path from JUCE filters and must agree with the module's single pass within 1e-6.
 * getSettings and setSettings move a 36-byte record of eight floats followed by a bypass flag byte
 * and a second-stage flag byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "AllocationCounter.h"
#include "ModuleTestSupport.h"
#include "TestSupport.h"
#include "amps/DuskWillowHiGainPreAmp.h"
#include "core/HearthkinAudioProcessor.h"

namespace
{
constexpr double rate = 48000.0;
// Serves both as the prepared maximum block size and as the chunk length the reference chain
// processes.
constexpr int blockSize = 256;

juce::dsp::ProcessSpec specFor (double sampleRate, int channels)
{
    return { sampleRate, (juce::uint32) blockSize, (juce::uint32) channels };
}

} // namespace

//==============================================================================
TEST (DuskWillowHiGainPreAmp, ClipperStagesGiveTheCircuitsLevels)
{
    // Expected outputs are checked to a tolerance of 1e-4 relative to their own size. This lets
    // the drive-zero residues of about 4e-7 and 1.2e-4 be judged at their own scale.
    struct Case { float drive; bool powerX2; float x, expected; };
    const Case cases[] = {
        { 0.5f, true, 0.001f, -0.75026f },
        { 0.5f, true, 1.0f, -0.91568f },
        { 0.5f, false, 1.0f, 0.81578f },
        { 1.0f, true, 1.0f, -0.91191f },    // less than at drive 0.5: the second stage's gain falls
        { 0.0f, false, 0.3f, -3.8606e-7f }, // drive 0 leaves the solver's residue only
        { 0.0f, true, -0.3f, 1.2199e-4f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (DuskWillowHiGainPreAmp::clipStages (c.x, c.drive, c.powerX2), c.expected,
                     std::abs (c.expected) * 1.0e-4f)
            << "drive " << c.drive << ", x2 " << c.powerX2 << ", x " << c.x;
}

TEST (DuskWillowHiGainPreAmp, SmallSignalResponseFollowsTheToneStack)
{
    struct Point { double hz, decibels; };
    const Point points[] = { { 100, -33.5 }, { 300, -15.9 }, { 600, -11.6 }, { 825, -11.7 },
                             { 1250, -10.9 }, { 2000, -13.5 }, { 3750, -24.2 }, { 8000, -38.6 } };

    for (const auto& point : points)
    {
        DuskWillowHiGainPreAmp preamp;
        preamp.powerX2 = false;
        preamp.drive = 1.0f / 63.0f; // unity gain into a clipper that is linear at this level
        preamp.prepare (specFor (rate, 1));

        const auto amplitude = 1.0e-3f;
        // 1.5 s of signal: the first half second settles the filters, and the last second is
        // measured.
        juce::AudioBuffer<float> audio (1, (int) rate * 3 / 2);
        TestSupport::fillSine (audio, 0, point.hz, rate, amplitude);
        TestSupport::processInBlocks (preamp, audio, blockSize);

        // One second after half a second of settling: whole periods of every test frequency.
        const auto* settled = audio.getReadPointer (0, (int) rate / 2);
        // The gain is the measured amplitude over 48000 samples divided by the 1e-3 input. For
        // example, -11.6 dB at 600 Hz corresponds to a gain of about 0.263.
        const auto gain = TestSupport::amplitudeAt (settled, (int) rate, point.hz, rate) / amplitude;
        EXPECT_NEAR (TestSupport::decibels (gain), point.decibels, 0.3) << point.hz << " Hz";
    }
}

namespace
{
/** The preamp's chain built from the framework's own filters, each walking the
    whole block in turn: what the module's single pass must reproduce. */
struct FrameworkFilterChain
{
    using Peak = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    // All three filters start with the JUCE default type, low-pass. prepare switches only
    // preHighPass to high-pass.
    juce::dsp::StateVariableTPTFilter<float> preLowPass, preHighPass, outputLowPass;
    Peak midPeak, bassPeak, noisePeak, clarityPeak;

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        preHighPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);

        for (auto* filter : { &preLowPass, &preHighPass, &outputLowPass })
            filter->prepare (spec);

        for (auto* filter : { &midPeak, &bassPeak, &noisePeak, &clarityPeak })
            filter->prepare (spec);
    }

    void process (const DuskWillowHiGainPreAmp& settings, juce::dsp::AudioBlock<float> block)
    {
        // Reads the module's own sampleRate, so the peak coefficients use the rate the module was
        // prepared with.
        const auto rateOfPeaks = (double) settings.sampleRate;
        // Adding 1e-5 to frequency, Q and gain means a setting of zero reaches makePeakFilter as
        // 1e-5. The new coefficients are assigned into the duplicator's shared state, so every
        // channel uses them.
        const auto setPeak = [&] (Peak& filter, float hz, float q, float gain)
        {
            *filter.state = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (rateOfPeaks, hz + 1.0e-5f, q + 1.0e-5f, gain + 1.0e-5f);
        };

        preLowPass.setCutoffFrequency (settings.preLowPassHz);
        preHighPass.setCutoffFrequency (settings.preHighPassHz);
        setPeak (midPeak, settings.midHz, settings.midQ, settings.midGain);
        setPeak (bassPeak, settings.bassHz, settings.bassQ, settings.bassGain);
        setPeak (noisePeak, settings.noiseHz, settings.noiseQ, settings.noiseGain);
        setPeak (clarityPeak, settings.clarityHz, settings.clarityQ, settings.clarityGain);
        outputLowPass.setCutoffFrequency (settings.outputLowPassHz);

        // Fixed order: low-pass, high-pass, per-sample clipping, the four peaks, the output
        // low-pass, then master gain. Each stage walks the whole block before the next one starts.
        const juce::dsp::ProcessContextReplacing<float> context (block);
        preLowPass.process (context);
        preHighPass.process (context);

        // drive and powerX2 are read on each call, so a change within a chunk would show up here
        // but not in the peaks.
        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                block.setSample ((int) channel, (int) i,
                                 DuskWillowHiGainPreAmp::clipStages (block.getSample ((int) channel, (int) i), settings.drive, settings.powerX2));

        midPeak.process (context);
        bassPeak.process (context);
        noisePeak.process (context);
        clarityPeak.process (context);
        outputLowPass.process (context);
        // masterGain is atomic; its value is read once per chunk.
        block.multiplyBy (settings.masterGain.load());
    }
};
} // namespace

TEST (DuskWillowHiGainPreAmp, SinglePassMatchesTheFrameworksFiltersBlockByBlock)
{
    struct Case { const char* what; float drive, preLowPassHz, preHighPassHz, bass, mid, clarity, noise, master; bool powerX2; };
    // In the last case the high-pass cutoff (950 Hz) sits above the low-pass cutoff (400 Hz).
    const Case cases[] = {
        { "defaults", 0.5f, 1250.0f, 600.0f, 0.77f, 0.325f, 0.7f, 0.85f, 1.0f, true },
        { "one stage, wide band", 0.9f, 2000.0f, 250.0f, 1.5f, 0.05f, 2.0f, 0.1f, 1.7f, false },
        { "crossed band, quiet drive", 0.05f, 400.0f, 950.0f, 0.1f, 0.6f, 0.05f, 2.0f, 0.3f, true },
    };

    for (const auto& c : cases)
    {
        DuskWillowHiGainPreAmp preamp;
        preamp.drive = c.drive;
        preamp.preLowPassHz = c.preLowPassHz;
        preamp.preHighPassHz = c.preHighPassHz;
        preamp.bassGain = c.bass;
        preamp.midGain = c.mid;
        preamp.clarityGain = c.clarity;
        preamp.noiseGain = c.noise;
        preamp.masterGain = c.master;
        preamp.powerX2 = c.powerX2;
        preamp.prepare (specFor (rate, 2));

        FrameworkFilterChain reference;
        reference.prepare (specFor (rate, 2));

        // A chord on the left, a quiet decaying pluck on the right; device
        // blocks of uneven sizes, one longer than the prepared block size.
        juce::AudioBuffer<float> audio (2, (int) rate / 2), expected;
        // The fixed seed makes the right channel's noise the same on every run.
        juce::Random random (7);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto t = i / rate;
            audio.setSample (0, i, (float) (0.2 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                                            + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 164.8 * t)));
            audio.setSample (1, i, (float) (0.05 * std::exp (-4.0 * t)) * (random.nextFloat() * 2.0f - 1.0f));
        }
        expected.makeCopyOf (audio);

        // Each knob turned alone between blocks acts from the next block on.
        const std::pair<RelaxedAtomic<float>*, float> turns[] = {
            { nullptr, 0.0f }, { &preamp.preLowPassHz, 1700.0f }, { &preamp.preHighPassHz, 300.0f }, { &preamp.midGain, 0.5f },
            { &preamp.bassGain, 0.4f }, { &preamp.noiseGain, 1.2f }, { &preamp.clarityGain, 1.1f }, { nullptr, 0.0f },
        };
        // These lengths add up to 11276 samples, all within the 24000-sample buffer, so each count
        // equals its length. 700, 3000, 2000 and 5000 exceed the prepared 256.
        const int lengths[] = { 256, 64, 1, 700, 255, 3000, 2000, 5000 };

        int start = 0;
        for (int b = 0; b < 8; ++b)
        {
            if (turns[b].first != nullptr)
                *turns[b].first = turns[b].second;

            const auto length = lengths[b];
            const auto count = juce::jmin (length, audio.getNumSamples() - start);
            // Wraps samples start to start+count of audio without copying, so the module processes
            // them in place.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, count);
            preamp.process (block);

            // The module takes a long device block in chunks of its prepared size.
            for (int chunk = 0; chunk < count; chunk += blockSize)
                reference.process (preamp, juce::dsp::AudioBlock<float> (expected).getSubBlock ((size_t) (start + chunk),
                                                                                                (size_t) juce::jmin (blockSize, count - chunk)));
            start += count;
        }

        float worst = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < start; ++i)
                worst = juce::jmax (worst, std::abs (audio.getSample (channel, i) - expected.getSample (channel, i)));

        EXPECT_LE (worst, 1.0e-6f) << c.what;
        // The right channel must stay above 1e-4 RMS, so the 1e-6 comparison is not between two
        // near-silent signals.
        EXPECT_GT (TestSupport::rms (audio.getReadPointer (1), start), 1.0e-4) << c.what;
    }
}

TEST (DuskWillowHiGainPreAmp, DistortsAGuitarLevelSineWithOddHarmonics)
{
    DuskWillowHiGainPreAmp preamp;
    preamp.prepare (specFor (rate, 1));

    // One second of a 200 Hz sine at 0.1 through the default settings; only the last half second
    // is measured.
    juce::AudioBuffer<float> audio (1, (int) rate);
    TestSupport::fillSine (audio, 0, 200.0, rate, 0.1f);
    TestSupport::processInBlocks (preamp, audio, blockSize);

    const auto* settled = audio.getReadPointer (0, (int) rate / 2);
    const auto level = [&] (double hz) { return TestSupport::decibels (TestSupport::amplitudeAt (settled, (int) rate / 2, hz, rate)); };

    // 600 Hz is the third harmonic and 1000 Hz the fifth; each is compared with the fundamental.
    EXPECT_GT (level (600.0) - level (200.0), -20.0); // a strong third harmonic
    EXPECT_GT (level (1000.0) - level (200.0), -30.0);
    EXPECT_LT (TestSupport::rms (settled, (int) rate / 2), 1.0);
}

TEST (DuskWillowHiGainPreAmp, DriveZeroSilencesTheSignal)
{
    DuskWillowHiGainPreAmp preamp;
    preamp.drive = 0.0f;
    preamp.prepare (specFor (rate, 1));

    juce::AudioBuffer<float> audio (1, (int) rate / 2);
    TestSupport::fillSine (audio, 0, 440.0, rate, 0.5f);
    TestSupport::processInBlocks (preamp, audio, blockSize);

    // After a quarter second of settling, the 440 Hz component must fall below 1e-6 out of an
    // input of 0.5.
    EXPECT_LT (TestSupport::amplitudeAt (audio.getReadPointer (0, (int) rate / 4), (int) rate / 4, 440.0, rate), 1.0e-6);
}

TEST (DuskWillowHiGainPreAmp, MasterGainScalesTheOutput)
{
    DuskWillowHiGainPreAmp loud, quiet;
    // loud keeps the default master gain of 1.0, so b should be exactly a quarter of a.
    quiet.masterGain = 0.25f;

    for (auto* preamp : { &loud, &quiet })
        preamp->prepare (specFor (rate, 1));

    juce::AudioBuffer<float> a (1, blockSize), b (1, blockSize);
    TestSupport::fillSine (a, 0, 1000.0, rate, 0.2f);
    b.makeCopyOf (a);
    loud.process (a);
    quiet.process (b);

    // EXPECT_FLOAT_EQ allows a difference of a few units in the last place.
    for (int i = 0; i < blockSize; ++i)
        EXPECT_FLOAT_EQ (b.getSample (0, i), 0.25f * a.getSample (0, i));
}

TEST (DuskWillowHiGainPreAmp, StaysFiniteWithAnyRestoredRecordAndLowRates)
{
    struct Case { const char* what; double rate; DuskWillowPreAmpSettings settings; };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();

    // Starts from the default record and applies one case's change to it.
    auto with = [] (auto change) { DuskWillowPreAmpSettings s; change (s); return s; };
    const Case cases[] = {
        { "zero gains", rate, with ([] (auto& s) { s.bassGain = s.midGain = s.clarityGain = s.noiseGain = 0.0f; }) },
        { "negative gains", rate, with ([] (auto& s) { s.bassGain = -1.0f; s.midGain = -1.0e-5f; s.noiseGain = -3.0f; }) },
        { "cutoffs above Nyquist", rate, with ([] (auto& s) { s.preLowPassHz = 30000.0f; s.preHighPassHz = 1.0e9f; }) },
        { "cutoffs at or below zero", rate, with ([] (auto& s) { s.preLowPassHz = 0.0f; s.preHighPassHz = -50.0f; }) },
        { "non-finite values", rate, with ([=] (auto& s) { s.drive = nan; s.preLowPassHz = infinity; s.preHighPassHz = nan;
                                                          s.bassGain = nan; s.clarityGain = -infinity; s.masterGain = nan; }) },
        { "default record at 8 kHz", 8000.0, {} },
        { "default record at 11.025 kHz", 11025.0, {} },
    };

    for (const auto& c : cases)
    {
        DuskWillowHiGainPreAmp preamp;
        // The record is applied before prepare, so prepare already sees the unusual values.
        preamp.setSettings (c.settings);
        preamp.prepare (specFor (c.rate, 2));

        juce::AudioBuffer<float> audio (2, (int) c.rate);
        for (int channel = 0; channel < 2; ++channel)
            TestSupport::fillSine (audio, channel, 220.0, c.rate, 0.3f);

        TestSupport::processInBlocks (preamp, audio, blockSize);
        EXPECT_TRUE (TestSupport::allFinite (audio)) << c.what;
        // The second half's RMS must lie between 1e-6 and 10: some signal comes through, but none
        // runs away.
        EXPECT_GT (TestSupport::rms (audio.getReadPointer (0, (int) c.rate / 2), (int) c.rate / 2), 1.0e-6) << c.what;
        EXPECT_LT (TestSupport::rms (audio.getReadPointer (0, (int) c.rate / 2), (int) c.rate / 2), 10.0) << c.what;
    }
}

TEST (DuskWillowHiGainPreAmp, LeavesChannelsItWasNotPreparedForAlone)
{
    DuskWillowHiGainPreAmp preamp;
    ModuleTestSupport::expectProcessesOnlyThePreparedChannels (preamp, rate, blockSize);
}

TEST (DuskWillowHiGainPreAmp, ProcessesAndRepreparesWithoutAllocating)
{
    DuskWillowHiGainPreAmp preamp;
    preamp.prepare (specFor (rate, 2));

    juce::AudioBuffer<float> audio (2, blockSize);
    TestSupport::fillSine (audio, 0, 440.0, rate, 0.3f);

    AllocationCounter counter;
    for (int i = 0; i < 10; ++i)
    {
        // A different bass gain each block forces new peak coefficients to be computed on the
        // processing path.
        preamp.bassGain = 0.1f * (float) i; // new peak coefficients every block
        preamp.process (audio);
    }

    preamp.prepare (specFor (rate, 2)); // the processor re-prepares on the audio thread
    preamp.process (audio);
    EXPECT_EQ (counter.getCount(), 0);
}

//==============================================================================
TEST (DuskWillowHiGainPreAmp, SettingsRecordHasTheSavedLayout)
{
    DuskWillowHiGainPreAmp preamp;
    const auto settings = preamp.getSettings();
    // Eight floats fill bytes 0 to 31. The bypass flag is byte 32 and the second-stage flag byte
    // 33. Bytes 34 and 35 are not checked.
    unsigned char bytes[36];
    std::memcpy (bytes, &settings, sizeof (bytes));

    const float expected[] = { 0.5f, 1250.0f, 600.0f, 0.77f, 0.325f, 0.7f, 0.85f, 1.0f };
    EXPECT_EQ (std::memcmp (bytes, expected, sizeof (expected)), 0);
    EXPECT_EQ (bytes[32], 0); // not bypassed
    EXPECT_EQ (bytes[33], 1); // second stage on
}

TEST (DuskWillowHiGainPreAmp, SettingsRoundTripThroughAnotherPreAmp)
{
    DuskWillowHiGainPreAmp source, destination;
    source.drive = 0.9f;
    source.preLowPassHz = 1800.0f;
    source.preHighPassHz = 300.0f;
    source.bassGain = 1.4f;
    source.midGain = 0.1f;
    source.clarityGain = 1.9f;
    source.noiseGain = 0.2f;
    source.masterGain = 1.5f;
    source.bypassed = true;
    source.powerX2 = false;

    destination.setSettings (source.getSettings());
    const auto a = source.getSettings(), b = destination.getSettings();
    // Compares only the 34 meaningful bytes: the eight floats and both flags.
    EXPECT_EQ (std::memcmp (&a, &b, 34), 0);

    // Applying a record the preamp itself produced must change nothing.
    destination.setSettings (destination.getSettings());
    const auto c = destination.getSettings();
    EXPECT_EQ (std::memcmp (&b, &c, 34), 0);
}

TEST (DuskWillowHiGainPreAmp, ReadsAnyNonZeroFlagByteAsTrue)
{
    DuskWillowPreAmpSettings settings;
    unsigned char bytes[36];
    std::memcpy (bytes, &settings, sizeof (bytes));
    // A flag byte of 2 is neither 0 nor 1 and must still read as bypassed.
    bytes[32] = 2;
    bytes[33] = 0;
    std::memcpy (&settings, bytes, sizeof (bytes));

    DuskWillowHiGainPreAmp preamp;
    preamp.setSettings (settings);
    EXPECT_TRUE (preamp.bypassed.load());
    EXPECT_FALSE (preamp.powerX2.load());
}

TEST (DuskWillowHiGainPreAmp, ParameterZeroIsDrive)
{
    DuskWillowHiGainPreAmp preamp;
    // Parameter 0 sets drive. Setting parameter 1 must leave the first 34 bytes of the record at
    // their defaults.
    preamp.setParameter (0, 0.25f);
    preamp.setParameter (1, 0.75f);

    const auto settings = preamp.getSettings();
    DuskWillowPreAmpSettings expected;
    expected.drive = 0.25f;
    EXPECT_EQ (std::memcmp (&settings, &expected, 34), 0);
}

//==============================================================================
TEST (DuskWillowHiGainPreAmp, DistortsSlotThreeOfTheProcessor)
{
    HearthkinAudioProcessor processor;
    // The preamp must be the module in slot 3 of the processor's module list.
    auto* preamp = dynamic_cast<DuskWillowHiGainPreAmp*> (processor.modules[3]);
    ASSERT_NE (preamp, nullptr);
    EXPECT_EQ (preamp->name, "preAmp");
    EXPECT_TRUE (preamp->active.load());
    ASSERT_NE (preamp->icon, nullptr);

    // The rate and block size are set before prepareToPlay, as a host would do.
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> audio (2, (int) rate);
    for (int channel = 0; channel < 2; ++channel)
        TestSupport::fillSine (audio, channel, 200.0, rate, 0.05f);

    juce::MidiBuffer midi;
    // 48000 samples make 187 full 256-sample blocks and a final block of 128.
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, audio.getNumSamples() - start));
        processor.processBlock (block, midi);
    }

    const auto* settled = audio.getReadPointer (0, (int) rate / 2);
    const auto fundamental = TestSupport::amplitudeAt (settled, (int) rate / 2, 200.0, rate);
    const auto third = TestSupport::amplitudeAt (settled, (int) rate / 2, 600.0, rate);
    // The third harmonic must come within 20 dB of the 200 Hz fundamental.
    EXPECT_GT (TestSupport::decibels (third / fundamental), -20.0);
}
