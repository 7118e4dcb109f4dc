/*
 * Tests that a saved state record with damaged fields still restores into a usable processor. Each
 * case starts from the record of a freshly built processor, overwrites chosen bytes through the
 * StateTest helpers (putInt, putFloat, putByte, withPath), restores it and checks the result. The
 * result is checked either by taking the record again with recordOf or by rendering audio and
 * comparing it with a record that holds the knob's end instead. Where audio is rendered, the order
 * is restore, then prepareToPlay, then processBlock, so the prepared chain sees the restored
 * settings.
 */
#include <gtest/gtest.h>

#include "PowerAmpTestSupport.h"
#include "StateTestSupport.h"
#include "core/EmptyModule.h"

using namespace StateTest;

namespace
{
juce::MemoryBlock defaultRecord()
{
    // Builds a new processor on every call, so each test gets the default bytes fresh and copies
    // them before patching single fields.
    HearthkinAudioProcessor processor;
    return recordOf (processor);
}

/** The path a record with these path bytes leaves in a processor that played
    a user file before, and the cabinet it then selects. */
std::pair<juce::String, int> restoredPath (const void* pathBytes, size_t numBytes, juce::uint32 count)
{
    // Static, so the flat response file is written once and shared by every call.
    static const auto before = PowerAmpTest::flatResponseFile ("state-before.wav");
    HearthkinAudioProcessor processor;
    // The processor plays a user file before the restore, so a path the record rejects must clear
    // the old path rather than leave it in place.
    powerAmpOf (processor).useUserFile (before);
    // withPath takes the bytes and the declared count separately, which lets a case declare more
    // bytes than it supplies.
    restore (processor, withPath (defaultRecord(), pathBytes, numBytes, count));
    return { powerAmpOf (processor).userIRPath, powerAmpOf (processor).selectedCabinet.load() };
}

std::pair<juce::String, int> restoredPath (const juce::String& path)
{
    // The declared count equals the UTF-8 byte length, so this overload builds a well-formed path
    // field.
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
        // Only the real bytes of the path are supplied, whatever count is declared; the restore
        // must keep exactly those bytes and not read past them or allocate for the claimed size.
        const auto [restored, cabinet] = restoredPath (path.toRawUTF8(), path.getNumBytesAsUTF8(), count);
        EXPECT_EQ (restored, path);
        // -1 is the selectedCabinet value the user file leaves here, unlike the 0 that rejected
        // paths give below.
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
        // The prefix is a real absolute folder, so only the appended bytes can make the path
        // unusable.
        const auto text = folder + "/cab";
        juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        // strlen stops at the first zero, so only each case's own bytes are appended and no
        // terminator goes into the record.
        bytes.append (c.bytes, std::strlen (c.bytes));

        // The declared count matches the data, so the encoding is the only fault in the record.
        const auto [restored, cabinet] = restoredPath (bytes.getData(), bytes.getSize(), (juce::uint32) bytes.getSize());
        EXPECT_EQ (restored, juce::String());
        EXPECT_EQ (cabinet, 0); // plays the first cabinet and shows it
    }

    // Valid text is kept up to its first zero byte.
    const juce::String cyrillic (juce::CharPointer_UTF8 ("/tmp/\xd0\xb3\xd0\xb8\xd1\x82\xd0\xb0\xd1\x80\xd0\xb0.wav"));
    // Two-byte Cyrillic sequences are valid UTF-8 and must survive the restore unchanged.
    EXPECT_EQ (restoredPath (cyrillic).first, cyrillic);

    const char withZero[] = "/tmp/a.wav\0/tmp/b.wav";
    // Subtracting one drops the array's closing zero, so the zero after "a.wav" is the only one in
    // the data and the path must stop there.
    EXPECT_EQ (restoredPath (withZero, sizeof (withZero) - 1, sizeof (withZero) - 1).first, "/tmp/a.wav");
}

TEST (ProcessorStateBadRecords, APathThatIsNotAbsoluteIsEmpty)
{
    // Covers plain and nested relative names, dot prefixes, a drive-letter path, a tilde that is
    // not expanded, and the empty string; each is expected to be refused.
    for (const auto* path : { "cab.wav", "ir/cab.wav", "./cab.wav", "../cab.wav", "C:\\Users\\me\\cab.wav", "~/cab.wav", "" })
    {
        SCOPED_TRACE (path);
        const auto [restored, cabinet] = restoredPath (path);
        EXPECT_EQ (restored, juce::String());
        EXPECT_EQ (cabinet, 0);
    }

    // An absolute path with "." and ".." segments is accepted, reduced to its normal form.
    EXPECT_EQ (restoredPath ("/tmp/../tmp/./cab.wav").first, "/tmp/cab.wav");
}

//==============================================================================
TEST (ProcessorStateBadRecords, IndexesOutsideTheirRangesBecomeUsable)
{
    // Reinterpreted as unsigned, the int32 minimum is 0x80000000 and the maximum is 0x7fffffff.
    constexpr auto lowest = (juce::uint32) std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = (juce::uint32) std::numeric_limits<std::int32_t>::max();

    // stored is the raw 32-bit field and restored is what intAt reads back as a signed int.
    struct Case { int offset; juce::uint32 stored; int restored; };
    // Slot index 0 to 7 and cabinet index 0 to 11 are kept, and anything else becomes 0. Negative
    // channels become -1, and large positive channels are kept until prepare. For example,
    // 0xfffffffe reads as -2: as an input channel it becomes -1, but as a cabinet it becomes 0.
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
        // A fresh copy per case, so each case differs from the defaults in one field only.
        auto record = defaults;
        putInt (record, c.offset, c.stored);

        HearthkinAudioProcessor processor;
        restore (processor, record);
        // Reading back through recordOf checks the value the processor would save again, not just
        // what it holds.
        EXPECT_EQ (intAt (recordOf (processor), c.offset), c.restored);
    }

    // The processor bounds a channel beyond the bus when it prepares.
    auto record = defaults;
    putInt (record, Offset::inputChannel, 5);
    putInt (record, Offset::outputChannel, 9);
    HearthkinAudioProcessor processor;
    restore (processor, record);
    // prepareToPlay is the step that bounds channels; both 5 and 9 are expected to end at 1 with
    // the processor's default buses.
    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (processor.inputChannel.load(), 1);
    EXPECT_EQ (processor.outputChannel.load(), 1);
}

// Every value a knob sets restores within that knob's range, whatever the
// record holds, so that the panel shows what plays: beyond an end it is that
// end, and a value that is not a number is the knob's default (not the value
// the field held before).
TEST (ProcessorStateBadRecords, EveryValueRestoresWithinItsKnobsRange)
{
    using PreAmp = DuskWillowHiGainPreAmp;
    // Each field carries the KnobRange that the module itself declares, so the expected ends and
    // defaults follow the knobs. The preamp's settings are consecutive floats, four bytes apart
    // from Offset::preAmp.
    struct Field { const char* name; int offset; KnobRange knob; };
    const Field fields[] {
        { "input gain", Offset::inputGain, HearthkinAudioProcessor::gainKnob },
        { "output gain", Offset::outputGain, HearthkinAudioProcessor::gainKnob },
        { "gate threshold", Offset::gateThreshold, simpleNoiseGate::thresholdKnob },
        { "gate release", Offset::gateRelease, simpleNoiseGate::releaseKnob },
        { "overdrive drive", Offset::overdriveDrive, Screamer::driveKnob },
        { "overdrive tone", Offset::overdriveTone, Screamer::toneKnob },
        { "preamp drive", Offset::preAmp, PreAmp::driveKnob },
        { "preamp low-pass", Offset::preAmp + 4, PreAmp::preLowPassKnob },
        { "preamp high-pass", Offset::preAmp + 8, PreAmp::preHighPassKnob },
        { "preamp bass", Offset::preAmp + 12, PreAmp::bassKnob },
        { "preamp mid", Offset::preAmp + 16, PreAmp::midKnob },
        { "preamp clarity", Offset::preAmp + 20, PreAmp::clarityKnob },
        { "preamp noise", Offset::preAmp + 24, PreAmp::noiseKnob },
        { "preamp master", Offset::preAmpMaster, PreAmp::masterKnob },
        { "low cut", Offset::lowCutHz (0), KorrinPowerAmp::lowCutKnob },
        { "high cut", Offset::highCutHz (0), KorrinPowerAmp::highCutKnob },
        { "room size", Offset::roomSize (0), SimpleReverb::roomSizeKnob },
        { "reverb mix", Offset::wetLevel (0), SimpleReverb::wetLevelKnob },
        { "delay time", Offset::delayMs (0), Delay::timeKnob },
        { "delay feedback", Offset::feedback (0), Delay::feedbackKnob },
        { "delay dry mix", Offset::dryGain (0), Delay::dryGainKnob },
    };

    const auto infinity = std::numeric_limits<float>::infinity();
    const auto defaults = defaultRecord();

    // Each full record below sets every field, so one processor serves every case.
    HearthkinAudioProcessor processor;

    for (const auto& field : fields)
    {
        // The value maximum * 1.001 + 1 lies above the maximum even when the maximum is zero or
        // negative, and minimum - 1 lies just below the minimum. The last two pairs check that the
        // exact ends are kept.
        const std::pair<float, float> storedAndRestored[] {
            { 1.0e30f, field.knob.maximum }, { infinity, field.knob.maximum }, { field.knob.maximum * 1.001f + 1.0f, field.knob.maximum },
            { -1.0e30f, field.knob.minimum }, { -infinity, field.knob.minimum }, { field.knob.minimum - 1.0f, field.knob.minimum },
            { std::numeric_limits<float>::quiet_NaN(), field.knob.defaultValue },
            { field.knob.minimum, field.knob.minimum }, { field.knob.maximum, field.knob.maximum },
        };

        for (const auto& [stored, restored] : storedAndRestored)
        {
            SCOPED_TRACE (juce::String (field.name) + ", stored " + juce::String (stored));

            // A field that held another value before gets the knob's default for a NaN.
            auto before = defaults;
            // The midpoint is restored first, so a NaN that merely kept the previous value would
            // show the midpoint instead of the default.
            putFloat (before, field.offset, (field.knob.minimum + field.knob.maximum) / 2.0f);
            restore (processor, before);

            auto record = defaults;
            putFloat (record, field.offset, stored);
            restore (processor, record);

            auto expected = defaults;
            putFloat (expected, field.offset, restored);
            // An empty list of differing byte offsets means the field took the expected value and
            // no other field moved.
            EXPECT_EQ (differingBytes (recordOf (processor), expected), std::vector<int>());
        }
    }

    // The response length is a whole number of frames.
    for (const auto& [stored, restored] : { std::pair<juce::uint32, int> { 0x7fffffffu, KorrinPowerAmp::maximumLength },
                                            { 4097u, KorrinPowerAmp::maximumLength }, { 7u, KorrinPowerAmp::minimumLength },
                                            { 0xfffffffbu, KorrinPowerAmp::minimumLength }, { 2000u, 2000 } })
    {
        auto record = defaults;
        putInt (record, Offset::irLength, stored);
        restore (processor, record);
        // The length is read from the power amp directly, not from the record.
        EXPECT_EQ (powerAmpOf (processor).irLength.load(), restored) << "stored " << stored;
    }
}

//==============================================================================
// The processor's gains, the reverb's mix and the delay's feedback and mix
// act within the range their knobs offer, whatever a record stored: a wild
// value sounds exactly like the knob's end. The chain is the reverb and the
// delay (switched on, 50 ms), the rest placeholders.
TEST (ProcessorStateBadRecords, NoGainIsLouderThanItsKnob)
{
    // wild is the value written into the record; knobEnd is the end of the knob's range that it
    // must sound exactly like.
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

        // Slots 0 to 4 and 7 are replaced by active EmptyModule instances; set with true deletes
        // the modules they held, leaving only slots 5 and 6.
        for (const auto slot : { 0, 1, 2, 3, 4, 7 })
        {
            processor.modules.set (slot, new EmptyModule(), true);
            processor.modules[slot]->active = true;
        }

        // Restoring before prepareToPlay makes the prepared chain start from the patched settings.
        restore (processor, record);
        processor.prepareToPlay (48000.0, 480);

        // 9600 samples is 20 blocks of 480, which is 0.2 s at 48 kHz.
        juce::AudioBuffer<float> output (2, 9600);
        juce::MidiBuffer midi;

        for (int start = 0; start < output.getNumSamples(); start += 480)
        {
            juce::AudioBuffer<float> block (2, 480);
            block.clear();
            // The tone is on channel 1 only, and passing start keeps its phase continuous across
            // the blocks.
            TestSupport::fillSine (block, 1, 1000.0, 48000.0, 0.25f, start);
            processor.processBlock (block, midi);

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, block, channel, 0, 480);
        }

        return output;
    };

    auto defaults = defaultRecord();
    // The two modules under test are switched on, and the delay is set to its shortest time so its
    // repeats fall inside the rendered span.
    putByte (defaults, Offset::reverbBypassed (0), 0);
    putByte (defaults, Offset::delayBypassed (0), 0);
    putFloat (defaults, Offset::delayMs (0), Delay::minimumDelayMs);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto wild = defaults, knob = defaults;
        putFloat (wild, c.offset, c.wild);
        putFloat (knob, c.offset, c.knobEnd);

        // Each render builds its own processor, so no reverb or delay state carries from one
        // output to the other.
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
    // A member pointer picks the single setting that each case changes on otherwise default
    // settings.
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
        // A fresh preamp per render keeps filter state from leaking between the wild run and the
        // knob run.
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
        // Guards against both runs being equally loud, which the equality check alone would let
        // pass.
        EXPECT_LT (TestSupport::rms (wildOutput.getReadPointer (0), wildOutput.getNumSamples()), 10.0);
    }
}

// A record whose cut filters lie far beyond their knobs (low cut at 1 GHz, high
// cut at -1 Hz, which once played silence) plays and shows the knobs' ends.
TEST (ProcessorStateBadRecords, CutsBeyondTheirKnobsPlayAndShowTheKnobsEnds)
{
    const auto render = [] (float lowCutHz, float highCutHz, juce::uint32 irLength)
    {
        auto record = defaultRecord();
        // The cut filters are switched on so that the wild cut values take part in the sound.
        putByte (record, Offset::filterOn (0), 1);
        putFloat (record, Offset::lowCutHz (0), lowCutHz);
        putFloat (record, Offset::highCutHz (0), highCutHz);
        putInt (record, Offset::irLength, irLength);

        // Held by unique_ptr so the processor can be returned with its output and checked through
        // its controls afterwards.
        auto processor = std::make_unique<HearthkinAudioProcessor>();
        restore (*processor, record);
        processor->prepareToPlay (48000.0, 480);
        // Played before measuring; the comparison below also skips the first half second.
        settleCabinet (*processor, 480, 48000.0);

        juce::AudioBuffer<float> output (2, 48000);
        juce::MidiBuffer midi;

        for (int start = 0; start < output.getNumSamples(); start += 480)
        {
            // The block aliases the output buffer, so each processed block lands in place.
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, 480);
            block.clear();
            TestSupport::fillSine (block, 1, 700.0, 48000.0, 0.25f, start);
            processor->processBlock (block, midi);
        }

        return std::make_pair (std::move (processor), output);
    };

    const auto [wild, wildOutput] = render (1.0e9f, -1.0f, 0x7fffffffu);
    // These are the knob ends that the wild record's low cut, high cut and length must be clamped
    // to.
    const auto [ends, endsOutput] = render (1000.0f, 4000.0f, 4096u);

    // Past the cabinet's fade-in, the two play the same, and audibly.
    const auto steady = 24000;
    const auto level = TestSupport::rms (wildOutput.getReadPointer (0, steady), steady);
    std::cout << "700 Hz through cuts beyond their knobs: " << TestSupport::decibels (level) << " dBFS" << std::endl;
    // The clamped cuts must still pass the 700 Hz tone audibly, not turn it into near silence.
    EXPECT_GT (TestSupport::decibels (level), -40.0);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = steady; i < wildOutput.getNumSamples(); ++i)
            ASSERT_NEAR (wildOutput.getSample (channel, i), endsOutput.getSample (channel, i), 1.0e-6f) << "sample " << i;

    auto& amp = powerAmpOf (*wild);
    juce::Component editor;
    amp.addControls (editor);
    // Runs the message loop before reading, so any update the controls receive through it has
    // arrived.
    TestSupport::runMessageLoopFor (30);
    EXPECT_EQ (amp.lowCutSlider.getValue(), 1000.0);
    EXPECT_EQ (amp.highCutSlider.getValue(), 4000.0);
    EXPECT_EQ (amp.lengthSlider.getValue(), 4096.0);
    EXPECT_EQ (amp.lowCutLabel.getText(), "1000 Hz");
    EXPECT_EQ (amp.highCutLabel.getText(), "4000 Hz");
    EXPECT_EQ (amp.lengthLabel.getText(), "length\n4096\nsamples");
    // Takes the controls off the local component before it goes out of scope.
    amp.removeControls (editor);
}
