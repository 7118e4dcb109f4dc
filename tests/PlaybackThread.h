/*
 * Stands in for an audio device in tests: a thread, started by the constructor, feeds blocks of
 * white noise between -0.1 and 0.1 to a callback until `stop` is called. After each call it
 * records whether every returned sample was finite and the largest magnitude seen. It also counts
 * the blocks processed. Only the block count is atomic; the other results are plain fields written
 * by the worker, so they become visible once `stop` has joined it.
 */
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include <juce_audio_basics/juce_audio_basics.h>

/** Plays the part of the audio device: a thread that hands blocks of quiet
    white noise to a module's process() until stopped, and watches what comes
    back (finite, and how loud).
*/
class PlaybackThread
{
public:
    using Process = std::function<void (juce::AudioBuffer<float>&)>;

    /* Members are initialised in declaration order and `thread` is declared last. `process` and
       the atomics therefore exist before `run` starts. */
    PlaybackThread (int channels, int blockSize, Process processToCall)
        : process (std::move (processToCall)),
          thread ([this, channels, blockSize] { run (channels, blockSize); })
    {
    }

    /* Stopping here means a joinable `std::thread` is never destroyed, which would call
       `std::terminate`. */
    ~PlaybackThread() { stop(); }

    void stop()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();
    }

    /** Only once stopped. */
    bool allFinite() const noexcept { return finite; }
    float peak() const noexcept { return loudest; }
    int blocks() const noexcept { return processed.load(); }

private:
    void run (int channels, int blockSize)
    {
        juce::AudioBuffer<float> buffer (channels, blockSize);
        /* A fixed seed makes the noise the same on every run. */
        juce::Random random (3);

        while (! stopping.load())
        {
            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.1f * (random.nextFloat() * 2.0f - 1.0f));

            process (buffer);

            for (int channel = 0; channel < channels; ++channel)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (channel), blockSize);
                /* Once any block holds a non-finite sample, `finite` stays false. */
                finite = finite && std::isfinite (range.getStart()) && std::isfinite (range.getEnd());
                loudest = juce::jmax (loudest, std::abs (range.getStart()), std::abs (range.getEnd()));
            }

            processed.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    Process process;
    std::atomic<bool> stopping { false };
    std::atomic<int> processed { 0 };
    bool finite = true;
    float loudest = 0.0f;
    std::thread thread;
};
