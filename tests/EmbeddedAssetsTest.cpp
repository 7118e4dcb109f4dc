/*
 * Checks the program's embedded resources both byte by byte and through the JUCE decoders.
 * Pictures come from a lazily built table of name, data, size and expected dimensions. One test
 * reads each PNG header directly and then decodes the file with ImageCache, while the others
 * compare knob filmstrip frames and on/off picture pairs pixel by pixel. Cabinet impulse responses
 * are walked as RIFF chunks by riffChunks and matched against cabinetTable, then decoded with
 * WavAudioFormat and checked for level and spectrum. The font's character map is searched by
 * glyphFor for every character the texts need, and the font is also loaded through
 * getEmbeddedFont.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include "TestSupport.h"
#include "editor/EmbeddedFont.h"
#include "resources/IMAGES.h"

namespace
{
// Reads four bytes as an unsigned big-endian integer, the byte order of PNG and TrueType fields;
// for example, bytes 00 00 03 5C give 860.
juce::uint32 bigEndian32 (const juce::uint8* p)
{
    return (juce::uint32) p[0] << 24 | (juce::uint32) p[1] << 16 | (juce::uint32) p[2] << 8 | p[3];
}

juce::uint16 bigEndian16 (const juce::uint8* p)
{
    // p[0] is promoted to int before the shift, so the high byte survives until the cast back to
    // 16 bits.
    return (juce::uint16) (p[0] << 8 | p[1]);
}

juce::uint32 littleEndian32 (const juce::uint8* p)
{
    // Little-endian counterpart used for RIFF/WAVE fields; for example, bytes 44 AC 00 00 give
    // 44100.
    return (juce::uint32) p[3] << 24 | (juce::uint32) p[2] << 16 | (juce::uint32) p[1] << 8 | p[0];
}

// One embedded picture: a label for failure traces, the raw bytes and byte count, and the width
// and height that both the PNG header and the decoded image must report.
struct Picture
{
    const char* name;
    const char* data;
    int size;
    int width, height;
};

// Built on first use: the resource pointers are set during static initialisation of
// another unit, so a table filled at this unit's static initialisation could see them empty.
const std::vector<Picture>& pictureTable()
{
    // Row order matters, because SwitchPicturesDifferBetweenOnAndOff picks entries by index, so
    // inserting or moving a row shifts those pairs.
    static const std::vector<Picture> table {
    { "editorBackground", IMAGES::editorBackgroundPng, IMAGES::editorBackgroundPngSize, 860, 650 },
    { "gateBackground", IMAGES::gateBackgroundPng, IMAGES::gateBackgroundPngSize, 860, 650 },
    { "screamerBackground", IMAGES::screamerBackgroundPng, IMAGES::screamerBackgroundPngSize, 860, 650 },
    { "reverbBackground", IMAGES::reverbBackgroundPng, IMAGES::reverbBackgroundPngSize, 860, 650 },
    { "delayBackground", IMAGES::delayBackgroundPng, IMAGES::delayBackgroundPngSize, 860, 650 },
    { "infoBackground", IMAGES::infoBackgroundPng, IMAGES::infoBackgroundPngSize, 860, 650 },
    { "preampBackground", IMAGES::preampBackgroundPng, IMAGES::preampBackgroundPngSize, 860, 650 },
    { "powerAmpBackground", IMAGES::powerAmpBackgroundPng, IMAGES::powerAmpBackgroundPngSize, 860, 650 },
    { "moduleIcon", IMAGES::moduleIconPng, IMAGES::moduleIconPngSize, 200, 200 },
    { "preampIcon", IMAGES::preampIconPng, IMAGES::preampIconPngSize, 200, 200 },
    { "powerAmpIcon", IMAGES::powerAmpIconPng, IMAGES::powerAmpIconPngSize, 200, 200 },
    { "knobFilmstrip", IMAGES::knobFilmstripPng, IMAGES::knobFilmstripPngSize, 64, 1984 },
    { "footSwitchOn", IMAGES::footSwitchOnPng, IMAGES::footSwitchOnPngSize, 57, 68 },
    { "footSwitchOff", IMAGES::footSwitchOffPng, IMAGES::footSwitchOffPngSize, 57, 68 },
    { "ledOn", IMAGES::ledOnPng, IMAGES::ledOnPngSize, 30, 30 },
    { "ledOff", IMAGES::ledOffPng, IMAGES::ledOffPngSize, 30, 30 },
    { "powerSwitchOn", IMAGES::powerSwitchOnPng, IMAGES::powerSwitchOnPngSize, 38, 80 },
    { "powerSwitchOff", IMAGES::powerSwitchOffPng, IMAGES::powerSwitchOffPngSize, 38, 80 },
    { "toggleOn", IMAGES::toggleOnPng, IMAGES::toggleOnPngSize, 35, 59 },
    { "toggleOff", IMAGES::toggleOffPng, IMAGES::toggleOffPngSize, 35, 59 },
    { "buttonNormal", IMAGES::buttonNormalPng, IMAGES::buttonNormalPngSize, 90, 90 },
    { "buttonHover", IMAGES::buttonHoverPng, IMAGES::buttonHoverPngSize, 90, 90 },
    { "buttonLit", IMAGES::buttonLitPng, IMAGES::buttonLitPngSize, 90, 90 },
    };
    return table;
}
} // namespace

TEST (EmbeddedPictures, AreEightBitRgbaNonInterlacedPngsOfTheirSize)
{
    // Every PNG begins with these eight bytes, followed by the IHDR chunk whose fields are read at
    // fixed offsets below.
    static const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

    for (const auto& p : pictureTable())
    {
        SCOPED_TRACE (p.name);
        // 33 bytes is 8 for the signature, 8 for the IHDR length and type, 13 of IHDR data and a
        // 4-byte CRC; the assertion ends the test before header reads could go past the data.
        ASSERT_GT (p.size, 33);
        const auto* bytes = reinterpret_cast<const juce::uint8*> (p.data);

        EXPECT_EQ (0, std::memcmp (bytes, signature, sizeof (signature)));
        // IHDR layout: length at 8, type at 12, width at 16, height at 20, bit depth at 24, colour
        // type at 25, and interlace method at 28 after the compression and filter bytes.
        EXPECT_EQ (13u, bigEndian32 (bytes + 8));
        EXPECT_EQ (0, std::memcmp (bytes + 12, "IHDR", 4));
        EXPECT_EQ ((juce::uint32) p.width, bigEndian32 (bytes + 16));
        EXPECT_EQ ((juce::uint32) p.height, bigEndian32 (bytes + 20));
        EXPECT_EQ (8, bytes[24]) << "bit depth";
        EXPECT_EQ (6, bytes[25]) << "colour type (RGBA)";
        EXPECT_EQ (0, bytes[28]) << "interlace method";

        // Decoding checks the whole stream, not just the header, and that the decoder agrees on
        // the size.
        const auto image = juce::ImageCache::getFromMemory (p.data, p.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (p.width, image.getWidth());
        EXPECT_EQ (p.height, image.getHeight());
    }
}

TEST (EmbeddedPictures, KnobFilmstripHoldsThirtyOneSquareFrames)
{
    const auto strip = juce::ImageCache::getFromMemory (IMAGES::knobFilmstripPng, IMAGES::knobFilmstripPngSize);
    ASSERT_TRUE (strip.isValid());
    // With the listed 64 by 1984 strip, 1984 / 64 = 31 frames stacked vertically with no
    // remainder.
    EXPECT_EQ (31, strip.getHeight() / strip.getWidth());
    EXPECT_EQ (0, strip.getHeight() % strip.getWidth());

    // Every frame is a different knob position: no two neighbours are the same picture.
    const auto frameSize = strip.getWidth();
    // Starts at 1 so that each frame is compared with the one above it; each frame spans frameSize
    // rows starting at row index × frameSize.
    for (int i = 1; i < 31; ++i)
    {
        int differing = 0;
        for (int y = 0; y < frameSize; ++y)
            for (int x = 0; x < frameSize; ++x)
                differing += strip.getPixelAt (x, (i - 1) * frameSize + y) != strip.getPixelAt (x, i * frameSize + y);
        EXPECT_GT (differing, 20) << "frames " << i - 1 << " and " << i;
    }
}

TEST (EmbeddedPictures, SwitchPicturesDifferBetweenOnAndOff)
{
    const auto& pictures = pictureTable();
    // Indices into pictureTable: foot switch, LED, power switch and toggle on/off, then
    // buttonNormal against buttonLit.
    const std::pair<size_t, size_t> pairs[] = { { 12, 13 }, { 14, 15 }, { 16, 17 }, { 18, 19 }, { 20, 22 } };
    for (auto [on, off] : pairs)
    {
        SCOPED_TRACE (pictures[on].name);
        const auto a = juce::ImageCache::getFromMemory (pictures[on].data, pictures[on].size);
        const auto b = juce::ImageCache::getFromMemory (pictures[off].data, pictures[off].size);
        int differing = 0;
        // Loops over a's size only; the table gives each pair the same dimensions, so b is read
        // within its bounds.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y);
        // More than a tenth of the pixels must change; for example, the 57 by 68 foot switch has
        // 3876 pixels, so at least 388 must differ.
        EXPECT_GT (differing, a.getWidth() * a.getHeight() / 10);
    }
}

//==============================================================================
namespace
{
// Expected layout of one embedded impulse response: channel count, frames per channel, and the ids
// of the chunks that follow "fmt " in order.
struct CabinetFile
{
    int channels;
    int frames;
    std::vector<juce::String> chunks;   // after "fmt "
};

// Chunk orders shared by several rows of cabinetTable.
const std::vector<juce::String> dataList { "data", "LIST" };
const std::vector<juce::String> listFillerData { "LIST", "FLLR", "data" };
const std::vector<juce::String> bextJunkData { "bext", "junk", "data" };

// Indexed like IMAGES::cabinetIrWav; if numCabinets exceeded the listed rows, the remaining rows
// would be zero-initialised and fail, and more rows than numCabinets would not compile.
const CabinetFile cabinetTable[IMAGES::numCabinets] = {
    { 2, 13769, dataList }, { 2, 13769, dataList }, { 2, 40637, dataList }, { 2, 29768, dataList },
    { 1, 3575, listFillerData }, { 1, 1024, bextJunkData }, { 1, 1024, bextJunkData }, { 1, 6910, listFillerData },
    { 1, 3540, listFillerData }, { 1, 2216, listFillerData }, { 1, 1024, bextJunkData }, { 1, 1024, bextJunkData },
};

// One chunk as found in the file: four-character id, declared length, and a pointer into the
// embedded bytes just past the eight-byte header.
struct Chunk
{
    juce::String id;
    juce::uint32 size;
    const juce::uint8* body;
};

/** The chunks of a RIFF/WAVE file in order; empty if the file's structure does not add up. */
std::vector<Chunk> riffChunks (const char* data, int size)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (data);
    // The 12-byte header must be "RIFF", a little-endian size and "WAVE", and the size must cover
    // everything after its own eight bytes; for example, a 1000-byte file must say 992.
    if (size < 12 || std::memcmp (bytes, "RIFF", 4) != 0 || std::memcmp (bytes + 8, "WAVE", 4) != 0
        || littleEndian32 (bytes + 4) != (juce::uint32) size - 8)
        return {};

    std::vector<Chunk> chunks;
    // Walks the chunks one header at a time; reaching exactly size ends the walk normally.
    for (int pos = 12; pos < size;)
    {
        // A truncated chunk header makes the whole result empty, so callers see one signal for any
        // malformed file.
        if (pos + 8 > size)
            return {};
        const auto length = littleEndian32 (bytes + pos + 4);
        chunks.push_back ({ juce::String (reinterpret_cast<const char*> (bytes + pos), 4), length, bytes + pos + 8 });
        // Odd-length chunks are followed by a pad byte; for example, a 13-byte chunk advances pos
        // by 8 + 13 + 1 = 22.
        pos += 8 + (int) length + (int) (length & 1);
        if (pos > size)
            return {};
    }
    return chunks;
}

// Decodes one cabinet into a float buffer holding all its channels and samples, or returns an
// empty buffer (no channels, no samples) when no reader can be made.
juce::AudioBuffer<float> readCabinet (int index)
{
    juce::WavAudioFormat wav;
    // The stream refers to the embedded bytes without copying them; the true flag has the format
    // delete the stream if opening fails, and otherwise the reader owns it.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
        new juce::MemoryInputStream (IMAGES::cabinetIrWav[index], (size_t) IMAGES::cabinetIrWavSize[index], false), true));
    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}
} // namespace

TEST (CabinetImpulseResponses, ChunkLayoutIsAsListed)
{
    for (int i = 0; i < IMAGES::numCabinets; ++i)
    {
        SCOPED_TRACE ("cabinet " + std::to_string (i));
        const auto chunks = riffChunks (IMAGES::cabinetIrWav[i], IMAGES::cabinetIrWavSize[i]);
        ASSERT_FALSE (chunks.empty()) << "broken RIFF structure";

        // "fmt " must come first with the 16-byte PCM body, whose fields sit at fixed offsets:
        // format 0, channels 2, rate 4, byte rate 8, block align 12, bits 14.
        ASSERT_EQ (juce::String ("fmt "), chunks.front().id);
        ASSERT_EQ (16u, chunks.front().size);
        const auto* fmt = chunks.front().body;
        EXPECT_EQ (1u, fmt[0] | fmt[1] << 8) << "PCM";
        EXPECT_EQ ((unsigned) cabinetTable[i].channels, fmt[2] | fmt[3] << 8);
        EXPECT_EQ (44100u, littleEndian32 (fmt + 4));
        EXPECT_EQ (24u, fmt[14] | fmt[15] << 8);

        std::vector<juce::String> ids;
        // Skips index 0 ("fmt ") and compares the remaining ids in file order, so an extra,
        // missing or reordered chunk fails.
        for (size_t c = 1; c < chunks.size(); ++c)
            ids.push_back (chunks[c].id);
        EXPECT_EQ (cabinetTable[i].chunks, ids);

        for (const auto& c : chunks)
        {
            if (c.id == "FLLR")
            {
                EXPECT_EQ (12204u, c.size);
            }
            if (c.id == "data")
            {
                // Twenty-four-bit samples take 3 bytes each; for example, 13769 frames × 2
                // channels × 3 = 82614 bytes.
                EXPECT_EQ ((juce::uint32) (cabinetTable[i].frames * cabinetTable[i].channels * 3), c.size);
            }
        }
    }
}

TEST (CabinetImpulseResponses, LoadThroughTheWavReaderWithTheirChannelsAndFrames)
{
    for (int i = 0; i < IMAGES::numCabinets; ++i)
    {
        SCOPED_TRACE ("cabinet " + std::to_string (i));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
            new juce::MemoryInputStream (IMAGES::cabinetIrWav[i], (size_t) IMAGES::cabinetIrWavSize[i], false), true));
        ASSERT_NE (nullptr, reader);
        EXPECT_EQ ((unsigned) cabinetTable[i].channels, reader->numChannels);
        // lengthInSamples counts frames per channel, so it matches the table's frames directly.
        EXPECT_EQ (cabinetTable[i].frames, reader->lengthInSamples);
        EXPECT_EQ (44100.0, reader->sampleRate);
        EXPECT_EQ (24u, reader->bitsPerSample);
    }
}

TEST (CabinetImpulseResponses, SoundLikeSpeakerCabinetsAndAreAllDifferent)
{
    std::vector<juce::AudioBuffer<float>> responses;

    for (int i = 0; i < IMAGES::numCabinets; ++i)
    {
        SCOPED_TRACE ("cabinet " + std::to_string (i));
        auto ir = readCabinet (i);
        // ASSERT ends the whole test, so a cabinet that fails to decode skips all later cabinets
        // and the pairwise comparison.
        ASSERT_GT (ir.getNumSamples(), 0);

        // Peak-normalised just under full scale, nothing clipped.
        float peak = 0.0f;
        for (int ch = 0; ch < ir.getNumChannels(); ++ch)
            peak = juce::jmax (peak, ir.getMagnitude (ch, 0, ir.getNumSamples()));
        EXPECT_GT (peak, 0.9f);
        EXPECT_LT (peak, 1.0f);

        // The part the power amp uses at most: 4096 samples.
        for (int ch = 0; ch < ir.getNumChannels(); ++ch)
        {
            // Cabinets shorter than 4096 frames, such as the 1024-frame ones, are analysed over
            // their whole length.
            const auto n = juce::jmin (4096, ir.getNumSamples());
            const auto* s = ir.getReadPointer (ch);
            // level gives the decibel value of TestSupport::amplitudeAt for frequency f over the
            // first n samples of this channel.
            const auto level = [&] (double f) { return TestSupport::decibels (TestSupport::amplitudeAt (s, n, f, 44100.0)); };

            // The highs are judged against the loudest of four probes between 2 and 3.5 kHz rather
            // than against a fixed level, so normalisation does not matter.
            const auto presence = juce::jmax (level (2000.0), level (2500.0), level (3000.0), level (3500.0));
            EXPECT_GT (level (100.0), level (40.0)) << "the speaker's resonance lifts 100 Hz above the sub-bass";
            EXPECT_LT (level (10000.0), presence - 20.0) << "the cone rolls off steeply above its break-up";
            EXPECT_LT (level (15000.0), presence - 25.0);
        }

        responses.push_back (std::move (ir));
    }

    // Each unordered pair is compared once, on channel 0 only and over the shorter length; the
    // summed absolute sample difference must exceed 1.0.
    for (size_t a = 0; a < responses.size(); ++a)
        for (size_t b = a + 1; b < responses.size(); ++b)
        {
            const auto n = juce::jmin (responses[a].getNumSamples(), responses[b].getNumSamples());
            double difference = 0.0;
            for (int i = 0; i < n; ++i)
                difference += std::abs (responses[a].getSample (0, i) - responses[b].getSample (0, i));
            EXPECT_GT (difference, 1.0) << "cabinets " << a << " and " << b;
        }
}

//==============================================================================
namespace
{
/** Glyph of a character from the font's Windows Unicode (3, 1) character map, format 4; 0 when missing. */
int glyphFor (const juce::uint8* font, int fontSize, juce::juce_wchar c)
{
    // TrueType offset table: numTables at byte 4, then 16-byte table records from byte 12, each
    // with a tag and, at byte 8 of the record, the table's offset from the font start.
    const auto numTables = bigEndian16 (font + 4);
    for (int t = 0; t < numTables; ++t)
    {
        const auto* entry = font + 12 + 16 * t;
        if (std::memcmp (entry, "cmap", 4) != 0)
            continue;

        const auto* cmap = font + bigEndian32 (entry + 8);
        // cmap header: the record count at byte 2, then 8-byte encoding records from byte 4
        // (platform, encoding, subtable offset relative to cmap).
        for (int s = 0; s < bigEndian16 (cmap + 2); ++s)
        {
            const auto* record = cmap + 4 + 8 * s;
            if (bigEndian16 (record) != 3 || bigEndian16 (record + 2) != 1)
                continue;

            const auto* sub = cmap + bigEndian32 (record + 4);
            // Only the first (3, 1) record is used: a non-format-4 subtable, or one whose 14-byte
            // header runs past the font, reports every character as missing.
            if (bigEndian16 (sub) != 4 || sub + 14 > font + fontSize)
                return 0;

            // The header stores the segment count doubled at byte 6; after the end codes comes a
            // 2-byte reserved word, then start codes, deltas and range offsets.
            const int segments = bigEndian16 (sub + 6) / 2;
            const auto* ends = sub + 14;
            const auto* starts = ends + 2 * segments + 2;
            const auto* deltas = starts + 2 * segments;
            const auto* offsets = deltas + 2 * segments;

            for (int k = 0; k < segments; ++k)
            {
                // Takes the first segment whose start to end range holds c; characters outside
                // every segment fall through to 0.
                if ((int) c > bigEndian16 (ends + 2 * k) || (int) c < bigEndian16 (starts + 2 * k))
                    continue;
                const auto delta = bigEndian16 (deltas + 2 * k);
                const auto offset = bigEndian16 (offsets + 2 * k);
                if (offset == 0)
                    return (juce::uint16) (c + delta);
                // The range offset counts bytes from its own position in the array, so the glyph
                // id is found that far on, plus two bytes per code past the segment start; a zero
                // id stays missing rather than taking the delta.
                const auto* glyph = offsets + 2 * k + offset + 2 * ((int) c - bigEndian16 (starts + 2 * k));
                const auto g = bigEndian16 (glyph);
                return g == 0 ? 0 : (juce::uint16) (g + delta);
            }
            return 0;
        }
    }
    return 0;
}
} // namespace

TEST (EmbeddedFont, HoldsAGlyphForEveryCharacterOfTheProgramsTexts)
{
    // The captions, labels, buttons and messages of every panel, with the forms their numbers take.
    const char* texts[] = {
        "noise", "guard", "tuner", "evil", "the most", "evil evil", "speaker", "Zarn", "hut", "emulator", "delay", "info",
        "center", "Tallowmere", "Input signal", "Output signal", "Input", "Output", "All channels", "Input 0",
        "Mono->Stereo", "Output 1", "200 %", "threshold", "release \ntime", "100 (\xd0\xbc\xd1\x81)", "fury", "tone",
        "Room\nsize", "Mix", "time", "mix", "feed-\nback", "200 ms", "Tap", "Frequency", "439.5  Hz", "Note", "C#",
        "Detune", "-0.123456 Hz", "master", "noise", "clarity", "mid", "bass", "power x2", "pre eq", "950 - 900 Hz",
        "IR", "Cabinet", "Frequency guardian (filter)", "Low\n cut", "High \n cut", "length\n1024\nsamples", "6543 Hz",
        "get info about cabinets", "click here to select IR file", "or\n drag&drop\n your file here",
        "Orsk", "Tavel", "Querine", "Ersk \nfolduin", "Wyndrel", "Hask", "Ruvo", "Ulbrem", "Pellow\ngrimmet",
        "Kelden\nomber", "Drayce\nuvelle", "Yorn\ntessel", "(select.)", "(\xd0\xb2\xd1\x8b\xd0\xb1\xd1\x80\xd0\xb0\xd0\xbd\xd0\xbe)",
        "Please select the IR file you want to load...", "Here are links for\nIR files used in program",
        "This is our small team:\n Artist", "Programmer", "Thank you for\ndownloading our softfare!",
        "God's cab from ", "guitar hack IR from some site", "/#p_contacts", "@", "/IR/", "Add", "No Image",
        "Noise Gate", "Reverb", "Low Pass", "High Pass", "Korrin Hi Gain", "Korrin Cabinet",
    };

    const auto* font = reinterpret_cast<const juce::uint8*> (IMAGES::embeddedFontTtf);
    for (const auto* text : texts)
    {
        const auto s = juce::String::fromUTF8 (text);
        // Iterating a juce::String yields whole code points, so multi-byte UTF-8 sequences are
        // checked as one character each.
        for (auto c : s)
        {
            // Line breaks only lay the texts out and are not drawn, so they need no glyph.
            if (c == '\n')
                continue;
            EXPECT_NE (0, glyphFor (font, IMAGES::embeddedFontTtfSize, c))
                    << "U+" << juce::String::toHexString ((int) c).toStdString() << " in \"" << text << "\"";
        }
    }

    // The whole of printable ASCII and the Cyrillic alphabet, for texts made at run time.
    for (juce::juce_wchar c = 0x20; c < 0x7f; ++c)
        EXPECT_NE (0, glyphFor (font, IMAGES::embeddedFontTtfSize, c)) << (int) c;
    // 0x410 up to 0x44F are the 64 code points checked for the Cyrillic alphabet.
    for (juce::juce_wchar c = 0x410; c < 0x450; ++c)
        EXPECT_NE (0, glyphFor (font, IMAGES::embeddedFontTtfSize, c)) << (int) c;
    // A code point expected to be absent; without this check, a glyphFor that never returned 0
    // would pass every test above.
    EXPECT_EQ (0, glyphFor (font, IMAGES::embeddedFontTtfSize, 0x4e00)) << "the map reader must tell a missing glyph";
}

TEST (EmbeddedFont, LoadsAsTheBoldDisplayTypeface)
{
    const auto& font = getEmbeddedFont();
    ASSERT_TRUE (font.getTypefacePtr() != nullptr);
    EXPECT_EQ (juce::String ("Tallowmere Display"), font.getTypefaceName());
    // A width above 10 at height 20 shows that the string's glyphs have real advances in the
    // loaded typeface.
    EXPECT_GT (font.withHeight (20.0f).getStringWidthFloat (juce::String::fromUTF8 ("(\xd0\xbc\xd1\x81)")), 10.0f);
}
