#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

/** Reads a saved-state record field by field, each field laid over the value
    it already holds.

    A field takes min(its width, bytes remaining) bytes as its low-order
    bytes and keeps the rest, so a short record changes only what it covers.
    Once the data is exhausted every later field keeps its value. (A plain
    stream's readInt or readFloat would return 0 on a short read instead.)
*/
class StateReader
{
public:
    StateReader (const void* data, size_t size);

    size_t getNumBytesRemaining() noexcept;
    bool isExhausted() noexcept { return getNumBytesRemaining() == 0; }

    void overlay (std::int32_t& value) noexcept;
    void overlay (std::uint32_t& value) noexcept;

    /** Any bits, NaN included: the record limits its values afterwards. */
    void overlay (float& value) noexcept;

    /** One byte; any non-zero byte is true. */
    void overlay (bool& value) noexcept;

    /** Raw bytes whose meaning the record ignores (padding). */
    void overlay (std::uint8_t* bytes, size_t count) noexcept;

    /** The next min(count, remaining) bytes as UTF-8 text, up to its first
        zero byte; empty when the bytes are not valid UTF-8. */
    juce::String readText (std::uint32_t count);

    /** True when the bytes are well-formed UTF-8: no stray continuation or
        truncated sequence, no over-long form, no surrogate, nothing beyond
        U+10FFFF. */
    static bool isValidUtf8 (const std::uint8_t* bytes, size_t count) noexcept;

private:
    std::uint32_t overlayBits (std::uint32_t bits, size_t width) noexcept;

    juce::MemoryInputStream stream;

    JUCE_DECLARE_NON_COPYABLE (StateReader)
};
