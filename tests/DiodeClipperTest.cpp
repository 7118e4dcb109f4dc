/*
 * Tests the double-precision diode clipper solver against the circuit's reference levels, then
 * checks its shape over a sweep of inputs. Every call goes through one helper that passes the
 * solver DiodeClipper's circuit constants and tolerance and can report how many iterations it
 * took. The checks cover odd symmetry, output within (0, 1], a budget of at most 11 steps, a rise
 * that is monotonic within the solver's tolerance, full clipping from 1264 up, zero and NaN coming
 * out negative, and the float entry point agreeing with the double solver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "amps/DiodeClipper.h"

namespace
{
double clip (double x, int* steps = nullptr)
{
    return solveDiodeClipper (x, DiodeClipper::seriesResistance, DiodeClipper::loadResistance,
                              (double) DiodeClipper::saturationCurrent, (double) DiodeClipper::thermalVoltage,
                              (double) DiodeClipper::ideality, DiodeClipper::tolerance, steps);
}

/** Inputs from 1e-6 to 1e6, a few dozen per decade. */
template <typename Check>
void forLogSweep (Check&& check)
{
    // e runs from -600 to 600 in steps of 3, so x = 10^(e/100) gives 401 inputs from 1e-6 to 1e6,
    // about 33 per decade.
    for (int e = -600; e <= 600; e += 3)
        check (std::pow (10.0, e / 100.0));
}
} // namespace

TEST (DiodeClipper, MatchesTheCircuitsReferencePoints)
{
    struct Point { double x, expected, tolerance; };
    const Point points[] = {
        { 0.1, 0.100002, 1.0e-6 },
        { 0.5, 0.4729, 5.0e-5 },   { 1.0, 0.6008, 5.0e-5 },   { 2.0, 0.6607, 5.0e-5 },
        { 5.0, 0.7182, 5.0e-5 },   { 10.0, 0.7563, 5.0e-5 },  { 31.5, 0.8158, 5.0e-5 },
        { 63.0, 0.8508, 5.0e-5 },  { 100.0, 0.8739, 5.0e-5 }, { 315.0, 0.9310, 5.0e-5 },
        { 1000.0, 0.9884, 5.0e-5 }, { 1264.0, 1.0, 0.0 },
    };

    for (const auto& point : points)
    {
        EXPECT_NEAR (clip (point.x), point.expected, point.tolerance) << "x = " << point.x;
        EXPECT_NEAR (clip (-point.x), -point.expected, point.tolerance) << "x = " << -point.x;
    }
}

TEST (DiodeClipper, IsOddBoundedMonotonicAndCheapOverTheWholeRange)
{
    // Starting at 0 means the first input, 1e-6, only has to give y >= -1e-4.
    auto previous = 0.0;

    forLogSweep ([&] (double x)
    {
        int steps = -1;
        const auto y = clip (x, &steps);

        EXPECT_EQ (clip (-x), -y) << x;
        EXPECT_GT (y, 0.0) << x;
        EXPECT_LE (y, 1.0) << x;
        EXPECT_LE (steps, 11) << x;
        EXPECT_GE (y, previous - 1.0e-4) << x; // rises, within the solver's coarse tolerance
        previous = y;
    });
}

TEST (DiodeClipper, ClipsFullyAboveTheDiodesReach)
{
    const auto infinity = std::numeric_limits<double>::infinity();

    for (const auto x : { 1264.0, 1.0e4, 1.0e6, infinity })
    {
        int steps = -1;
        EXPECT_EQ (clip (x, &steps), 1.0) << x;
        // At and above 1264 the solver answers 1 without iterating, even for infinity.
        EXPECT_EQ (steps, 0) << x;
        EXPECT_EQ (clip (-x), -1.0) << x;
    }
}

TEST (DiodeClipper, TreatsZeroAndNaNAsNegative)
{
    int steps = -1;
    const auto atZero = clip (0.0, &steps);
    EXPECT_LT (atZero, 0.0);
    EXPECT_GT (atZero, -1.0e-6);
    // Zero uses up the whole 11-step budget and ends just below zero, between -1e-6 and 0.
    EXPECT_EQ (steps, 11);

    EXPECT_EQ (clip (std::numeric_limits<double>::quiet_NaN()), -1.0);
}

TEST (DiodeClipper, SingleSampleSolveWidensAndNarrows)
{
    int steps = -1;
    // A float input is widened to double and the result narrowed back, so the two must agree bit
    // for bit.
    EXPECT_EQ (DiodeClipper::solve (0.3f, &steps), (float) clip ((double) 0.3f));
    EXPECT_GT (steps, 0);
    EXPECT_EQ (DiodeClipper::solve (-1.0e6f), -1.0f);
}
