#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "effects/Delay.h"
#include "effects/SimpleReverb.h"

namespace
{
constexpr int effectBlockSize = 256;

/** One stereo block of white noise through a module's process(), prepared at 48 kHz. */
template <typename Module>
void processModuleBlock (benchmark::State& state, Module& module)
{
    module.prepare ({ 48000.0, (juce::uint32) effectBlockSize, 2 });

    const auto noise = BenchSupport::whiteNoise (2, effectBlockSize);
    juce::AudioBuffer<float> buffer (2, effectBlockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        module.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * effectBlockSize);
}
} // namespace

// The delay at its defaults (200 ms, feedback 0.7).
static void processDelayBlock (benchmark::State& state)
{
    Delay delay;
    processModuleBlock (state, delay);
}
BENCHMARK (processDelayBlock);

static void processReverbBlock (benchmark::State& state)
{
    SimpleReverb reverb;
    processModuleBlock (state, reverb);
}
BENCHMARK (processReverbBlock);
