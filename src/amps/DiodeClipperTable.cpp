#include "amps/DiodeClipperTable.h"

#include "amps/DiodeClipper.h"

#include <type_traits>

namespace
{
struct Solution
{
    float value;
    int steps;
};

Solution solve (float x) noexcept
{
    int steps = 0;
    const auto value = DiodeClipper::solve (x, &steps);
    return { value, steps };
}

// Built while the program starts, long before any audio thread reads it.
[[maybe_unused]] const auto& builtAtStartUp = DiodeClipperTable::instance();

static_assert (std::is_trivially_destructible_v<DiodeClipperTable>,
               "an audio thread may still read the table while the program exits");
} // namespace

DiodeClipperTable::DiodeClipperTable()
{
    std::array<int, numSegments + 1> steps {};

    for (std::uint32_t node = 0; node <= numSegments; ++node)
    {
        const auto solution = solve (bitsToFloat (bottomBits + (node << fractionBits)));
        nodes[node] = solution.value;
        steps[node] = solution.steps;
    }

    // The solver is exact at zero; its sign there is the caller's.
    atZero = -solve (0.0f).value;
    nearZeroSlope = (nodes[0] - atZero) / bitsToFloat (bottomBits);

    // From here on the solver returns its limit without a single step: its
    // residual at t = 1 falls as |x| rises.
    std::uint32_t below = bottomBits, atLimit = topBits;

    while (atLimit - below > 1)
    {
        const auto middle = below + (atLimit - below) / 2;
        (solve (bitsToFloat (middle)).steps == 0 ? atLimit : below) = middle;
    }

    limitBits = atLimit;

    for (std::uint32_t segment = 0; segment < numSegments; ++segment)
    {
        if (steps[segment] == steps[segment + 1] || numSplits == maximumSplits)
            continue;

        // Find the first input that takes the right-hand node's step count.
        const auto start = bottomBits + (segment << fractionBits);
        std::uint32_t left = 0, right = 1u << fractionBits;

        while (right - left > 1)
        {
            const auto middle = (left + right) / 2;
            (solve (bitsToFloat (start + middle)).steps == steps[segment] ? left : right) = middle;
        }

        const auto lastLeft = solve (bitsToFloat (start + left)).value;
        const auto firstRight = solve (bitsToFloat (start + right)).value;
        const auto rightLength = (1u << fractionBits) - right;

        splits[(size_t) numSplits++] = { right,
                                         left > 0 ? (lastLeft - nodes[segment]) / (float) left : 0.0f,
                                         rightLength > 0 ? (nodes[segment + 1] - firstRight) / (float) rightLength : 0.0f };
        splitOf[segment] = (std::uint8_t) numSplits;
    }
}
