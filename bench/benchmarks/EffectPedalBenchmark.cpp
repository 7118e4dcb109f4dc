#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "effects/Screamer.h"
#include "effects/simpleNoiseGate.h"

// The pedals' process on the blocks of the preamp benchmark (PreAmpBenchmark.cpp), for comparison.
static void noiseGateProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<simpleNoiseGate> (state);
}
BENCHMARK (noiseGateProcessBlock)->Apply (BenchSupport::blocksAndChannels);

static void overdriveProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<Screamer> (state);
}
BENCHMARK (overdriveProcessBlock)->Apply (BenchSupport::blocksAndChannels);
