#pragma once

#include "effects/CutoffFilterModule.h"

/** Lets through what lies below its cutoff (0 to 5000 Hz, starting at 5000 Hz); its knob keeps the slider's own value box. */
class LowPassFilter : public CutoffFilterModule
{
public:
    LowPassFilter();
};
