#include <benchmark/benchmark.h>

#include "effects/Tuner.h"

// One analysis of the tuner on the message thread: window, 65,536-point
// transform, harmonic product, octave check and the interpolated frequency,
// on a block of a harmonic low-E tone.
static void analyseTunerBlock (benchmark::State& state)
{
    constexpr double rate = 44100.0;
    Tuner tuner;
    tuner.prepare ({ rate, 512, 1 });

    std::vector<float> block ((size_t) (2 * Tuner::fftSize), 0.0f);
    for (int n = 0; n < Tuner::fftSize; ++n)
        for (int k = 1; k <= 8; ++k)
            block[(size_t) n] += (float) (0.5 / k * std::sin (juce::MathConstants<double>::twoPi * k * 82.41 * n / rate));

    float frequency = 0.0f;

    for (auto _ : state)
    {
        state.PauseTiming();
        std::copy (block.begin(), block.end(), tuner.fftData.begin());
        state.ResumeTiming();

        frequency = tuner.refineFrequency (tuner.findFundamentalBin());
        benchmark::DoNotOptimize (frequency);
    }

    state.counters["Hz"] = frequency;
}
BENCHMARK (analyseTunerBlock)->Unit (benchmark::kMillisecond);
