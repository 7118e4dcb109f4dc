#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "core/HearthkinAudioProcessor.h"

/** Plays blocks through a processor on its own thread until stopped, as an
    audio device does through JUCE's player: each block under the processor's
    callback lock. The optional steps run on that thread, inside the lock:
    one fills each block before it is processed (from its first sample's
    index), the other looks at the result, and at whatever only the audio
    thread may look at. */
class PlayingThread
{
public:
    using BlockStep = std::function<void (juce::AudioBuffer<float>& block, int startSample)>;

    PlayingThread (HearthkinAudioProcessor& p, int blockSize, BlockStep fill = {}, BlockStep inspect = {},
                   std::chrono::microseconds pause = std::chrono::microseconds (1000))
        : processor (p), fillBlock (std::move (fill)), inspectBlock (std::move (inspect)),
          thread ([this, blockSize, pause] { run (blockSize, pause); })
    {
    }

    ~PlayingThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    void run (int blockSize, std::chrono::microseconds pause)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; running.load(); start += blockSize)
        {
            block.clear();
            {
                const juce::ScopedLock lock (processor.getCallbackLock());

                if (fillBlock)
                    fillBlock (block, start);

                processor.processBlock (block, midi);

                if (inspectBlock)
                    inspectBlock (block, start);
            }

            blocks.fetch_add (1);
            std::this_thread::sleep_for (pause);
        }
    }

    HearthkinAudioProcessor& processor;
    BlockStep fillBlock, inspectBlock;
    std::atomic<bool> running { true };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (PlayingThread)
};
