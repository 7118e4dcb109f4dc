#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "amps/KorrinHiGainPreAmp.h"
#include "effects/LowPassFilter.h"

// The modules that the chooser adds, on the preamp benchmark's block (PreAmpBenchmark.cpp).
static void secondPreAmpProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<KorrinHiGainPreAmp> (state);
}
BENCHMARK (secondPreAmpProcessBlock)->Arg (1)->Arg (2);

static void lowPassProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<LowPassFilter> (state);
}
BENCHMARK (lowPassProcessBlock)->Arg (1)->Arg (2);
