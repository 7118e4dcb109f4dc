#pragma once

#include <array>
#include <cstdint>
#include <cstring>

/** The diode clipper's curve, read from a table of the solver's own results.

    Solving the circuit costs up to eleven Newton steps with two exponentials
    each, for every sample and stage. The table holds the solver's result at
    nodes spaced evenly in the bits of a float: every octave of |x| from 2^-24
    to 2^11 is split into 64 equal segments, so the spacing follows the
    curve's scale (nearly linear for quiet input, logarithmic once the diode
    conducts) and a segment is found from the input's bits alone. Between
    nodes the curve is interpolated linearly: the interpolation misses the
    solver by at most 2.1e-5, at the knee near x = 0.5 (by less than 4e-6 from
    x = 1 on), and by under 3e-5 next to the solver's smaller steps, measured
    over millions of floats across the whole range. Twice or four times as
    many nodes change an amp's rendered output no further: there the solver's
    own alternation near its step changes dominates.

    The solver stops on a coarse residual, so its curve steps where the
    number of Newton steps changes (by up to 1.4e-3 near x = 0.78), and within
    a few millionths of such an input it alternates between both sides. A
    segment holding a step is split there and each side is interpolated on
    its own, so the table follows the solver on both sides of the step.

    Below 2^-24 the curve runs straight to the solver's value at zero; from
    where the solver gives up (|x| of about 1263.9) on, and for infinities and
    NaN, the result is the solver's limit, +1 or -1. Zero and NaN count as
    negative, as in the solver, and the curve is odd for every other input.

    Built once, before first use (at program start); reading it is lock-free
    and allocation-free, safe on any number of audio threads. It owns no heap
    memory and has nothing to destroy, so an audio thread still running while
    the program exits keeps reading valid values.
*/
class DiodeClipperTable
{
public:
    /** The one table of the circuit in DiodeClipper. */
    static const DiodeClipperTable& instance() noexcept
    {
        static const DiodeClipperTable table;
        return table;
    }

    float lookup (float x) const noexcept
    {
        const auto sign = x > 0.0f ? 1.0f : -1.0f;
        const auto magnitudeBits = bitsOf (x) & 0x7fffffffu;

        if (magnitudeBits >= limitBits)
            return sign;

        if (magnitudeBits < bottomBits)
            return sign * (atZero + nearZeroSlope * bitsToFloat (magnitudeBits));

        const auto offset = magnitudeBits - bottomBits;
        const auto segment = offset >> fractionBits;
        const auto within = offset & fractionMask;

        if (splitOf[segment] != 0)
            return sign * acrossStep (segment, within);

        const auto fraction = (float) within * fractionScale;
        return sign * (nodes[segment] + fraction * (nodes[segment + 1] - nodes[segment]));
    }

    /** Segments per octave of |x|, as a power of two. */
    static constexpr int segmentBitsPerOctave = 6;
    static constexpr int lowestOctave = -24;
    static constexpr int highestOctave = 11;

    /** The smallest |x| for which the solver gives its limit, exactly +1 or -1. */
    float limit() const noexcept { return bitsToFloat (limitBits); }

    /** How many segments are split at a step of the solver's curve. */
    int getNumSplitSegments() const noexcept { return numSplits; }

private:
    DiodeClipperTable();

    static constexpr int fractionBits = 23 - segmentBitsPerOctave;
    static constexpr std::uint32_t fractionMask = (1u << fractionBits) - 1;
    static constexpr float fractionScale = 1.0f / (float) (1u << fractionBits);
    static constexpr std::uint32_t bottomBits = (std::uint32_t) (127 + lowestOctave) << 23;
    static constexpr std::uint32_t topBits = (std::uint32_t) (127 + highestOctave) << 23;
    static constexpr std::uint32_t numSegments = (topBits - bottomBits) >> fractionBits;

    /** A segment in which the solver's step count changes: two straight pieces meeting there. */
    struct Split
    {
        std::uint32_t firstRight;      // bits within the segment of the first input on the right side
        float leftSlope, rightSlope;   // per unit of bits within the segment
    };

    float acrossStep (std::uint32_t segment, std::uint32_t within) const noexcept
    {
        const auto& split = splits[(size_t) (splitOf[segment] - 1)];

        if (within < split.firstRight)
            return nodes[segment] + (float) within * split.leftSlope;

        return nodes[segment + 1] - (float) ((1u << fractionBits) - within) * split.rightSlope;
    }

    static std::uint32_t bitsOf (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    static float bitsToFloat (std::uint32_t bits) noexcept
    {
        float x;
        std::memcpy (&x, &bits, sizeof (x));
        return x;
    }

    std::uint32_t limitBits = topBits;
    float atZero = 0.0f, nearZeroSlope = 0.0f;
    std::array<float, numSegments + 1> nodes {};
    std::array<std::uint8_t, numSegments> splitOf {}; // 0: none, else index + 1 into splits

    // The circuit's curve has about ten steps; should it ever have more, the
    // rest are interpolated across like any other segment.
    static constexpr int maximumSplits = 64;
    std::array<Split, maximumSplits> splits {};
    int numSplits = 0;
};
