/*
 * Runs a reverb made of eight parallel combs per side, summed, then four all-passes in series. The
 * input is scaled by `gain`, and the output is mixed with the dry signal through smoothed gains.
 * `processMono` and `processStereo` split each block into runs no longer than `samplesToNextWrap`.
 * For each run, a `SideRun` holds pointers into every line at its index, so sample i of the run is
 * plain `ptr[i]`. Then `advance` moves every index and wraps the lines that reached their end.
 * While no parameter is smoothing, a run reads each parameter's target once instead of once per
 * sample.
 */
#include "effects/InlineReverb.h"

namespace
{
// The framework's tunings, in samples at 44.1 kHz; the right side's lines are longer by the spread.
constexpr int combTunings[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr int allPassTunings[] = { 556, 441, 341, 225 };
// The right side's lines are 23 samples longer at 44.1 kHz. The first comb is 1116 samples on the
// left and 1139 on the right.
constexpr int stereoSpread = 23;

/** One comb step on the sample its line holds at this point of the run. */
inline float combStep (float& slot, float& last, float input, float damp, float feedbackLevel) noexcept
{
    // The slot holds what was written one line length ago; it is read before it is overwritten.
    const float output = slot;
    // A one-pole low-pass on the feedback path. A `damp` of 0 passes the comb output straight;
    // values near 1 mostly keep `last`.
    last = (output * (1.0f - damp)) + (last * damp);
    // The add and subtract of a small constant rounds tiny values away, so the recursive state
    // never sinks into denormals.
    JUCE_UNDENORMALISE (last);

    float temp = input + (last * feedbackLevel);
    JUCE_UNDENORMALISE (temp);
    slot = temp;
    return output;
}

inline float allPassStep (float& slot, float input) noexcept
{
    // An all-pass with a fixed coefficient of 0.5. It returns the delayed value minus the input.
    const float bufferedValue = slot;
    float temp = input + (bufferedValue * 0.5f);
    JUCE_UNDENORMALISE (temp);
    slot = temp;
    return bufferedValue - input;
}
} // namespace

//==============================================================================
void InlineReverb::Line::setSize (int newSize)
{
    // A rate too low for the tunings still gets a line of one sample, so that every run moves on.
    newSize = juce::jmax (1, newSize);

    // A new length reallocates and restarts the index. The same length keeps both the buffer and
    // the index.
    if (newSize != size)
    {
        index = 0;
        // `malloc` leaves the memory uninitialised; the `clear` below zeroes it.
        buffer.malloc ((size_t) newSize);
        size = newSize;
    }

    // Clearing on both paths means a resized or re-prepared line always starts silent.
    clear();
}

void InlineReverb::Line::clear() noexcept
{
    // Resets the comb's damping state together with its samples, so the filter restarts from zero.
    last = 0.0f;
    buffer.clear ((size_t) size);
}

/** One side's lines during a run: read and write positions and the combs'
    damping states held in locals, so nothing is re-read after each store. */
struct InlineReverb::SideRun
{
    // The pointers stay in range only because a run never passes the nearest wrap that
    // `samplesToNextWrap` reports.
    SideRun (Line (&sideCombs)[numCombs], Line (&allPassLines)[numAllPasses]) noexcept
        : combLines (sideCombs)
    {
        for (int j = 0; j < numCombs; ++j)
        {
            comb[j] = combLines[j].buffer.get() + combLines[j].index;
            // Locals let the compiler keep the damping states in registers through the run.
            last[j] = combLines[j].last;
        }

        for (int j = 0; j < numAllPasses; ++j)
            allPass[j] = allPassLines[j].buffer.get() + allPassLines[j].index;
    }

    // Writes the damping states back when the run ends. The indices are left for `advance`, which
    // runs after this object is gone.
    ~SideRun()
    {
        for (int j = 0; j < numCombs; ++j)
            combLines[j].last = last[j];
    }

    /** The combs in parallel, summed in the framework's order, then the all-passes in series. */
    float process (int i, float input, float damp, float feedbackLevel) noexcept
    {
        float output = 0.0f;

        // The order of the sum is kept because float addition is not associative, and a different
        // order could change the output bits.
        for (int j = 0; j < numCombs; ++j)
            output += combStep (comb[j][i], last[j], input, damp, feedbackLevel);

        for (int j = 0; j < numAllPasses; ++j)
            output = allPassStep (allPass[j][i], output);

        return output;
    }

    // Kept only so the destructor can write the `last` values back.
    Line (&combLines)[numCombs];
    float* comb[numCombs];
    float last[numCombs];
    float* allPass[numAllPasses];

    JUCE_DECLARE_NON_COPYABLE (SideRun)
};

//==============================================================================
InlineReverb::InlineReverb()
{
    // The target values are set first, so the `reset` calls in `setSampleRate` make every smoothed
    // value jump to its target instead of ramping from zero.
    setParameters (Parameters());
    setSampleRate (44100.0);
}

void InlineReverb::setParameters (const Parameters& newParameters)
{
    const float wetScaleFactor = 3.0f;
    const float dryScaleFactor = 2.0f;

    // The wet and dry levels are scaled by 3 and 2.
    const float wet = newParameters.wetLevel * wetScaleFactor;
    dryGain.setTargetValue (newParameters.dryLevel * dryScaleFactor);
    // `width` splits the wet gain between the own side and the crossed side. A width of 1 gives
    // `wet1 = wet` and `wet2 = 0`; a width of 0 gives both `wet / 2`.
    wetGain1.setTargetValue (0.5f * wet * (1.0f + newParameters.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - newParameters.width));

    // Freeze cuts new input (gain 0) and holds the tail with feedback 1 and no damping.
    const auto frozen = newParameters.freezeMode >= 0.5f;
    gain = frozen ? 0.0f : 0.015f;
    // Stored as given, for `getParameters`.
    parameters = newParameters;

    const float roomScaleFactor = 0.28f;
    const float roomOffset = 0.7f;
    const float dampScaleFactor = 0.4f;

    damping.setTargetValue (frozen ? 0.0f : parameters.damping * dampScaleFactor);
    // For example, a `roomSize` of 0.5 gives a feedback of 0.5 × 0.28 + 0.7 = 0.84.
    feedback.setTargetValue (frozen ? 1.0f : parameters.roomSize * roomScaleFactor + roomOffset);
}

void InlineReverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Only the sample rate is used; the channel count and block size do not matter here.
    setSampleRate (spec.sampleRate);
}

void InlineReverb::setSampleRate (double sampleRate)
{
    // Lengths use the truncated rate and integer division. At 48 kHz the first comb is (48000 ×
    // 1116) / 44100 = 1214 samples on the left and 1239 on the right.
    const auto intSampleRate = (int) sampleRate;

    for (int side = 0; side < numSides; ++side)
    {
        for (int j = 0; j < numCombs; ++j)
            combs[side][j].setSize ((intSampleRate * (combTunings[j] + side * stereoSpread)) / 44100);

        for (int j = 0; j < numAllPasses; ++j)
            allPasses[side][j].setSize ((intSampleRate * (allPassTunings[j] + side * stereoSpread)) / 44100);
    }

    // A 10 ms ramp for every smoothed value.
    const double smoothTime = 0.01;

    // `reset` sets the ramp length and also cancels any ramp in progress, jumping each value to
    // its target.
    for (auto* value : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        value->reset (sampleRate, smoothTime);
}

void InlineReverb::reset() noexcept
{
    // Only the samples and damping states are cleared. The indices and smoothed values stay as
    // they are.
    for (int side = 0; side < numSides; ++side)
    {
        for (auto& line : combs[side])
            line.clear();

        for (auto& line : allPasses[side])
            line.clear();
    }
}

//==============================================================================
bool InlineReverb::isSmoothing() const noexcept
{
    return damping.isSmoothing() || feedback.isSmoothing() || dryGain.isSmoothing()
        || wetGain1.isSmoothing() || wetGain2.isSmoothing();
}

int InlineReverb::samplesToNextWrap (int sides) const noexcept
{
    // `size - index` is at least 1, because `advance` wraps an index as soon as it reaches `size`.
    // With `sides` set to 1, only the left lines are counted. For example, an all-pass of 225
    // samples at index 200 limits the run to 25 samples.
    auto samples = std::numeric_limits<int>::max();

    for (int side = 0; side < sides; ++side)
    {
        for (const auto& line : combs[side])
            samples = juce::jmin (samples, line.size - line.index);

        for (const auto& line : allPasses[side])
            samples = juce::jmin (samples, line.size - line.index);
    }

    return samples;
}

void InlineReverb::advance (int sides, int numSamples) noexcept
{
    // A run never passes `size - index`, so an index can land exactly on `size` but never beyond
    // it, and the equality test is enough to wrap it.
    const auto step = [numSamples] (Line& line)
    {
        line.index += numSamples;

        if (line.index == line.size)
            line.index = 0;
    };

    for (int side = 0; side < sides; ++side)
    {
        for (auto& line : combs[side])
            step (line);

        for (auto& line : allPasses[side])
            step (line);
    }
}

void InlineReverb::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();

    if (block.getNumChannels() == 1)
        processMono (block.getChannelPointer (0), numSamples);
    else if (block.getNumChannels() == 2)
        processStereo (block.getChannelPointer (0), block.getChannelPointer (1), numSamples);
}

void InlineReverb::processMono (float* samples, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        // A run is at least 1 sample long, because every line holds at least one sample, so the
        // loop always moves forward.
        const auto run = juce::jmin (numSamples - done, samplesToNextWrap (1));

        // The choice is made per run. A ramp that ends inside a run is still read per sample, and
        // after it ends `getNextValue` just returns the target.
        if (isSmoothing())
            runMono<true> (samples + done, run);
        else
            runMono<false> (samples + done, run);

        // Runs after `runMono` has returned, so the damping states are already written back.
        advance (1, run);
        done += run;
    }
}

void InlineReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const auto run = juce::jmin (numSamples - done, samplesToNextWrap (2));

        if (isSmoothing())
            runStereo<true> (left + done, right + done, run);
        else
            runStereo<false> (left + done, right + done, run);

        advance (2, run);
        done += run;
    }
}

// While no parameter is smoothed, each of them gives its target for every
// sample; the framework reads them in the same way. The mono path leaves the
// second wet gain alone, as the framework's does.
template <bool smoothing>
void InlineReverb::runMono (float* samples, int numSamples) noexcept
{
    // Only the left lines are used and advanced; the right side's lines keep their state
    // untouched.
    SideRun side (combs[0], allPasses[0]);
    const auto fixedDamp = damping.getTargetValue(), fixedFeedback = feedback.getTargetValue();
    const auto fixedDry = dryGain.getTargetValue(), fixedWet1 = wetGain1.getTargetValue();
    // Copied once per run; `gain` changes only through `setParameters`.
    const auto inputGain = gain;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        const float damp = smoothing ? damping.getNextValue() : fixedDamp;
        const float feedbck = smoothing ? feedback.getNextValue() : fixedFeedback;

        const auto output = side.process (i, x * inputGain, damp, feedbck);

        const float dry = smoothing ? dryGain.getNextValue() : fixedDry;
        const float wet1 = smoothing ? wetGain1.getNextValue() : fixedWet1;
        // The mono output is the left wet signal times `wet1`, plus the dry input.
        samples[i] = output * wet1 + x * dry;
    }
}

template <bool smoothing>
void InlineReverb::runStereo (float* left, float* right, int numSamples) noexcept
{
    SideRun leftSide (combs[0], allPasses[0]), rightSide (combs[1], allPasses[1]);
    const auto fixedDamp = damping.getTargetValue(), fixedFeedback = feedback.getTargetValue();
    const auto fixedDry = dryGain.getTargetValue(), fixedWet1 = wetGain1.getTargetValue(),
               fixedWet2 = wetGain2.getTargetValue();
    const auto inputGain = gain;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = left[i], r = right[i];
        // Both sides take the same input, the sum of the two channels scaled by `gain`. Only the
        // longer right lines make the two sides differ.
        const float input = (l + r) * inputGain;
        const float damp = smoothing ? damping.getNextValue() : fixedDamp;
        const float feedbck = smoothing ? feedback.getNextValue() : fixedFeedback;

        const auto outL = leftSide.process (i, input, damp, feedbck);
        const auto outR = rightSide.process (i, input, damp, feedbck);

        const float dry = smoothing ? dryGain.getNextValue() : fixedDry;
        const float wet1 = smoothing ? wetGain1.getNextValue() : fixedWet1;
        const float wet2 = smoothing ? wetGain2.getNextValue() : fixedWet2;
        // `wet2` crosses each side's reverb into the other channel. At a width of 1 it is 0, so
        // the channels do not mix.
        left[i] = outL * wet1 + outR * wet2 + l * dry;
        right[i] = outR * wet1 + outL * wet2 + r * dry;
    }
}
