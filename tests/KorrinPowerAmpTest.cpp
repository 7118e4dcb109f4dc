#include <gtest/gtest.h>

#include <thread>

#include "AllocationCounter.h"
#include "HostileWavFiles.h"
#include "PowerAmpTestSupport.h"
#include "core/HearthkinAudioProcessor.h"

using namespace PowerAmpTest;

namespace
{
constexpr int blockSize = 256;

juce::dsp::ProcessSpec specFor (double rate, int channels)
{
    return { rate, (juce::uint32) blockSize, (juce::uint32) channels };
}

/** Size of a response of the given source frames after resampling from 44.1 kHz. */
int resampledSize (int frames, double rate)
{
    return juce::roundToInt (frames * rate / 44100.0);
}

/** A prepared amp that plays cabinet 3 cut to 1000 frames, so that any later
    load of a 1024-frame response is visible in the response size. */
struct AmpOnCabinetThree
{
    AmpOnCabinetThree()
    {
        amp.irLength = 1000;
        amp.prepare (specFor (44100.0, 2));
        amp.buttonClicked (&amp.cabButtons[3]);
        ready = settle (amp, 1000, 2, blockSize, 44100.0);
        amp.irLength = 1024;
    }

    KorrinPowerAmp amp;
    bool ready = false;
};
} // namespace

TEST (KorrinPowerAmp, FirstBlockPlaysTheFirstCabinetNormalised)
{
    KorrinPowerAmp amp;
    amp.prepare (specFor (44100.0, 2));

    // The first prepare carries the load: no block ever passes the signal dry.
    EXPECT_EQ (amp.convolution.getCurrentIRSize(), 1024);

    const auto output = impulseResponseOf (amp, 2, 2048, blockSize);
    const auto expected = normalisedResponse (0, 1024);

    EXPECT_LT (largestDifference (output, 0, expected, 0), 1.0e-5f);
    EXPECT_LT (largestDifference (output, 1, expected, 1), 1.0e-5f);
    EXPECT_EQ (amp.selectedCabinet.load(), 0);
}

TEST (KorrinPowerAmp, LoadedSizeIsTheLengthCutToTheFramesAtTheRate)
{
    struct Case { int cabinet; int length; double rate; int expectedSize; };
    const Case cases[] = {
        { 0, 1024, 44100.0, 1024 },
        { 5, 4096, 44100.0, 1024 },  // a 1024-frame cabinet is used whole
        { 2, 4096, 44100.0, 4096 },  // a long one is always cut
        { 0, 8, 44100.0, 8 },
        { 0, 1024, 48000.0, resampledSize (1024, 48000.0) },
        { 4, 4096, 96000.0, resampledSize (3575, 96000.0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.cabinet) + " " + juce::String (c.length) + " " + juce::String (c.rate));
        KorrinPowerAmp amp;
        amp.selectedCabinet = c.cabinet;
        amp.irLength = c.length;
        amp.prepare (specFor (c.rate, 2));
        EXPECT_EQ (amp.convolution.getCurrentIRSize(), c.expectedSize);
    }
}

TEST (KorrinPowerAmp, MonoProcessingOfAStereoResponseUsesItsLeftChannel)
{
    KorrinPowerAmp amp;
    amp.prepare (specFor (44100.0, 1));

    const auto output = impulseResponseOf (amp, 1, 2048, blockSize);
    EXPECT_LT (largestDifference (output, 0, normalisedResponse (0, 1024), 0), 1.0e-5f);

    // A stereo file whose channels differ: the left answers at once, the right five samples late.
    const auto file = TestSupport::outputDirectory().getChildFile ("left-and-right.wav");
    juce::AudioBuffer<float> stereo (2, 8);
    stereo.clear();
    stereo.setSample (0, 0, 0.5f);
    stereo.setSample (1, 5, 0.5f);
    writeWav (file, stereo);

    amp.useUserFile (file);
    ASSERT_TRUE (settle (amp, 8, 1, blockSize, 44100.0));

    const auto fromFile = impulseResponseOf (amp, 1, 64, blockSize);
    EXPECT_NEAR (fromFile.getSample (0, 0), 0.125f, 1.0e-5f);
    EXPECT_NEAR (fromFile.getSample (0, 5), 0.0f, 1.0e-5f);
}

TEST (KorrinPowerAmp, CutFiltersShapeAFlatResponse)
{
    struct Case { bool filterOn; float lowCut; float highCut; double frequency; double expectedDb; };
    const Case cases[] = {
        { true, 300.0f, 6000.0f, 300.0, -3.01 },
        { true, 300.0f, 6000.0f, 6000.0, -3.01 },
        { false, 300.0f, 6000.0f, 300.0, 0.0 },
        { false, 300.0f, 6000.0f, 6000.0, 0.0 },
        // Cutoffs out of reach are kept between 1 Hz and 0.45 times the rate.
        { true, -5.0f, 30000.0f, 1000.0, 0.0 },
        { true, 0.0f, 22050.0f, 1000.0, 0.0 },
    };

    const auto flat = flatResponseFile();
    constexpr double rate = 44100.0;
    constexpr double flatGain = 0.125; // one frame, normalised

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frequency) + " Hz, cuts " + juce::String (c.lowCut) + " / " + juce::String (c.highCut));
        KorrinPowerAmp amp;
        amp.prepare (specFor (rate, 2));
        amp.useUserFile (flat);
        ASSERT_TRUE (settle (amp, 1, 2, blockSize, rate));

        amp.filterOn = c.filterOn;
        amp.lowCutHz = c.lowCut;
        amp.highCutHz = c.highCut;

        juce::AudioBuffer<float> sine (2, 44100);
        TestSupport::fillSine (sine, 0, c.frequency, rate, 0.5f);
        sine.copyFrom (1, 0, sine, 0, 0, sine.getNumSamples());
        render (amp, sine, blockSize);

        // 29400 samples hold whole periods of every test frequency.
        const auto measured = TestSupport::amplitudeAt (sine.getReadPointer (0, 14700), 29400, c.frequency, rate);
        EXPECT_NEAR (TestSupport::decibels (measured / (0.5 * flatGain)), c.expectedDb, 0.05);
        EXPECT_NEAR (sine.getSample (1, 30000), sine.getSample (0, 30000), 1.0e-6f);
    }
}

TEST (KorrinPowerAmp, MissingOrHostileUserFileAtPrepareSelectsTheFirstCabinet)
{
    // As after a record saved on another machine, or naming a file damaged since.
    const auto hostile = TestSupport::outputDirectory().getChildFile ("hostile-at-prepare.wav");
    const auto bytes = HostileWavFiles::knownFaults().front().bytes;
    hostile.replaceWithData (bytes.getData(), bytes.getSize());

    for (const auto& file : { TestSupport::outputDirectory().getChildFile ("gone.wav"), hostile })
    {
        SCOPED_TRACE (file.getFileName());
        KorrinPowerAmp amp;
        amp.selectedCabinet = -1;
        amp.userIRPath = file.getFullPathName();
        amp.prepare (specFor (44100.0, 2));

        ASSERT_TRUE (userFileChecked (amp));
        EXPECT_EQ (amp.selectedCabinet.load(), 0);

        // Cabinet 0 plays while the file is checked, and is loaded again once it is refused.
        playSilenceFor (amp, 300, 2, blockSize);
        ASSERT_TRUE (settle (amp, 1024, 2, blockSize, 44100.0));
        const auto output = impulseResponseOf (amp, 2, 2048, blockSize);
        EXPECT_LT (largestDifference (output, 0, normalisedResponse (0, 1024), 0), 1.0e-5f);
    }
}

TEST (KorrinPowerAmp, UnusableUserFilesPlayTheFirstCabinet)
{
    const auto dir = TestSupport::outputDirectory().getChildFile ("bad-responses");
    dir.deleteRecursively();
    dir.createDirectory();

    const auto corrupt = dir.getChildFile ("corrupt.wav");
    juce::MemoryBlock garbage;
    garbage.append ("RIFF\x10\x27\x00\x00WAVEfmt ", 16);
    for (int i = 0; i < 4000; ++i)
        garbage.append (&i, 1);

    corrupt.replaceWithData (garbage.getData(), garbage.getSize());

    const auto empty = dir.getChildFile ("empty.wav");
    writeWav (empty, juce::AudioBuffer<float> (2, 0));

    const auto text = dir.getChildFile ("notes.wav");
    text.replaceWithText ("not a sound at all\n");

    const auto folder = dir.getChildFile ("folder.wav");
    folder.createDirectory();

    for (const auto& file : { corrupt, empty, text, folder, dir.getChildFile ("missing.wav") })
    {
        SCOPED_TRACE (file.getFileName());
        AmpOnCabinetThree fixture;
        auto& amp = fixture.amp;
        ASSERT_TRUE (fixture.ready);

        amp.useUserFile (file);
        ASSERT_TRUE (userFileChecked (amp));
        EXPECT_EQ (amp.selectedCabinet.load(), 0);
        ASSERT_TRUE (settle (amp, 1024, 2, blockSize, 44100.0));

        const auto output = impulseResponseOf (amp, 2, 2048, blockSize);
        EXPECT_LT (largestDifference (output, 0, normalisedResponse (0, 1024), 0), 1.0e-5f);
        EXPECT_LT (largestDifference (output, 1, normalisedResponse (0, 1024), 1), 1.0e-5f);
    }
}

TEST (KorrinPowerAmp, ForeignRecordValuesStayInRange)
{
    struct Case { int cabinet; int length; int expectedCabinet; int expectedSize; };
    const Case cases[] = {
        { 12, 1024, 0, 1024 },
        { -7, 1024, 0, 1024 },
        { 3, 0, 3, 8 },
        { 3, -5, 3, 8 },
        { 3, 1 << 30, 3, 4096 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.cabinet) + " / " + juce::String (c.length));
        KorrinPowerAmp amp;
        amp.selectedCabinet = c.cabinet;
        amp.irLength = c.length;
        amp.prepare (specFor (44100.0, 2));

        EXPECT_EQ (amp.selectedCabinet.load(), c.expectedCabinet);
        EXPECT_EQ (amp.convolution.getCurrentIRSize(), c.expectedSize);

        juce::AudioBuffer<float> noise (2, 4096);
        TestSupport::fillSine (noise, 0, 440.0, 44100.0, 0.5f);
        TestSupport::fillSine (noise, 1, 660.0, 44100.0, 0.5f);
        render (amp, noise, blockSize);
        EXPECT_TRUE (std::isfinite (TestSupport::rms (noise.getReadPointer (0), 4096)));
    }
}

TEST (KorrinPowerAmp, NewLengthActsOnlyAtTheNextLoad)
{
    KorrinPowerAmp amp;
    amp.prepare (specFor (44100.0, 2));
    amp.irLength = 2000;

    juce::AudioBuffer<float> blocks (2, 8820);
    blocks.clear();
    render (amp, blocks, blockSize);
    juce::Thread::sleep (50);
    render (amp, blocks, blockSize);
    EXPECT_EQ (amp.convolution.getCurrentIRSize(), 1024);

    amp.buttonClicked (&amp.cabButtons[0]);
    EXPECT_TRUE (settle (amp, 2000, 2, blockSize, 44100.0));
}

TEST (KorrinPowerAmp, PrepareRebuildsTheEngineOnlyForANewRateOrBlockSize)
{
    KorrinPowerAmp amp;
    amp.prepare (specFor (44100.0, 2));

    // The same spec again: the reload is left to the next block and the
    // convolution's own thread, so the engine is not rebuilt here.
    amp.irLength = 512;
    amp.prepare (specFor (44100.0, 2));
    EXPECT_EQ (amp.convolution.getCurrentIRSize(), 1024);
    EXPECT_TRUE (settle (amp, 512, 2, blockSize, 44100.0));

    // A re-prepare on the audio thread repeats the last load with the new length.
    amp.irLength = 700;
    std::thread audioThread ([&] { amp.prepare (specFor (44100.0, 2)); });
    audioThread.join();
    EXPECT_EQ (amp.convolution.getCurrentIRSize(), 512);
    EXPECT_TRUE (settle (amp, 700, 2, blockSize, 44100.0));

    // Another channel count on the audio thread: the engine, built for two
    // channels, stays; the reload goes to the convolution's own thread.
    amp.irLength = 600;
    int allocations = -1;
    audioThread = std::thread ([&]
    {
        const AllocationCounter counter;
        amp.prepare (specFor (44100.0, 1));
        allocations = counter.getCount();
    });
    audioThread.join();
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (amp.convolution.getCurrentIRSize(), 700);
    EXPECT_TRUE (settle (amp, 600, 1, blockSize, 44100.0));

    // On the message thread a new block size builds the engine at once, with the new response.
    amp.irLength = 700;
    amp.prepare ({ 44100.0, 128, 2 });
    EXPECT_EQ (amp.convolution.getCurrentIRSize(), 700);
    const auto output = impulseResponseOf (amp, 2, 1024, 128);
    EXPECT_LT (largestDifference (output, 1, normalisedResponse (0, 700), 1), 1.0e-5f);
}

TEST (KorrinPowerAmp, NeverProcessesMoreThanPrepared)
{
    KorrinPowerAmp amp;
    amp.prepare (specFor (44100.0, 1));

    // Three channels of 1000 samples to a module prepared for one channel of 256.
    juce::AudioBuffer<float> wide (3, 1000);
    wide.clear();

    for (int channel = 0; channel < 3; ++channel)
        wide.setSample (channel, 0, 1.0f);

    amp.process (wide);

    EXPECT_LT (largestDifference (wide, 0, normalisedResponse (0, 1024), 0), 1.0e-5f);
    EXPECT_EQ (wide.getSample (1, 0), 1.0f);
    EXPECT_EQ (wide.getSample (2, 0), 1.0f);
}

TEST (KorrinPowerAmp, SitsInSlotFourOfTheProcessor)
{
    HearthkinAudioProcessor processor;
    auto* amp = dynamic_cast<KorrinPowerAmp*> (processor.modules[4]);

    ASSERT_NE (amp, nullptr);
    EXPECT_EQ (amp->name, "Amp");
    EXPECT_NE (amp->icon, nullptr);
    EXPECT_TRUE (amp->active.load());
    EXPECT_FALSE (amp->bypassed.load());
}
