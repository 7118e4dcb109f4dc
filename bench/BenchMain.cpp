#include <cstdlib>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // Nothing here draws. Without a DISPLAY, JUCE would connect to :0, where
    // an X server of another program may come and go mid-run and end this one.
    setenv ("DISPLAY", "headless-bench:none", 1);

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
