#include "effects/simpleNoiseGate.h"

#include "resources/IMAGES.h"

simpleNoiseGate::simpleNoiseGate()
{
    createIcon (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize);
}

simpleNoiseGate::~simpleNoiseGate() = default;

void simpleNoiseGate::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (! (spec.sampleRate >= minimumSampleRate))
    {
        sampleRate = 0;
        guard.prepare ({ spec.sampleRate, spec.maximumBlockSize, 0 });
        return;
    }

    sampleRate = (int) juce::jmin (spec.sampleRate, (double) std::numeric_limits<int>::max());
    guard.prepare (spec);
}

float simpleNoiseGate::usableThreshold (float level) noexcept
{
    return std::isfinite (level) ? level : defaultThreshold;
}

float simpleNoiseGate::usableReleaseSeconds (float seconds) noexcept
{
    return std::isnan (seconds) ? 0.0f : juce::jlimit (0.0f, maximumReleaseSeconds, seconds);
}

int simpleNoiseGate::holdSamples (int rate, float seconds) noexcept
{
    // A restored time may be anything; bounded, the product always fits an int.
    return (int) ((float) rate * usableReleaseSeconds (seconds));
}

void simpleNoiseGate::gate (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = block.getNumChannels();
    const auto rate = sampleRate.load();

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        float sum = 0.0f;

        for (size_t channel = 0; channel < channels; ++channel)
            sum += block.getSample ((int) channel, (int) i);

        envelope = (sum / (float) channels) * (1.0f - alpha) + alpha * envelope;

        // One broken input sample must not keep the gate shut for good.
        if (! std::isfinite (envelope))
            envelope = 0.0f;

        if (envelope >= usableThreshold (threshold))
            holdCount = holdSamples (rate, releaseSeconds);

        if (holdCount > 0)
        {
            --holdCount;
            continue;
        }

        for (size_t channel = 0; channel < channels; ++channel)
            block.setSample ((int) channel, (int) i, 0.0f);
    }
}

void simpleNoiseGate::process (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0)
        return;

    // Without a rate no hold time exists: the gate stays shut, as before its first prepare.
    if (guard.getNumChannels() == 0)
    {
        buffer.clear();
        return;
    }

    guard.forEachChunk (buffer, [this] (juce::dsp::AudioBlock<float> block) { gate (block); });
}
