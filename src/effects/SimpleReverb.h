#pragma once

#include "core/AudioModule.h"
#include "core/ChannelGuard.h"
#include "core/KnobRange.h"
#include "core/RelaxedAtomic.h"
#include "editor/BypassSwitch.h"
#include "editor/defaultLookAndFeel.h"
#include "effects/InlineReverb.h"

/** A room around the amp: the framework's reverb (computed by InlineReverb)
    with a room-size and a wet level knob; the dry level follows the wet level.

    Threads: the knobs write the fields and hand the parameters to the reverb
    on the message thread, under `reverbLock`. The audio thread only tries
    that lock: while a hand-over holds it, the block passes this stage
    unchanged and the reverb's state does not advance. A prepare that comes
    while the lock is taken leaves its work to the next block.
*/
class SimpleReverb : public AudioModule,
                     public juce::Slider::Listener,
                     public juce::Button::Listener
{
public:
    static constexpr float defaultRoomSize = 0.5f;
    static constexpr float defaultWetLevel = 0.33f;
    static constexpr float maximumWetLevel = 0.5f;
    static constexpr KnobRange roomSizeKnob { 0.0f, 1.0f, defaultRoomSize };
    static constexpr KnobRange wetLevelKnob { 0.0f, maximumWetLevel, defaultWetLevel };

    SimpleReverb();
    ~SimpleReverb() override;

    //==============================================================================
    void process (juce::AudioBuffer<float>& buffer) override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}
    void setParameter (int, float) override {}

    void paintPanel (int skipBackground, juce::Graphics& g) override;
    void addControls (juce::Component& editor) override;
    void removeControls (juce::Component& editor) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    /** Message thread: hands the room size and wet level to the reverb. */
    void updateParameters();

    void applyRestoredValues() override { updateParameters(); }

    /** The parameters the reverb gets for the stored fields: room size 0 to 1,
        wet level 0 to 0.5, a NaN replaced by the default, dry level 1 - wet. */
    juce::Reverb::Parameters usableParameters() const noexcept;

    /** The parameters the reverb holds now (message thread). */
    juce::Reverb::Parameters currentParameters();

    //==============================================================================
    InlineReverb reverb;
    AudioModule::defaultLookAndFeel lookAndFeel;
    juce::Slider wetSlider, roomSizeSlider;
    BypassSwitch bypassSwitch;
    juce::Reverb::Parameters parameters;
    RelaxedAtomic<float> wetLevel { defaultWetLevel };
    RelaxedAtomic<float> roomSize { defaultRoomSize };

    /** Held while parameters are handed to the reverb or it is prepared; the
        audio thread only tries it and lets the block pass when it is taken. */
    juce::SpinLock reverbLock;

private:
    /** Under `reverbLock`: prepares the reverb for the pending spec and hands the parameters over. */
    void applyPreparation();
    void handOver();

    ChannelGuard guard;
    RelaxedAtomic<double> pendingRate { 0.0 };
    RelaxedAtomic<int> pendingChannels { 0 };
    RelaxedAtomic<juce::uint32> pendingBlockSize { 0 };
    /** Raised after the pending values are stored: it publishes them to the thread that applies them. */
    std::atomic<bool> preparationPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleReverb)
};
