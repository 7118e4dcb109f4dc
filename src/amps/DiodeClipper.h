#pragma once

#include "amps/DiodeClipperTable.h"

/** Voltage across a resistor-fed anti-parallel diode pair driven by x.

    A source of 2|x| drives the series resistance R1 into a diode (saturation
    current Is, thermal voltage Vt, ideality n) loaded by R2; the sign of x is
    applied afterwards. Newton's method starts at t = 1 and stops once the
    residual falls below 1.5 / tol, so the result lies in [-1, 1]. Zero and NaN
    count as negative. When stepsTaken is given it receives the number of
    Newton steps (the solver's cost; at most 11 with the circuit below).

    Pure and allocation-free: safe on the audio thread, concurrently with itself.
*/
double solveDiodeClipper (double x, double R1, double R2, double Is, double Vt, double n, double tol,
                          int* stepsTaken = nullptr) noexcept;

/** The one circuit that every stage of the amps and the overdrive solves. */
struct DiodeClipper
{
    static constexpr double seriesResistance = 1000.0;
    static constexpr double loadResistance = 1000.0;

    // Single-precision constants, widened where the solver takes them.
    static constexpr float saturationCurrent = 4.352e-9f;
    static constexpr float thermalVoltage = 0.026f;
    static constexpr float ideality = 1.906f;

    static constexpr double tolerance = 100.0;

    /** One clipper stage on a single-precision sample, read from the table of the
        solver's curve for this circuit (DiodeClipperTable). */
    static float process (float x) noexcept
    {
        return DiodeClipperTable::instance().lookup (x);
    }

    /** The solver itself for one stage: the input widened, the result narrowed. */
    static float solve (float x, int* stepsTaken = nullptr) noexcept
    {
        return (float) solveDiodeClipper ((double) x, seriesResistance, loadResistance,
                                          (double) saturationCurrent, (double) thermalVoltage,
                                          (double) ideality, tolerance, stepsTaken);
    }
};
