#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

/** The high-gain preamp's part of the saved state: 36 bytes, copied whole,
    little-endian floats and one-byte bools in this order, no header. */
struct DuskWillowPreAmpSettings
{
    float drive = 0.5f;
    float preLowPassHz = 1250.0f;
    float preHighPassHz = 600.0f;
    float bassGain = 0.77f;
    float midGain = 0.325f;
    float clarityGain = 0.7f;
    float noiseGain = 0.85f;
    float masterGain = 1.0f;
    bool bypassed = false;
    bool powerX2 = true;
    std::uint8_t padding[2] {};
};

static_assert (sizeof (bool) == 1, "the record stores each flag in one byte");
static_assert (sizeof (DuskWillowPreAmpSettings) == 36, "the saved record's layout is fixed");
static_assert (std::is_trivially_copyable_v<DuskWillowPreAmpSettings>, "the record is copied as bytes");
static_assert (offsetof (DuskWillowPreAmpSettings, masterGain) == 28
                   && offsetof (DuskWillowPreAmpSettings, bypassed) == 32
                   && offsetof (DuskWillowPreAmpSettings, powerX2) == 33,
               "field offsets of the saved record");
