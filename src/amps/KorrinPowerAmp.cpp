#include "amps/KorrinPowerAmp.h"

#if JUCE_LINUX && JUCE_DSP_USE_SHARED_FFTW
 #include <dlfcn.h>
#endif

namespace
{
using Convolution = juce::dsp::Convolution;

#if JUCE_LINUX && JUCE_DSP_USE_SHARED_FFTW
// JUCE opens FFTW (when the system has it) for every FFT it makes and closes
// it with the last one. FFTW keeps its planning tables in the library's own
// memory, so each unload would lose them for good. Holding the library open
// from start-up keeps them; without the library this changes nothing.
[[maybe_unused]] const auto* const fftwKeptLoaded = dlopen ("libfftw3f.so", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
#endif

/** A cutoff the filters can take: a bad or tiny one becomes 1 Hz, and none
    reaches half the rate, where the filter stops being a filter. */
float usableCutoff (float frequency, int rate) noexcept
{
    const auto highest = 0.45f * (float) rate;

    if (! (frequency >= 1.0f))
        return 1.0f;

    return juce::jmin (frequency, highest);
}
} // namespace

KorrinPowerAmp::KorrinPowerAmp()
{
    for (size_t i = 0; i < cabinetIrTable.size(); ++i)
        cabinetIrTable[i] = { IMAGES::cabinetIrWav[i], (juce::uint32) IMAGES::cabinetIrWavSize[i] };

    name = "Amp";
    createIcon (IMAGES::powerAmpIconPng, IMAGES::powerAmpIconPngSize);

    highCutFilter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    lowCutFilter.setType (juce::dsp::StateVariableTPTFilterType::highpass);

    buildCabinetGrid();
    selectCabinetButton (selectedCabinet);
    bypassed = false;
}

KorrinPowerAmp::~KorrinPowerAmp() = default;

//==============================================================================
void KorrinPowerAmp::prepare (const juce::dsp::ProcessSpec& spec)
{
    // No filter or resampler works at a rate this low (at 0 Hz the resampling
    // never ends), and no device runs above the highest, where the resampled
    // response would take gigabytes: the module stays unprepared and passes
    // the signal on.
    if (! isUsableSampleRate (spec.sampleRate) || spec.numChannels == 0)
    {
        guard.prepare ({ spec.sampleRate, spec.maximumBlockSize, 0 });
        return;
    }

    // Only the message thread may look at the path. A prepare on the audio
    // thread repeats the last load with the current length instead.
    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();

    if (onMessageThread)
        loadImpulseResponse();
    else
        requestRepeatedLoad();

    const juce::dsp::ProcessSpec channelSpec { spec.sampleRate, spec.maximumBlockSize, juce::jmin (spec.numChannels, (juce::uint32) 2) };

    if (engineFits (spec, onMessageThread))
    {
        // Rebuilding would allocate for nothing: the state is cleared at the
        // next block. The same spec again writes nothing process() reads.
        if (guard.getNumChannels() != (int) channelSpec.numChannels
            || guard.getMaximumBlockSize() != (int) juce::jmax (channelSpec.maximumBlockSize, (juce::uint32) 1))
            guard.prepare (channelSpec);

        stateResetRequested = true;
        return;
    }

    const auto firstPrepare = ! engineSpec.has_value();
    engineSpec = juce::dsp::ProcessSpec { spec.sampleRate, juce::jmax (spec.maximumBlockSize, (juce::uint32) 1), 2 };
    sampleRate = (int) spec.sampleRate;

    // The first load is queued before the engine is built, so the engine
    // starts with a response: the convolution's default would pass the signal
    // dry and un-normalised, about 18 dB louder. While a user file is still
    // being checked, cabinet 0 plays until it arrives. Building the engine
    // carries out queued loads on this thread; on the audio thread the engine
    // is rebuilt from the response it holds, and the reload is left to the
    // convolution's own thread from the next block on.
    if ((firstPrepare || onMessageThread) && ! applyPendingLoad() && firstPrepare)
        startCabinetLoad (0, usableLength (irLength));

    convolution.prepare (*engineSpec);

    // The filters run at the integer part of the rate.
    auto filterSpec = *engineSpec;
    filterSpec.sampleRate = (double) sampleRate;
    highCutFilter.prepare (filterSpec);
    lowCutFilter.prepare (filterSpec);
    stateResetRequested = false;
    updateFilters();

    guard.prepare (channelSpec);
}

bool KorrinPowerAmp::engineFits (const juce::dsp::ProcessSpec& spec, bool onMessageThread) const noexcept
{
    if (! engineSpec.has_value() || (float) engineSpec->sampleRate != (float) spec.sampleRate)
        return false;

    // A smaller block works with the engine built for a larger one, at the
    // larger one's cost: worth it only where rebuilding is not allowed.
    const auto blockSize = juce::jmax (spec.maximumBlockSize, (juce::uint32) 1);
    return onMessageThread ? blockSize == engineSpec->maximumBlockSize : blockSize <= engineSpec->maximumBlockSize;
}

void KorrinPowerAmp::process (juce::AudioBuffer<float>& buffer)
{
    if (guard.getNumChannels() == 0)
        return;

    applyPendingLoad();
    applyPendingFilterChanges();
    const auto filtersRun = filterOn.load();

    guard.forEachChunk (buffer, [&] (juce::dsp::AudioBlock<float> block)
    {
        const juce::dsp::ProcessContextReplacing<float> context (block);
        convolution.process (context);

        if (filtersRun)
        {
            highCutFilter.process (context);
            lowCutFilter.process (context);
        }
    });
}

bool KorrinPowerAmp::applyPendingLoad()
{
    // Requests from the panel, repeats from a re-prepare and results of the
    // loader thread are numbered in the order they were asked for: only the
    // newest is started, and an older one arriving late is dropped.
    enum class Source { none, cabinet, repeatedCabinet, userFile };
    auto source = Source::none;
    auto newest = appliedSequence;

    if (loadRequests.take() && loadRequests.readSlot().sequence > newest)
    {
        source = Source::cabinet;
        newest = loadRequests.readSlot().sequence;
    }

    const auto repeatedSequence = repeatedCabinetLoad.take();

    if (repeatedSequence > newest)
    {
        source = Source::repeatedCabinet;
        newest = repeatedSequence;
    }

    if (userFileLoader.takeResult() && userFileLoader.result().sequence > newest)
    {
        source = Source::userFile;
        newest = userFileLoader.result().sequence;
    }

    switch (source)
    {
        case Source::cabinet:
            startCabinetLoad (loadRequests.readSlot().cabinet, loadRequests.readSlot().length);
            break;

        case Source::repeatedCabinet:
        {
            auto cabinet = selectedCabinet.load();

            if (! juce::isPositiveAndBelow (cabinet, numCabinets))
            {
                selectedCabinet.compareExchange (cabinet, 0);
                cabinet = 0;
            }

            startCabinetLoad (cabinet, usableLength (irLength));
            break;
        }

        case Source::userFile:
        {
            auto& result = userFileLoader.result();

            // A refused file plays the first cabinet.
            if (result.response.has_value())
                startUserFileLoad (*result.response);
            else
                startCabinetLoad (0, result.length);

            break;
        }

        case Source::none:
            return false;
    }

    appliedSequence = newest;
    return true;
}

void KorrinPowerAmp::applyPendingFilterChanges()
{
    if (stateResetRequested.take())
    {
        convolution.reset();
        highCutFilter.reset();
        lowCutFilter.reset();
        updateFilters();
    }
    else if (usableCutoff (lowCutHz, sampleRate) != appliedLowCutHz
             || usableCutoff (highCutHz, sampleRate) != appliedHighCutHz)
    {
        updateFilters();
    }
}

void KorrinPowerAmp::updateFilters()
{
    appliedHighCutHz = usableCutoff (highCutHz, sampleRate);
    appliedLowCutHz = usableCutoff (lowCutHz, sampleRate);
    highCutFilter.setCutoffFrequency (appliedHighCutHz);
    lowCutFilter.setCutoffFrequency (appliedLowCutHz);
}

//==============================================================================
juce::uint32 KorrinPowerAmp::newSequence() noexcept
{
    return requestCounter.fetch_add (1) + 1;
}

void KorrinPowerAmp::loadImpulseResponse()
{
    const auto length = usableLength (irLength);
    const auto sequence = newSequence();
    auto cabinet = selectedCabinet.load();

    // The file itself is looked at only on the loader's thread.
    if (cabinet == -1 && juce::File::isAbsolutePath (userIRPath))
    {
        userFileLoader.load (juce::File (userIRPath), length, sequence);
        return;
    }

    // An empty path, or an index from a foreign record, plays the first
    // cabinet rather than nothing or a dry signal.
    if (! juce::isPositiveAndBelow (cabinet, numCabinets))
    {
        cabinet = 0;
        selectedCabinet = 0;
    }

    loadRequests.writeSlot() = { cabinet, length, sequence };
    loadRequests.publish();
}

void KorrinPowerAmp::restoreSource()
{
    // A prepare on the message thread loads the fields afresh; one on the
    // audio thread repeats the cabinet the fields name, or the loader's file.
    const auto cabinet = selectedCabinet.load();

    if (cabinet == -1 && juce::File::isAbsolutePath (userIRPath))
        userFileLoader.repeatWith (juce::File (userIRPath));
    else if (! juce::isPositiveAndBelow (cabinet, numCabinets))
        selectedCabinet = 0;

    markRestoredCabinet();
}

void KorrinPowerAmp::requestRepeatedLoad() noexcept
{
    if (selectedCabinet == -1)
        userFileLoader.repeat (usableLength (irLength), newSequence());
    else
        repeatedCabinetLoad = newSequence();
}

void KorrinPowerAmp::fallBackToFirstCabinet (juce::uint32 sequence) noexcept
{
    // Only while the refused file is still the latest choice: a cabinet or
    // another file chosen meanwhile stays.
    auto expected = -1;

    if (sequence == requestCounter.load())
        selectedCabinet.compareExchange (expected, 0);
}

void KorrinPowerAmp::useUserFile (const juce::File& file)
{
    userIRPath = file.getFullPathName();
    selectedCabinet = -1;
    loadImpulseResponse();

    for (auto& button : cabButtons)
        button.deselect();
}

int KorrinPowerAmp::usableLength (int length) noexcept
{
    return juce::jlimit (minimumLength, maximumLength, length);
}

void KorrinPowerAmp::startCabinetLoad (int cabinet, int length)
{
    // Both calls only queue work (wait-free); the response is prepared on the
    // convolution's own thread and fades in once ready.
    const auto& ir = cabinetIrTable[(size_t) cabinet];

    if (ir.data != nullptr)
        convolution.loadImpulseResponse (ir.data, (size_t) ir.size, Convolution::Stereo::yes, Convolution::Trim::no,
                                         (size_t) length, Convolution::Normalise::yes);

    convolution.reset();
}

void KorrinPowerAmp::startUserFileLoad (ImpulseResponseFile::Response& response)
{
    // The samples move on without a copy; the convolution's thread frees them.
    convolution.loadImpulseResponse (std::move (response.samples), response.sampleRate,
                                     Convolution::Stereo::yes, Convolution::Trim::no, Convolution::Normalise::yes);
    convolution.reset();
}

//==============================================================================
juce::String KorrinPowerAmp::cabinetCaption (int index)
{
    static const char* const captions[numCabinets] = {
        "Orsk", "Tavel", "Querine", "Ersk \nfolduin", "Wyndrel", "Hask",
        "Ruvo", "Ulbrem", "Pellow\ngrimmet", "Kelden\nomber", "Drayce\nuvelle", "Yorn\ntessel"
    };

    return juce::isPositiveAndBelow (index, numCabinets) ? juce::String (captions[index]) : juce::String();
}
