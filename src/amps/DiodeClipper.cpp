#include "amps/DiodeClipper.h"

#include <cmath>

double solveDiodeClipper (double x, double R1, double R2, double Is, double Vt, double n, double tol,
                          int* stepsTaken) noexcept
{
    const auto sign = x > 0.0 ? 1.0 : -1.0;

    // Kirchhoff at the diode node, times R1: f(t) = K e^(a t) + m t - B.
    const auto K = R1 * Is;
    const auto m = R1 / R2 + 1.0;
    const auto B = 2.0 * std::abs (x) + K;
    const auto a = 1.0 / (Vt * n);

    // The residual's exponential is taken in single precision, the slope's in double:
    // the curve's shape depends on exactly these roundings.
    const auto residual = [&] (double t) { return K * (double) std::exp ((float) (t * a)) + m * t - B; };
    const auto slope = [&] (double t) { return a * K * std::exp (t * a) + m; };

    auto t = 1.0;
    auto f = residual (t);
    auto steps = 0;

    // The diode would need more than one volt: the output is fully clipped.
    if (f < 0.0)
    {
        if (stepsTaken != nullptr)
            *stepsTaken = 0;

        return sign;
    }

    const auto stillFarFromRoot = [&] { return std::round ((float) (std::abs (f) * tol)) > 1.0f; };

    while (stillFarFromRoot() && std::abs (t + 1.0) > 1.0 / tol)
    {
        t -= f / slope (t);
        f = residual (t);
        ++steps;
    }

    if (stepsTaken != nullptr)
        *stepsTaken = steps;

    return sign * t;
}
