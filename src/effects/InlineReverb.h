#pragma once

#include <juce_dsp/juce_dsp.h>

/** The framework's reverb (juce::dsp::Reverb around juce::Reverb: eight
    parallel combs and four all-passes in series per side, its tunings,
    parameter smoothing and gains), operation for operation, so that it gives
    that reverb's output exactly.

    The framework steps each of its delay lines with an integer division per
    sample and reads every smoothed parameter afresh for each sample. Here the
    lines are walked in runs that end where the first of them wraps, and the
    parameters are read once per run unless a change is still being smoothed.
*/
class InlineReverb
{
public:
    using Parameters = juce::Reverb::Parameters;

    /** Set for the framework's defaults at 44.1 kHz, as the framework's reverb starts. */
    InlineReverb();

    const Parameters& getParameters() const noexcept { return parameters; }

    /** A change of level or room is smoothed over 10 ms, as in the framework. */
    void setParameters (const Parameters& newParameters);

    /** Sizes the lines for the rate and clears them; allocates only when the
        rate changes their lengths. The parameters jump to their targets. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the lines. */
    void reset() noexcept;

    /** Reverberates a mono or stereo block in place; other layouts pass unchanged. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    enum { numCombs = 8, numAllPasses = 4, numSides = 2 };

    /** One circular delay line; `last` is a comb's damping state. */
    struct Line
    {
        juce::HeapBlock<float> buffer;
        int size = 0, index = 0;
        float last = 0.0f;

        void setSize (int newSize);
        void clear() noexcept;
    };

    /** Where one side's lines stand during a run. */
    struct SideRun;

    void setSampleRate (double sampleRate);
    bool isSmoothing() const noexcept;

    /** Samples until the first line of the given sides wraps. */
    int samplesToNextWrap (int sides) const noexcept;
    void advance (int sides, int numSamples) noexcept;

    void processMono (float* samples, int numSamples) noexcept;
    void processStereo (float* left, float* right, int numSamples) noexcept;

    template <bool smoothing>
    void runMono (float* samples, int numSamples) noexcept;

    template <bool smoothing>
    void runStereo (float* left, float* right, int numSamples) noexcept;

    Parameters parameters;
    float gain = 0.0f;

    Line combs[numSides][numCombs];
    Line allPasses[numSides][numAllPasses];

    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;

    JUCE_DECLARE_NON_COPYABLE (InlineReverb)
};
