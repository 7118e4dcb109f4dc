#pragma once

#include <atomic>
#include <vector>

#include "core/AudioModule.h"
#include "core/ChannelGuard.h"
#include "core/RelaxedAtomic.h"
#include "editor/defaultLookAndFeel.h"

/** A chromatic tuner. It never changes the audio.

    The audio thread copies one channel into a FIFO of `fftSize` samples and
    hands each full FIFO to `fftData`. While the panel is shown, a 100 ms timer
    on the message thread analyses a handed-over block: a Hann-windowed
    transform, a harmonic product spectrum that tolerates partials between
    bins, a check for the octave below, and an interpolated frequency from the
    fundamental's partials. The read-out shows frequency, note and detune.

    Threads: `nextFFTBlockReady` says who owns `fftData`. The audio thread
    fills it only while the flag is false and then sets it with release order;
    the timer tests it with acquire order, analyses, and clears it last (with
    release order), so each thread sees the other's work on the buffer.
*/
class Tuner : public AudioModule,
              public juce::Timer
{
public:
    /** The read-out: frequency, note name and detune, one caption and one value each. */
    class TunerDataVizualization : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;

        /** The six lines the read-out shows for a frequency; "-" for every
            value unless the frequency is finite and above 0 Hz. */
        static juce::String readOutText (float frequency);

        float frequency = 0.0f;
    };

    static constexpr int fftOrder = 16;
    static constexpr int fftSize = 1 << fftOrder;

    /** Bins whose harmonic product is formed: those whose sixth partial still
        lies inside the transform's buffer. */
    static constexpr int productSize = fftSize / 3;

    Tuner();
    ~Tuner() override;

    //==============================================================================
    void process (juce::AudioBuffer<float>& buffer) override;

    /** Stores the rate; a rate below 8 kHz leaves the tuner unprepared (it
        stops listening). The FIFO and a waiting block are kept. */
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}
    void setParameter (int, float) override {}

    void paintPanel (int skipBackground, juce::Graphics& g) override;
    void addControls (juce::Component& editor) override;
    void removeControls (juce::Component& editor) override;

    /** Message thread: analyses a waiting block and shows the result. */
    void timerCallback() override;

    //==============================================================================
    /** Message thread, while it owns `fftData`: windows and transforms the
        block and returns the bin of its fundamental (0 when there is none).
        Leaves the magnitudes in `fftData`. */
    int findFundamentalBin();

    /** Message thread, after findFundamentalBin(): the frequency in Hz that
        the fundamental's partials around that bin give; 0 for bin 0. */
    float refineFrequency (int bin) const;

    static double logOfTwo() noexcept;

    //==============================================================================
    AudioModule::defaultLookAndFeel lookAndFeel;
    juce::dsp::FFT fft { fftOrder };

    /** Samples of the listened channel, oldest first. */
    std::vector<float> fifo = std::vector<float> ((size_t) fftSize);

    /** The block handed to the analysis; the transform works in place in it. */
    std::vector<float> fftData = std::vector<float> ((size_t) (2 * fftSize));

    /** Audio thread only: samples in `fifo`. */
    int fifoIndex = 0;

    /** True from the hand-over of a block until its analysis is done. */
    std::atomic<bool> nextFFTBlockReady { false };

    /** Message thread only: the result of the last analysis, in Hz. */
    float detectedFrequency = 0.0f;

    RelaxedAtomic<float> sampleRate { 44100.0f };
    TunerDataVizualization display;

private:
    void feed (const float* samples, int numSamples) noexcept;

    /** The harmonic product at a bin, each partial's magnitude the largest
        near its ideal bin and at least `floor`. */
    double harmonicProduct (int bin, float floor) const noexcept;

    /** The largest magnitude in bins first to last (both kept inside the buffer). */
    float largestMagnitude (int first, int last) const noexcept;

    /** The highest bin a partial is looked for in: the mirrored half of the
        spectrum starts above it. */
    static constexpr int highestInterpolatedBin = fftSize / 2 - 1;

    /** The symmetric Hann window over one block. */
    std::vector<float> window = std::vector<float> ((size_t) fftSize);

    /** The harmonic product of every candidate bin (double: six magnitudes
        of a loud block overflow a float). */
    std::vector<double> product = std::vector<double> ((size_t) productSize);

    ChannelGuard guard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tuner)
};
