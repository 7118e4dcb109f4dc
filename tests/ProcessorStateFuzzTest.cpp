#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "PowerAmpTestSupport.h"
#include "StateTestSupport.h"

using namespace StateTest;

// Damaged and hostile records, each restored into the running program: after
// every one, a block must play finite and within the chain's loudest sound,
// and an editor opened on the restored state must draw. The mutations start
// from real records (the defaults, user files with plain and Cyrillic paths)
// and from the corpus of records that once found a fault.
namespace
{
/** Loudest peak the default chain can give a 0.5 sine with every knob at its
    end: gains of 2 before and after the modules, the preamp's peak filters
    and master gain at their tops, the normalised cabinet. */
constexpr float loudestPeak = 64.0f;

constexpr int maxIterations = 4000;
constexpr juce::uint32 timeLimitMs = 6000;
constexpr int editorEvery = 16;
constexpr int prepareEvery = 8;

juce::File corpusDirectory()
{
    return juce::File (TALLOWMERE_TEST_SOURCE_DIR).getChildFile ("corpus/state");
}

std::vector<juce::MemoryBlock> corpus()
{
    std::vector<juce::MemoryBlock> records;

    for (const auto& file : corpusDirectory().findChildFiles (juce::File::findFiles, false, "*.bin"))
    {
        juce::MemoryBlock record;
        file.loadFileAsData (record);
        records.push_back (record);
    }

    return records;
}

std::vector<juce::MemoryBlock> seeds()
{
    HearthkinAudioProcessor processor;
    const auto defaults = recordOf (processor);
    const auto plain = PowerAmpTest::flatResponseFile ("fuzz.wav");
    const auto cyrillic = plain.getSiblingFile (juce::CharPointer_UTF8 ("\xd0\xba\xd0\xb0\xd0\xb1.wav"));
    plain.copyFileTo (cyrillic);

    return { defaults, withPath (defaults, plain.getFullPathName()), withPath (defaults, cyrillic.getFullPathName()) };
}

class Mutator
{
public:
    explicit Mutator (juce::int64 seed) : random (seed) {}

    juce::MemoryBlock mutate (juce::MemoryBlock record)
    {
        for (int count = 1 + random.nextInt (4); --count >= 0;)
            mutateOnce (record);

        // Another tag ends reading at once: keep it rare.
        if (record.getSize() >= 4 && random.nextInt (16) != 0)
            putInt (record, 0, 228);

        return record;
    }

private:
    void mutateOnce (juce::MemoryBlock& record)
    {
        const auto size = (int) record.getSize();
        const auto at = [&] (int width) { return random.nextInt (juce::jmax (1, size - width + 1)); };

        switch (random.nextInt (8))
        {
            case 0:
                if (size > 0)
                    record[at (1)] ^= (char) (1 << random.nextInt (8));
                break;
            case 1:
                if (size > 0)
                    record[at (1)] = (char) random.nextInt (256);
                break;
            case 2:
                if (size >= 4)
                    putInt (record, at (4), specialInts[(size_t) random.nextInt ((int) specialInts.size())]);
                break;
            case 3:
                if (size >= 4)
                    putFloat (record, at (4), specialFloats[(size_t) random.nextInt ((int) specialFloats.size())]);
                break;
            case 4:
                record.setSize ((size_t) random.nextInt (size + 1));
                break;
            case 5:
                for (int n = random.nextInt (64); --n >= 0;)
                    record.append (std::array<char, 1> { (char) random.nextInt (256) }.data(), 1);
                break;
            case 6:
                if (size > 0)
                    record.removeSection ((size_t) at (1), (size_t) random.nextInt (8));
                break;
            default:
                if (size >= StateTest::Offset::path)
                {
                    putInt (record, StateTest::Offset::selectedCabinet, 0xffffffffu);
                    putInt (record, StateTest::Offset::pathCount, specialInts[(size_t) random.nextInt ((int) specialInts.size())]);
                }
                break;
        }
    }

    juce::Random random;
    const std::vector<juce::uint32> specialInts { 0, 1, 7, 8, 12, 0xffffffffu, 0xfffffffeu, 0x80000000u, 0x7fffffffu, 4096, 9, 200 };
    const std::vector<float> specialFloats { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                             -std::numeric_limits<float>::infinity(), 3.0e38f, -3.0e38f, 1.0e-40f, 0.0f, -0.0f,
                                             -1.0f, 2.0f, 1.0e6f };
};

/** The program's side: one processor playing on a stereo device. */
class Program
{
public:
    Program()
    {
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
    }

    /** The loudest sample played so far. */
    float loudest = 0.0f;

    /** Restores the record and plays a block; returns an empty string or what went wrong. */
    juce::String run (const juce::MemoryBlock& record, bool prepare, bool openEditor)
    {
        restore (processor, record);

        if (prepare)
            processor.prepareToPlay (48000.0, blockSize);

        juce::AudioBuffer<float> block (2, blockSize);
        TestSupport::fillSine (block, 0, 1000.0, 48000.0, 0.5f, phase);
        TestSupport::fillSine (block, 1, 1000.0, 48000.0, 0.5f, phase);
        phase += blockSize;

        juce::MidiBuffer midi;
        processor.processBlock (block, midi);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (block.getReadPointer (channel), blockSize);

            if (! std::isfinite (range.getStart()) || ! std::isfinite (range.getEnd()))
                return "the output is not finite";

            loudest = juce::jmax (loudest, -range.getStart(), range.getEnd());

            if (juce::jmax (-range.getStart(), range.getEnd()) > loudestPeak)
                return "the output peaks at " + juce::String (juce::jmax (-range.getStart(), range.getEnd()));
        }

        if (openEditor)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            const auto image = EditorTestSupport::render (*editor);

            if (image.getWidth() != 860 || image.getHeight() != 650)
                return "the editor did not draw";
        }

        return {};
    }

private:
    static constexpr int blockSize = 256;
    HearthkinAudioProcessor processor;
    int phase = 0;
};

/** Keeps a record that found a fault, for the corpus. */
juce::File keepFailure (const juce::MemoryBlock& record, int iteration)
{
    const auto folder = TestSupport::outputDirectory().getChildFile ("state-fuzz-failures");
    folder.createDirectory();
    const auto file = folder.getChildFile ("record-" + juce::String (iteration) + ".bin");
    file.replaceWithData (record.getData(), record.getSize());
    return file;
}
} // namespace

TEST (ProcessorStateFuzz, TheCorpusRestoresAndPlays)
{
    const auto records = corpus();
    EXPECT_FALSE (records.empty()) << corpusDirectory().getFullPathName();

    Program program;

    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ (program.run (records[i], i % 2 == 0, true), juce::String()) << "corpus record " << i;
}

TEST (ProcessorStateFuzz, MutatedRecordsRestoreAndPlay)
{
    auto pool = seeds();

    for (auto& record : corpus())
        pool.push_back (record);

    Program program;
    Mutator mutator (20261212);
    const auto start = juce::Time::getMillisecondCounter();
    int iteration = 0;
    int failures = 0;

    for (; iteration < maxIterations && juce::Time::getMillisecondCounter() - start < timeLimitMs; ++iteration)
    {
        const auto& seed = pool[(size_t) (iteration % (int) pool.size())];
        const auto record = mutator.mutate (seed);
        const auto problem = program.run (record, iteration % prepareEvery == 0, iteration % editorEvery == 0);

        if (problem.isNotEmpty() && ++failures <= 5)
            ADD_FAILURE() << problem << "; record kept as " << keepFailure (record, iteration).getFullPathName();
    }

    std::cout << "restored " << iteration << " mutated records; loudest sample " << program.loudest << "\n";
    EXPECT_GE (iteration, 200);
}
