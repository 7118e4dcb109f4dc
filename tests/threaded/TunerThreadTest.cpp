#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TunerTestSupport.h"

using namespace TunerTest;

// One thread processes a steady tone as the audio device would while the
// message thread analyses every block handed over: the hand-off must be free
// of data races (this test also runs under ThreadSanitizer) and every reading
// must come from a whole, published block.
TEST (TunerThreads, AnalysisBesideProcessing)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 256;
    const auto tone = partials (82.41, 8, [] (int k) { return 0.5 / k; });

    Tuner tuner;
    tuner.prepare ({ rate, (juce::uint32) blockSize, 2 });

    // Whole periods of the tone, repeated, so that every block handed over
    // holds the same tone at some phase.
    const auto period = juce::roundToInt (rate / 82.41 * 100.0);
    juce::AudioBuffer<float> signal (2, period);
    for (int i = 0; i < period; ++i)
    {
        signal.setSample (0, i, 0.0f);
        signal.setSample (1, i, sampleOf (tone, rate, i));
    }

    std::atomic<bool> stop { false };
    std::atomic<int> handOvers { 0 };

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> block (2, blockSize);
        int position = 0;
        bool wasReady = false;

        while (! stop.load())
        {
            for (int i = 0; i < blockSize; ++i, position = (position + 1) % period)
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, signal.getSample (channel, position));

            tuner.process (block);

            const auto ready = tuner.nextFFTBlockReady.load();
            if (ready && ! wasReady)
                handOvers.fetch_add (1);
            wasReady = ready;

            std::this_thread::yield();
        }
    });

    std::vector<float> readings;
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (readings.size() < 4 && juce::Time::getMillisecondCounter() < deadline)
    {
        const auto ready = tuner.nextFFTBlockReady.load();
        tuner.timerCallback();

        if (ready)
            readings.push_back (tuner.detectedFrequency);
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    stop = true;
    audioThread.join();

    ASSERT_EQ (readings.size(), 4u);
    EXPECT_GE (handOvers.load(), 4);

    // The tone repeats every 100 periods of rounded length: 82.41 Hz to within 0.002 Hz.
    for (auto reading : readings)
        EXPECT_NEAR (reading, 82.41, 0.05);
}
