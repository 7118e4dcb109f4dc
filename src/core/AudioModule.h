#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/RelaxedAtomic.h"

/** One unit of the processor's eight module slots: a signal processor that the
    audio thread runs and a panel that the editor shows on the message thread.
*/
class AudioModule
{
public:
    /** The look of every panel: filmstrip knobs and the embedded font. */
    class defaultLookAndFeel;

    AudioModule() = default;
    virtual ~AudioModule() = default;

    /** Audio thread: processes the work buffer in place. */
    virtual void process (juce::AudioBuffer<float>& buffer) = 0;

    /** Sizes and resets the DSP state for the spec's rate, block size and channel count. */
    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;

    virtual void reset() = 0;
    virtual void setParameter (int index, float value) = 0;

    /** Draws the panel: the background picture first when skipBackground is 0, then the captions. */
    virtual void paintPanel (int skipBackground, juce::Graphics& g) = 0;

    virtual void addControls (juce::Component& editor) = 0;
    virtual void removeControls (juce::Component& editor) = 0;

    /** Message thread, after a saved state loaded while the module plays has
        been stored into its fields: makes what the module derives from them
        (filter settings, engine parameters, the impulse response) follow, as
        moving its controls would. Before the first prepare nothing is needed:
        preparing derives everything afresh. */
    virtual void applyRestoredValues() {}

    /** Whether a module can run at a sample rate: from 8 kHz to 768 kHz (the
        highest rate audio interfaces offer). At any other rate, NaN included,
        a module stays unprepared and passes the signal on. */
    static constexpr bool isUsableSampleRate (double rate) noexcept
    {
        return rate >= 8000.0 && rate <= 768000.0;
    }

    /** Skips process() while true; the module's on/off switch flips it. */
    RelaxedAtomic<bool> bypassed { false };

    /** process() runs only while true; set when the module is put into a slot. */
    RelaxedAtomic<bool> active { false };

    juce::String name { "lol" };

    /** Never shown itself: the processor copies its pictures onto the slot button. */
    std::unique_ptr<juce::DrawableButton> icon;

protected:
    /** Creates `icon` with the given PNG as its normal picture, and as its over picture too when asked. */
    void createIcon (const void* pngData, int pngSize, bool alsoOverPicture = false);

    JUCE_DECLARE_NON_COPYABLE (AudioModule)
};
