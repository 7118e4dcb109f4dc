#include "effects/Delay.h"

#include "core/FiniteSamples.h"
#include "resources/IMAGES.h"

namespace
{
using Vector = juce::FloatVectorOperations;

/** Longer blocks are processed in chunks of this size, so the line stays a sane size. */
constexpr juce::uint32 largestChunk = 1u << 16;

/** A gain as the line may use it: non-finite values mute, the rest is held in range. */
float usableGain (float gain, float highest) noexcept
{
    return std::isfinite (gain) ? juce::jlimit (0.0f, highest, gain) : 0.0f;
}

/** Calls apply (line index, block offset, count) for the one or two spans of
    `count` line samples that start at `start` and wrap at `length`. */
template <typename Apply>
void forEachSpan (int start, int count, int length, Apply&& apply)
{
    const auto first = juce::jmin (count, length - start);
    apply (start, 0, first);

    if (first < count)
        apply (0, first, count - first);
}
} // namespace

Delay::Delay()
{
    createIcon (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize);
    bypassed = true;
}

Delay::~Delay()
{
    stopTimer();
}

//==============================================================================
void Delay::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (preparedSpec == spec)
    {
        // The line keeps its shape: the audio thread clears it at its next
        // block, so this may run beside process().
        clearRequested = true;
        return;
    }

    preparedSpec = spec;
    clearRequested = false;
    writePosition = 0;

    if (! isUsableSampleRate (spec.sampleRate) || spec.numChannels == 0)
    {
        bufferReady = false;
        return;
    }

    sampleRate = (int) spec.sampleRate;
    blockSize = (int) juce::jlimit (1u, largestChunk, spec.maximumBlockSize);
    lineLength = (int) ((float) (sampleRate + blockSize) * bufferSeconds);

    // Kept storage is reused: a re-prepare for fewer channels or a shorter line
    // allocates nothing. Room for a stereo line from the start lets a channel
    // choice re-prepare on the audio thread without allocating.
    delayBuffer.setSize (juce::jmax (2, (int) spec.numChannels), lineLength, false, true, true);
    delayBuffer.clear();
    dryCopy.setSize (1, blockSize, false, false, true);
    guard.prepare ({ spec.sampleRate, (juce::uint32) blockSize, spec.numChannels });
    bufferReady = true;
}

float Delay::usableDelayMs() const noexcept
{
    const auto time = delayMs.load();
    return std::isnan (time) ? defaultDelayMs : juce::jlimit (minimumDelayMs, (float) maxDelayMs, time);
}

float Delay::usableFeedback() const noexcept
{
    return usableGain (feedback, feedbackKnob.maximum);
}

float Delay::usableDryGain() const noexcept
{
    return usableGain (dryGain, dryGainKnob.maximum);
}

int Delay::readPosition (float delayTime) const noexcept
{
    const auto position = (int) ((float) (writePosition + lineLength) - (float) sampleRate * delayTime / 1000.0f);

    // The time is at most the rate's two seconds, less than the line, so the
    // position is never negative; the check keeps any rounding inside the line.
    return juce::jlimit (0, lineLength - 1, position % lineLength);
}

void Delay::process (juce::AudioBuffer<float>& buffer)
{
    if (! bufferReady)
        return;

    if (clearRequested.take())
    {
        delayBuffer.clear();
        writePosition = 0;
    }

    // The fields are read once per block; a restored record may hold anything.
    const auto delayTime = usableDelayMs();
    const auto feedbackGain = usableFeedback();
    const auto dry = usableDryGain();

    guard.forEachChunk (buffer, [&] (juce::dsp::AudioBlock<float> block)
    {
        processChunk (block, delayTime, feedbackGain, dry);
    });
}

void Delay::processChunk (juce::dsp::AudioBlock<float>& block, float delayTime, float feedbackGain, float dry)
{
    const auto total = (int) block.getNumSamples();

    // A stretch never reaches past the delay time, so every sample a stretch
    // reads already carries its feedback and no repeat goes missing when the
    // block is longer than the delay.
    for (int done = 0; done < total;)
    {
        const auto read = readPosition (delayTime);
        const auto distance = (writePosition - read + lineLength) % lineLength;
        const auto count = juce::jmin (total - done, juce::jmax (1, distance));
        auto stretch = block.getSubBlock ((size_t) done, (size_t) count);
        processStretch (stretch, read, feedbackGain, dry);
        done += count;
    }
}

void Delay::processStretch (juce::dsp::AudioBlock<float>& block, int read, float feedbackGain, float dry)
{
    const auto n = (int) block.getNumSamples();
    const auto length = lineLength;
    const auto start = writePosition;
    const auto wet = 1.0f - dry;
    auto* drySamples = dryCopy.getWritePointer (0);

    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getChannelPointer (channel);
        auto* line = delayBuffer.getWritePointer ((int) channel);

        Vector::copy (drySamples, samples, n);
        forEachSpan (start, n, length, [&] (int at, int offset, int count) { Vector::copy (line + at, drySamples + offset, count); });
        forEachSpan (read, n, length, [&] (int at, int offset, int count) { Vector::copy (samples + offset, line + at, count); });

        forEachSpan (start, n, length, [&] (int at, int offset, int count)
        {
            Vector::addWithMultiply (line + at, samples + offset, feedbackGain, count);
            FiniteSamples::clearNonFinite (line + at, count);
        });

        Vector::multiply (samples, wet, n);
        Vector::addWithMultiply (samples, drySamples, dry, n);
    }

    writePosition = (start + n) % length;
}
