#include <gtest/gtest.h>

#include "PowerAmpTestSupport.h"
#include "StateTestSupport.h"
#include "core/EmptyModule.h"

using namespace StateTest;

namespace
{
juce::MemoryBlock defaultRecord()
{
    HearthkinAudioProcessor processor;
    return recordOf (processor);
}

/** The path a record with these path bytes leaves in a processor that played
    a user file before, and the cabinet it then selects. */
std::pair<juce::String, int> restoredPath (const void* pathBytes, size_t numBytes, juce::uint32 count)
{
    static const auto before = PowerAmpTest::flatResponseFile ("state-before.wav");
    HearthkinAudioProcessor processor;
    powerAmpOf (processor).useUserFile (before);
    restore (processor, withPath (defaultRecord(), pathBytes, numBytes, count));
    return { powerAmpOf (processor).userIRPath, powerAmpOf (processor).selectedCabinet.load() };
}

std::pair<juce::String, int> restoredPath (const juce::String& path)
{
    return restoredPath (path.toRawUTF8(), path.getNumBytesAsUTF8(), (juce::uint32) path.getNumBytesAsUTF8());
}
} // namespace

//==============================================================================
TEST (ProcessorStateBadRecords, APathCountBeyondTheDataTakesWhatIsThere)
{
    const auto file = PowerAmpTest::flatResponseFile ("state-count.wav");
    const auto path = file.getFullPathName();

    // Read as a signed count, 0xffffffff would be -1; as a size, a huge allocation.
    for (const auto count : { 0xffffffffu, 0x80000000u, 0x7fffffffu, (juce::uint32) path.getNumBytesAsUTF8() + 1 })
    {
        SCOPED_TRACE ((juce::int64) count);
        const auto [restored, cabinet] = restoredPath (path.toRawUTF8(), path.getNumBytesAsUTF8(), count);
        EXPECT_EQ (restored, path);
        EXPECT_EQ (cabinet, -1);
    }
}

TEST (ProcessorStateBadRecords, APathThatIsNotValidUtf8IsEmpty)
{
    const auto folder = TestSupport::outputDirectory().getFullPathName();

    struct Case { const char* name; const char* bytes; };
    const Case invalid[] {
        { "a sequence cut at the end", "\xd0" },
        { "a four-byte sequence cut at the end", "\xf0\x9f\x98" },
        { "a stray continuation byte", "\x80" },
        { "an over-long slash", "\xc0\xaf" },
        { "a surrogate", "\xed\xa0\x80" },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80" },
        { "a lead byte that never starts a sequence", "\xff" },
    };

    for (const auto& c : invalid)
    {
        SCOPED_TRACE (c.name);
        const auto text = folder + "/cab";
        juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        bytes.append (c.bytes, std::strlen (c.bytes));

        const auto [restored, cabinet] = restoredPath (bytes.getData(), bytes.getSize(), (juce::uint32) bytes.getSize());
        EXPECT_EQ (restored, juce::String());
        EXPECT_EQ (cabinet, 0); // plays the first cabinet and shows it
    }

    // Valid text is kept up to its first zero byte.
    const juce::String cyrillic (juce::CharPointer_UTF8 ("/tmp/\xd0\xb3\xd0\xb8\xd1\x82\xd0\xb0\xd1\x80\xd0\xb0.wav"));
    EXPECT_EQ (restoredPath (cyrillic).first, cyrillic);

    const char withZero[] = "/tmp/a.wav\0/tmp/b.wav";
    EXPECT_EQ (restoredPath (withZero, sizeof (withZero) - 1, sizeof (withZero) - 1).first, "/tmp/a.wav");
}

TEST (ProcessorStateBadRecords, APathThatIsNotAbsoluteIsEmpty)
{
    for (const auto* path : { "cab.wav", "ir/cab.wav", "./cab.wav", "../cab.wav", "C:\\Users\\me\\cab.wav", "~/cab.wav", "" })
    {
        SCOPED_TRACE (path);
        const auto [restored, cabinet] = restoredPath (path);
        EXPECT_EQ (restored, juce::String());
        EXPECT_EQ (cabinet, 0);
    }

    EXPECT_EQ (restoredPath ("/tmp/../tmp/./cab.wav").first, "/tmp/cab.wav");
}

//==============================================================================
TEST (ProcessorStateBadRecords, IndexesOutsideTheirRangesBecomeUsable)
{
    constexpr auto lowest = (juce::uint32) std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = (juce::uint32) std::numeric_limits<std::int32_t>::max();

    struct Case { int offset; juce::uint32 stored; int restored; };
    const Case cases[] {
        { Offset::currentModule, 8, 0 },            { Offset::currentModule, 0xffffffffu, 0 },
        { Offset::currentModule, lowest, 0 },       { Offset::currentModule, highest, 0 },
        { Offset::currentModule, 7, 7 },
        { Offset::inputChannel, 0xfffffffeu, -1 },  { Offset::inputChannel, lowest, -1 },
        { Offset::inputChannel, 5, 5 },              // bounded when the processor is prepared
        { Offset::outputChannel, 0xfffffff0u, -1 }, { Offset::outputChannel, highest, highest },
        { Offset::selectedCabinet, 12, 0 },         { Offset::selectedCabinet, 0xfffffffeu, 0 },
        { Offset::selectedCabinet, lowest, 0 },     { Offset::selectedCabinet, highest, 0 },
        { Offset::selectedCabinet, 11, 11 },
    };

    const auto defaults = defaultRecord();

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("offset " + juce::String (c.offset) + ", stored " + juce::String ((juce::int64) c.stored));
        auto record = defaults;
        putInt (record, c.offset, c.stored);

        HearthkinAudioProcessor processor;
        restore (processor, record);
        EXPECT_EQ (intAt (recordOf (processor), c.offset), c.restored);
    }

    // The processor bounds a channel beyond the bus when it prepares.
    auto record = defaults;
    putInt (record, Offset::inputChannel, 5);
    putInt (record, Offset::outputChannel, 9);
    HearthkinAudioProcessor processor;
    restore (processor, record);
    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (processor.inputChannel.load(), 1);
    EXPECT_EQ (processor.outputChannel.load(), 1);
}

TEST (ProcessorStateBadRecords, ANonFiniteNumberKeepsTheValueItHad)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();

    HearthkinAudioProcessor reference;
    const auto defaults = recordOf (reference);

    for (const auto offset : { Offset::inputGain, Offset::outputGain, Offset::gateThreshold, Offset::overdriveTone,
                               Offset::preAmp, Offset::preAmpMaster,
                               Offset::lowCutHz (0), Offset::highCutHz (0), Offset::wetLevel (0), Offset::feedback (0) })
    {
        for (const auto value : { nan, infinity, -infinity })
        {
            SCOPED_TRACE ("offset " + juce::String (offset) + ", " + juce::String (value));
            HearthkinAudioProcessor processor;
            processor.inputGain = 0.5f;
            preAmpOf (processor).masterGain = 1.5f;
            const auto before = recordOf (processor);

            auto record = defaults;
            putFloat (record, offset, value);
            restore (processor, record);

            // That field keeps its value; the rest restores.
            auto expected = record;
            putFloat (expected, offset, floatAt (before, offset));
            EXPECT_EQ (differingBytes (recordOf (processor), expected), std::vector<int>());
        }
    }
}

TEST (ProcessorStateBadRecords, WildValuesAreKeptAsRecordedAndRoundTrip)
{
    auto record = defaultRecord();
    putFloat (record, Offset::inputGain, 1.0e30f);
    putFloat (record, Offset::outputGain, -7.0f);
    putFloat (record, Offset::preAmpMaster, 3.0e38f);
    putFloat (record, Offset::preAmp, -1.0f);
    putInt (record, Offset::irLength, 0x7fffffff);
    putFloat (record, Offset::lowCutHz (0), -5.0f);
    putFloat (record, Offset::highCutHz (0), 1.0e9f);

    HearthkinAudioProcessor processor;
    restore (processor, record);

    EXPECT_EQ (differingBytes (recordOf (processor), record), std::vector<int>());
}

//==============================================================================
// The processor's gains, the reverb's mix and the delay's feedback and mix
// act within the range their knobs offer, whatever a record stored: a wild
// value sounds exactly like the knob's end. The chain is the reverb and the
// delay (switched on, 50 ms), the rest placeholders.
TEST (ProcessorStateBadRecords, NoGainIsLouderThanItsKnob)
{
    struct Case { const char* name; int offset; float wild; float knobEnd; };
    const Case cases[] {
        { "huge input gain", Offset::inputGain, 1.0e30f, 2.0f },
        { "huge output gain", Offset::outputGain, 3.0e38f, 2.0f },
        { "negative input gain", Offset::inputGain, -4.0f, 0.0f },
        { "input gain just beyond", Offset::inputGain, 2.5f, 2.0f },
        { "huge reverb mix", Offset::wetLevel (0), 50.0f, SimpleReverb::maximumWetLevel },
        { "huge delay feedback", Offset::feedback (0), 1.0e30f, (float) Delay::maximumFeedback },
        { "delay feedback just beyond", Offset::feedback (0), 1.0f, (float) Delay::maximumFeedback },
        { "negative delay feedback", Offset::feedback (0), -2.0f, 0.0f },
        { "huge delay dry mix", Offset::dryGain (0), 1.0e20f, 1.0f },
    };

    const auto render = [] (const juce::MemoryBlock& record)
    {
        HearthkinAudioProcessor processor;

        for (const auto slot : { 0, 1, 2, 3, 4, 7 })
        {
            processor.modules.set (slot, new EmptyModule(), true);
            processor.modules[slot]->active = true;
        }

        restore (processor, record);
        processor.prepareToPlay (48000.0, 480);

        juce::AudioBuffer<float> output (2, 9600);
        juce::MidiBuffer midi;

        for (int start = 0; start < output.getNumSamples(); start += 480)
        {
            juce::AudioBuffer<float> block (2, 480);
            block.clear();
            TestSupport::fillSine (block, 1, 1000.0, 48000.0, 0.25f, start);
            processor.processBlock (block, midi);

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, block, channel, 0, 480);
        }

        return output;
    };

    auto defaults = defaultRecord();
    putByte (defaults, Offset::reverbBypassed (0), 0);
    putByte (defaults, Offset::delayBypassed (0), 0);
    putFloat (defaults, Offset::delayMs (0), Delay::minimumDelayMs);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto wild = defaults, knob = defaults;
        putFloat (wild, c.offset, c.wild);
        putFloat (knob, c.offset, c.knobEnd);

        const auto wildOutput = render (wild);
        const auto knobOutput = render (knob);

        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (PowerAmpTest::largestDifference (wildOutput, channel, knobOutput, channel), 0.0f);
    }
}

// The same for the preamp's gains, measured on the module itself.
TEST (ProcessorStateBadRecords, NoPreAmpGainIsLouderThanItsKnob)
{
    using Field = float DuskWillowPreAmpSettings::*;
    struct Case { const char* name; Field field; float wild; float knobEnd; };
    const Case cases[] {
        { "master", &DuskWillowPreAmpSettings::masterGain, 1.0e30f, 2.0f },
        { "master below", &DuskWillowPreAmpSettings::masterGain, -3.0f, 0.1f },
        { "bass", &DuskWillowPreAmpSettings::bassGain, 1.0e6f, 1.5f },
        { "mid", &DuskWillowPreAmpSettings::midGain, 40.0f, 0.6f },
        { "clarity", &DuskWillowPreAmpSettings::clarityGain, 1.0e20f, 2.0f },
        { "noise", &DuskWillowPreAmpSettings::noiseGain, 100.0f, 2.0f },
        { "drive", &DuskWillowPreAmpSettings::drive, 50.0f, 1.0f },
    };

    const auto render = [] (const DuskWillowPreAmpSettings& settings)
    {
        DuskWillowHiGainPreAmp preAmp;
        preAmp.setSettings (settings);
        preAmp.prepare ({ 48000.0, 4800, 1 });

        juce::AudioBuffer<float> buffer (1, 4800);
        TestSupport::fillSine (buffer, 0, 440.0, 48000.0, 0.5f);
        preAmp.process (buffer);
        return buffer;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DuskWillowPreAmpSettings wild, knob;
        wild.*c.field = c.wild;
        knob.*c.field = c.knobEnd;

        const auto wildOutput = render (wild);
        EXPECT_EQ (PowerAmpTest::largestDifference (wildOutput, 0, render (knob), 0), 0.0f);
        EXPECT_LT (TestSupport::rms (wildOutput.getReadPointer (0), wildOutput.getNumSamples()), 10.0);
    }
}
