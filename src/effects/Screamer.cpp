#include "effects/Screamer.h"

#include "amps/DiodeClipper.h"
#include "resources/IMAGES.h"

Screamer::Screamer()
{
    createIcon (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize);
}

Screamer::~Screamer() = default;

//==============================================================================
float Screamer::usableDrive (float value) noexcept
{
    return driveKnob.limit (value);
}

float Screamer::usableTone (float value) noexcept
{
    return toneKnob.limit (value);
}

void Screamer::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Without a usable rate no filter can be set: the module then passes the signal on.
    if (! guard.prepareIfUsable (spec))
    {
        sampleRate = 0;
        return;
    }

    sampleRate = (int) spec.sampleRate;
    filterRate = spec.sampleRate;

    // Room for the filter spec's channels: a re-preparation within it (a
    // channel choice on the audio thread, also from one channel to two)
    // allocates nothing.
    channelStates.reserve (guard.filterSpecFor (spec).numChannels);
    channelStates.resize (spec.numChannels);

    updateFixedFilters();
    updateToneFilters();
    resetFilters();
}

void Screamer::updateFixedFilters()
{
    filters.outputLowPass = InlineSvf::Coefficients::forCutoff (filterRate, outputLowPassHz);

    // The small offsets are part of the voicing: every peak sits a hair above its nominal values.
    const auto peak = [this] (float hz, float q, float gain)
    {
        return InlineBiquad::Coefficients::peak ((double) sampleRate, hz + 0.00001f, q + 0.00001f, gain + 0.00001f);
    };

    filters.peak1 = peak (peak1Hz, peak1Q, peak1Gain);
    filters.peak2 = peak (peak2Hz, peak2Q, peak2Gain);
    filters.peak3 = peak (peak3Hz, peak3Q, peak3Gain);
}

void Screamer::updateToneFilters()
{
    const auto shift = usableTone (tone);
    filters.lowPass = InlineSvf::Coefficients::forCutoff (filterRate, lowPassHz + shift);
    filters.highPass = InlineSvf::Coefficients::forCutoff (filterRate, highPassHz + shift);
}

void Screamer::resetFilters()
{
    std::fill (channelStates.begin(), channelStates.end(), ChannelState {});
}

void Screamer::ChannelState::snapToZero() noexcept
{
    for (auto* state : { &highPass, &lowPass, &outputLowPass })
        state->snapToZero();

    for (auto* state : { &peak1, &peak2, &peak3 })
        state->snapToZero();
}

//==============================================================================
float Screamer::clip (float sample, float stageDrive) noexcept
{
    return DiodeClipper::process ((stageDrive * 63.0f) * sample);
}

bool Screamer::processChannel (float* samples, size_t numSamples, ChannelState& channelState) const noexcept
{
    // Settings and state are copied to locals for the whole pass: the samples
    // cannot alias them, so nothing is re-read after every sample is stored.
    const auto c = filters;
    auto s = channelState;
    auto finite = true;

    for (size_t i = 0; i < numSamples; ++i)
    {
        auto x = InlineSvf::highPass (c.highPass, s.highPass, samples[i]);
        x = InlineSvf::lowPass (c.lowPass, s.lowPass, x);

        // The clipper turns anything into a finite value, so a broken input
        // would leave the band filters' state broken behind a plausible output.
        finite = finite && std::isfinite (x);

        // Read per sample, so that a knob turned mid-block acts at once.
        x = clip (x, usableDrive (drive));

        x = InlineBiquad::process (c.peak1, s.peak1, x);
        x = InlineBiquad::process (c.peak2, s.peak2, x);
        x = InlineBiquad::process (c.peak3, s.peak3, x);
        samples[i] = InlineSvf::lowPass (c.outputLowPass, s.outputLowPass, x);
    }

    s.snapToZero();
    channelState = s;
    return finite;
}

void Screamer::process (juce::AudioBuffer<float>& buffer)
{
    if (guard.getNumChannels() == 0)
        return;

    if (toneChanged.take())
        updateToneFilters();

    guard.forEachChunk (buffer, [this] (juce::dsp::AudioBlock<float> block)
    {
        auto finite = true;

        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            finite = processChannel (block.getChannelPointer (channel), block.getNumSamples(), channelStates[channel]) && finite;

        if (! finite)
        {
            resetFilters();
            block.clear();
        }
    });
}
