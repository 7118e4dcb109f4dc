/*
 * Turns the processor's live settings into a packed state record and back. capture copies the
 * processor and the modules in slots 0, 2, 3, 4, 5 and 6 into a ProcessorState, and write streams
 * it through RecordWriter. read lays incoming bytes over a ProcessorState through RecordReader,
 * then makeUsable pulls every value into range; store then pushes the values into the processor
 * under its callback lock. Each part's own fields template fixes the record order for both reading
 * and writing, while pairFields links part fields to module fields. A slot whose module is not
 * exactly its default class is skipped both ways, so its defaults are what gets written.
 */
#include "core/ProcessorState.h"

#include <typeinfo>

#include "amps/DuskWillowHiGainPreAmp.h"
#include "amps/KorrinPowerAmp.h"
#include "core/HearthkinAudioProcessor.h"
#include "core/StateReader.h"
#include "effects/Delay.h"
#include "effects/Screamer.h"
#include "effects/SimpleReverb.h"
#include "effects/simpleNoiseGate.h"

// makeUsable bounds selectedCabinet by numCabinets, so this keeps that bound equal to the size of
// the amp's cabinet table.
static_assert (ProcessorState::numCabinets == KorrinPowerAmp::numCabinets, "the record's cabinet index names a row of the table");

namespace
{
using State = ProcessorState;

/** Writes each field in its record width, little-endian. */
struct RecordWriter
{
    juce::OutputStream& out;

    void operator() (float value)        { out.writeFloat (value); }
    void operator() (std::int32_t value) { out.writeInt (value); }
    void operator() (bool value)         { out.writeByte (value ? 1 : 0); }

    template <size_t size>
    void padding (const std::uint8_t (&bytes)[size]) { out.write (bytes, size); }

    // Adds the 4 + n bytes the layout calls p only when the user file is selected. n counts UTF-8
    // bytes, not characters, so a path with one two-byte character is one byte longer than its
    // length.
    void userPath (std::int32_t cabinet, const juce::String& path)
    {
        if (cabinet != -1)
            return;

        const auto numBytes = path.getNumBytesAsUTF8();
        out.writeInt ((int) numBytes);
        out.write (path.toRawUTF8(), numBytes);
    }
};

/** Lays each field over its current value. */
struct RecordReader
{
    StateReader& in;

    template <typename Value>
    void operator() (Value& value) { in.overlay (value); }

    template <size_t size>
    void padding (std::uint8_t (&bytes)[size]) { in.overlay (bytes, size); }

    void userPath (std::int32_t cabinet, juce::String& path)
    {
        if (cabinet != -1)
            return;

        // A record that ends before or inside the count leaves no path.
        std::uint32_t count = 0;
        // Tested before the count is read, because afterwards the remaining size no longer shows
        // whether all four bytes of the count were present.
        const auto complete = in.getNumBytesRemaining() >= (size_t) State::pathCountSize;
        in.overlay (count);
        path = complete ? absolutePath (in.readText (count)) : juce::String();
    }

    /** A relative path, or one written on another system, would resolve
        against the working directory: it names no file here. */
    static juce::String absolutePath (const juce::String& text)
    {
        // A path starting with '~' is refused as well, since it depends on a home directory rather
        // than naming one file.
        if (! juce::File::isAbsolutePath (text) || text.startsWithChar ('~'))
            return {};

        return juce::File (text).getFullPathName();
    }
};

/** The module in a slot when it is of the slot's default class, else null. */
template <typename Module>
Module* defaultModuleIn (HearthkinAudioProcessor& owner, int slot)
{
    auto* module = owner.modules[slot];
    // typeid compares the exact dynamic type, so a subclass of Module in the slot also gives null
    // and the slot is skipped.
    return module != nullptr && typeid (*module) == typeid (Module) ? static_cast<Module*> (module) : nullptr;
}

//==============================================================================
// Each module part names its fields beside the module's fields they save, once
// for both directions; a module with more to do has its own capture or store.

template <typename Part, typename Visit>
void pairFields (Part& part, simpleNoiseGate& gate, Visit&& visit)
{
    // The order here does not matter; the record order comes from each part's fields template in
    // the header.
    visit (part.threshold, gate.threshold);
    visit (part.bypassed, gate.bypassed);
    visit (part.releaseSeconds, gate.releaseSeconds);
}

template <typename Part, typename Visit>
void pairFields (Part& part, Screamer& overdrive, Visit&& visit)
{
    visit (part.drive, overdrive.drive);
    visit (part.tone, overdrive.tone);
    visit (part.bypassed, overdrive.bypassed);
}

template <typename Part, typename Visit>
void pairFields (Part& part, KorrinPowerAmp& amp, Visit&& visit)
{
    visit (part.irLength, amp.irLength);
    visit (part.selectedCabinet, amp.selectedCabinet);
    visit (part.filterOn, amp.filterOn);
    visit (part.lowCutHz, amp.lowCutHz);
    visit (part.highCutHz, amp.highCutHz);
}

template <typename Part, typename Visit>
void pairFields (Part& part, SimpleReverb& reverb, Visit&& visit)
{
    visit (part.bypassed, reverb.bypassed);
    visit (part.roomSize, reverb.roomSize);
    visit (part.wetLevel, reverb.wetLevel);
}

template <typename Part, typename Visit>
void pairFields (Part& part, Delay& delay, Visit&& visit)
{
    visit (part.bypassed, delay.bypassed);
    visit (part.delayMs, delay.delayMs);
    visit (part.feedback, delay.feedback);
    visit (part.dryGain, delay.dryGain);
}

template <typename Module, typename Part>
void captureFrom (Module& module, Part& part)
{
    // The visitor gets the part's value first and the module's field second; capture loads each
    // field's atomic value, and storeInto below assigns the other way.
    pairFields (part, module, [] (auto& value, const auto& field) { value = field.load(); });
}

template <typename Module, typename Part>
void storeInto (Module& module, const Part& part)
{
    pairFields (part, module, [] (const auto& value, auto& field) { field = value; });
}

// The pre-amp is saved as one whole settings struct rather than field by field.
void captureFrom (DuskWillowHiGainPreAmp& preAmp, State::PreAmpPart& part)
{
    part.settings = preAmp.getSettings();
}

void storeInto (DuskWillowHiGainPreAmp& preAmp, const State::PreAmpPart& part)
{
    preAmp.setSettings (part.settings);
}

void captureFrom (KorrinPowerAmp& amp, State::PowerAmpPart& part)
{
    // The explicit template argument rules out this non-template overload, so the call reaches the
    // generic pairFields version instead of recursing.
    captureFrom<KorrinPowerAmp> (amp, part);
    // The path and bypass flag are not in pairFields, so they are copied here; store treats them
    // differently.
    part.userIRPath = amp.userIRPath;
    part.bypassed = amp.bypassed;
}

void storeInto (KorrinPowerAmp& amp, const State::PowerAmpPart& part)
{
    storeInto<KorrinPowerAmp> (amp, part);

    // Otherwise the amp keeps whatever path it already had, since the record carries a path only
    // for the user cabinet.
    if (part.selectedCabinet == -1)
        amp.userIRPath = part.userIRPath;

    // Matches makeUsable: a restored record never bypasses the cabinet, whatever bypassed holds.
    amp.bypassed = false;
}

template <typename Module, typename Part>
void captureSlot (HearthkinAudioProcessor& owner, int slot, Part& part)
{
    if (auto* module = defaultModuleIn<Module> (owner, slot))
        captureFrom (*module, part);
}

template <typename Module, typename Part>
void storeSlot (HearthkinAudioProcessor& owner, int slot, const Part& part)
{
    if (auto* module = defaultModuleIn<Module> (owner, slot))
        storeInto (*module, part);
}

void storeProcessorPart (HearthkinAudioProcessor& owner, const State::ProcessorPart& part)
{
    owner.inputGain = part.inputGain;
    owner.outputGain = part.outputGain;
    // currentModule is a plain int, assigned under the caller's lock.
    owner.currentModule = part.currentModule;

    // A new channel choice reaches the audio path the way the settings
    // strip's does: through a re-prepare before the next block.
    const auto channelsChanged = owner.inputChannel.exchange (part.inputChannel) != part.inputChannel;

    // The output exchange is the left operand so it always runs; with channelsChanged first, a
    // true value would short-circuit and skip storing the output channel.
    if (owner.outputChannel.exchange (part.outputChannel) != part.outputChannel || channelsChanged)
        owner.settingsChanged = true;
}
} // namespace

//==============================================================================
ProcessorState ProcessorState::capture (HearthkinAudioProcessor& owner)
{
    ProcessorState state;
    state.processor = { owner.inputGain, owner.outputGain, owner.currentModule, owner.inputChannel, owner.outputChannel };

    // Slots 1 and 7 are not saved; these slot numbers must match store below and the header's
    // layout.
    captureSlot<simpleNoiseGate> (owner, 0, state.gate);
    captureSlot<Screamer> (owner, 2, state.overdrive);
    captureSlot<DuskWillowHiGainPreAmp> (owner, 3, state.preAmp);
    captureSlot<KorrinPowerAmp> (owner, 4, state.powerAmp);
    captureSlot<SimpleReverb> (owner, 5, state.reverb);
    captureSlot<Delay> (owner, 6, state.delay);
    return state;
}

void ProcessorState::store (HearthkinAudioProcessor& owner) const
{
    {
        // The audio thread never sees a half-stored record.
        const juce::ScopedLock lock (owner.getCallbackLock());

        storeProcessorPart (owner, processor);
        storeSlot<simpleNoiseGate> (owner, 0, gate);
        storeSlot<Screamer> (owner, 2, overdrive);
        storeSlot<DuskWillowHiGainPreAmp> (owner, 3, preAmp);
        storeSlot<KorrinPowerAmp> (owner, 4, powerAmp);
        storeSlot<SimpleReverb> (owner, 5, reverb);
        storeSlot<Delay> (owner, 6, delay);
    }

    // Checking the user file reads it, so it happens outside the lock.
    if (auto* amp = defaultModuleIn<KorrinPowerAmp> (owner, 4))
        amp->restoreSource();
}

void ProcessorState::write (juce::OutputStream& out) const
{
    RecordWriter writer { out };
    // The tag is written first as an int32, which is what read checks before anything else.
    writer (stateFormatTag);
    forEachPart ([&writer] (const auto& part) { part.fields (part, writer); });
}

bool ProcessorState::read (const void* data, size_t size)
{
    // Anything longer than the tag passes here; a record cut short after the tag still returns
    // true.
    if (data == nullptr || size <= sizeof (stateFormatTag))
        return false;

    StateReader in (data, size);
    std::int32_t tag = 0;
    in.overlay (tag);

    if (tag != stateFormatTag)
        return false;

    RecordReader reader { in };
    forEachPart ([&reader] (auto& part) { part.fields (part, reader); });
    // Runs only after the tag matched, so a rejected record leaves every value untouched.
    makeUsable();
    return true;
}

void ProcessorState::makeUsable() noexcept
{
    // The editor shows only the eight slots.
    if (! juce::isPositiveAndBelow (processor.currentModule, numModuleSlots))
        processor.currentModule = 0;

    // Preparing bounds an index from above; nothing lies below "all channels".
    processor.inputChannel = juce::jmax (-1, processor.inputChannel);
    // For example, -5 becomes -1; upper bounds are left to preparing, which knows the buses.
    processor.outputChannel = juce::jmax (-1, processor.outputChannel);

    // -1 stands for the user file and stays; for example, 12 is past the table and becomes 0.
    if (powerAmp.selectedCabinet < -1 || powerAmp.selectedCabinet >= numCabinets)
        powerAmp.selectedCabinet = 0;

    // A restored record never bypasses the cabinet.
    powerAmp.bypassed = false;

    // Runs last, after the index fixes, so every knob value is clamped and a NaN becomes that
    // knob's default.
    limitToKnobs();
}

void ProcessorState::limitToKnobs() noexcept
{
    using Processor = HearthkinAudioProcessor;
    processor.inputGain = Processor::gainKnob.limit (processor.inputGain);
    processor.outputGain = Processor::gainKnob.limit (processor.outputGain);

    gate.threshold = simpleNoiseGate::thresholdKnob.limit (gate.threshold);
    gate.releaseSeconds = simpleNoiseGate::releaseKnob.limit (gate.releaseSeconds);

    overdrive.drive = Screamer::driveKnob.limit (overdrive.drive);
    overdrive.tone = Screamer::toneKnob.limit (overdrive.tone);

    preAmp.settings = DuskWillowHiGainPreAmp::limitedToKnobs (preAmp.settings);

    // The IR length is an integer, so a plain clamp is enough: no NaN case and no knob default
    // apply.
    powerAmp.irLength = juce::jlimit (KorrinPowerAmp::minimumLength, KorrinPowerAmp::maximumLength, powerAmp.irLength);
    powerAmp.lowCutHz = KorrinPowerAmp::lowCutKnob.limit (powerAmp.lowCutHz);
    powerAmp.highCutHz = KorrinPowerAmp::highCutKnob.limit (powerAmp.highCutHz);

    reverb.roomSize = SimpleReverb::roomSizeKnob.limit (reverb.roomSize);
    reverb.wetLevel = SimpleReverb::wetLevelKnob.limit (reverb.wetLevel);

    delay.delayMs = Delay::timeKnob.limit (delay.delayMs);
    delay.feedback = Delay::feedbackKnob.limit (delay.feedback);
    delay.dryGain = Delay::dryGainKnob.limit (delay.dryGain);
}
