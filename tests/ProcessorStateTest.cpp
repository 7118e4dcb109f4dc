/*
 * Checks how HearthkinAudioProcessor writes its state into a flat binary record and reads it back.
 * A record starts with a tag int, followed by the processor's gains and indices, then each
 * module's fields. The StateTestSupport helpers (recordOf, restore, truncated, the put and at
 * functions, Offset) build and probe records at fixed byte offsets. Whole records are compared
 * byte by byte, so a field that is added, moved or resized must also change expectedDefaultRecord,
 * the fieldStarts table and the byte counts here. Short, damaged and foreign records are fed in to
 * pin down exactly which fields a restore changes.
 */
#include <gtest/gtest.h>

#include "PowerAmpTestSupport.h"
#include "StateTestSupport.h"
#include "core/EmptyModule.h"
#include "core/HearthkinAudioProcessor.h"

using namespace StateTest;

namespace
{
/** The record of a freshly built processor, written field by field from the
    defaults that each slot's module starts with. */
juce::MemoryBlock expectedDefaultRecord()
{
    // Fields are written in the same order and widths as the processor's record.
    // MemoryOutputStream writes ints and floats as four little-endian bytes and flags as one byte,
    // so the total is 118 bytes.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    const auto floats = [&out] (std::initializer_list<float> values) { for (auto v : values) out.writeFloat (v); };
    const auto ints = [&out] (std::initializer_list<int> values) { for (auto v : values) out.writeInt (v); };
    const auto bytes = [&out] (std::initializer_list<int> values) { for (auto v : values) out.writeByte ((char) v); };

    // The tag comes first. A record with any other tag is ignored, as ShortAndOddRecords checks.
    ints ({ 228 });
    // Input gain at offset 4 and output gain at offset 8.
    floats ({ 1.0f, 1.0f });
    // Current module at 12, input channel at 16 and output channel at 20. The output channel's
    // default of -1 is written as four 0xff bytes.
    ints ({ 0, 1, -1 });
    floats ({ 0.0006f }); bytes ({ 0 }); floats ({ 0.1f });                          // noise gate
    floats ({ 0.2f, 25.0f }); bytes ({ 0 });                                         // overdrive
    floats ({ 0.5f, 1250.0f, 600.0f, 0.77f, 0.325f, 0.7f, 0.85f, 1.0f });             // preamp
    // Four one-byte flags at offsets 74 to 77, after the preamp's eight floats.
    bytes ({ 0, 1, 0, 0 });
    // Power amp: ints at 78 and 82, a flag at 86, floats at 87 and 91, and a flag at 95. The
    // second int is 0 rather than -1, so no path count follows, which keeps the default record at
    // 118 bytes instead of 122.
    ints ({ 1024, 0 }); bytes ({ 0 }); floats ({ 300.0f, 6000.0f }); bytes ({ 0 });  // power amp
    bytes ({ 1 }); floats ({ 0.5f, 0.33f });                                         // reverb
    bytes ({ 1 }); floats ({ 200.0f, 0.7f, 0.7f });                                  // delay
    // Flushing sets the block's size to what was written before it is returned. The stream was
    // built to write from the block's start, not to append.
    out.flush();
    return block;
}

/** Gives every field of the processor and its modules a value other than its default. */
void changeEverything (HearthkinAudioProcessor& processor)
{
    // Every value here differs from its default in expectedDefaultRecord. A field that fails to
    // round-trip, or fails to reset, therefore shows up as a differing byte.
    processor.inputGain = 0.3f;
    processor.outputGain = 1.7f;
    // Module 4 and channels 0 and 0 differ from the defaults 0, 1 and -1. Restoring changed
    // channels is what makes a processor ask for a re-prepare.
    processor.currentModule = 4;
    processor.inputChannel = 0;
    processor.outputChannel = 0;

    auto& gate = gateOf (processor);
    gate.threshold = 0.0009f;
    gate.bypassed = true;
    gate.releaseSeconds = 0.25f;

    auto& overdrive = overdriveOf (processor);
    overdrive.drive = 0.8f;
    overdrive.tone = 60.0f;
    overdrive.bypassed = true;

    // The preamp is changed through one settings struct handed to setSettings, not field by field.
    DuskWillowPreAmpSettings settings;
    settings.drive = 0.9f;
    settings.preLowPassHz = 1700.0f;
    settings.preHighPassHz = 300.0f;
    settings.bassGain = 1.2f;
    settings.midGain = 0.1f;
    settings.clarityGain = 1.9f;
    settings.noiseGain = 0.2f;
    settings.masterGain = 0.6f;
    settings.bypassed = true;
    settings.powerX2 = false;
    preAmpOf (processor).setSettings (settings);

    auto& amp = powerAmpOf (processor);
    // A cabinet index of 7 is not -1, so the record still carries no path and stays at 118 bytes.
    // The short-record test relies on that size.
    amp.irLength = 2048;
    amp.selectedCabinet = 7;
    amp.filterOn = true;
    amp.lowCutHz = 120.0f;
    amp.highCutHz = 9000.0f;

    auto& reverb = reverbOf (processor);
    // Reverb and delay default to bypassed, which is the flag byte 1 in the default record, so
    // false is the changed value here.
    reverb.bypassed = false;
    reverb.roomSize = 0.9f;
    reverb.wetLevel = 0.45f;

    auto& delay = delayOf (processor);
    delay.bypassed = false;
    delay.delayMs = 750.0f;
    delay.feedback = 0.3f;
    delay.dryGain = 0.4f;
}
} // namespace

//==============================================================================
TEST (ProcessorState, DefaultRecordHoldsTheDefaultsAndRestoresUnchanged)
{
    HearthkinAudioProcessor first, second;
    // Both records come from untouched processors, so each must equal the hand-built record byte
    // for byte.
    const auto record = recordOf (first);
    const auto expected = expectedDefaultRecord();

    // The record goes after what the block holds.
    juce::MemoryBlock appended ("abc", 3);
    // getStateInformation appends after what the block already holds: 3 bytes of "abc" plus the
    // 118-byte record make 121.
    first.getStateInformation (appended);
    ASSERT_EQ (appended.getSize(), (size_t) 121);
    EXPECT_EQ (std::memcmp (appended.getData(), "abc", 3), 0);
    EXPECT_EQ (std::memcmp (appended.begin() + 3, record.getData(), 118), 0);

    // The channel choice stays: no re-prepare is asked for.
    restore (first, record);
    EXPECT_FALSE (first.settingsChanged.load());

    ASSERT_EQ (record.getSize(), (size_t) 118);
    ASSERT_EQ (expected.getSize(), (size_t) 118);
    // An empty list of differing offsets means every byte matches. A failure names the offsets
    // that differ.
    EXPECT_EQ (differingBytes (record, expected), std::vector<int>());

    // Restoring the default record over a processor with every field changed must reset all of
    // them. The re-saved record must equal the defaults, and currentModule must be 0 again.
    changeEverything (second);
    restore (second, record);
    EXPECT_EQ (differingBytes (recordOf (second), expected), std::vector<int>());
    EXPECT_EQ (second.currentModule, 0);
    EXPECT_TRUE (sameSettings (preAmpOf (second).getSettings(), DuskWillowPreAmpSettings()));
}

TEST (ProcessorState, ChangedValuesSurviveARoundTrip)
{
    HearthkinAudioProcessor first, second;
    changeEverything (first);
    const auto record = recordOf (first);

    restore (second, record);

    // The two records must be equal. Each field is then also checked by value, so a failure names
    // the field.
    EXPECT_TRUE (record == recordOf (second));
    EXPECT_EQ (second.inputGain.load(), 0.3f);
    EXPECT_EQ (second.outputGain.load(), 1.7f);
    EXPECT_EQ (second.currentModule, 4);
    EXPECT_EQ (second.inputChannel.load(), 0);
    EXPECT_EQ (second.outputChannel.load(), 0);
    EXPECT_TRUE (second.settingsChanged.load()); // the new channel choice needs a re-prepare
    EXPECT_TRUE (sameSettings (preAmpOf (second).getSettings(), preAmpOf (first).getSettings()));

    EXPECT_EQ (gateOf (second).threshold.load(), 0.0009f);
    EXPECT_TRUE (gateOf (second).bypassed.load());
    EXPECT_EQ (gateOf (second).releaseSeconds.load(), 0.25f);
    EXPECT_EQ (overdriveOf (second).drive.load(), 0.8f);
    EXPECT_EQ (overdriveOf (second).tone.load(), 60.0f);
    EXPECT_TRUE (overdriveOf (second).bypassed.load());

    auto& amp = powerAmpOf (second);
    EXPECT_EQ (amp.irLength.load(), 2048);
    EXPECT_EQ (amp.selectedCabinet.load(), 7);
    EXPECT_TRUE (amp.filterOn.load());
    EXPECT_EQ (amp.lowCutHz.load(), 120.0f);
    EXPECT_EQ (amp.highCutHz.load(), 9000.0f);
    // changeEverything leaves the power amp's bypass alone, so it must still read false after the
    // restore.
    EXPECT_FALSE (amp.bypassed.load());

    EXPECT_FALSE (reverbOf (second).bypassed.load());
    EXPECT_EQ (reverbOf (second).roomSize.load(), 0.9f);
    EXPECT_EQ (reverbOf (second).wetLevel.load(), 0.45f);
    EXPECT_FALSE (delayOf (second).bypassed.load());
    EXPECT_EQ (delayOf (second).delayMs.load(), 750.0f);
    EXPECT_EQ (delayOf (second).feedback.load(), 0.3f);
    EXPECT_EQ (delayOf (second).dryGain.load(), 0.4f);
}

TEST (ProcessorState, AUserFileAddsItsPathAndCount)
{
    // The folder is created so that a real file can be written into it after the loop.
    const auto folder = TestSupport::outputDirectory().getChildFile ("state-paths");
    folder.createDirectory();

    const juce::String twentyBytes ("/tmp/twenty-byte.wav");
    // A 20-byte ASCII path makes the byte count easy to check. The record grows to 142 bytes and
    // later fields shift by 24.
    ASSERT_EQ (twentyBytes.getNumBytesAsUTF8(), (size_t) 20);

    // The paths are 20 ASCII bytes, an empty string, and a multi-byte UTF-8 name in the folder
    // that has no file yet. Each is stored with its UTF-8 byte count whether or not the file
    // exists.
    for (const auto& path : { twentyBytes,
                              juce::String(),
                              folder.getFullPathName() + juce::String (juce::CharPointer_UTF8 ("/\xd0\xba\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82.wav")) })
    {
        SCOPED_TRACE (path);
        HearthkinAudioProcessor processor;
        auto& amp = powerAmpOf (processor);
        // With the cabinet index at -1, the record carries a four-byte path count followed by the
        // path's bytes, even for an empty path.
        amp.selectedCabinet = -1;
        amp.userIRPath = path;

        const auto record = recordOf (processor);
        // n counts UTF-8 bytes, not characters, because bytes are what the record stores. p is how
        // far the later fields shift: the 4-byte count plus n.
        const auto n = (int) path.getNumBytesAsUTF8();
        const auto p = 4 + n;

        // 118 bytes, plus the 4-byte count, plus the path: 142 for the 20-byte path and 122 for
        // the empty one.
        ASSERT_EQ ((int) record.getSize(), 122 + n);
        EXPECT_EQ (intAt (record, Offset::selectedCabinet), -1);
        EXPECT_EQ (intAt (record, Offset::pathCount), n);
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (record.getData()) + Offset::path, n), path);
        // Fields after the path, read at their offsets shifted by p, still hold their defaults:
        // the high cut's 6000 Hz and the delay's final 0.7.
        EXPECT_EQ (floatAt (record, Offset::highCutHz (p)), 6000.0f);
        EXPECT_EQ (floatAt (record, Offset::dryGain (p)), 0.7f);
    }

    // The Cyrillic name takes two bytes per letter, and it comes back whole
    // when the file exists and holds audio.
    const auto cyrillic = folder.getChildFile (juce::CharPointer_UTF8 ("\xd0\xba\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82.wav"));
    // The name's byte count is checked so the multi-byte case is really exercised.
    EXPECT_EQ (cyrillic.getFileName().getNumBytesAsUTF8(), (size_t) 18);
    // A 64-sample buffer holding one 0.5 impulse is written as a WAV file, so the file exists and
    // holds audio when the record is restored.
    juce::AudioBuffer<float> impulse (1, 64);
    impulse.clear();
    impulse.setSample (0, 0, 0.5f);
    PowerAmpTest::writeWav (cyrillic, impulse);

    HearthkinAudioProcessor saved, restored;
    // After useUserFile, the saved record carries the file's path. The restore must give back the
    // full path name, with the cabinet index at -1.
    powerAmpOf (saved).useUserFile (cyrillic);
    restore (restored, recordOf (saved));

    EXPECT_EQ (powerAmpOf (restored).selectedCabinet.load(), -1);
    EXPECT_EQ (powerAmpOf (restored).userIRPath, cyrillic.getFullPathName());
}

//==============================================================================
// A short record lays its bytes over the fields it reaches: every byte it
// holds replaces the byte of the restored state at the same offset, every
// other byte stays. Without a path, the record's bytes are the state's bytes.
// (A field the record ends inside mixes old and new bytes into a value that
// is then limited to its knob's range, so its bytes are not compared.)
TEST (ProcessorState, AShortRecordChangesOnlyTheBytesItHolds)
{
    // Offsets where each field of the 118-byte pathless record begins. The list ends with 118, so
    // lower_bound always finds an end.
    const std::vector<int> fieldStarts { 0, 4, 8, 12, 16, 20, 24, 28, 29, 33, 37, 41, 42, 46, 50, 54, 58, 62, 66, 70, 74, 75, 76,
                                         78, 82, 86, 87, 91, 95, 96, 97, 101, 105, 106, 110, 114, 118 };

    HearthkinAudioProcessor source, target;
    changeEverything (source);
    source.outputChannel = 0;
    // Both indices are 0 or 1, so any mix of their little-endian bytes (00 00 00 00 and 01 00 00
    // 00) is again 0 or 1. The default -1 mixed with 0 would give out-of-range values.
    target.outputChannel = 1; // each partial index stays in its range
    const auto full = recordOf (source);
    const auto before = recordOf (target);

    // Sizes start at 5 because a 4-byte record holds only the tag and changes nothing. Each
    // following size cuts the record one byte later, up to the full record.
    for (size_t size = 5; size <= full.getSize(); ++size)
    {
        SCOPED_TRACE ("record of " + juce::String ((int) size) + " bytes");
        // Resetting the target first means every truncated restore starts from the same state, so
        // no result leaks into the next size.
        restore (target, before);
        restore (target, truncated (full, size));

        auto expected = before;
        // The expectation lays the first size bytes of the full record over the target's earlier
        // record and keeps every later byte.
        expected.copyFrom (full.getData(), 0, size);
        auto differing = differingBytes (recordOf (target), expected);

        // lower_bound finds the first field start at or after size. Because 118 ends the list, end
        // can always be dereferenced.
        const auto end = std::lower_bound (fieldStarts.begin(), fieldStarts.end(), (int) size);
        // If size falls on a field start, nothing is cut and the skipped range is empty. Otherwise
        // the field from the previous start up to *end is cut. Example: size 30 finds 33, so
        // cutFieldStart is 29 and bytes 29 to 32, the gate's release time, are not compared.
        const auto cutFieldStart = *end != (int) size ? *(end - 1) : (int) size;
        // Only the cut field's offsets are dropped. A difference anywhere else still fails.
        differing.erase (std::remove_if (differing.begin(), differing.end(),
                                         [&] (int offset) { return offset >= cutFieldStart && offset < *end; }),
                         differing.end());
        EXPECT_EQ (differing, std::vector<int>());
    }
}

TEST (ProcessorState, ShortAndOddRecords)
{
    // A file from PowerAmpTest whose full path the cases use as the power amp's user path.
    const auto userFile = PowerAmpTest::flatResponseFile ("state-short.wav");
    const auto userPath = userFile.getFullPathName();

    HearthkinAudioProcessor reference;
    // The default record that each case cuts or patches to build its own record.
    const auto defaults = recordOf (reference);

    // Each case may set up the processor, then builds a record, restores it, and checks the result
    // against the record saved just before the restore.
    struct Case
    {
        const char* name;
        std::function<void (HearthkinAudioProcessor&)> setUp;
        std::function<juce::MemoryBlock()> record;
        std::function<void (HearthkinAudioProcessor&, const juce::MemoryBlock& before)> check;
    };

    // Used for records that must be ignored entirely: the re-saved record must equal the one saved
    // before the restore.
    const auto unchanged = [] (HearthkinAudioProcessor& p, const juce::MemoryBlock& before)
    {
        EXPECT_TRUE (recordOf (p) == before);
    };

    // In the 7-byte case, putInt at offset 3 writes 00 55 66 77 at offsets 3 to 6. Byte 3 is the
    // tag's high byte, already 0. The input gain's three low bytes become 55 66 77 under its
    // unchanged 3f, giving 0x3f776655.
    const std::vector<Case> cases {
        { "5 bytes set the input gain's low byte",
          {},
          [&] { auto r = truncated (defaults, 5); putByte (r, 4, 0x5a); return r; },
          [] (HearthkinAudioProcessor& p, const juce::MemoryBlock& before)
          {
              // 1.0f is 0x3f800000, and little-endian order puts its lowest byte at offset 4.
              // Replacing that byte with 0x5a gives 0x3f80005a, a gain a hair above 1.
              auto expected = before;
              putByte (expected, 4, 0x5a);
              EXPECT_TRUE (recordOf (p) == expected);
              EXPECT_EQ (intAt (recordOf (p), Offset::inputGain), 0x3f80005a);
          } },
        { "7 bytes set its three low bytes",
          {},
          [&] { auto r = truncated (defaults, 7); putInt (r, 3, 0x77665500); return truncated (r, 7); },
          [] (HearthkinAudioProcessor& p, const juce::MemoryBlock&) { EXPECT_EQ (intAt (recordOf (p), Offset::inputGain), 0x3f776655); } },
        { "a record ending at 24 restores the processor alone and no path",
          [&] (HearthkinAudioProcessor& p) { powerAmpOf (p).useUserFile (userFile); powerAmpOf (p).bypassed = true; preAmpOf (p).drive = 0.9f; },
          [&] { auto r = truncated (defaults, 24); putFloat (r, Offset::outputGain, 0.25f); putInt (r, Offset::currentModule, 6); return r; },
          [] (HearthkinAudioProcessor& p, const juce::MemoryBlock&)
          {
              // Only the processor's own 24 bytes are in the record. The preamp keeps the drive
              // set up before the restore, yet the power amp still loses its bypass and its user
              // path.
              EXPECT_EQ (p.outputGain.load(), 0.25f);
              EXPECT_EQ (p.currentModule, 6);
              EXPECT_EQ (preAmpOf (p).drive.load(), 0.9f);
              EXPECT_FALSE (powerAmpOf (p).bypassed.load());
              EXPECT_EQ (powerAmpOf (p).userIRPath, juce::String());
              EXPECT_EQ (powerAmpOf (p).selectedCabinet.load(), 0); // nothing to play: the first cabinet
          } },
        { "a count beyond the data takes the rest as the path",
          [] (HearthkinAudioProcessor& p) { powerAmpOf (p).filterOn = true; powerAmpOf (p).lowCutHz = 99.0f; },
          [&] { return truncated (withPath (defaults, userPath.toRawUTF8(), userPath.getNumBytesAsUTF8(), 1000), (size_t) Offset::path + userPath.getNumBytesAsUTF8()); },
          [&] (HearthkinAudioProcessor& p, const juce::MemoryBlock&)
          {
              // The count says 1000, but the record ends right after the path bytes. What is there
              // is taken as the whole path, and filterOn and the low cut keep the values set up
              // before the restore.
              EXPECT_EQ (powerAmpOf (p).selectedCabinet.load(), -1);
              EXPECT_EQ (powerAmpOf (p).userIRPath, userPath);
              EXPECT_TRUE (powerAmpOf (p).filterOn.load());
              EXPECT_EQ (powerAmpOf (p).lowCutHz.load(), 99.0f);
          } },
        { "a record ending inside the count leaves no path",
          [&] (HearthkinAudioProcessor& p) { powerAmpOf (p).useUserFile (userFile); },
          [&] { return truncated (withPath (defaults, userPath), (size_t) Offset::pathCount + 2); },
          [] (HearthkinAudioProcessor& p, const juce::MemoryBlock&)
          {
              // Two of the count's four bytes are not enough to read a count. The path is cleared
              // and the cabinet index falls back to 0.
              EXPECT_EQ (powerAmpOf (p).userIRPath, juce::String());
              EXPECT_EQ (powerAmpOf (p).selectedCabinet.load(), 0);
          } },
        { "a set power amp bypass byte restores as not bypassed",
          {},
          [&] { auto r = defaults; putByte (r, Offset::powerAmpBypassed (0), 1); return r; },
          [] (HearthkinAudioProcessor& p, const juce::MemoryBlock& before) { EXPECT_FALSE (powerAmpOf (p).bypassed.load()); EXPECT_TRUE (recordOf (p) == before); } },
        { "a flag byte of 2 is true",
          [] (HearthkinAudioProcessor& p) { preAmpOf (p).powerX2 = false; },
          [&] { auto r = defaults; putByte (r, Offset::preAmpPowerX2, 2); putByte (r, Offset::preAmpBypassed, 2); return r; },
          [] (HearthkinAudioProcessor& p, const juce::MemoryBlock&)
          {
              // Any non-zero flag byte reads as true, and the re-saved record writes true back as
              // 1.
              EXPECT_TRUE (preAmpOf (p).powerX2.load());
              EXPECT_TRUE (preAmpOf (p).bypassed.load());
              EXPECT_EQ (byteAt (recordOf (p), Offset::preAmpPowerX2), 1);
          } },
        { "another tag changes nothing",
          [] (HearthkinAudioProcessor& p) { changeEverything (p); },
          [&] { auto r = defaults; putInt (r, Offset::tag, 229); return r; },
          unchanged },
        { "4 bytes change nothing",
          [] (HearthkinAudioProcessor& p) { changeEverything (p); },
          [&] { return truncated (defaults, 4); },
          unchanged },
        { "a big-endian tag changes nothing",
          [] (HearthkinAudioProcessor& p) { changeEverything (p); },
          [&] { auto r = defaults; putInt (r, Offset::tag, 0xe4000000u); return r; },
          unchanged },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HearthkinAudioProcessor processor;

        // An empty setUp function means the case starts from a fresh processor.
        if (c.setUp)
            c.setUp (processor);

        // before is saved after setUp, so each check compares against the set-up state rather than
        // the defaults.
        const auto before = recordOf (processor);
        restore (processor, c.record());
        c.check (processor, before);
    }

    // No data at all.
    HearthkinAudioProcessor processor;
    changeEverything (processor);
    const auto before = recordOf (processor);
    // A null pointer, a zero size and a negative size must each be ignored, leaving the changed
    // state as it was.
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (defaults.getData(), 0);
    processor.setStateInformation (defaults.getData(), -5);
    EXPECT_TRUE (recordOf (processor) == before);
}

//==============================================================================
// A slot that holds a module of another class saves its default class's
// defaults, and a restore passes over its bytes (a path included) to the
// fields after them.
TEST (ProcessorState, ASlotHoldingAnotherClassSavesDefaultsAndIsPassedOver)
{
    // The user file makes the record carry a path count and path. Passing over the power amp slot
    // must therefore also pass over those bytes.
    HearthkinAudioProcessor source;
    changeEverything (source);
    powerAmpOf (source).useUserFile (PowerAmpTest::flatResponseFile ("state-other-class.wav"));
    const auto record = recordOf (source);

    HearthkinAudioProcessor processor;

    // Slots 0, 2, 3 and 4 get a module of another class. The remaining slots keep the classes that
    // reverbOf and delayOf look up.
    for (const auto slot : { 0, 2, 3, 4 })
    {
        // OwnedArray::set with true deletes the module it replaces.
        processor.modules.set (slot, new EmptyModule(), true);
        processor.modules[slot]->active = true;
    }

    // Written: the defaults of every module part, around the processor's own values.
    processor.currentModule = 4;
    // A fresh processor with currentModule set to 4 produces the record expected here. Each
    // replaced slot writes its default class's defaults.
    HearthkinAudioProcessor fresh;
    auto expected = recordOf (fresh);
    putInt (expected, Offset::currentModule, 4);
    EXPECT_TRUE (recordOf (processor) == expected);

    // Read: the processor's part only, the power amp's path passed over.
    restore (processor, record);
    // The processor's own fields come from the record, but the module in slot 3 keeps its bypass
    // false. The reverb and delay values only come out right if the passed-over bytes, path
    // included, were counted correctly.
    EXPECT_EQ (processor.inputGain.load(), 0.3f);
    EXPECT_EQ (processor.outputGain.load(), 1.7f);
    EXPECT_EQ (processor.inputChannel.load(), 0);
    EXPECT_FALSE (processor.modules[3]->bypassed.load());
    EXPECT_EQ (reverbOf (processor).roomSize.load(), 0.9f);
    EXPECT_EQ (delayOf (processor).dryGain.load(), 0.4f);
}
