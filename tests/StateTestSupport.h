#pragma once

#include <cstddef>
#include <cstring>

#include "TestSupport.h"
#include "amps/DuskWillowHiGainPreAmp.h"
#include "amps/KorrinPowerAmp.h"
#include "core/HearthkinAudioProcessor.h"
#include "effects/Delay.h"
#include "effects/Screamer.h"
#include "effects/SimpleReverb.h"
#include "effects/simpleNoiseGate.h"

/** Helpers for the saved-state tests: records built and patched byte by byte,
    and the modules of the slots the record holds. */
namespace StateTest
{
/** Offsets of the record's fields, as the record's layout gives them. */
namespace Offset
{
constexpr int tag = 0, inputGain = 4, outputGain = 8, currentModule = 12, inputChannel = 16, outputChannel = 20;
constexpr int gateThreshold = 24, gateBypassed = 28, gateRelease = 29;
constexpr int overdriveDrive = 33, overdriveTone = 37, overdriveBypassed = 41;
constexpr int preAmp = 42, preAmpMaster = 70, preAmpBypassed = 74, preAmpPowerX2 = 75, preAmpPadding = 76;
constexpr int irLength = 78, selectedCabinet = 82, pathCount = 86, path = 90;

/** The fields after the path, shifted by p = 0, or 4 + n with a path. */
constexpr int filterOn (int p) { return 86 + p; }
constexpr int lowCutHz (int p) { return 87 + p; }
constexpr int highCutHz (int p) { return 91 + p; }
constexpr int powerAmpBypassed (int p) { return 95 + p; }
constexpr int reverbBypassed (int p) { return 96 + p; }
constexpr int roomSize (int p) { return 97 + p; }
constexpr int wetLevel (int p) { return 101 + p; }
constexpr int delayBypassed (int p) { return 105 + p; }
constexpr int delayMs (int p) { return 106 + p; }
constexpr int feedback (int p) { return 110 + p; }
constexpr int dryGain (int p) { return 114 + p; }
} // namespace Offset

inline juce::MemoryBlock recordOf (HearthkinAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restore (HearthkinAudioProcessor& processor, const juce::MemoryBlock& record)
{
    processor.setStateInformation (record.getData(), (int) record.getSize());
}

inline std::int32_t intAt (const juce::MemoryBlock& record, int offset)
{
    return (std::int32_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (record.getData()) + offset);
}

inline float floatAt (const juce::MemoryBlock& record, int offset)
{
    const auto bits = (juce::uint32) intAt (record, offset);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

inline juce::uint8 byteAt (const juce::MemoryBlock& record, int offset)
{
    return static_cast<const juce::uint8*> (record.getData())[offset];
}

inline void putInt (juce::MemoryBlock& record, int offset, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        record[offset + i] = (char) ((value >> (8 * i)) & 0xff);
}

inline void putFloat (juce::MemoryBlock& record, int offset, float value)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    putInt (record, offset, bits);
}

inline void putByte (juce::MemoryBlock& record, int offset, juce::uint8 value)
{
    record[offset] = (char) value;
}

/** The first bytes of a record. */
inline juce::MemoryBlock truncated (const juce::MemoryBlock& record, size_t size)
{
    return { record.getData(), juce::jmin (size, record.getSize()) };
}

/** A record whose power amp plays a user file: the count and the path bytes
    replace nothing and shift every later field. */
inline juce::MemoryBlock withPath (const juce::MemoryBlock& record, const void* pathBytes, size_t numBytes, juce::uint32 count)
{
    jassert (intAt (record, Offset::selectedCabinet) != -1);
    juce::MemoryBlock result (record.getData(), (size_t) Offset::pathCount);
    putInt (result, Offset::selectedCabinet, 0xffffffffu);
    result.append ("\0\0\0\0", 4);
    putInt (result, Offset::pathCount, count);
    result.append (pathBytes, numBytes);
    result.append (static_cast<const char*> (record.getData()) + Offset::pathCount, record.getSize() - (size_t) Offset::pathCount);
    return result;
}

inline juce::MemoryBlock withPath (const juce::MemoryBlock& record, const juce::String& path)
{
    return withPath (record, path.toRawUTF8(), path.getNumBytesAsUTF8(), (juce::uint32) path.getNumBytesAsUTF8());
}

/** The module of a slot, which the test knows to be of this class. */
template <typename Module>
Module& moduleIn (HearthkinAudioProcessor& processor, int slot)
{
    return *dynamic_cast<Module*> (processor.modules[slot]);
}

inline simpleNoiseGate& gateOf (HearthkinAudioProcessor& p)         { return moduleIn<simpleNoiseGate> (p, 0); }
inline Screamer& overdriveOf (HearthkinAudioProcessor& p)           { return moduleIn<Screamer> (p, 2); }
inline DuskWillowHiGainPreAmp& preAmpOf (HearthkinAudioProcessor& p) { return moduleIn<DuskWillowHiGainPreAmp> (p, 3); }
inline KorrinPowerAmp& powerAmpOf (HearthkinAudioProcessor& p)      { return moduleIn<KorrinPowerAmp> (p, 4); }
inline SimpleReverb& reverbOf (HearthkinAudioProcessor& p)          { return moduleIn<SimpleReverb> (p, 5); }
inline Delay& delayOf (HearthkinAudioProcessor& p)                  { return moduleIn<Delay> (p, 6); }

/** Bytes that differ between two records of equal size, padding aside. */
/** Plays silence through the processor until its cabinet plays a response
    of the given size (0: any; it loads in the background) and the cross-fade
    to it is over; returns the size that plays. */
inline int settleCabinet (HearthkinAudioProcessor& processor, int blockSize, double rate, int size = 0)
{
    auto& amp = powerAmpOf (processor);
    const auto waiting = [&] { const auto now = amp.convolution.getCurrentIRSize(); return size == 0 ? now == 0 : now != size; };
    juce::AudioBuffer<float> silence (2, blockSize);
    juce::MidiBuffer midi;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    const auto playSilence = [&]
    {
        silence.clear();
        processor.processBlock (silence, midi);
    };

    while (waiting() && juce::Time::getMillisecondCounter() < deadline)
    {
        playSilence();
        juce::Thread::sleep (1);
    }

    for (int i = 0; i < (int) (0.2 * rate) / blockSize; ++i)
        playSilence();

    return amp.convolution.getCurrentIRSize();
}

inline std::vector<int> differingBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    std::vector<int> offsets;

    for (int i = 0; i < (int) juce::jmin (a.getSize(), b.getSize()); ++i)
        if (a[i] != b[i] && i != Offset::preAmpPadding && i != Offset::preAmpPadding + 1)
            offsets.push_back (i);

    return offsets;
}

/** True when two preamp settings hold the same values, padding aside. */
inline bool sameSettings (const DuskWillowPreAmpSettings& a, const DuskWillowPreAmpSettings& b)
{
    return std::memcmp (&a, &b, offsetof (DuskWillowPreAmpSettings, padding)) == 0;
}
} // namespace StateTest
