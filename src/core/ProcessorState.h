#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

#include "amps/DuskWillowPreAmpSettings.h"

class HearthkinAudioProcessor;
class StateReader;

/** The processor's saved state: a packed little-endian record of the gains,
    the channel choice, the shown slot and the settings of the modules in
    slots 0, 2, 3, 4, 5 and 6.

    offset    width  content
    0         4      stateFormatTag, 228
    4..23     20     inputGain, outputGain (float); currentModule, inputChannel, outputChannel (int32)
    24        9      slot 0: threshold (float), bypassed (bool), releaseSeconds (float)
    33        9      slot 2: drive, tone (float), bypassed (bool)
    42        36     slot 3: DuskWillowPreAmpSettings, whole
    78        8      slot 4: irLength, selectedCabinet (int32)
    86        4 + n  only while selectedCabinet is -1: n (int32), then the user file's path as UTF-8
    86 + p    10     slot 4: filterOn (bool), lowCutHz, highCutHz (float), bypassed (bool)
    96 + p    9      slot 5: bypassed (bool), roomSize, wetLevel (float)
    105 + p   13     slot 6: bypassed (bool), delayMs, feedback, dryGain (float)

    p is 0, or 4 + n with a path: the record is 118 bytes, or 122 + n.

    Each part lists its fields once, in record order, for both reading and
    writing. The default values are those of a freshly built module; they are
    written for a slot that holds a module of another class.
*/
struct ProcessorState
{
    static constexpr std::int32_t stateFormatTag = 228;
    static constexpr int recordSize = 118;
    static constexpr int pathCountSize = 4;
    static constexpr int numModuleSlots = 8;
    static constexpr int numCabinets = 12;

    struct ProcessorPart
    {
        float inputGain = 1.0f;
        float outputGain = 1.0f;
        std::int32_t currentModule = 0;
        std::int32_t inputChannel = 1;
        std::int32_t outputChannel = -1;

        template <typename Part, typename Visitor>
        static void fields (Part& p, Visitor& v)
        {
            v (p.inputGain); v (p.outputGain); v (p.currentModule); v (p.inputChannel); v (p.outputChannel);
        }
    };

    struct GatePart
    {
        float threshold = 0.0006f;
        bool bypassed = false;
        float releaseSeconds = 0.1f;

        template <typename Part, typename Visitor>
        static void fields (Part& p, Visitor& v) { v (p.threshold); v (p.bypassed); v (p.releaseSeconds); }
    };

    struct OverdrivePart
    {
        float drive = 0.2f;
        float tone = 25.0f;
        bool bypassed = false;

        template <typename Part, typename Visitor>
        static void fields (Part& p, Visitor& v) { v (p.drive); v (p.tone); v (p.bypassed); }
    };

    struct PreAmpPart
    {
        DuskWillowPreAmpSettings settings;

        template <typename Part, typename Visitor>
        static void fields (Part& p, Visitor& v)
        {
            auto& s = p.settings;
            v (s.drive); v (s.preLowPassHz); v (s.preHighPassHz); v (s.bassGain); v (s.midGain);
            v (s.clarityGain); v (s.noiseGain); v (s.masterGain); v (s.bypassed); v (s.powerX2);
            v.padding (s.padding);
        }
    };

    struct PowerAmpPart
    {
        std::int32_t irLength = 1024;
        std::int32_t selectedCabinet = 0;
        juce::String userIRPath;
        bool filterOn = false;
        float lowCutHz = 300.0f;
        float highCutHz = 6000.0f;
        bool bypassed = false;

        template <typename Part, typename Visitor>
        static void fields (Part& p, Visitor& v)
        {
            v (p.irLength); v (p.selectedCabinet); v.userPath (p.selectedCabinet, p.userIRPath);
            v (p.filterOn); v (p.lowCutHz); v (p.highCutHz); v (p.bypassed);
        }
    };

    struct ReverbPart
    {
        bool bypassed = true;
        float roomSize = 0.5f;
        float wetLevel = 0.33f;

        template <typename Part, typename Visitor>
        static void fields (Part& p, Visitor& v) { v (p.bypassed); v (p.roomSize); v (p.wetLevel); }
    };

    struct DelayPart
    {
        bool bypassed = true;
        float delayMs = 200.0f;
        float feedback = 0.7f;
        float dryGain = 0.7f;

        template <typename Part, typename Visitor>
        static void fields (Part& p, Visitor& v) { v (p.bypassed); v (p.delayMs); v (p.feedback); v (p.dryGain); }
    };

    ProcessorPart processor;
    GatePart gate;
    OverdrivePart overdrive;
    PreAmpPart preAmp;
    PowerAmpPart powerAmp;
    ReverbPart reverb;
    DelayPart delay;

    /** Message thread: the current values of the processor and its modules. */
    static ProcessorState capture (HearthkinAudioProcessor& owner);

    /** Appends the record. */
    void write (juce::OutputStream& out) const;

    /** Lays a record over these values; returns false, changing nothing, when
        the record is too short or carries another tag. Afterwards every value
        that a knob sets lies within that knob's range (one that is not a
        number is the knob's default), so the panels show what plays; the
        shown slot, the channel indices and the cabinet index are in their
        ranges, and the power amp is not bypassed. */
    bool read (const void* data, size_t size);

    /** Message thread: stores the values into the processor and its modules,
        under the processor's callback lock, then hands the power amp its
        restored source for the next prepare. Stores values only. */
    void store (HearthkinAudioProcessor& owner) const;

    template <typename Visitor>
    void forEachPart (Visitor&& visit)
    {
        visit (processor); visit (gate); visit (overdrive); visit (preAmp); visit (powerAmp); visit (reverb); visit (delay);
    }

    template <typename Visitor>
    void forEachPart (Visitor&& visit) const
    {
        visit (processor); visit (gate); visit (overdrive); visit (preAmp); visit (powerAmp); visit (reverb); visit (delay);
    }

private:
    void makeUsable() noexcept;
    void limitToKnobs() noexcept;
};
