#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "amps/ImpulseResponseFile.h"
#include "core/TripleBuffer.h"

/** Checks and reads the user's impulse-response files on a thread of its own.

    The message thread asks for a file and goes on at once; the audio thread
    may ask for the last file again (wait-free) when it re-prepares. Each
    request carries a sequence number, and so does its result, so that the
    audio thread can tell whether a cabinet chosen meanwhile is newer.

    A damaged file or a hung disk never holds up anyone else: the thread
    touches nothing but its own state while it reads, and destruction waits
    for it only a moment before leaving it to finish by itself.
*/
class ImpulseResponseLoader
{
public:
    struct Result
    {
        juce::uint32 sequence = 0;
        int length = 0;

        /** Nothing when the file was unusable. */
        std::optional<ImpulseResponseFile::Response> response;
    };

    /** onRejected runs on the loader's thread with the sequence number of a
        request whose file was unusable; never once destruction has begun. */
    explicit ImpulseResponseLoader (std::function<void (juce::uint32 sequence)> onRejected);
    ~ImpulseResponseLoader();

    /** Message thread: reads at most `length` frames of the file in the
        background. A request not yet started is replaced by a newer one. */
    void load (const juce::File& file, int length, juce::uint32 sequence);

    /** Audio thread (wait-free): reads the last requested file again, at a new length. */
    void repeat (int length, juce::uint32 sequence) noexcept;

    /** Message thread: the file that the next repeat reads, in place of the
        last requested one, unless a newer load() comes first. Reads nothing now. */
    void repeatWith (const juce::File& file);

    /** Audio thread: true when a result arrived since the last call. */
    bool takeResult() noexcept { return results.take(); }

    /** Audio thread: the result last taken; its samples may be moved out. */
    Result& result() noexcept { return results.readSlot(); }

    /** True while a request has no result yet. */
    bool isBusy() const noexcept;

private:
    struct Shared;

    static void run (std::shared_ptr<Shared> shared);

    TripleBuffer<Result> results;
    std::shared_ptr<Shared> shared;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (ImpulseResponseLoader)
};
