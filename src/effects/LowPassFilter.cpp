/*
 * Builds the low-pass module by handing its fixed settings to the cutoff base.
 */
#include "effects/LowPassFilter.h"

LowPassFilter::LowPassFilter()
    : CutoffFilterModule ({ Type::lowpass, 5000.0, 5000.0, true })
{
}
