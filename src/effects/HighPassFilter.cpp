/*
 * Sets up the shared cutoff-filter module as a high-pass, handing it 8000, 2000 and false.
 */
#include "effects/HighPassFilter.h"

HighPassFilter::HighPassFilter()
    : CutoffFilterModule ({ Type::highpass, 8000.0, 2000.0, false })
{
}
