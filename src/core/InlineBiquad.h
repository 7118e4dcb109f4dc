#pragma once

#include <juce_dsp/juce_dsp.h>

/** A second-order IIR section (transposed direct form II) for sample-by-sample
    chains that keep their state and coefficients in local variables for a
    whole block.

    Coefficients are normalised and the samples processed exactly as
    juce::dsp::IIR::Coefficients and juce::dsp::IIR::Filter do for a
    second-order filter, so a chain built from it gives that filter's results
    exactly.
*/
struct InlineBiquad
{
    struct Coefficients
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

        /** Takes { b0, b1, b2, a0, a1, a2 } as the framework's ArrayCoefficients makes them. */
        static Coefficients fromArray (const std::array<float, 6>& values) noexcept
        {
            const auto a0 = values[3];
            const auto a0Inv = a0 != 0.0f ? 1.0f / a0 : 0.0f;
            return { values[0] * a0Inv, values[1] * a0Inv, values[2] * a0Inv, values[4] * a0Inv, values[5] * a0Inv };
        }

        static Coefficients peak (double sampleRate, float frequency, float q, float gainFactor) noexcept
        {
            return fromArray (juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (sampleRate, frequency, q, gainFactor));
        }
    };

    struct State
    {
        float lv1 = 0.0f, lv2 = 0.0f;

        /** What the framework's filter does at the end of every block. */
        void snapToZero() noexcept
        {
            juce::dsp::util::snapToZero (lv1);
            juce::dsp::util::snapToZero (lv2);
        }
    };

    static float process (const Coefficients& c, State& state, float input) noexcept
    {
        const auto output = (input * c.b0) + state.lv1;
        state.lv1 = (input * c.b1) - (output * c.a1) + state.lv2;
        state.lv2 = (input * c.b2) - (output * c.a2);
        return output;
    }
};
