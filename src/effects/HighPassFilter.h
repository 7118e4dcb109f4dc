#pragma once

#include "effects/CutoffFilterModule.h"

/** Lets through what lies above its cutoff (0 to 8000 Hz, starting at 2000 Hz once its panel has been shown; 5000 Hz before). */
class HighPassFilter : public CutoffFilterModule
{
public:
    HighPassFilter();
};
