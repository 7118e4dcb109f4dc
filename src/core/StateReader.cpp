/*
 * Lays each field of a saved-state record over the value it already holds, reading from a memory
 * stream that does not copy the data. Numeric fields go through overlayBits, which replaces only
 * the low-order bytes the record still has, so a short record changes part of a value and an
 * exhausted one changes none. Floats travel as their bit pattern. Text is read into a zero-padded
 * buffer, cut at its first zero byte and kept only when isValidUtf8 accepts it.
 */
#include "core/StateReader.h"

#include <cstring>

StateReader::StateReader (const void* data, size_t size)
    : stream (data, size, false)
{
}

size_t StateReader::getNumBytesRemaining() noexcept
{
    // The stream reports a signed count; clamping at zero keeps the size_t cast from wrapping.
    return (size_t) juce::jmax ((juce::int64) 0, stream.getNumBytesRemaining());
}

std::uint32_t StateReader::overlayBits (std::uint32_t bits, size_t width) noexcept
{
    std::uint8_t bytes[4] {};
    // Example: bits 0x11223344 with two bytes AA BB left gives count 2, and the loop yields
    // 0x112233AA, then 0x1122BBAA.
    const auto count = juce::jmin (width, getNumBytesRemaining(), sizeof (bytes));
    stream.read (bytes, (int) count);

    // Little-endian: byte i of the record is bits 8i to 8i + 7 of the value.
    for (size_t i = 0; i < count; ++i)
        bits = (bits & ~(0xffu << (8 * i))) | ((std::uint32_t) bytes[i] << (8 * i));

    return bits;
}

void StateReader::overlay (std::uint32_t& value) noexcept
{
    value = overlayBits (value, 4);
}

void StateReader::overlay (std::int32_t& value) noexcept
{
    value = (std::int32_t) overlayBits ((std::uint32_t) value, 4);
}

void StateReader::overlay (float& value) noexcept
{
    std::uint32_t bits;
    // Copied rather than cast, so the float's exact bit pattern, NaN included, goes through the
    // integer path and back.
    std::memcpy (&bits, &value, sizeof (bits));
    bits = overlayBits (bits, 4);

    std::memcpy (&value, &bits, sizeof (value));
}

void StateReader::overlay (bool& value) noexcept
{
    if (isExhausted())
        return;

    std::uint8_t byte = 0;
    stream.read (&byte, 1);
    value = byte != 0;
}

void StateReader::overlay (std::uint8_t* bytes, size_t count) noexcept
{
    stream.read (bytes, (int) juce::jmin (count, getNumBytesRemaining()));
}

juce::String StateReader::readText (std::uint32_t count)
{
    const auto available = juce::jmin ((size_t) count, getNumBytesRemaining());

    // Decoded from a zero-padded copy, so no decoder can run past the data.
    juce::HeapBlock<std::uint8_t> bytes (available + 4, true);
    stream.read (bytes.get(), (int) available);

    // The zero padding guarantees strlen stops inside the buffer, at most at index available.
    const auto length = std::strlen (reinterpret_cast<const char*> (bytes.get()));

    if (! isValidUtf8 (bytes.get(), length))
        return {};

    return juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes.get()), (int) length);
}

bool StateReader::isValidUtf8 (const std::uint8_t* bytes, size_t count) noexcept
{
    for (size_t i = 0; i < count;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra;
        std::uint32_t codePoint, smallest;

        if ((lead & 0xe0) == 0xc0)      { extra = 1; codePoint = lead & 0x1fu; smallest = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { extra = 2; codePoint = lead & 0x0fu; smallest = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { extra = 3; codePoint = lead & 0x07u; smallest = 0x10000; }
        else                            return false;

        // Fewer than extra bytes follow the lead, so the sequence is cut short: a lead 0xE2 with
        // only one byte after it is refused here.
        if (count - i <= extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            const auto next = bytes[i + k];

            if ((next & 0xc0) != 0x80)
                return false;

            // Example: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9; C0 80 would give 0, below
            // smallest 0x80, and is refused as over-long.
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
}
