#include "amps/ImpulseResponseLoader.h"

#include <condition_variable>
#include <mutex>

namespace
{
/** How often the thread looks for a request from the audio thread, which never wakes it. */
constexpr auto pollInterval = std::chrono::milliseconds (10);

/** How long destruction waits for a read in progress (a file of a few
    hundred kilobytes takes well under this on any working disk). */
constexpr auto exitWait = std::chrono::milliseconds (300);
} // namespace

struct ImpulseResponseLoader::Shared
{
    struct Job
    {
        juce::File file;
        int length = 0;
        juce::uint32 sequence = 0;
    };

    std::mutex lock;
    std::condition_variable wake, finished;
    bool exiting = false;
    bool done = false;
    std::optional<Job> job;

    /** A file for the next repeat, set by repeatWith(). */
    std::optional<juce::File> repeatFile;

    // Written only while `exiting` is false, under `lock`.
    TripleBuffer<Result>* results = nullptr;
    std::function<void (juce::uint32)> onRejected;

    /** Sequence number in the upper half, length in the lower; 0 when none. */
    std::atomic<juce::uint64> repeatRequest { 0 };
    std::atomic<juce::uint32> requested { 0 }, completed { 0 };
};

ImpulseResponseLoader::ImpulseResponseLoader (std::function<void (juce::uint32)> onRejected)
    : shared (std::make_shared<Shared>())
{
    shared->results = &results;
    shared->onRejected = std::move (onRejected);
    thread = std::thread (run, shared);
}

ImpulseResponseLoader::~ImpulseResponseLoader()
{
    std::unique_lock<std::mutex> lock (shared->lock);
    shared->exiting = true;
    shared->wake.notify_all();

    if (shared->finished.wait_for (lock, exitWait, [this] { return shared->done; }))
    {
        lock.unlock();
        thread.join();
    }
    else
    {
        // Stuck in a read: it owns a share of the state and ends by itself.
        lock.unlock();
        thread.detach();
    }
}

void ImpulseResponseLoader::load (const juce::File& file, int length, juce::uint32 sequence)
{
    {
        const std::lock_guard<std::mutex> lock (shared->lock);
        shared->job = Shared::Job { file, length, sequence };
        shared->repeatFile.reset();
        shared->requested = sequence;
    }

    shared->wake.notify_one();
}

void ImpulseResponseLoader::repeatWith (const juce::File& file)
{
    const std::lock_guard<std::mutex> lock (shared->lock);
    shared->repeatFile = file;
}

void ImpulseResponseLoader::repeat (int length, juce::uint32 sequence) noexcept
{
    shared->requested = sequence;
    shared->repeatRequest = ((juce::uint64) sequence << 32) | (juce::uint32) length;
}

bool ImpulseResponseLoader::isBusy() const noexcept
{
    return shared->completed.load() < shared->requested.load();
}

void ImpulseResponseLoader::run (std::shared_ptr<Shared> shared)
{
    juce::File lastFile;

    for (;;)
    {
        Shared::Job job;

        {
            std::unique_lock<std::mutex> lock (shared->lock);
            shared->wake.wait_for (lock, pollInterval, [&] { return shared->exiting || shared->job.has_value(); });

            if (shared->exiting)
                break;

            if (shared->job.has_value())
            {
                job = std::move (*shared->job);
                shared->job.reset();
                lastFile = job.file;
            }
            else if (const auto request = shared->repeatRequest.exchange (0); request != 0)
            {
                if (shared->repeatFile.has_value())
                {
                    lastFile = *shared->repeatFile;
                    shared->repeatFile.reset();
                }

                job = { lastFile, (int) (request & 0xffffffffu), (juce::uint32) (request >> 32) };

                // Nothing to repeat before the first file.
                if (lastFile == juce::File())
                {
                    shared->completed = job.sequence;
                    continue;
                }
            }
            else
            {
                continue;
            }
        }

        auto response = ImpulseResponseFile::read (job.file, job.length);

        const std::lock_guard<std::mutex> lock (shared->lock);

        if (shared->exiting)
            break;

        auto& slot = shared->results->writeSlot();
        slot.sequence = job.sequence;
        slot.length = job.length;
        slot.response = std::move (response);
        const auto rejected = ! slot.response.has_value();
        shared->results->publish();

        if (rejected)
            shared->onRejected (job.sequence);

        shared->completed = job.sequence;
    }

    const std::lock_guard<std::mutex> lock (shared->lock);
    shared->done = true;
    shared->finished.notify_all();
}
