#include "effects/Tuner.h"

#include "resources/IMAGES.h"

namespace
{
/** How far below the loudest bin a partial may lie and still count (-40 dB). */
constexpr float partialFloor = 0.01f;

/** The octave below replaces a reading only when that bin is itself no more
    than 25 dB below the loudest bin ... */
const float lowerOctaveLevel = std::pow (10.0f, -25.0f / 20.0f);

/** ... and its harmonic product at least 1 % of the reading's. */
constexpr double lowerOctaveProduct = 0.01;

/** The offset of a peak from its bin, from a parabola through the log
    magnitudes of the bin and its neighbours; 0 when they do not form a peak. */
float interpolatedOffset (float below, float at, float above) noexcept
{
    if (! (below > 0.0f && at > 0.0f && above > 0.0f))
        return 0.0f;

    const auto a = std::log (below);
    const auto b = std::log (at);
    const auto c = std::log (above);
    const auto curvature = a - 2.0f * b + c;

    if (! (curvature < 0.0f))
        return 0.0f;

    return juce::jlimit (-0.5f, 0.5f, 0.5f * (a - c) / curvature);
}
} // namespace

Tuner::Tuner()
{
    for (int n = 0; n < fftSize; ++n)
        window[(size_t) n] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * n / (fftSize - 1)));

    createIcon (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize);
}

Tuner::~Tuner() = default;

double Tuner::logOfTwo() noexcept
{
    return std::log (2.0);
}

//==============================================================================
void Tuner::prepare (const juce::dsp::ProcessSpec& spec)
{
    // A waiting block keeps the last usable rate it may have been recorded at.
    if (guard.prepareIfUsable (spec))
        sampleRate = (float) spec.sampleRate;
}

void Tuner::process (juce::AudioBuffer<float>& buffer)
{
    // Unprepared, the guard hands over no channels.
    guard.forEachChunk (buffer, [this] (juce::dsp::AudioBlock<float> block)
    {
        const auto channel = block.getNumChannels() > 1 ? 1 : 0;
        feed (block.getChannelPointer ((size_t) channel), (int) block.getNumSamples());
    });
}

void Tuner::feed (const float* samples, int numSamples) noexcept
{
    while (numSamples > 0)
    {
        if (fifoIndex == fftSize)
        {
            // A full FIFO that meets a block still being analysed is dropped.
            if (! nextFFTBlockReady.load (std::memory_order_acquire))
            {
                std::fill (fftData.begin(), fftData.end(), 0.0f);
                std::copy (fifo.begin(), fifo.end(), fftData.begin());
                nextFFTBlockReady.store (true, std::memory_order_release);
            }

            fifoIndex = 0;
        }

        const auto count = juce::jmin (numSamples, fftSize - fifoIndex);
        std::copy (samples, samples + count, fifo.begin() + fifoIndex);
        fifoIndex += count;
        samples += count;
        numSamples -= count;
    }
}

//==============================================================================
void Tuner::timerCallback()
{
    if (! nextFFTBlockReady.load (std::memory_order_acquire))
        return;

    detectedFrequency = refineFrequency (findFundamentalBin());
    display.frequency = detectedFrequency;

    // Last: from here on the audio thread owns the buffer again.
    nextFFTBlockReady.store (false, std::memory_order_release);
    display.repaint();
}

int Tuner::findFundamentalBin()
{
    auto* data = fftData.data();
    juce::FloatVectorOperations::multiply (data, window.data(), fftSize);
    fft.performFrequencyOnlyForwardTransform (data, false);

    const auto top = largestMagnitude (0, fftSize / 2);
    const auto floor = partialFloor * top;

    for (int i = 0; i < productSize; ++i)
        product[(size_t) i] = harmonicProduct (i, floor);

    // The first strict maximum; nothing above 0 leaves bin 0.
    int bin = 0;
    double highest = 0.0;

    for (int i = 0; i < productSize; ++i)
    {
        if (product[(size_t) i] > highest)
        {
            highest = product[(size_t) i];
            bin = i;
        }
    }

    // A tone whose even partials outweigh the odd ones peaks an octave high;
    // its true fundamental lies near half the bin and is loud in its own right.
    if (bin >= 2)
    {
        const auto half = (int) std::round (bin / 2.0);
        auto lower = juce::jmax (1, half - 1);

        for (auto candidate = lower + 1; candidate <= half + 1; ++candidate)
            if (product[(size_t) candidate] > product[(size_t) lower])
                lower = candidate;

        if (largestMagnitude (lower - 1, lower + 1) >= top * lowerOctaveLevel
            && harmonicProduct (lower, 0.0f) >= lowerOctaveProduct * harmonicProduct (bin, 0.0f))
            bin = lower;
    }

    return bin;
}

float Tuner::refineFrequency (int bin) const
{
    if (bin <= 0)
        return 0.0f;

    // The partials' estimates of the fundamental, each weighted by its magnitude.
    double weightedSum = 0.0;
    double weights = 0.0;

    for (int k = 1; k <= 6; ++k)
    {
        const auto reach = juce::jmax (1, k / 2);
        const auto first = juce::jmax (1, k * bin - reach);
        const auto last = k * bin + reach;

        if (last > highestInterpolatedBin)
            break;

        auto peak = first;

        for (auto j = first + 1; j <= last; ++j)
            if (fftData[(size_t) j] > fftData[(size_t) peak])
                peak = j;

        const auto magnitude = (double) fftData[(size_t) peak];
        const auto offset = interpolatedOffset (fftData[(size_t) peak - 1], fftData[(size_t) peak], fftData[(size_t) peak + 1]);
        weightedSum += magnitude * (peak + offset) / k;
        weights += magnitude;
    }

    const auto frequency = (float) (sampleRate.load() / fftSize * weightedSum / weights);
    return std::isfinite (frequency) && frequency > 0.0f ? frequency : 0.0f;
}

double Tuner::harmonicProduct (int bin, float floor) const noexcept
{
    auto result = (double) fftData[(size_t) bin];

    for (int k = 2; k <= 6; ++k)
    {
        const auto reach = k / 2;
        result *= juce::jmax (floor, largestMagnitude (k * bin - reach, k * bin + reach));
    }

    return result;
}

float Tuner::largestMagnitude (int first, int last) const noexcept
{
    first = juce::jmax (0, first);
    last = juce::jmin ((int) fftData.size() - 1, last);
    auto largest = 0.0f;

    for (auto j = first; j <= last; ++j)
        largest = juce::jmax (largest, fftData[(size_t) j]);

    return largest;
}
