// Synthesises the twelve embedded guitar-cabinet impulse responses.
//
// Each response is built from a physical picture of a loudspeaker in a box
// picked up by a microphone:
//   - the driver's free-air resonance in the box (a resonant second-order
//     high-pass, 80-120 Hz), the cone's low-mid dip and its break-up modes
//     (narrow peaks around 2-4 kHz) and the steep loss of output above the
//     cone's piston range (a high-order low-pass at 5-6 kHz);
//   - an open back lets the rear wave round the baffle, which thins the bass
//     (a delayed, inverted, low-passed copy);
//   - the microphone: its type (dynamic presence peak, flat condenser, dark
//     ribbon), its position on the cone (the dust cap is brightest, the edge
//     darker), its angle (off-axis loses treble) and its distance (proximity
//     bass for close directional mics, travel time, and the comb of the floor
//     bounce);
//   - for the long stereo responses a short room: discrete early reflections
//     and a decorrelated diffuse tail whose treble dies faster than its bass.
//
// Usage: TallowmereCabinetIrGenerator <output directory>
// Writes cabinet00.wav ... cabinet11.wav: RIFF/WAVE, PCM 24-bit, 44.1 kHz,
// with the chunk layout each file has in the program's resource table.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr double pi = 3.14159265358979323846;
constexpr double speedOfSound = 343.0;

//==============================================================================
// RBJ audio-EQ-cookbook biquad, direct form I, double precision.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double process (double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }

    static Biquad make (double b0, double b1, double b2, double a0, double a1, double a2)
    {
        Biquad q;
        q.b0 = b0 / a0; q.b1 = b1 / a0; q.b2 = b2 / a0; q.a1 = a1 / a0; q.a2 = a2 / a0;
        return q;
    }

    static Biquad lowPass (double f, double Q)
    {
        const double w = 2 * pi * f / sampleRate, c = std::cos (w), al = std::sin (w) / (2 * Q);
        return make ((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
    }

    static Biquad highPass (double f, double Q)
    {
        const double w = 2 * pi * f / sampleRate, c = std::cos (w), al = std::sin (w) / (2 * Q);
        return make ((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
    }

    static Biquad peak (double f, double Q, double gainDb)
    {
        const double A = std::pow (10.0, gainDb / 40), w = 2 * pi * f / sampleRate;
        const double c = std::cos (w), al = std::sin (w) / (2 * Q);
        return make (1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A);
    }

    static Biquad shelf (double f, double gainDb, bool high)
    {
        const double A = std::pow (10.0, gainDb / 40), w = 2 * pi * f / sampleRate;
        const double c = std::cos (w), al = std::sin (w) / 2 * std::sqrt (2.0), sA = 2 * std::sqrt (A) * al;
        if (high)
            return make (A * ((A + 1) + (A - 1) * c + sA), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - sA),
                         (A + 1) - (A - 1) * c + sA, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - sA);
        return make (A * ((A + 1) - (A - 1) * c + sA), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - sA),
                     (A + 1) + (A - 1) * c + sA, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - sA);
    }
};

using Signal = std::vector<double>;

void filter (Signal& s, Biquad q)
{
    for (auto& x : s)
        x = q.process (x);
}

/** Butterworth low-pass of even order as a cascade of second-order sections. */
void butterworthLowPass (Signal& s, double f, int order)
{
    for (int k = 0; k < order / 2; ++k)
        filter (s, Biquad::lowPass (f, 1.0 / (2.0 * std::cos (pi * (2 * k + 1) / (2.0 * order)))));
}

/** Adds a delayed, scaled copy of `source` (fractional delay by linear interpolation). */
void addDelayed (Signal& out, const Signal& source, double delaySamples, double gain)
{
    const int whole = (int) delaySamples;
    const double frac = delaySamples - whole;

    for (size_t i = 0; i < source.size(); ++i)
    {
        const size_t j = i + (size_t) whole;
        if (j < out.size())     out[j] += gain * (1 - frac) * source[i];
        if (j + 1 < out.size()) out[j + 1] += gain * frac * source[i];
    }
}

//==============================================================================
struct Speaker
{
    double resonanceHz, resonanceQ;      // driver resonance in its box
    double lowMidDipHz, lowMidDipDb;     // cone / box cancellation
    std::array<double, 3> breakUpHz;     // cone break-up modes
    std::array<double, 3> breakUpDb;
    double breakUpQ;
    double rollOffHz;                    // end of the piston range
    int rollOffOrder;
    bool openBack;
    double baffleDepthM;                 // path difference of the rear wave
};

enum class MicType { dynamic, condenser, ribbon };

struct Microphone
{
    MicType type;
    double distanceM;     // from the grille
    double capToEdge;     // 0 = on the dust cap, 1 = at the cone's edge
    double offAxisDeg;    // angle to the cone's axis
    double floorHeightM;  // height of cabinet centre and mic above the floor (0 = no floor bounce)
};

struct Room
{
    double rt60Seconds;
    double level;          // diffuse tail against the direct sound
    double preDelayMs;
    int reflections;
    unsigned seed;
};

enum class Layout { dataThenList, listFillerData, bextJunkData };

struct Cabinet
{
    const char* name;
    int frames;
    Layout layout;
    Speaker speaker;
    std::vector<Microphone> mics;   // one per channel
    bool hasRoom;
    Room room;
};

//==============================================================================
/** Driver and box, as heard on axis at the dust cap at one metre. */
Signal speakerResponse (const Speaker& sp, int length)
{
    Signal s ((size_t) length, 0.0);
    s[0] = 1.0;

    filter (s, Biquad::highPass (sp.resonanceHz, sp.resonanceQ));
    filter (s, Biquad::highPass (sp.resonanceHz * 0.55, 0.7));     // below resonance the box unloads the cone
    filter (s, Biquad::peak (sp.lowMidDipHz, 1.2, sp.lowMidDipDb));

    for (size_t k = 0; k < sp.breakUpHz.size(); ++k)
        filter (s, Biquad::peak (sp.breakUpHz[k], sp.breakUpQ, sp.breakUpDb[k]));

    butterworthLowPass (s, sp.rollOffHz, sp.rollOffOrder);
    filter (s, Biquad::peak (sp.rollOffHz * 1.45, 5.0, -9.0));     // first cone notch past break-up

    if (sp.openBack)
    {
        // The rear wave arrives later, inverted, and only where it diffracts round the baffle.
        Signal rear = s;
        filter (rear, Biquad::lowPass (700.0, 0.7));
        addDelayed (s, rear, sp.baffleDepthM / speedOfSound * sampleRate, -0.55);
    }

    return s;
}

/** The microphone's view of the driver: position, angle, distance, type and floor bounce. */
Signal micResponse (const Signal& speaker, const Microphone& mic)
{
    Signal s = speaker;

    // Towards the cone's edge the break-up region is heard less and the top falls earlier.
    filter (s, Biquad::peak (3200.0, 0.8, -7.0 * mic.capToEdge));
    filter (s, Biquad::lowPass (9000.0 - 4500.0 * mic.capToEdge, 0.6));

    // Off axis the cone beams its treble away from the capsule.
    const double off = std::sin (mic.offAxisDeg * pi / 180.0);
    filter (s, Biquad::shelf (2500.0, -12.0 * off, true));

    // Proximity effect of a directional capsule, strongest within a few centimetres.
    const double proximityDb = (mic.type == MicType::condenser ? 2.0 : 6.0) * std::exp (-mic.distanceM / 0.08);
    filter (s, Biquad::shelf (180.0, proximityDb, false));

    switch (mic.type)
    {
        case MicType::dynamic:
            filter (s, Biquad::peak (5200.0, 1.4, 4.0));
            filter (s, Biquad::lowPass (13000.0, 0.7));
            break;
        case MicType::condenser:
            filter (s, Biquad::peak (11000.0, 1.0, 2.0));
            break;
        case MicType::ribbon:
            filter (s, Biquad::lowPass (7000.0, 0.6));
            filter (s, Biquad::shelf (3000.0, -3.0, true));
            break;
    }

    // Air between grille and capsule: travel time and spreading.
    Signal out (s.size(), 0.0);
    const double directDelay = mic.distanceM / speedOfSound * sampleRate;
    addDelayed (out, s, directDelay, 1.0);

    if (mic.floorHeightM > 0.0)
    {
        const double direct = std::max (mic.distanceM, 0.02);
        const double bounce = std::sqrt (direct * direct + 4.0 * mic.floorHeightM * mic.floorHeightM);
        Signal reflected = s;
        filter (reflected, Biquad::lowPass (3500.0, 0.7));   // a floor covering absorbs treble
        addDelayed (out, reflected, bounce / speedOfSound * sampleRate, 0.6 * direct / bounce);
    }

    return out;
}

/** A short room round the cabinet: early reflections and a diffuse tail. */
void addRoom (Signal& out, const Signal& dry, const Room& room, double micDistanceM, unsigned channelSeed)
{
    // A close microphone hears the cabinet far louder than the room.
    const double roomLevel = room.level * std::clamp (std::sqrt (micDistanceM), 0.15, 1.5);
    std::mt19937 rng (room.seed * 7919u + channelSeed);
    std::uniform_real_distribution<double> uni (-1.0, 1.0);
    const size_t n = out.size();

    // Early reflections: walls and ceiling, each a darker and quieter copy of the cabinet.
    Signal darker = dry;
    filter (darker, Biquad::lowPass (4000.0, 0.7));
    for (int k = 0; k < room.reflections; ++k)
    {
        const double ms = room.preDelayMs * (1.0 + 2.2 * (k + 0.5 + 0.4 * uni (rng)) / room.reflections);
        const double gain = 0.32 * roomLevel / room.level * room.preDelayMs / ms * (uni (rng) > -0.2 ? 1.0 : -1.0);
        addDelayed (out, darker, ms * 0.001 * sampleRate, gain);
    }

    // Diffuse tail: noise shaped by the cabinet, treble decaying faster than bass.
    Signal low (n), high (n);
    for (size_t i = 0; i < n; ++i)
        low[i] = high[i] = uni (rng);
    filter (low, Biquad::lowPass (900.0, 0.7));
    filter (high, Biquad::highPass (900.0, 0.7));

    const double tauLow = room.rt60Seconds / 6.91, tauHigh = tauLow * 0.55;
    const size_t start = (size_t) (room.preDelayMs * 0.001 * sampleRate * 1.5);
    const size_t fadeIn = (size_t) (0.008 * sampleRate);
    Signal tail (n, 0.0);
    for (size_t i = start; i < n; ++i)
    {
        const double t = (double) (i - start) / sampleRate;
        const double rise = std::min (1.0, (double) (i - start) / (double) fadeIn);
        tail[i] = rise * (low[i] * std::exp (-t / tauLow) + 1.6 * high[i] * std::exp (-t / tauHigh));
    }

    // The tail is coloured by the same speaker: convolve with the first few milliseconds of it.
    const size_t kernel = std::min<size_t> (dry.size(), 512);
    Signal coloured (n, 0.0);
    for (size_t i = start; i < n; ++i)
        if (tail[i] != 0.0)
            for (size_t k = 0; k < kernel && i + k < n; ++k)
                coloured[i + k] += tail[i] * dry[k];

    for (size_t i = 0; i < n; ++i)
        out[i] += roomLevel * 0.05 * coloured[i];
}

/** A raised-cosine fade over the last part, so a truncated tail does not click. */
void fadeOut (Signal& s, size_t fadeLength)
{
    fadeLength = std::min (fadeLength, s.size());
    for (size_t i = 0; i < fadeLength; ++i)
        s[s.size() - fadeLength + i] *= 0.5 * (1.0 + std::cos (pi * (double) (i + 1) / (double) fadeLength));
}

std::vector<Signal> synthesise (const Cabinet& cab)
{
    const Signal speaker = speakerResponse (cab.speaker, cab.frames);
    std::vector<Signal> channels;

    for (size_t c = 0; c < cab.mics.size(); ++c)
    {
        Signal s = micResponse (speaker, cab.mics[c]);
        if (cab.hasRoom)
            addRoom (s, s, cab.room, cab.mics[c].distanceM, (unsigned) c + 1);
        fadeOut (s, cab.hasRoom ? (size_t) cab.frames / 6 : 96);
        channels.push_back (std::move (s));
    }

    return channels;
}

//==============================================================================
struct ByteWriter
{
    std::vector<uint8_t> bytes;

    void tag (const char* id) { bytes.insert (bytes.end(), id, id + 4); }
    void u16 (uint32_t v) { for (int i = 0; i < 2; ++i) bytes.push_back ((uint8_t) (v >> (8 * i))); }
    void u32 (uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back ((uint8_t) (v >> (8 * i))); }
    void text (const std::string& s, size_t field)
    {
        for (size_t i = 0; i < field; ++i)
            bytes.push_back (i < s.size() ? (uint8_t) s[i] : 0);
    }
    void zeros (size_t count) { bytes.insert (bytes.end(), count, 0); }

    void chunk (const char* id, const std::vector<uint8_t>& payload)
    {
        tag (id);
        u32 ((uint32_t) payload.size());
        bytes.insert (bytes.end(), payload.begin(), payload.end());
        if (payload.size() % 2 != 0)
            bytes.push_back (0);   // RIFF chunks are word aligned
    }
};

std::vector<uint8_t> formatChunk (int channels)
{
    ByteWriter w;
    w.u16 (1);
    w.u16 ((uint32_t) channels);
    w.u32 ((uint32_t) sampleRate);
    w.u32 ((uint32_t) sampleRate * (uint32_t) channels * 3);
    w.u16 ((uint32_t) channels * 3);
    w.u16 (24);
    return w.bytes;
}

std::vector<uint8_t> infoList()
{
    ByteWriter w;
    w.tag ("INFO");
    w.tag ("ISFT");
    w.u32 (12);
    w.text ("Tallowmere", 12);
    return w.bytes;
}

/** Broadcast-wave metadata, version 1 (602 bytes, no coding history). */
std::vector<uint8_t> broadcastExtension (const Cabinet& cab)
{
    ByteWriter w;
    w.text (std::string ("Guitar cabinet impulse response: ") + cab.name, 256);
    w.text ("Tallowmere", 32);
    w.text ("cabinet-ir-generator", 32);
    w.text ("2024-01-01", 10);
    w.text ("00:00:00", 8);
    w.u32 (0);
    w.u32 (0);
    w.u16 (1);
    w.zeros (64 + 190);
    return w.bytes;
}

std::vector<uint8_t> sampleData (const std::vector<Signal>& channels, double gain)
{
    std::vector<uint8_t> out;
    const size_t frames = channels.front().size();
    out.reserve (frames * channels.size() * 3);

    for (size_t i = 0; i < frames; ++i)
        for (const auto& ch : channels)
        {
            const long v = std::clamp (std::lround (ch[i] * gain * 8388608.0), -8388608L, 8388607L);
            for (int b = 0; b < 3; ++b)
                out.push_back ((uint8_t) ((unsigned long) v >> (8 * b)));
        }

    return out;
}

std::vector<uint8_t> waveFile (const Cabinet& cab, const std::vector<Signal>& channels)
{
    double peak = 0.0;
    for (const auto& ch : channels)
        for (auto x : ch)
            peak = std::max (peak, std::abs (x));

    // Peak at -0.5 dBFS: loud, and clear of the converter's limit after rounding.
    const double gain = std::pow (10.0, -0.5 / 20.0) / peak;

    ByteWriter body;
    body.tag ("WAVE");
    body.chunk ("fmt ", formatChunk ((int) channels.size()));

    const auto data = sampleData (channels, gain);
    switch (cab.layout)
    {
        case Layout::dataThenList:
            body.chunk ("data", data);
            body.chunk ("LIST", infoList());
            break;
        case Layout::listFillerData:
            body.chunk ("LIST", infoList());
            body.chunk ("FLLR", std::vector<uint8_t> (12204, 0));
            body.chunk ("data", data);
            break;
        case Layout::bextJunkData:
            body.chunk ("bext", broadcastExtension (cab));
            body.chunk ("junk", std::vector<uint8_t> (74, 0));
            body.chunk ("data", data);
            break;
    }

    ByteWriter file;
    file.tag ("RIFF");
    file.u32 ((uint32_t) body.bytes.size());
    file.bytes.insert (file.bytes.end(), body.bytes.begin(), body.bytes.end());
    return file.bytes;
}

//==============================================================================
std::vector<Cabinet> cabinets()
{
    using L = Layout;
    using M = MicType;
    const auto d = [] (double cm) { return cm / 100.0; };

    return {
        // 0: closed 4x12, tight and mid-forward; dynamic on the cap edge and a condenser a metre back, small studio.
        { "Orsk", 13769, L::dataThenList,
          { 95, 1.4, 420, -3.0, { 2300, 3300, 4400 }, { 5.0, 6.5, 3.0 }, 3.0, 5500, 8, false, 0 },
          { { M::dynamic, d (2), 0.3, 0, 0.0 }, { M::condenser, d (100), 0.0, 10, 0.6 } },
          true, { 0.45, 1.0, 6.0, 6, 11 } },
        // 1: open-back 2x12, looser bass and a softer top; ribbon and dynamic, wooden live room.
        { "Tavel", 13769, L::dataThenList,
          { 110, 1.0, 550, -2.0, { 2100, 2900, 3800 }, { 4.0, 5.0, 2.5 }, 2.5, 5200, 6, true, 0.25 },
          { { M::ribbon, d (8), 0.2, 0, 0.0 }, { M::dynamic, d (4), 0.5, 20, 0.0 } },
          true, { 0.5, 1.1, 8.0, 7, 23 } },
        // 2: big closed 4x12 in a large hall, a long natural tail.
        { "Querine", 40637, L::dataThenList,
          { 85, 1.6, 380, -3.5, { 2500, 3500, 4700 }, { 6.0, 5.5, 3.5 }, 3.5, 5800, 8, false, 0 },
          { { M::condenser, d (30), 0.2, 5, 0.7 }, { M::condenser, d (160), 0.0, 15, 0.9 } },
          true, { 1.1, 1.6, 14.0, 9, 37 } },
        // 3: 1x12 combo, open back, bright and boxy, in a drum room.
        { "Ersk folduin", 29768, L::dataThenList,
          { 120, 1.2, 650, -2.5, { 2800, 3700, 4900 }, { 5.5, 4.0, 3.0 }, 2.8, 6000, 6, true, 0.18 },
          { { M::dynamic, d (3), 0.1, 0, 0.0 }, { M::condenser, d (80), 0.0, 25, 0.5 } },
          true, { 0.8, 1.3, 10.0, 8, 53 } },
        // 4: 2x10 open back, nasal and light in the bass.
        { "Wyndrel", 3575, L::listFillerData,
          { 118, 0.9, 700, -3.0, { 2600, 3400, 4200 }, { 6.5, 3.0, 4.0 }, 3.5, 5300, 6, true, 0.2 },
          { { M::dynamic, d (5), 0.4, 0, 0.45 } }, false, {} },
        // 5: closed 4x12, dynamic right on the dust cap: the brightest and most aggressive.
        { "Hask", 1024, L::bextJunkData,
          { 92, 1.5, 400, -2.5, { 2400, 3200, 4300 }, { 6.0, 7.5, 4.5 }, 3.2, 6000, 8, false, 0 },
          { { M::dynamic, d (1), 0.0, 0, 0.0 } }, false, {} },
        // 6: closed 4x12 through a ribbon at 15 cm: dark and round.
        { "Ruvo", 1024, L::bextJunkData,
          { 88, 1.5, 420, -2.0, { 2300, 3100, 4100 }, { 4.0, 4.5, 2.0 }, 3.0, 5000, 8, false, 0 },
          { { M::ribbon, d (15), 0.3, 0, 0.0 } }, false, {} },
        // 7: 1x15, deep and soft-topped, condenser at half a metre over a floor.
        { "Ulbrem", 6910, L::listFillerData,
          { 80, 1.3, 330, -3.0, { 2000, 2700, 3600 }, { 3.5, 4.0, 2.5 }, 2.5, 4800, 8, false, 0 },
          { { M::condenser, d (50), 0.1, 10, 0.4 } }, false, {} },
        // 8: 2x12 closed, scooped, condenser at 30 cm with a floor bounce.
        { "Pellow grimmet", 3540, L::listFillerData,
          { 100, 1.3, 500, -5.0, { 2700, 3600, 4500 }, { 5.0, 5.5, 3.0 }, 3.0, 5600, 8, false, 0 },
          { { M::condenser, d (30), 0.2, 0, 0.35 } }, false, {} },
        // 9: small 1x10 practice combo: little bass, a strong upper-mid bark.
        { "Kelden omber", 2216, L::listFillerData,
          { 120, 1.1, 800, -2.0, { 3000, 3800, 4700 }, { 7.0, 4.5, 3.0 }, 3.8, 5700, 6, true, 0.12 },
          { { M::dynamic, d (3), 0.2, 10, 0.3 } }, false, {} },
        // 10: closed 4x12 with the dynamic 45 degrees off axis: smooth, less fizz.
        { "Drayce uvelle", 1024, L::bextJunkData,
          { 98, 1.4, 450, -3.0, { 2200, 3000, 4000 }, { 5.0, 5.0, 3.5 }, 3.0, 5600, 8, false, 0 },
          { { M::dynamic, d (2), 0.2, 45, 0.0 } }, false, {} },
        // 11: 2x12 closed with the dynamic at the cone's edge: thick low mids, rolled top.
        { "Yorn tessel", 1024, L::bextJunkData,
          { 105, 1.2, 600, -1.5, { 2500, 3300, 4400 }, { 4.5, 5.0, 3.0 }, 2.8, 5400, 8, false, 0 },
          { { M::dynamic, d (2), 0.9, 0, 0.0 } }, false, {} },
    };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }

    const std::string dir = argv[1];
    const auto all = cabinets();

    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto bytes = waveFile (all[i], synthesise (all[i]));
        char file[48];
        std::snprintf (file, sizeof (file), "/cabinet%02zu.wav", i);

        std::ofstream out (dir + file, std::ios::binary);
        out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
        if (! out)
        {
            std::fprintf (stderr, "cannot write %s%s\n", dir.c_str(), file);
            return 1;
        }

        std::printf ("%s%s  %-15s %zu bytes\n", dir.c_str(), file, all[i].name, bytes.size());
    }

    return 0;
}
