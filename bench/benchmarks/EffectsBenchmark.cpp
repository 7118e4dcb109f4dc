#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "effects/Delay.h"
#include "effects/SimpleReverb.h"

// The delay at its defaults (200 ms, feedback 0.7).
static void delayProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<Delay> (state);
}
BENCHMARK (delayProcessBlock)->Apply (BenchSupport::blocksAndChannels);

// The reverb at its defaults.
static void reverbProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<SimpleReverb> (state);
}
BENCHMARK (reverbProcessBlock)->Apply (BenchSupport::blocksAndChannels);

namespace
{
/** The framework's reverb, whose output the reverb reproduces, at the reverb's defaults. */
struct FrameworkReverb
{
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        reverb.prepare (spec);

        juce::Reverb::Parameters parameters;
        parameters.roomSize = SimpleReverb::defaultRoomSize;
        parameters.wetLevel = SimpleReverb::defaultWetLevel;
        parameters.dryLevel = 1.0f - SimpleReverb::defaultWetLevel;
        reverb.setParameters (parameters);
        reverb.reset();
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    juce::dsp::Reverb reverb;
};
} // namespace

// For comparison: the framework's reverb on the same blocks.
static void frameworkReverbProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<FrameworkReverb> (state);
}
BENCHMARK (frameworkReverbProcessBlock)->Apply (BenchSupport::blocksAndChannels);
