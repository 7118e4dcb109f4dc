#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "amps/DiodeClipper.h"

namespace
{
float fromBits (std::uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

int stepsAt (float x)
{
    int steps = -1;
    DiodeClipper::solve (x, &steps);
    return steps;
}

/** The solver stops on a coarse residual: close to an input where its step
    count changes, it alternates between two nearby results. */
bool nearAChangeOfSteps (float x)
{
    constexpr auto window = 2.0e-5f;
    const auto steps = stepsAt (x);
    return stepsAt (x * (1.0f - window)) != steps || stepsAt (x * (1.0f + window)) != steps;
}
} // namespace

TEST (DiodeClipperTable, FollowsTheSolverOverEveryOctave)
{
    constexpr double bound = 5.0e-5;
    const auto& table = DiodeClipperTable::instance();

    double worst = 0.0, worstX = 0.0;
    int gridPoints = 0, nearSteps = 0;

    // Every 4099th float from 1e-30 to beyond the table's end: about 260 000
    // inputs, a few thousand per octave, landing anywhere within a segment.
    for (auto bits = bitsOf (1.0e-30f); bits < bitsOf (2100.0f); bits += 4099)
    {
        const auto x = fromBits (bits);
        const auto error = std::abs ((double) table.lookup (x) - (double) DiodeClipper::solve (x));
        ++gridPoints;

        if (nearAChangeOfSteps (x))
        {
            // There the table keeps within the solver's own spread of results.
            ++nearSteps;
            const auto spread = std::abs ((double) DiodeClipper::solve (x * 1.001f) - (double) DiodeClipper::solve (x * 0.999f));
            EXPECT_LE (error, spread + bound) << "x = " << x;
            continue;
        }

        if (error > worst)
        {
            worst = error;
            worstX = x;
        }
    }

    EXPECT_LE (worst, bound) << "worst at x = " << worstX;
    EXPECT_LT (nearSteps, gridPoints / 1000);
}

TEST (DiodeClipperTable, FollowsBothSidesOfTheSolversLargestSteps)
{
    const auto& table = DiodeClipperTable::instance();
    EXPECT_GT (table.getNumSplitSegments(), 0);

    // The solver's curve jumps by 1.4e-3 near 0.78 and by 3.4e-4 near 1.68;
    // an interpolation across either jump would miss by about that much.
    for (const auto x : { 0.7795f, 0.7800f, 0.78001f, 0.78012f, 0.7802f, 0.781f,
                          1.6815f, 1.6821f, 1.6824f, 1.6826f, 1.683f })
        EXPECT_NEAR (table.lookup (x), DiodeClipper::solve (x), 5.0e-5) << "x = " << x;
}

TEST (DiodeClipperTable, IsOddAndKeepsTheSolversSignRules)
{
    const auto& table = DiodeClipperTable::instance();

    for (auto bits = bitsOf (1.0e-30f); bits < bitsOf (3000.0f); bits += 65537)
    {
        const auto x = fromBits (bits);
        EXPECT_EQ (table.lookup (-x), -table.lookup (x)) << "x = " << x;
    }

    // Zero and NaN count as negative; zero gives the solver's own residue.
    EXPECT_EQ (table.lookup (0.0f), DiodeClipper::solve (0.0f));
    EXPECT_EQ (table.lookup (-0.0f), DiodeClipper::solve (-0.0f));
    EXPECT_LT (table.lookup (0.0f), 0.0f);
    EXPECT_EQ (table.lookup (std::numeric_limits<float>::quiet_NaN()), -1.0f);
    EXPECT_EQ (table.lookup (-std::numeric_limits<float>::quiet_NaN()), -1.0f);
}

TEST (DiodeClipperTable, QuietInputsKeepTheirRelativeLevel)
{
    // The preamp's second stage turns the first stage's residue into about 1.2e-4:
    // tiny inputs must stay exact relative to their own size, not just to 5e-5.
    const auto& table = DiodeClipperTable::instance();

    for (const auto x : { 1.0e-12f, 3.0e-8f, 6.0e-8f, 1.0e-6f, 1.2161e-4f, 1.0e-3f, 0.05f })
    {
        const auto expected = (double) DiodeClipper::solve (x);
        EXPECT_NEAR (table.lookup (x), expected, std::abs (expected) * 1.0e-5) << "x = " << x;
        EXPECT_NEAR (table.lookup (-x), -expected, std::abs (expected) * 1.0e-5) << "x = " << -x;
    }
}

TEST (DiodeClipperTable, InputsBeyondTheTableTakeTheSolversLimit)
{
    const auto& table = DiodeClipperTable::instance();
    const auto infinity = std::numeric_limits<float>::infinity();

    for (const auto x : { 1263.9f, 1300.0f, table.limit(), 2049.0f, 1.0e6f, 3.0e38f, infinity })
    {
        EXPECT_EQ (table.lookup (x), DiodeClipper::solve (x)) << "x = " << x;
        EXPECT_EQ (table.lookup (-x), DiodeClipper::solve (-x)) << "x = " << -x;
    }

    EXPECT_EQ (table.lookup (table.limit()), 1.0f);
    EXPECT_GT (stepsAt (std::nextafter (table.limit(), 0.0f)), 0);
    EXPECT_NEAR (table.lookup (std::nextafter (table.limit(), 0.0f)), 1.0f, 5.0e-5f);
    EXPECT_EQ (table.lookup (-infinity), -1.0f);
}

TEST (DiodeClipperTable, IsWhatEveryStageReads)
{
    for (const auto x : { -300.0f, -0.78f, 0.001f, 0.5f, 31.5f })
        EXPECT_EQ (DiodeClipper::process (x), DiodeClipperTable::instance().lookup (x));
}
