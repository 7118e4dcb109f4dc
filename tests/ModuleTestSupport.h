#pragma once

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/AudioModule.h"

namespace ModuleTestSupport
{
/** Prepared for one channel of `blockSize` samples, a module handed two
    channels of three blocks must process channel 0 throughout and leave
    channel 1 bit for bit as it was. */
inline void expectProcessesOnlyThePreparedChannels (AudioModule& module, double rate, int blockSize)
{
    module.prepare ({ rate, (juce::uint32) blockSize, 1 });

    juce::AudioBuffer<float> audio (2, blockSize * 3), original;
    for (int channel = 0; channel < 2; ++channel)
        TestSupport::fillSine (audio, channel, 440.0, rate, 0.3f);

    original.makeCopyOf (audio);
    module.process (audio);

    EXPECT_EQ (std::memcmp (audio.getReadPointer (1), original.getReadPointer (1), sizeof (float) * (size_t) audio.getNumSamples()), 0);
    EXPECT_NE (audio.getSample (0, blockSize * 2 + 10), original.getSample (0, blockSize * 2 + 10));
}
} // namespace ModuleTestSupport
