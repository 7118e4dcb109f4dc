#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "effects/Screamer.h"
#include "effects/simpleNoiseGate.h"

// The pedals' process on the preamp benchmark's block (PreAmpBenchmark.cpp), for comparison.
static void noiseGateProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<simpleNoiseGate> (state);
}
BENCHMARK (noiseGateProcessBlock)->Arg (1)->Arg (2);

static void overdriveProcessBlock (benchmark::State& state)
{
    BenchSupport::processBlock<Screamer> (state);
}
BENCHMARK (overdriveProcessBlock)->Arg (1)->Arg (2);
