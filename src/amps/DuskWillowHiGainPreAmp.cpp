/*
 * A high-gain preamp module with its own panel. prepare takes the rate, sizes one filter state per
 * channel and works out every filter setting. process first recomputes the settings if a tone
 * field changed since the last block, then runs each channel through a pre low-pass and high-pass,
 * the clipper stages, four peak filters, an output low-pass and the master gain. The knob fields
 * are written by the slider callbacks and setSettings and read by process, which clamps each one
 * to its knob's range on the way in. The knobs() table ties each slider to its field and range,
 * and addControls, sliderValueChanged and the settings code all work from it.
 */
#include "amps/DuskWillowHiGainPreAmp.h"

#include "editor/EmbeddedFont.h"
#include "editor/PanelControls.h"
#include "resources/IMAGES.h"

namespace
{
constexpr auto defaults = DuskWillowHiGainPreAmp::defaults;

/** A field may carry anything; the audio path falls back to the default. */
float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

/** No field makes the preamp louder than its knobs can. */
float usable (float value, KnobRange range) noexcept
{
    // A non-finite value first becomes the knob's default, then the result is clamped: a field of
    // 1e9 gives range.maximum, and a NaN gives range.defaultValue.
    return juce::jlimit (range.minimum, range.maximum, finiteOr (value, range.defaultValue));
}

constexpr float captionHeight = 23.0f;
} // namespace

DuskWillowHiGainPreAmp::DuskWillowHiGainPreAmp()
    : drive (defaults.drive),
      preLowPassHz (defaults.preLowPassHz),
      preHighPassHz (defaults.preHighPassHz),
      midGain (defaults.midGain),
      bassGain (defaults.bassGain),
      clarityGain (defaults.clarityGain),
      noiseGain (defaults.noiseGain),
      masterGain (defaults.masterGain),
      powerSwitch (IMAGES::powerSwitchOnPng, IMAGES::powerSwitchOffPng, IMAGES::powerSwitchOnPngSize, IMAGES::powerSwitchOffPngSize),
      powerX2Switch (IMAGES::toggleOnPng, IMAGES::toggleOffPng, IMAGES::toggleOnPngSize, IMAGES::toggleOffPngSize),
      powerX2Lamp (IMAGES::ledOnPng, IMAGES::ledOffPng, IMAGES::ledOnPngSize, IMAGES::ledOffPngSize),
      powerX2 (defaults.powerX2)
{
    name = "preAmp";
    createIcon (IMAGES::preampIconPng, IMAGES::preampIconPngSize);
}

DuskWillowHiGainPreAmp::~DuskWillowHiGainPreAmp() = default;

//==============================================================================
void DuskWillowHiGainPreAmp::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Without a usable rate no filter can be set: the module then passes the signal on.
    if (! guard.prepareIfUsable (spec))
        return;

    // The float rate bounds frequencies in usableFrequency and feeds the peak formulas; the double
    // rate feeds the state-variable filters.
    sampleRate = (float) spec.sampleRate;
    filterRate = spec.sampleRate;

    // Room for the filter spec's channels: a re-preparation within it (a
    // channel choice on the audio thread) allocates nothing.
    channelStates.reserve (guard.filterSpecFor (spec).numChannels);
    // Every state is reset after the resize, so no filter memory from an earlier preparation
    // carries into the new one.
    channelStates.resize (spec.numChannels);
    std::fill (channelStates.begin(), channelStates.end(), ChannelState {});

    // This also records the tone fields it used, so the first process call finds nothing changed
    // and does not recompute.
    updateFilters();
}

float DuskWillowHiGainPreAmp::usableFrequency (float hz, float defaultHz) const noexcept
{
    // A frequency is held between 2 Hz and 0.45 times the rate: at 48 kHz, a restored 100000 Hz
    // becomes 21600 Hz, and a NaN becomes the default.
    return juce::jlimit (2.0f, 0.45f * sampleRate, finiteOr (hz, defaultHz));
}

InlineBiquad::Coefficients DuskWillowHiGainPreAmp::peak (float frequency, float q, float gain) const
{
    // The small offsets keep the coefficient formula away from zero gain.
    return InlineBiquad::Coefficients::peak ((double) sampleRate,
                                             usableFrequency (frequency, frequency) + 1.0e-5f,
                                             q + 1.0e-5f,
                                             gain + 1.0e-5f);
}

DuskWillowHiGainPreAmp::ToneFields DuskWillowHiGainPreAmp::readToneFields() const noexcept
{
    // Only fields that feed the filter settings are captured; drive and master gain are read per
    // sample in processChannel instead.
    return { preLowPassHz, preHighPassHz, midGain, bassGain, noiseGain, clarityGain };
}

bool DuskWillowHiGainPreAmp::ToneFields::operator== (const ToneFields& other) const noexcept
{
    // A NaN never equals itself, so a restored NaN is recomputed (to its default) every block.
    return preLowPassHz == other.preLowPassHz && preHighPassHz == other.preHighPassHz
        && midGain == other.midGain && bassGain == other.bassGain
        && noiseGain == other.noiseGain && clarityGain == other.clarityGain;
}

void DuskWillowHiGainPreAmp::updateFiltersIfChanged()
{
    // The same fields give the same settings: the tangents and the peak
    // formulas are worked out again only after a knob or a restore changed one.
    if (! (readToneFields() == toneFields))
        updateFilters();
}

void DuskWillowHiGainPreAmp::updateFilters()
{
    // The raw fields are stored, including any NaN, so the next comparison is made against exactly
    // what was read.
    toneFields = readToneFields();

    // A state-variable filter's settings are the same for its low- and high-pass outputs.
    const auto cutoff = [this] (float hz, float defaultHz) { return InlineSvf::Coefficients::forCutoff (filterRate, usableFrequency (hz, defaultHz)); };

    tone.preLowPass = cutoff (toneFields.preLowPassHz, defaults.preLowPassHz);
    tone.preHighPass = cutoff (toneFields.preHighPassHz, defaults.preHighPassHz);

    // Only the gains come from fields, clamped to their knobs; each peak's frequency and Q are
    // fixed members.
    tone.midPeak = peak (midHz, midQ, usable (toneFields.midGain, midKnob));
    tone.bassPeak = peak (bassHz, bassQ, usable (toneFields.bassGain, bassKnob));
    tone.noisePeak = peak (noiseHz, noiseQ, usable (toneFields.noiseGain, noiseKnob));
    tone.clarityPeak = peak (clarityHz, clarityQ, usable (toneFields.clarityGain, clarityKnob));

    // The output low-pass has no knob, so its own frequency serves as its fallback.
    tone.outputLowPass = cutoff (outputLowPassHz, outputLowPassHz);
}

void DuskWillowHiGainPreAmp::ChannelState::snapToZero() noexcept
{
    // The three state-variable states and the four biquad states are handled alike; a filter added
    // to ChannelState needs listing here as well.
    for (auto* state : { &preLowPass, &preHighPass, &outputLowPass })
        state->snapToZero();

    for (auto* state : { &midPeak, &bassPeak, &noisePeak, &clarityPeak })
        state->snapToZero();
}

//==============================================================================
void DuskWillowHiGainPreAmp::processChannel (float* samples, size_t numSamples, ChannelState& channelState) const noexcept
{
    // Settings and state are copied to locals for the whole pass: the samples
    // cannot alias them, so nothing is re-read after every sample is stored.
    const auto c = tone;
    auto s = channelState;

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Order of the chain: band-limit, clip, shape with the four peaks, smooth with the output
        // low-pass, then apply master gain.
        auto x = InlineSvf::lowPass (c.preLowPass, s.preLowPass, samples[i]);
        x = InlineSvf::highPass (c.preHighPass, s.preHighPass, x);

        // Read per sample, so that a knob turned mid-block acts at once.
        x = clipStages (x, usable (drive, driveKnob), powerX2);

        x = InlineBiquad::process (c.midPeak, s.midPeak, x);
        x = InlineBiquad::process (c.bassPeak, s.bassPeak, x);
        x = InlineBiquad::process (c.noisePeak, s.noisePeak, x);
        x = InlineBiquad::process (c.clarityPeak, s.clarityPeak, x);
        x = InlineSvf::lowPass (c.outputLowPass, s.outputLowPass, x);

        // Master gain, like drive, is read and clamped per sample, so a knob move takes effect
        // mid-block.
        samples[i] = x * usable (masterGain, masterKnob);
    }

    s.snapToZero();
    // The state is written back once, after the loop, so the next block resumes from what the last
    // sample left.
    channelState = s;
}

void DuskWillowHiGainPreAmp::process (juce::AudioBuffer<float>& buffer)
{
    // When the guard reports no channels, the buffer passes on unchanged and no filter setting is
    // touched.
    if (guard.getNumChannels() == 0)
        return;

    // Checked once per call, before any chunk, so every chunk of this buffer uses the same filter
    // settings.
    updateFiltersIfChanged();

    // Channel i always uses channelStates[i], the vector that prepare sized to the spec's channel
    // count.
    guard.forEachChunk (buffer, [this] (juce::dsp::AudioBlock<float> block)
    {
        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            processChannel (block.getChannelPointer (channel), block.getNumSamples(), channelStates[channel]);
    });
}

void DuskWillowHiGainPreAmp::setParameter (int index, float value)
{
    // Only index 0, the drive, can be set this way; any other index is ignored.
    if (index == 0)
        drive = value;
}

//==============================================================================
DuskWillowPreAmpSettings DuskWillowHiGainPreAmp::getSettings() const
{
    // The fields are copied as they stand, unclamped and possibly non-finite; limitedToKnobs is
    // the separate step that clamps them.
    DuskWillowPreAmpSettings settings;
    settings.drive = drive;
    settings.preLowPassHz = preLowPassHz;
    settings.preHighPassHz = preHighPassHz;
    settings.bassGain = bassGain;
    settings.midGain = midGain;
    settings.clarityGain = clarityGain;
    settings.noiseGain = noiseGain;
    settings.masterGain = masterGain;
    settings.bypassed = bypassed;
    settings.powerX2 = powerX2;
    return settings;
}

void DuskWillowHiGainPreAmp::setSettings (const DuskWillowPreAmpSettings& settings)
{
    // A restored flag byte may hold any value: read it as a byte, non-zero meaning true.
    const auto flag = [] (const bool& stored)
    {
        // Loading a bool whose byte is neither 0 nor 1 is undefined in C++, so the byte is copied
        // out and tested instead.
        std::uint8_t byte;
        std::memcpy (&byte, &stored, 1);
        return byte != 0;
    };

    // Stored unclamped: the audio path clamps through usable, and a tone change is picked up by
    // updateFiltersIfChanged at the next process call.
    drive = settings.drive;
    preLowPassHz = settings.preLowPassHz;
    preHighPassHz = settings.preHighPassHz;
    bassGain = settings.bassGain;
    midGain = settings.midGain;
    clarityGain = settings.clarityGain;
    noiseGain = settings.noiseGain;
    masterGain = settings.masterGain;
    bypassed = flag (settings.bypassed);
    powerX2 = flag (settings.powerX2);
}

DuskWillowPreAmpSettings DuskWillowHiGainPreAmp::limitedToKnobs (DuskWillowPreAmpSettings settings) noexcept
{
    // Works only on the copy passed in and returns it; the module's own fields are not written
    // here.
    settings.drive = driveKnob.limit (settings.drive);
    settings.preLowPassHz = preLowPassKnob.limit (settings.preLowPassHz);
    settings.preHighPassHz = preHighPassKnob.limit (settings.preHighPassHz);
    settings.bassGain = bassKnob.limit (settings.bassGain);
    settings.midGain = midKnob.limit (settings.midGain);
    settings.clarityGain = clarityKnob.limit (settings.clarityGain);
    settings.noiseGain = noiseKnob.limit (settings.noiseGain);
    settings.masterGain = masterKnob.limit (settings.masterGain);
    return settings;
}

//==============================================================================
std::array<DuskWillowHiGainPreAmp::Knob, 8> DuskWillowHiGainPreAmp::knobs()
{
    // Each entry is a slider, the field it writes, its range and its bounds in panel pixels (x, y,
    // width, height).
    return { {
        { &preLowPassSlider,  &preLowPassHz,  preLowPassKnob,  { 220, 591, 50, 50 } },
        { &preHighPassSlider, &preHighPassHz, preHighPassKnob, { 160, 591, 50, 50 } },
        { &driveSlider,       &drive,         driveKnob,       { 90, 586, 60, 60 } },
        { &bassSlider,        &bassGain,      bassKnob,        { 360, 586, 60, 60 } },
        { &midSlider,         &midGain,       midKnob,         { 430, 586, 60, 60 } },
        { &noiseSlider,       &noiseGain,     noiseKnob,       { 570, 586, 60, 60 } },
        { &claritySlider,     &clarityGain,   clarityKnob,     { 500, 586, 60, 60 } },
        { &masterSlider,      &masterGain,    masterKnob,      { 650, 586, 60, 60 } },
    } };
}

void DuskWillowHiGainPreAmp::paintPanel (int skipBackground, juce::Graphics& g)
{
    // A zero skipBackground draws the background image first; any other value paints only the
    // captions on top of it.
    if (skipBackground == 0)
        g.drawImageTransformed (juce::ImageCache::getFromMemory (IMAGES::preampBackgroundPng, IMAGES::preampBackgroundPngSize),
                                juce::AffineTransform(), false);

    g.setFont (getEmbeddedFont().withHeight (captionHeight));

    const auto caption = [&g] (const char* text, int x, int y, int width, int height)
    {
        g.drawFittedText (text, x, y, width, height, juce::Justification::centredTop, 5, 0.0f);
    };

    // Captions sit just above their knobs: "fury" at x 80 and width 80 is centred over the drive
    // knob at x 90 and width 60. The pre filters' caption is bandLabel, not painted here.
    caption ("master", 644, 565, 70, 30);
    caption ("noise", 564, 565, 70, 60);
    caption ("clarity", 494, 565, 70, 60);
    caption ("mid", 425, 565, 68, 60);
    caption ("bass", 354, 565, 70, 60);
    caption ("power x2", 270, 565, 95, 60);
    caption ("fury", 80, 565, 80, 60);
}

void DuskWillowHiGainPreAmp::addControls (juce::Component& editor)
{
    // A knob shows a restored non-finite field as its default; its notification then writes that back.
    for (const auto& knob : knobs())
        PanelControls::showKnob (*knob.slider, knob.range, finiteOr (*knob.field, knob.range.defaultValue), knob.bounds,
                                 lookAndFeel, this, editor);

    // The power switch shows on when the module is not bypassed. The lamp gets no listener, so
    // clicking it does nothing; buttonClicked toggles it along with the powerX2 switch.
    PanelControls::showSwitch (powerSwitch, ! bypassed, { 727, 565, 38, 80 }, this, editor);
    PanelControls::showSwitch (powerX2Lamp, powerX2, { 285, 600, 35, 59 }, nullptr, editor);
    PanelControls::showSwitch (powerX2Switch, powerX2, { 315, 585, 35, 59 }, this, editor);

    bandLabel.setFont (getEmbeddedFont().withHeight (captionHeight));
    bandLabel.setBounds (155, 564, 110, 26);
    bandLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    bandLabel.setJustificationType (juce::Justification::centredTop);
    resetBandLabel();
    editor.addAndMakeVisible (bandLabel, PanelControls::zOrder);
}

void DuskWillowHiGainPreAmp::removeControls (juce::Component& editor)
{
    // Every control that addControls adds is listed here; a new control has to be added to both
    // lists.
    for (auto* control : std::initializer_list<juce::Component*> { &preHighPassSlider, &preLowPassSlider, &driveSlider,
                                                                   &bassSlider, &midSlider, &noiseSlider, &claritySlider,
                                                                   &masterSlider, &powerSwitch, &powerX2Switch,
                                                                   &powerX2Lamp, &bandLabel })
        editor.removeChildComponent (control);

    editor.repaint();
}

//==============================================================================
void DuskWillowHiGainPreAmp::sliderValueChanged (juce::Slider* slider)
{
    // Sliders are matched by pointer against the knobs() table, and the matching field takes the
    // slider's value as a float.
    for (const auto& knob : knobs())
        if (knob.slider == slider)
            *knob.field = (float) slider->getValue();

    // The band label shows the live frequency range only while one of the two pre filter knobs is
    // being dragged.
    if (bandDragging && (slider == &preLowPassSlider || slider == &preHighPassSlider))
        updateBandLabel();
}

void DuskWillowHiGainPreAmp::sliderDragStarted (juce::Slider* slider)
{
    if (slider == &preLowPassSlider || slider == &preHighPassSlider)
        bandDragging = true;
}

void DuskWillowHiGainPreAmp::sliderDragEnded (juce::Slider* slider)
{
    if (slider == &preLowPassSlider || slider == &preHighPassSlider)
    {
        // When the drag ends, the label goes back to its caption text.
        resetBandLabel();
        bandDragging = false;
    }
}

void DuskWillowHiGainPreAmp::buttonClicked (juce::Button* button)
{
    if (button == &powerSwitch)
    {
        powerSwitch.toggleState();
        // Only the flag and the image flip here; what bypass does to the signal is decided outside
        // this module.
        bypassed = ! bypassed;
    }
    else if (button == &powerX2Switch)
    {
        // Switch, lamp and flag flip together, and addControls starts the switch and the lamp from
        // the same powerX2, so all three stay in step.
        powerX2Switch.toggleState();
        powerX2Lamp.toggleState();
        powerX2 = ! powerX2;
    }
}

void DuskWillowHiGainPreAmp::updateBandLabel()
{
    // Each field is read once, so the colour test and the text use the same pair of values.
    const float highPass = preHighPassHz;
    const float lowPass = preLowPassHz;

    // A high-pass at or above the low-pass leaves no band between them; an 800 Hz high-pass with a
    // 700 Hz low-pass turns the label red.
    if (highPass >= lowPass)
    {
        bandLabelRed = true;
        bandLabel.setColour (juce::Label::textColourId, juce::Colours::red);
    }
    else if (bandLabelRed)
    {
        bandLabelRed = false;
        bandLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    }

    bandLabel.setText (juce::String (PanelControls::wholeNumber (highPass)) + " - " + juce::String (PanelControls::wholeNumber (lowPass)) + " Hz",
                       juce::dontSendNotification);
}

void DuskWillowHiGainPreAmp::resetBandLabel()
{
    bandLabel.setText ("pre eq", juce::dontSendNotification);
}
