/*
 * Builds WAV files in memory, byte by byte, for testing a WAV reader. Small helpers write
 * little-endian integers, wrap a body as a chunk, wrap chunks in a RIFF/WAVE header and encode a
 * decaying tone as PCM or float samples; every size field can be made to claim a different size
 * than the real one. knownFaults, formatFieldExtremes and mutatedCabinets combine these helpers
 * into lists of Case, each pairing the bytes with the verdict a careful reader should reach.
 * mutatedCabinets starts from the embedded cabinet files instead and depends only on its seed, so
 * the same count and seed always give the same damaged files.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include "resources/IMAGES.h"

/** WAV files as a damaged download or a hostile user would hand them over:
    each known way to hurt a reader as its own case, and seeded random
    mutations of the embedded cabinets.
*/
namespace HostileWavFiles
{
// One test input: a label for failure messages, the complete file bytes, and the expected verdict,
// where an empty optional means the test accepts either outcome.
struct Case
{
    juce::String name;
    juce::MemoryBlock bytes;

    /** Whether a careful reader takes the file; nothing when it may go either way. */
    std::optional<bool> usable;
};

/** Appends the lowest `bytes` bytes (at most 8) of value, least significant first. */
inline void appendLE (juce::MemoryBlock& block, juce::uint64 value, int bytes)
{
    // Writes byte i from bits 8*i upward, so value 0x1234 with bytes 2 gives 0x34 then 0x12;
    // higher bytes of value are dropped.
    for (int i = 0; i < bytes; ++i)
    {
        const auto byte = (char) ((value >> (8 * i)) & 0xff);
        block.append (&byte, 1);
    }
}

/** One chunk; a claimed size other than the body's stands in for a damaged or lying header. */
inline juce::MemoryBlock chunk (const char* id, const juce::MemoryBlock& body, std::optional<juce::uint32> claimedSize = {})
{
    // Copies exactly four characters of id, so the id must have at least four.
    juce::MemoryBlock block (id, 4);
    // The size field holds the unpadded body size unless a claimed size is given, e.g. a 3-byte
    // body claims 3 even though a pad byte follows.
    appendLE (block, claimedSize.value_or ((juce::uint32) body.getSize()), 4);
    block.append (body.getData(), body.getSize());

    // RIFF chunks start on even offsets, so an odd body gets one zero pad byte that its size field
    // does not count.
    if (body.getSize() % 2 != 0)
        block.append ("", 1);

    return block;
}

// Wraps chunks in a RIFF/WAVE file; the RIFF size counts "WAVE" plus every chunk but not the
// 8-byte RIFF header itself, unless claimedSize overrides it.
inline juce::MemoryBlock riff (const std::vector<juce::MemoryBlock>& chunks, std::optional<juce::uint32> claimedSize = {})
{
    juce::MemoryBlock contents ("WAVE", 4);

    for (const auto& c : chunks)
        contents.append (c.getData(), c.getSize());

    juce::MemoryBlock file ("RIFF", 4);
    // With the real size, one 16-byte format chunk and one 1200-byte data chunk give 4 + 24 + 1208
    // = 1236, in a file of 1244 bytes.
    appendLE (file, claimedSize.value_or ((juce::uint32) contents.getSize()), 4);
    file.append (contents.getData(), contents.getSize());
    return file;
}

// The 16-byte basic format block: tag, channels, rate, byte rate, block align, bits. Each field is
// cut to its width, so an oversized argument wraps silently.
inline juce::MemoryBlock fmtBody (int tag, int channels, juce::uint32 rate, int bits, std::optional<int> blockAlign = {})
{
    // Block align defaults to the frame size; for 2 channels of 16 bits that is 2 * 16 / 8 = 4.
    // Passing a different value yields a mismatched header on purpose.
    const auto align = blockAlign.value_or (channels * bits / 8);
    juce::MemoryBlock body;
    appendLE (body, (juce::uint64) tag, 2);
    appendLE (body, (juce::uint64) channels, 2);
    appendLE (body, rate, 4);
    // Byte rate is always derived from rate and align, e.g. 44100 * 4 = 176400, and is truncated
    // to 32 bits.
    appendLE (body, (juce::uint64) rate * (juce::uint64) align, 4);
    appendLE (body, (juce::uint64) align, 2);
    appendLE (body, (juce::uint64) bits, 2);
    return body;
}

/** The format block of WAVE_FORMAT_EXTENSIBLE with the given sub-format tag. */
inline juce::MemoryBlock extensibleFmtBody (int subFormat, int channels, juce::uint32 rate, int bits)
{
    auto body = fmtBody (0xfffe, channels, rate, bits);
    // Extension size 22 covers the fields that follow: valid bits (2), channel mask (4),
    // sub-format tag (2) and 14 fixed bytes, so the block grows to 40 bytes.
    appendLE (body, 22, 2);
    appendLE (body, (juce::uint64) bits, 2);
    // A channel mask of zero assigns no speaker positions.
    appendLE (body, 0, 4);
    appendLE (body, (juce::uint64) subFormat, 2);
    const juce::uint8 tail[] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    body.append (tail, sizeof (tail));
    return body;
}

/** A decaying tone: a plausible response, loud enough to be heard. */
inline std::vector<double> decayingTone (int frames, double amplitude = 0.8)
{
    std::vector<double> samples ((size_t) frames);

    // Starts at amplitude (cos 0 = 1) and decays by a factor e every 120 frames, so by frame 600
    // the envelope is e^-5, under 1 percent of the peak.
    for (int i = 0; i < frames; ++i)
        samples[(size_t) i] = amplitude * std::exp (-i / 120.0) * std::cos (0.3 * i);

    return samples;
}

/** Sample data in one of the plain encodings; every channel holds the same samples. */
inline juce::MemoryBlock encode (const std::vector<double>& samples, int channels, int bits, bool isFloat)
{
    // Samples are interleaved: each frame writes the same value once per channel, so data size is
    // frames * channels * bytes per sample.
    juce::MemoryBlock data;

    for (const auto value : samples)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            // Float is written as its raw IEEE bits; NaN and infinities pass through unchanged
            // because nothing here clamps float samples.
            if (isFloat && bits == 32)
            {
                const auto f = (float) value;
                juce::uint32 raw;
                std::memcpy (&raw, &f, 4);
                appendLE (data, raw, 4);
            }
            else if (isFloat)
            {
                // Any float width other than 32 is written as an 8-byte double.
                juce::uint64 raw;
                std::memcpy (&raw, &value, 8);
                appendLE (data, raw, 8);
            }
            else if (bits == 8)
            {
                // 8-bit PCM is unsigned around 128: 0.8 becomes lround(101.6) = 102, written as
                // 230; the clamp keeps out-of-range values inside one byte.
                appendLE (data, (juce::uint64) (128 + juce::jlimit (-128, 127, (int) std::lround (value * 127.0))), 1);
            }
            else
            {
                // Full scale is 2^(bits-1) - 1, e.g. 32767 for 16 bits, so 0.8 becomes 26214 after
                // rounding.
                const auto scale = std::ldexp (1.0, bits - 1) - 1.0;
                // Negative values go through int64 to uint64 and keep only their low bits/8 bytes,
                // which is their two's complement; the value is clamped to [-1, 1] first, so 1e30
                // saturates.
                appendLE (data, (juce::uint64) (juce::int64) std::llround (juce::jlimit (-1.0, 1.0, value) * scale), bits / 8);
            }
        }
    }

    return data;
}

// A complete 32-bit float WAV (format tag 3) of the given samples.
inline juce::MemoryBlock floatFile (const std::vector<double>& samples, juce::uint32 rate = 44100, int channels = 1)
{
    return riff ({ chunk ("fmt ", fmtBody (3, channels, rate, 32)), chunk ("data", encode (samples, channels, 32, true)) });
}

// A complete integer PCM WAV (format tag 1) of the decaying tone; 16 bits, mono and 600 frames
// give 1200 data bytes.
inline juce::MemoryBlock pcmFile (int bits, juce::uint32 rate = 44100, int channels = 1, int frames = 600)
{
    return riff ({ chunk ("fmt ", fmtBody (1, channels, rate, bits)), chunk ("data", encode (decayingTone (frames), channels, bits, false)) });
}

inline juce::MemoryBlock truncated (const juce::MemoryBlock& bytes, size_t size)
{
    // Keeps the first size bytes; a size beyond the block keeps all of it.
    return juce::MemoryBlock (bytes.getData(), juce::jmin (size, bytes.getSize()));
}

// A mono 32-bit float file with extra inserted between the format and data chunks; extra must
// already be a complete chunk.
inline juce::MemoryBlock withChunkAfterFormat (const juce::MemoryBlock& extra)
{
    const auto tone = decayingTone (600);
    return riff ({ chunk ("fmt ", fmtBody (3, 1, 44100, 32)), extra, chunk ("data", encode (tone, 1, 32, true)) });
}

/** Each known fault as a case, with a few files that must still be taken. */
inline std::vector<Case> knownFaults()
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();
    const auto tone = decayingTone (600);
    // Copies the tone and replaces only sample 100, where the envelope is still about e^-0.83.
    const auto withSample = [&] (double value) { auto s = tone; s[100] = value; return s; };
    const auto filled = [] (double value) { return std::vector<double> (600, value); };
    const auto scaled = [&] (double gain) { auto s = tone; for (auto& x : s) x *= gain; return s; };

    // A sampler chunk's loop count is its eighth field; a cue chunk starts with its point count.
    juce::MemoryBlock smplBody (36, true), smplHugeLoops (28, true), cueBody;
    // Fills the eighth 4-byte field (bytes 28 to 31) so the 36-byte body claims 0x7fffffff loops
    // but carries none.
    appendLE (smplHugeLoops, 0x7fffffff, 4);
    appendLE (smplHugeLoops, 0, 4);
    appendLE (cueBody, 0x7fffffff, 4);

    // Two thousand empty chunks, 8 bytes each, sit between the format and data chunks.
    std::vector<juce::MemoryBlock> manyChunks { chunk ("fmt ", fmtBody (3, 1, 44100, 32)) };
    for (int i = 0; i < 2000; ++i)
        manyChunks.push_back (chunk ("junk", {}));
    manyChunks.push_back (chunk ("data", encode (tone, 1, 32, true)));

    // 1244 bytes: 12 for RIFF/WAVE, 24 for the format chunk, 8 plus 1200 for the data chunk.
    const auto header = pcmFile (16);

    // The channel cases give data that fits whole frames: 40000 bytes are 10 frames of 2000 * 2
    // bytes, and 65540 * 2 bytes are 2 frames of 32770 * 2. The dBFS cases divide by 0.8, the
    // tone's peak, so the loudest sample lands at 1e-5 or 1e-4. The 12- and 20-bit cases store 16-
    // and 24-bit samples with a matching block align; the 64-bit PCM case stores doubles under the
    // integer tag. Cutting 100 bytes from header leaves the data chunk claiming 1200 bytes with
    // only 1100 present.
    std::vector<Case> cases {
        { "2000 channels", riff ({ chunk ("fmt ", fmtBody (1, 2000, 44100, 16)), chunk ("data", juce::MemoryBlock (40000, true)) }), false },
        { "32770 channels", riff ({ chunk ("fmt ", fmtBody (1, 32770, 44100, 16)), chunk ("data", juce::MemoryBlock (65540 * 2, true)) }), false },
        { "9 channels", pcmFile (16, 44100, 9), false },
        { "smpl chunk claims 2 GB", withChunkAfterFormat (chunk ("smpl", smplBody, 0x7fffffffu)), false },
        { "cue chunk claims 2 GB", withChunkAfterFormat (chunk ("cue ", cueBody, 0x7fffffffu)), false },
        { "smpl chunk lists 2^31 loops", withChunkAfterFormat (chunk ("smpl", smplHugeLoops)), true },
        { "cue chunk lists 2^31 points", withChunkAfterFormat (chunk ("cue ", cueBody)), true },
        { "1 Hz", pcmFile (16, 1), false },
        { "24 Hz", pcmFile (16, 24), false },
        { "7999 Hz", pcmFile (16, 7999), false },
        { "384001 Hz", pcmFile (16, 384001), false },
        { "8000 Hz", pcmFile (16, 8000), true },
        { "384000 Hz", pcmFile (16, 384000), true },
        { "one +Inf sample", floatFile (withSample (infinity)), false },
        { "one -Inf sample", floatFile (withSample (-infinity)), false },
        { "one NaN sample", floatFile (withSample (nan)), false },
        { "all NaN", floatFile (filled (nan)), false },
        { "all zero", floatFile (filled (0.0)), false },
        { "denormals only", floatFile (filled (1.0e-40)), false },
        { "peak at -100 dBFS", floatFile (scaled (1.0e-5 / 0.8)), false },
        { "peak at -80 dBFS", floatFile (scaled (1.0e-4 / 0.8)), true },
        { "1e30 data", floatFile (scaled (1.0e30)), true },
        { "12-bit PCM", riff ({ chunk ("fmt ", fmtBody (1, 1, 44100, 12, 2)), chunk ("data", encode (tone, 1, 16, false)) }), false },
        { "20-bit PCM", riff ({ chunk ("fmt ", fmtBody (1, 1, 44100, 20, 3)), chunk ("data", encode (tone, 1, 24, false)) }), false },
        { "64-bit PCM", riff ({ chunk ("fmt ", fmtBody (1, 1, 44100, 64)), chunk ("data", encode (tone, 1, 64, true)) }), false },
        { "block size not the frame size", riff ({ chunk ("fmt ", fmtBody (1, 1, 44100, 16, 4)), chunk ("data", encode (tone, 1, 16, false)) }), false },
        { "format block too short", riff ({ chunk ("fmt ", truncated (fmtBody (1, 1, 44100, 16), 14)), chunk ("data", encode (tone, 1, 16, false)) }), false },
        { "Ogg Vorbis inside", riff ({ chunk ("fmt ", fmtBody (0x674f, 1, 44100, 16)), chunk ("data", encode (tone, 1, 16, false)) }), false },
        { "extensible with an unknown sub-format", riff ({ chunk ("fmt ", extensibleFmtBody (0x55, 1, 44100, 16)), chunk ("data", encode (tone, 1, 16, false)) }), false },
        { "data before its format", riff ({ chunk ("data", encode (tone, 1, 16, false)), chunk ("fmt ", fmtBody (1, 1, 44100, 16)) }), false },
        { "data runs past the end", truncated (header, header.getSize() - 100), false },
        { "RIFF size past the end", riff ({ chunk ("fmt ", fmtBody (1, 1, 44100, 16)), chunk ("data", encode (tone, 1, 16, false)) }, 1000000u), false },
        { "no data chunk", riff ({ chunk ("fmt ", fmtBody (1, 1, 44100, 16)) }), false },
        { "empty data chunk", riff ({ chunk ("fmt ", fmtBody (1, 1, 44100, 16)), chunk ("data", {}) }), false },
        { "2000 empty chunks", riff (manyChunks), false },
        { "64-bit float beyond single precision", riff ({ chunk ("fmt ", fmtBody (3, 1, 44100, 64)), chunk ("data", encode (scaled (1.0e300), 1, 64, true)) }), false },
        { "64-bit float", riff ({ chunk ("fmt ", fmtBody (3, 2, 48000, 64)), chunk ("data", encode (tone, 2, 64, true)) }), true },
        { "8-bit PCM", pcmFile (8), true },
        { "24-bit PCM, 8 channels", pcmFile (24, 96000, 8), true },
        { "32-bit PCM", pcmFile (32, 22050, 2), true },
        { "extensible 24-bit PCM", riff ({ chunk ("fmt ", extensibleFmtBody (1, 2, 44100, 24)), chunk ("data", encode (tone, 2, 24, false)) }), true },
        { "one frame", pcmFile (16, 44100, 1, 1), true },
    };

    // Cut points in header: 0 is empty, 4 ends inside the RIFF size, 12 ends after "WAVE", 20 ends
    // after the format chunk header, 36 ends after the format block, and 44 ends after the data
    // chunk header with no samples.
    for (const size_t size : { 0, 4, 12, 20, 36, 44 })
        cases.push_back ({ "header cut at " + juce::String ((int) size) + " bytes", truncated (header, size), false });

    return cases;
}

/** Every numeric field of the format block at 0, at 1 and at its largest
    value, in a 16-bit mono file of 600 frames: alone, and where the block
    align then no longer matches the frame, also with a matching one. A format
    of no channels or no bits once killed the reader with a division by zero. */
inline std::vector<Case> formatFieldExtremes()
{
    // One format-block field: its byte offset and width inside the block, and whether it exists
    // only in the extensible form.
    struct Field
    {
        const char* name;
        int offset, width;
        bool extensible;

        /** Whether the file is taken with the field at 0, at 1 and at its largest value. */
        std::optional<bool> usable[3];
    };

    // An empty optional, used where the test accepts either verdict.
    const std::optional<bool> either;
    const Field fields[] {
        { "format tag", 0, 2, false, { false, true, false } },
        { "channels", 2, 2, false, { false, true, false } },
        { "sample rate", 4, 4, false, { false, false, false } },
        { "byte rate", 8, 4, false, { either, either, either } }, // it follows from the other fields
        { "block align", 12, 2, false, { false, false, false } },
        { "bits per sample", 14, 2, false, { false, false, false } },
        { "extension size", 16, 2, true, { false, false, either } },
        { "valid bits", 18, 2, true, { either, either, either } },
        { "channel mask", 20, 4, true, { either, either, either } },
        { "sub-format", 24, 2, true, { false, true, false } },
    };

    // Overwrites width bytes at offset in place, least significant first; the block must already
    // reach offset + width.
    const auto put = [] (juce::MemoryBlock& body, int offset, juce::uint64 value, int width)
    {
        for (int i = 0; i < width; ++i)
            body[(size_t) (offset + i)] = (char) ((value >> (8 * i)) & 0xff);
    };

    // Reads the little-endian 16-bit field at offset, as a non-negative int.
    const auto get16 = [] (const juce::MemoryBlock& body, int offset)
    {
        return (int) juce::ByteOrder::littleEndianShort (static_cast<const char*> (body.getData()) + offset);
    };

    const auto data = chunk ("data", encode (decayingTone (600), 1, 16, false));
    std::vector<Case> cases;

    for (const auto& field : fields)
    {
        // The largest value is all width bytes set: 65535 for 2-byte fields, 4294967295 for 4-byte
        // ones.
        const juce::uint64 values[] { 0, 1, (((juce::uint64) 1) << (8 * field.width)) - 1 };

        for (int v = 0; v < 3; ++v)
        {
            // Each case starts from a fresh 16-bit mono 44100 Hz block, so only one field differs
            // from a valid file.
            auto body = field.extensible ? extensibleFmtBody (1, 1, 44100, 16) : fmtBody (1, 1, 44100, 16);
            put (body, field.offset, values[v], field.width);
            const auto name = juce::String (field.name) + " " + juce::String ((juce::int64) values[v]);
            cases.push_back ({ name, riff ({ chunk ("fmt ", body), data }), field.usable[v] });

            // The frame size the damaged header implies, wrapped to 16 bits: channels 0 gives 0,
            // channels 65535 gives 65535 * 16 / 8 = 131070, stored as 65534.
            const auto matchingAlign = (get16 (body, 2) * get16 (body, 14) / 8) & 0xffff;

            // When the implied frame size differs from the stored align of 2, a second case
            // repairs align to match, so the damaged field itself, not the mismatch, decides the
            // verdict. The block align field is excluded because changing it already is the
            // mismatch.
            if (field.offset != 12 && matchingAlign != get16 (body, 12))
            {
                put (body, 12, (juce::uint64) matchingAlign, 2);
                cases.push_back ({ name + ", block align " + juce::String (matchingAlign), riff ({ chunk ("fmt ", body), data }),
                                   field.usable[v] });
            }
        }
    }

    return cases;
}

/** Seeded random damage to the embedded cabinets: changed header fields,
    flipped bytes, extreme sizes, cut files. */
inline std::vector<Case> mutatedCabinets (int count, juce::int64 seed)
{
    // The same seed always gives the same sequence, so a failing mutation can be rebuilt from its
    // count and seed.
    juce::Random random (seed);
    const juce::uint32 extremes[] = { 0, 1, 7, 0x7fff, 0x8002, 0xffff, 0x7fffffff, 0x80000000, 0xffffffff };
    std::vector<Case> cases;

    for (int n = 0; n < count; ++n)
    {
        // Cycles through the cabinets so every one is mutated about equally.
        const auto cabinet = n % IMAGES::numCabinets;
        juce::MemoryBlock bytes (IMAGES::cabinetIrWav[cabinet], (size_t) IMAGES::cabinetIrWavSize[cabinet]);
        auto* data = static_cast<juce::uint8*> (bytes.getData());

        // Applies one to four changes, each a random choice of four kinds, on top of earlier ones.
        for (int change = 1 + random.nextInt (4); --change >= 0;)
        {
            switch (random.nextInt (4))
            {
                // Replaces one byte among the first 64, where the RIFF header and format block
                // sit.
                case 0: data[random.nextInt (64)] = (juce::uint8) random.nextInt (256); break;
                // Flips one bit anywhere in the current file.
                case 1: data[random.nextInt ((int) bytes.getSize())] ^= (juce::uint8) (1 << random.nextInt (8)); break;
                case 2:
                {
                    // Writes one of the extreme values as 4 little-endian bytes at an even offset
                    // from 0 to 58, covering header size and format fields.
                    const auto value = extremes[random.nextInt ((int) std::size (extremes))];
                    const auto at = 2 * random.nextInt (30);
                    for (int i = 0; i < 4; ++i)
                        data[at + i] = (juce::uint8) (value >> (8 * i));
                    break;
                }
                // Cuts the file to between 1 byte and its current size; the data pointer is
                // fetched again because resizing can move the block.
                default: bytes.setSize ((size_t) random.nextInt ((int) bytes.getSize()) + 1); data = static_cast<juce::uint8*> (bytes.getData()); break;
            }
        }

        // No verdict is given: any outcome is accepted as long as reading completes.
        cases.push_back ({ "cabinet " + juce::String (cabinet) + " mutation " + juce::String (n), std::move (bytes), {} });
    }

    return cases;
}
} // namespace HostileWavFiles
