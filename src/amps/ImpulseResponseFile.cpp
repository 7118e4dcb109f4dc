#include "amps/ImpulseResponseFile.h"

#include <sys/stat.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "core/FiniteSamples.h"

namespace
{
constexpr int formatPcm = 1;
constexpr int formatFloat = 3;
constexpr int formatExtensible = 0xfffe;

/** More chunks than any real file carries: a file of millions of empty
    chunks would otherwise keep the walk busy. */
constexpr int maximumChunks = 1024;

/** A sample format the framework's WAV reader decodes correctly. */
struct Format
{
    bool isFloat = false;
    int channels = 0;
    double sampleRate = 0.0;
    int bits = 0;

    int bytesPerFrame() const noexcept { return channels * bits / 8; }
};

juce::uint32 le32 (const juce::uint8* bytes) noexcept
{
    return juce::ByteOrder::littleEndianInt (bytes);
}

int le16 (const juce::uint8* bytes) noexcept
{
    return (int) juce::ByteOrder::littleEndianShort (bytes);
}

bool hasId (const juce::uint8* bytes, const char* id) noexcept
{
    return std::memcmp (bytes, id, 4) == 0;
}

/** The tag of an extensible format's sub-format: PCM or float, with the
    standard GUID tail; anything else gives 0. */
int extensibleSubFormat (const juce::uint8* fmt, juce::uint32 size) noexcept
{
    static const juce::uint8 guidTail[] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                            0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

    if (size < 40 || le16 (fmt + 16) < 22)
        return 0;

    const auto tag = le16 (fmt + 24);
    return (tag == formatPcm || tag == formatFloat) && std::memcmp (fmt + 26, guidTail, sizeof (guidTail)) == 0 ? tag : 0;
}

std::optional<Format> parseFormat (const juce::uint8* fmt, juce::uint32 size)
{
    if (size < 16)
        return {};

    auto tag = le16 (fmt);

    if (tag == formatExtensible)
        tag = extensibleSubFormat (fmt, size);

    Format format;
    format.isFloat = tag == formatFloat;
    format.channels = le16 (fmt + 2);
    format.sampleRate = (double) le32 (fmt + 4);
    format.bits = le16 (fmt + 14);
    const auto blockAlign = le16 (fmt + 12);

    const auto bitsUsable = tag == formatPcm ? (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32)
                          : tag == formatFloat ? (format.bits == 32 || format.bits == 64)
                          : false;

    // A frame of no channels has no size: every count of frames divides by it.
    if (! bitsUsable
        || format.channels < 1 || format.channels > ImpulseResponseFile::maximumChannels
        || format.sampleRate < ImpulseResponseFile::minimumSampleRate
        || format.sampleRate > ImpulseResponseFile::maximumSampleRate
        || blockAlign != format.bytesPerFrame())
        return {};

    return format;
}

/** Where the sample data lies in the stream, and its format. */
struct Layout
{
    Format format;
    juce::int64 dataStart = 0;
    juce::int64 frames = 0;
};

std::optional<Layout> walkChunks (juce::InputStream& stream)
{
    const auto total = stream.getTotalLength();
    juce::uint8 header[12];

    if (total < 12 || ! stream.setPosition (0) || stream.read (header, 12) != 12
        || ! hasId (header, "RIFF") || ! hasId (header + 8, "WAVE"))
        return {};

    // The last chunk's pad byte may be missing; anything more is a damaged file.
    const auto riffEnd = (juce::int64) le32 (header + 4) + 8;

    if (riffEnd > total + 1)
        return {};

    const auto end = juce::jmin (riffEnd, total);
    std::optional<Format> format;
    std::optional<Layout> layout;
    juce::int64 position = 12;

    for (int chunks = 0; position + 8 <= end; ++chunks)
    {
        juce::uint8 chunkHeader[8];

        if (chunks >= maximumChunks || ! stream.setPosition (position) || stream.read (chunkHeader, 8) != 8)
            return {};

        const auto size = le32 (chunkHeader + 4);
        const auto bodyStart = position + 8;

        if (bodyStart + (juce::int64) size > total)
            return {};

        if (hasId (chunkHeader, "fmt "))
        {
            juce::uint8 fmt[40] = {};
            const auto toRead = (int) juce::jmin ((juce::uint32) sizeof (fmt), size);

            if (format.has_value() || stream.read (fmt, toRead) != toRead || ! (format = parseFormat (fmt, size)))
                return {};
        }
        else if (hasId (chunkHeader, "data"))
        {
            // Sample data before its format, or twice, is not a file anyone wrote on purpose.
            if (! format.has_value() || layout.has_value())
                return {};

            layout = Layout { *format, bodyStart, (juce::int64) size / format->bytesPerFrame() };
        }

        position = bodyStart + (juce::int64) size + (size & 1);
    }

    if (! layout.has_value() || layout->frames < 1)
        return {};

    return layout;
}

/** Single-precision samples from double-precision ones (the framework's
    reader decodes at most 32 bits); values beyond its range become infinite
    and are refused later. */
juce::MemoryBlock narrowedToFloat (const juce::MemoryBlock& doubles)
{
    const auto count = doubles.getSize() / sizeof (double);
    juce::MemoryBlock floats (count * sizeof (float));

    for (size_t i = 0; i < count; ++i)
    {
        const auto bits = juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (doubles.getData()) + i * sizeof (double));
        double value;
        std::memcpy (&value, &bits, sizeof (value));

        const auto narrowed = std::abs (value) <= (double) std::numeric_limits<float>::max() ? (float) value
                                                                                           : std::numeric_limits<float>::infinity();
        juce::uint32 narrowedBits;
        std::memcpy (&narrowedBits, &narrowed, sizeof (narrowedBits));
        narrowedBits = juce::ByteOrder::swapIfBigEndian (narrowedBits);
        std::memcpy (static_cast<char*> (floats.getData()) + i * sizeof (float), &narrowedBits, sizeof (narrowedBits));
    }

    return floats;
}

/** A minimal WAV image: a plain format chunk and the given sample data. */
juce::MemoryBlock plainImage (const Format& format, const juce::MemoryBlock& data)
{
    juce::MemoryOutputStream image;
    image.write ("RIFF", 4);
    image.writeInt ((int) (4 + 24 + 8 + data.getSize()));
    image.write ("WAVEfmt ", 8);
    image.writeInt (16);
    image.writeShort ((short) (format.isFloat ? formatFloat : formatPcm));
    image.writeShort ((short) format.channels);
    image.writeInt ((int) format.sampleRate);
    image.writeInt ((int) format.sampleRate * format.bytesPerFrame());
    image.writeShort ((short) format.bytesPerFrame());
    image.writeShort ((short) format.bits);
    image.write ("data", 4);
    image.writeInt ((int) data.getSize());
    image << data;
    return image.getMemoryBlock();
}

/** Scales the response to a largest sample of 1; false when a sample is not
    finite or the response is too quiet to be one. */
bool makeAudible (juce::AudioBuffer<float>& samples)
{
    for (int channel = 0; channel < samples.getNumChannels(); ++channel)
        if (! FiniteSamples::areAllFinite (samples.getReadPointer (channel), samples.getNumSamples()))
            return false;

    const auto peak = samples.getMagnitude (0, samples.getNumSamples());

    if (! (peak > ImpulseResponseFile::quietestPeak))
        return false;

    samples.applyGain (1.0f / peak);
    return true;
}
} // namespace

std::optional<ImpulseResponseFile::Response> ImpulseResponseFile::read (const juce::File& file, int maxFrames)
{
    // A pipe would block the opening, a device would never end: regular files only.
    struct stat status;

    if (stat (file.getFullPathName().toRawUTF8(), &status) != 0 || ! S_ISREG (status.st_mode))
        return {};

    juce::FileInputStream stream (file);

    if (stream.failedToOpen())
        return {};

    return read (stream, maxFrames);
}

std::optional<ImpulseResponseFile::Response> ImpulseResponseFile::read (juce::InputStream& stream, int maxFrames)
{
    const auto layout = walkChunks (stream);

    if (! layout.has_value() || maxFrames < 1)
        return {};

    auto format = layout->format;

    // The stream reads, and the plain image's header counts, at most an int's worth of bytes.
    const auto framesThatFit = (juce::int64) ((std::numeric_limits<int>::max() - 64) / format.bytesPerFrame());
    const auto frames = (int) juce::jmin ((juce::int64) maxFrames, layout->frames, framesThatFit);
    const auto bytes = (size_t) frames * (size_t) format.bytesPerFrame();

    juce::MemoryBlock data (bytes);

    if (! stream.setPosition (layout->dataStart) || stream.read (data.getData(), (int) bytes) != (int) bytes)
        return {};

    if (format.isFloat && format.bits == 64)
    {
        data = narrowedToFloat (data);
        format.bits = 32;
    }

    juce::WavAudioFormat wav;
    const std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (plainImage (format, data), true), true));

    if (reader == nullptr || reader->lengthInSamples != frames || (int) reader->numChannels != format.channels)
        return {};

    Response response;
    response.sampleRate = format.sampleRate;
    response.samples.setSize (juce::jmin (2, format.channels), frames);

    if (! reader->read (&response.samples, 0, frames, 0, true, true) || ! makeAudible (response.samples))
        return {};

    return response;
}
