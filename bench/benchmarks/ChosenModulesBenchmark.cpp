#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "amps/KorrinHiGainPreAmp.h"
#include "effects/LowPassFilter.h"

// The modules that the chooser adds, on one 256-sample device block per
// iteration; the argument is the channel count.
using BenchSupport::moduleProcessBlock;
BENCHMARK_TEMPLATE (moduleProcessBlock, KorrinHiGainPreAmp)->Arg (1)->Arg (2);
BENCHMARK_TEMPLATE (moduleProcessBlock, LowPassFilter)->Arg (1)->Arg (2);
