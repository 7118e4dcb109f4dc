#include "effects/Screamer.h"

#include "amps/DiodeClipper.h"
#include "resources/IMAGES.h"

Screamer::Screamer()
{
    createIcon (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize);

    highPass.setType (BandFilter::Type::highpass);
    lowPass.setType (BandFilter::Type::lowpass);
    outputLowPass.setType (BandFilter::Type::lowpass);
}

Screamer::~Screamer() = default;

//==============================================================================
float Screamer::usableDrive (float value) noexcept
{
    return std::isnan (value) ? defaultDrive : juce::jlimit (0.0f, 1.0f, value);
}

float Screamer::usableTone (float value) noexcept
{
    return std::isnan (value) ? defaultTone : juce::jlimit (0.0f, maximumTone, value);
}

void Screamer::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Without a usable rate no filter can be set: the module then passes the signal on.
    if (! (spec.sampleRate >= minimumSampleRate) || spec.numChannels == 0)
    {
        sampleRate = 0;
        guard.prepare ({ spec.sampleRate, spec.maximumBlockSize, 0 });
        return;
    }

    sampleRate = (int) juce::jmin (spec.sampleRate, (double) std::numeric_limits<int>::max());

    // Filters made once for stereo, or for the most channels ever asked for,
    // are kept, so that a later prepare for fewer or as many allocates
    // nothing: a channel choice re-prepares on the audio thread, also from
    // one channel to two.
    filterChannels = juce::jmax (filterChannels, spec.numChannels, (juce::uint32) 2);
    const juce::dsp::ProcessSpec filterSpec { spec.sampleRate, spec.maximumBlockSize, filterChannels };

    for (auto* filter : { &highPass, &lowPass, &outputLowPass })
        filter->prepare (filterSpec);

    for (auto* filter : { &peak1, &peak2, &peak3 })
        filter->prepare (filterSpec);

    updateFixedFilters();
    updateToneFilters();
    resetFilters();
    guard.prepare (spec);
}

void Screamer::updateFixedFilters()
{
    outputLowPass.setCutoffFrequency (outputLowPassHz);

    // The small offsets are part of the voicing: every peak sits a hair above its nominal values.
    const auto setPeak = [this] (PeakFilter& filter, float hz, float q, float gain)
    {
        *filter.state = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (
            (double) sampleRate, hz + 0.00001f, q + 0.00001f, gain + 0.00001f);
    };

    setPeak (peak1, peak1Hz, peak1Q, peak1Gain);
    setPeak (peak2, peak2Hz, peak2Q, peak2Gain);
    setPeak (peak3, peak3Hz, peak3Q, peak3Gain);
}

void Screamer::updateToneFilters()
{
    const auto shift = usableTone (tone);
    lowPass.setCutoffFrequency (lowPassHz + shift);
    highPass.setCutoffFrequency (highPassHz + shift);
}

void Screamer::resetFilters()
{
    for (auto* filter : { &highPass, &lowPass, &outputLowPass })
        filter->reset();

    for (auto* filter : { &peak1, &peak2, &peak3 })
        filter->reset();
}

//==============================================================================
float Screamer::clip (float sample, float stageDrive) noexcept
{
    return DiodeClipper::process ((stageDrive * 63.0f) * sample);
}

bool Screamer::clipBlock (juce::dsp::AudioBlock<float>& block) const noexcept
{
    auto finite = true;

    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getChannelPointer (channel);

        // Read per sample, so that a knob turned mid-block acts at once.
        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            finite = finite && std::isfinite (samples[i]);
            samples[i] = clip (samples[i], usableDrive (drive));
        }
    }

    return finite;
}

void Screamer::process (juce::AudioBuffer<float>& buffer)
{
    if (guard.getNumChannels() == 0)
        return;

    if (toneChanged.exchange (false))
        updateToneFilters();

    guard.forEachChunk (buffer, [this] (juce::dsp::AudioBlock<float> block)
    {
        const juce::dsp::ProcessContextReplacing<float> context (block);

        highPass.process (context);
        lowPass.process (context);

        // The clipper turns anything into a finite value, so a broken input
        // would leave the band filters' state broken behind a plausible output.
        const auto finite = clipBlock (block);

        peak1.process (context);
        peak2.process (context);
        peak3.process (context);
        outputLowPass.process (context);

        if (! finite)
        {
            resetFilters();
            block.clear();
        }
    });
}
