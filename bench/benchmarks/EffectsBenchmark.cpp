/*
 * Measures the delay and the reverb on blocks of quiet noise at 48 kHz, at 64 and 256 samples,
 * mono and stereo, through the shared BenchSupport harness.
 */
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

static void reverbProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<SimpleReverb> (state);
}
BENCHMARK (reverbProcessBlock)->Apply (BenchSupport::blocksAndChannels);
