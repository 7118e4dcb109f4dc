/*
 * A drop target on the power amp panel that draws the button picture with a hint and hands the
 * first dropped path naming a .wav file to the owning amp's useUserFile. isInterestedInFileDrag
 * and filesDropped both use firstWavPath, so a drag is accepted exactly when a drop would load
 * something.
 */
#include "amps/KorrinPowerAmp.h"

#include "editor/EmbeddedFont.h"

KorrinPowerAmp::FileLoadWithDragAndDrop::FileLoadWithDragAndDrop (KorrinPowerAmp* ownerModule)
    : owner (ownerModule)
{
}

KorrinPowerAmp::FileLoadWithDragAndDrop::~FileLoadWithDragAndDrop() = default;

void KorrinPowerAmp::FileLoadWithDragAndDrop::paint (juce::Graphics& g)
{
    g.drawImage (juce::ImageCache::getFromMemory (IMAGES::buttonNormalPng, IMAGES::buttonNormalPngSize),
                 getLocalBounds().toFloat());

    g.setFont (getEmbeddedFont().withHeight (20.0f));
    g.drawFittedText ("or\n drag&drop\n your file here", getLocalBounds().reduced (4), juce::Justification::centred, 5, 0.0f);
}

int KorrinPowerAmp::FileLoadWithDragAndDrop::firstWavPath (const juce::StringArray& files)
{
    // Matches the text ".wav" anywhere in the path, and the lowest index wins: { a.txt, b.wav,
    // c.wav } gives 1, and a list with none gives -1.
    for (int i = 0; i < files.size(); ++i)
        if (files[i].contains (".wav"))
            return i;

    return -1;
}

bool KorrinPowerAmp::FileLoadWithDragAndDrop::isInterestedInFileDrag (const juce::StringArray& files)
{
    return firstWavPath (files) >= 0;
}

void KorrinPowerAmp::FileLoadWithDragAndDrop::filesDropped (const juce::StringArray& files, int, int)
{
    const auto index = firstWavPath (files);

    // Dropped paths are absolute; a relative one is taken from the working directory.
    if (index >= 0)
        owner->useUserFile (juce::File::getCurrentWorkingDirectory().getChildFile (files[index]));
}
