#include "amps/KorrinPowerAmp.h"

namespace
{
using Convolution = juce::dsp::Convolution;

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
    // Only the message thread may look at the path and the file. A prepare on
    // the audio thread repeats the last load with the current length instead.
    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();

    if (onMessageThread)
        loadImpulseResponse();
    else
        reloadRequested = true;

    if (preparedSpec == spec)
    {
        // Rebuilding the engine would allocate and read files on this thread
        // for nothing: the load and the filter reset wait for the next block.
        filterResetRequested = true;
        return;
    }

    const auto firstPrepare = ! preparedSpec.has_value();
    preparedSpec = spec;
    sampleRate = juce::jmax (1, (int) spec.sampleRate);

    const auto channels = juce::jmin (spec.numChannels, (juce::uint32) 2);
    guard.prepare ({ spec.sampleRate, spec.maximumBlockSize, channels });

    juce::dsp::ProcessSpec engineSpec { spec.sampleRate,
                                        juce::jmax (spec.maximumBlockSize, (juce::uint32) 1),
                                        juce::jmax (channels, (juce::uint32) 1) };

    // The first load is queued before the engine is built, so the engine starts
    // with the response: the convolution's default would pass the signal dry
    // and un-normalised, about 18 dB louder. Building the engine carries out
    // queued loads on this thread; on the audio thread the engine is rebuilt
    // from the response it holds, and the reload (which may read a file) is
    // left to the convolution's own thread from the next block on.
    if (firstPrepare || onMessageThread)
        applyPendingLoad();

    convolution.prepare (engineSpec);

    // The filters run at the integer part of the rate.
    engineSpec.sampleRate = (double) sampleRate;
    highCutFilter.prepare (engineSpec);
    lowCutFilter.prepare (engineSpec);
    filterResetRequested = false;
    updateFilters();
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

void KorrinPowerAmp::applyPendingLoad()
{
    const auto panelLoad = loadRequests.take();

    if (reloadRequested.exchange (false))
        repeatLastLoad();
    else if (panelLoad)
        startLoad (loadRequests.readSlot());
}

void KorrinPowerAmp::applyPendingFilterChanges()
{
    if (filterResetRequested.exchange (false))
    {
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
void KorrinPowerAmp::loadImpulseResponse()
{
    loadRequests.writeSlot() = checkedSource();
    loadRequests.publish();
}

void KorrinPowerAmp::restoreSource()
{
    restoredSources.writeSlot() = checkedSource();
    restoredSources.publish();
}

void KorrinPowerAmp::useUserFile (const juce::File& file)
{
    userIRPath = file.getFullPathName();
    selectedCabinet = -1;
    loadImpulseResponse();

    for (auto& button : cabButtons)
        button.deselect();
}

KorrinPowerAmp::LoadRequest KorrinPowerAmp::checkedSource()
{
    const auto length = usableLength (irLength);
    const auto cabinet = selectedCabinet.load();
    const auto serial = ++checkCount;

    if (juce::isPositiveAndBelow (cabinet, numCabinets))
        return { cabinet, {}, length, serial };

    if (cabinet == -1 && juce::File::isAbsolutePath (userIRPath))
    {
        const juce::File file (userIRPath);

        if (holdsAudio (file))
            return { -1, file, length, serial };
    }

    // A file that is gone or holds no audio, or an index from a foreign
    // record, plays the first cabinet rather than nothing or a dry signal.
    selectedCabinet = 0;
    return { 0, {}, length, serial };
}

bool KorrinPowerAmp::holdsAudio (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    // The same formats the convolution reads the file with.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    return reader != nullptr && reader->numChannels > 0 && reader->lengthInSamples > 0;
}

int KorrinPowerAmp::usableLength (int length) noexcept
{
    return juce::jlimit (minimumLength, maximumLength, length);
}

void KorrinPowerAmp::startLoad (const LoadRequest& request)
{
    // Both calls only queue work (wait-free); the file is read on the
    // convolution's own thread, and the new response fades in once ready.
    if (request.cabinet == -1)
    {
        convolution.loadImpulseResponse (request.file, Convolution::Stereo::yes, Convolution::Trim::no,
                                         (size_t) request.length, Convolution::Normalise::yes);
    }
    else
    {
        const auto& ir = cabinetIrTable[(size_t) request.cabinet];

        if (ir.data != nullptr)
            convolution.loadImpulseResponse (ir.data, (size_t) ir.size, Convolution::Stereo::yes, Convolution::Trim::no,
                                             (size_t) request.length, Convolution::Normalise::yes);
    }

    convolution.reset();
}

void KorrinPowerAmp::repeatLastLoad()
{
    // A restored source replaces the last load unless the panel loaded
    // something after the restore.
    restoredSources.take();
    auto& restored = restoredSources.readSlot();
    auto& request = restored.serial > loadRequests.readSlot().serial ? restored : loadRequests.readSlot();
    request.length = usableLength (irLength);

    auto cabinet = selectedCabinet.load();

    if (juce::isPositiveAndBelow (cabinet, numCabinets))
    {
        request.cabinet = cabinet;
    }
    else if (cabinet != -1)
    {
        selectedCabinet.compareExchange (cabinet, 0);
        request.cabinet = 0;
    }

    // A user file keeps the one checked when it was chosen: its path may be
    // read and the file checked only on the message thread.
    startLoad (request);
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
