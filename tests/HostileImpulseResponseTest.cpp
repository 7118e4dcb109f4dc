#include <gtest/gtest.h>

#include <sys/stat.h>

#include "HostileWavFiles.h"
#include "PowerAmpTestSupport.h"
#include "StateTestSupport.h"
#include "amps/ImpulseResponseFile.h"

using namespace PowerAmpTest;

namespace
{
constexpr int blockSize = 256;
constexpr double rate = 44100.0;

/** The process's resident memory high-water mark, in megabytes. */
double peakMegabytes()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    const auto line = status.fromFirstOccurrenceOf ("VmHWM:", false, false).upToFirstOccurrenceOf ("\n", false, false);
    return line.trim().getDoubleValue() / 1024.0;
}

/** Response size the convolution plays for a file read at this length (it resamples to the device rate). */
int playedSize (const ImpulseResponseFile::Response& response)
{
    const auto frames = response.samples.getNumSamples();

    if (response.sampleRate == rate)
        return frames;

    return juce::roundToInt (juce::jmax (1.0, frames / (response.sampleRate / rate)));
}

/** A prepared amp that answers every file with either the file or cabinet 0, checked by ear. */
struct HostileFileFixture : public ::testing::Test
{
    HostileFileFixture()
    {
        amp.prepare ({ rate, (juce::uint32) blockSize, 2 });
        directory.deleteRecursively();
        directory.createDirectory();
    }

    /** Drops the file on a amp playing cabinet 3 cut to 1000 frames (so any
        later load shows in the size), then checks what it plays. */
    void dropAndCheck (const juce::File& file, std::optional<bool> usable)
    {
        amp.irLength = 1000;
        amp.buttonClicked (&amp.cabButtons[3]);
        ASSERT_TRUE (settle (amp, 1000, 2, blockSize, rate));

        amp.irLength = 1024;
        amp.dropArea.filesDropped ({ file.getFullPathName() }, 0, 0);

        const auto started = juce::Time::getMillisecondCounterHiRes();
        ASSERT_TRUE (userFileChecked (amp, 1000)) << "the check took more than a second";
        slowestCheckMs = juce::jmax (slowestCheckMs, juce::Time::getMillisecondCounterHiRes() - started);

        const auto accepted = amp.selectedCabinet.load() == -1;

        if (usable.has_value())
            EXPECT_EQ (accepted, *usable);

        accepted ? checkPlaysTheFile (file) : checkPlaysCabinetZero();
        ++(accepted ? acceptedCount : refusedCount);
    }

    void checkPlaysTheFile (const juce::File& file)
    {
        const auto response = ImpulseResponseFile::read (file, 1024);
        ASSERT_TRUE (response.has_value());
        const auto size = playedSize (*response);
        ASSERT_TRUE (settle (amp, size, 2, blockSize, rate));

        // Normalised: the stronger channel carries an energy of 1/64, so no
        // tap exceeds 0.125 and the response is clearly heard.
        const auto output = impulseResponseOf (amp, 2, size + blockSize, blockSize);
        double strongest = 0.0;

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* samples = output.getReadPointer (channel);
            const auto range = juce::FloatVectorOperations::findMinAndMax (samples, output.getNumSamples());
            EXPECT_TRUE (std::isfinite (range.getStart()) && std::isfinite (range.getEnd()));
            EXPECT_LE (juce::jmax (-range.getStart(), range.getEnd()), 0.126f);

            const auto rms = TestSupport::rms (samples, output.getNumSamples());
            strongest = juce::jmax (strongest, rms * rms * output.getNumSamples());
        }

        EXPECT_NEAR (strongest, 1.0 / 64.0, 0.25 / 64.0);
    }

    void checkPlaysCabinetZero()
    {
        EXPECT_EQ (amp.selectedCabinet.load(), 0);
        ASSERT_TRUE (settle (amp, 1024, 2, blockSize, rate));

        const auto output = impulseResponseOf (amp, 2, 2048, blockSize);
        EXPECT_LT (largestDifference (output, 0, normalisedResponse (0, 1024), 0), 1.0e-5f);
        EXPECT_LT (largestDifference (output, 1, normalisedResponse (0, 1024), 1), 1.0e-5f);
    }

    juce::File write (const HostileWavFiles::Case& c, int index)
    {
        auto file = directory.getChildFile (juce::String (index) + ".wav");
        file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        return file;
    }

    KorrinPowerAmp amp;
    // One folder per test: the tests may run at the same time in separate processes.
    juce::File directory = TestSupport::outputDirectory().getChildFile (
        juce::String ("hostile-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    double slowestCheckMs = 0.0;
    int acceptedCount = 0, refusedCount = 0;
};
} // namespace

TEST_F (HostileFileFixture, EachKnownFaultPlaysCabinetZeroAndGoodFilesPlay)
{
    const auto cases = HostileWavFiles::knownFaults();

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        dropAndCheck (write (cases[i], (int) i), cases[i].usable);
    }

    std::cout << "known faults: " << acceptedCount << " taken, " << refusedCount << " refused, slowest check "
              << slowestCheckMs << " ms" << std::endl;
}

TEST_F (HostileFileFixture, EveryFormatFieldAtItsExtremesPlaysTheFileOrCabinetZero)
{
    const auto cases = HostileWavFiles::formatFieldExtremes();

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        dropAndCheck (write (cases[i], (int) i), cases[i].usable);
    }

    std::cout << "format fields: " << acceptedCount << " taken, " << refusedCount << " refused" << std::endl;
}

// A file of no channels chosen in the dialog, or named by the record that the
// program restores at start, is refused like a dropped one: cabinet 0 plays.
TEST_F (HostileFileFixture, AFileOfNoChannelsIsRefusedWhenChosenOrRestored)
{
    const HostileWavFiles::Case noChannels { "no channels",
                                             HostileWavFiles::riff ({ HostileWavFiles::chunk ("fmt ", HostileWavFiles::fmtBody (1, 0, 44100, 24)),
                                                                      HostileWavFiles::chunk ("data", juce::MemoryBlock (3072, true)) }),
                                             false };
    const auto file = write (noChannels, 0);

    amp.useUserFile (file);
    ASSERT_TRUE (userFileChecked (amp));
    checkPlaysCabinetZero();

    HearthkinAudioProcessor processor;
    StateTest::restore (processor, StateTest::withPath (StateTest::recordOf (processor), file.getFullPathName()));
    processor.prepareToPlay (rate, blockSize);

    auto& restoredAmp = StateTest::powerAmpOf (processor);
    ASSERT_TRUE (userFileChecked (restoredAmp));
    EXPECT_EQ (restoredAmp.selectedCabinet.load(), 0);
    EXPECT_TRUE (settle (restoredAmp, 1024, 1, blockSize, rate));
}

TEST_F (HostileFileFixture, RandomlyDamagedCabinetsNeverHangBlowUpOrSilence)
{
    const auto cases = HostileWavFiles::mutatedCabinets (300, 20261212);
    const auto memoryBefore = peakMegabytes();

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        dropAndCheck (write (cases[i], (int) i), cases[i].usable);

        if (HasFatalFailure())
            return;
    }

    // A reader that believed a damaged size would have grown by gigabytes
    // (this leaves room for the address sanitizer's quarantine).
    EXPECT_LT (peakMegabytes() - memoryBefore, 1024.0);
    EXPECT_GT (acceptedCount, 0);
    EXPECT_GT (refusedCount, 0);
    std::cout << "mutations: " << acceptedCount << " taken, " << refusedCount << " refused, slowest check "
              << slowestCheckMs << " ms" << std::endl;
}

TEST_F (HostileFileFixture, PathsThatAreNoRegularFilePlayCabinetZero)
{
    const auto pipe = directory.getChildFile ("pipe.wav");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    const auto device = directory.getChildFile ("zero.wav");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));

    const auto folder = directory.getChildFile ("folder.wav");
    folder.createDirectory();

    // A pipe would block whoever opens it, and the device never ends.
    for (const auto& file : { pipe, device, folder, directory.getChildFile ("missing.wav") })
    {
        SCOPED_TRACE (file.getFileName());
        dropAndCheck (file, false);
    }
}

TEST (ImpulseResponseFile, ReadsAtMostTheAskedFramesOfTheFirstTwoChannels)
{
    struct Case { int channels; int frames; int maxFrames; int expectedChannels; int expectedFrames; };
    const Case cases[] = {
        { 1, 600, 1024, 1, 600 },
        { 2, 600, 100, 2, 100 },
        { 8, 600, 4096, 2, 600 },
    };

    for (const auto& c : cases)
    {
        const auto bytes = HostileWavFiles::pcmFile (24, 48000, c.channels, c.frames);
        juce::MemoryInputStream stream (bytes, false);
        const auto response = ImpulseResponseFile::read (stream, c.maxFrames);

        ASSERT_TRUE (response.has_value());
        EXPECT_EQ (response->samples.getNumChannels(), c.expectedChannels);
        EXPECT_EQ (response->samples.getNumSamples(), c.expectedFrames);
        EXPECT_EQ (response->sampleRate, 48000.0);

        // Scaled to a peak of 1, in the shape of the file's samples.
        const auto tone = HostileWavFiles::decayingTone (c.frames);
        const auto peak = response->samples.getMagnitude (0, c.expectedFrames);
        EXPECT_FLOAT_EQ (peak, 1.0f);
        EXPECT_NEAR (response->samples.getSample (0, 5), tone[5] / 0.8, 1.0e-5);
    }
}
