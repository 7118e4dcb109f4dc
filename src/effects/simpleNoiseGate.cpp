#include "effects/simpleNoiseGate.h"

#include "resources/IMAGES.h"

simpleNoiseGate::simpleNoiseGate()
{
    createIcon (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize);
}

simpleNoiseGate::~simpleNoiseGate() = default;

void simpleNoiseGate::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = guard.prepareIfUsable (spec) ? (int) spec.sampleRate : 0;
}

float simpleNoiseGate::usableThreshold (float level) noexcept
{
    return std::isfinite (level) ? level : defaultThreshold;
}

float simpleNoiseGate::usableReleaseSeconds (float seconds) noexcept
{
    return std::isnan (seconds) ? 0.0f : juce::jlimit (releaseKnob.minimum, releaseKnob.maximum, seconds);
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
    const auto smoothing = alpha;

    // The state is held in locals for the block: the samples cannot alias
    // them, so nothing is stored and read back after every sample.
    auto level = envelope;
    auto hold = holdCount;

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        float sum = 0.0f;

        for (size_t channel = 0; channel < channels; ++channel)
            sum += block.getChannelPointer (channel)[i];

        level = (sum / (float) channels) * (1.0f - smoothing) + smoothing * level;

        // One broken input sample must not keep the gate shut for good.
        if (! std::isfinite (level))
            level = 0.0f;

        // Threshold and release are read per sample, so that a knob turned mid-block acts at once.
        if (level >= usableThreshold (threshold))
            hold = holdSamples (rate, releaseSeconds);

        if (hold > 0)
        {
            --hold;
            continue;
        }

        for (size_t channel = 0; channel < channels; ++channel)
            block.getChannelPointer (channel)[i] = 0.0f;
    }

    envelope = level;
    holdCount = hold;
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
