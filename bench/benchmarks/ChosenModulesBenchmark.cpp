#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "amps/KorrinHiGainPreAmp.h"
#include "effects/LowPassFilter.h"

// The modules that the chooser adds, on the blocks of the preamp benchmark (PreAmpBenchmark.cpp).
static void secondPreAmpProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<KorrinHiGainPreAmp> (state);
}
BENCHMARK (secondPreAmpProcessBlock)->Apply (BenchSupport::blocksAndChannels);

static void lowPassProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<LowPassFilter> (state);
}
BENCHMARK (lowPassProcessBlock)->Apply (BenchSupport::blocksAndChannels);
