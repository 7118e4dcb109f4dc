#pragma once

#include <juce_dsp/juce_dsp.h>

/** A second-order state-variable filter (topology-preserving transform) for
    sample-by-sample chains that keep their state and coefficients in local
    variables for a whole block.

    The arithmetic is juce::dsp::StateVariableTPTFilter's, operation for
    operation, so a chain built from it gives that filter's results exactly;
    only the per-sample call through the framework's out-of-line
    processSample and its state vectors is saved.
*/
struct InlineSvf
{
    struct Coefficients
    {
        float g = 0.0f, h = 1.0f, R2 = 0.0f;

        /** The framework's update(): the cutoff in Hz, the rate as prepared, resonance 1/sqrt(2) by default. */
        static Coefficients forCutoff (double sampleRate, float cutoffHz,
                                       float resonance = (float) (1.0 / std::sqrt (2.0))) noexcept
        {
            Coefficients c;
            c.g = (float) std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate);
            c.R2 = (float) (1.0 / resonance);
            c.h = (float) (1.0 / (1.0 + c.R2 * c.g + c.g * c.g));
            return c;
        }
    };

    struct State
    {
        float s1 = 0.0f, s2 = 0.0f;

        /** What the framework's filter does at the end of every block. */
        void snapToZero() noexcept
        {
            juce::dsp::util::snapToZero (s1);
            juce::dsp::util::snapToZero (s2);
        }
    };

    struct Outputs
    {
        float lowPass, bandPass, highPass;
    };

    static Outputs process (const Coefficients& c, State& state, float x) noexcept
    {
        const auto yHP = c.h * (x - state.s1 * (c.g + c.R2) - state.s2);

        const auto yBP = yHP * c.g + state.s1;
        state.s1 = yHP * c.g + yBP;

        const auto yLP = yBP * c.g + state.s2;
        state.s2 = yBP * c.g + yLP;

        return { yLP, yBP, yHP };
    }

    static float lowPass (const Coefficients& c, State& state, float x) noexcept { return process (c, state, x).lowPass; }
    static float highPass (const Coefficients& c, State& state, float x) noexcept { return process (c, state, x).highPass; }
};
