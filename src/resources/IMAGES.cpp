/*
 * Defines every IMAGES member from AssetData's embedded bytes and byte counts, and gives the
 * component a one-colour paint. Each named asset gets a pointer and a Size through the macro. The
 * cabinet impulse responses go into two parallel arrays indexed by cabinet number.
 */
#include "resources/IMAGES.h"

#include "AssetData.h"

void IMAGES::paint (juce::Graphics& g)
{
    // The component draws no picture: paint only fills its whole area with one colour.
    g.fillAll (juce::Colour (0xff323e44));
}

// Token pasting lets one line define both halves of a pair: the member from AssetData::file and
// member##Size from file##Size. For example, gateBackgroundPng and gateBackgroundPngSize come from
// gateBackground_png and gateBackground_pngSize.
#define TALLOWMERE_ASSET(member, file) \
    const char* const IMAGES::member = AssetData::file; \
    const int IMAGES::member##Size = AssetData::file##Size;

TALLOWMERE_ASSET (editorBackgroundPng, editorBackground_png)
TALLOWMERE_ASSET (gateBackgroundPng, gateBackground_png)
TALLOWMERE_ASSET (screamerBackgroundPng, screamerBackground_png)
TALLOWMERE_ASSET (reverbBackgroundPng, reverbBackground_png)
TALLOWMERE_ASSET (delayBackgroundPng, delayBackground_png)
TALLOWMERE_ASSET (infoBackgroundPng, infoBackground_png)
TALLOWMERE_ASSET (preampBackgroundPng, preampBackground_png)
TALLOWMERE_ASSET (powerAmpBackgroundPng, powerAmpBackground_png)
TALLOWMERE_ASSET (moduleIconPng, moduleIcon_png)
TALLOWMERE_ASSET (preampIconPng, preampIcon_png)
TALLOWMERE_ASSET (powerAmpIconPng, powerAmpIcon_png)
TALLOWMERE_ASSET (knobFilmstripPng, knobFilmstrip_png)
TALLOWMERE_ASSET (footSwitchOnPng, footSwitchOn_png)
TALLOWMERE_ASSET (footSwitchOffPng, footSwitchOff_png)
TALLOWMERE_ASSET (ledOnPng, ledOn_png)
TALLOWMERE_ASSET (ledOffPng, ledOff_png)
TALLOWMERE_ASSET (powerSwitchOnPng, powerSwitchOn_png)
TALLOWMERE_ASSET (powerSwitchOffPng, powerSwitchOff_png)
TALLOWMERE_ASSET (toggleOnPng, toggleOn_png)
TALLOWMERE_ASSET (toggleOffPng, toggleOff_png)
TALLOWMERE_ASSET (buttonNormalPng, buttonNormal_png)
TALLOWMERE_ASSET (buttonHoverPng, buttonHover_png)
TALLOWMERE_ASSET (buttonLitPng, buttonLit_png)
TALLOWMERE_ASSET (embeddedFontTtf, embeddedFont_ttf)

const char* const IMAGES::cabinetIrWav[numCabinets] = {
    AssetData::cabinet00_wav,
    AssetData::cabinet01_wav,
    AssetData::cabinet02_wav,
    AssetData::cabinet03_wav,
    AssetData::cabinet04_wav,
    AssetData::cabinet05_wav,
    AssetData::cabinet06_wav,
    AssetData::cabinet07_wav,
    AssetData::cabinet08_wav,
    AssetData::cabinet09_wav,
    AssetData::cabinet10_wav,
    AssetData::cabinet11_wav
};

// These follow the same order as cabinetIrWav, so index i names one file in both arrays;
// numCabinets fixes both lengths, and more initializers than that would not compile.
const int IMAGES::cabinetIrWavSize[numCabinets] = {
    AssetData::cabinet00_wavSize,
    AssetData::cabinet01_wavSize,
    AssetData::cabinet02_wavSize,
    AssetData::cabinet03_wavSize,
    AssetData::cabinet04_wavSize,
    AssetData::cabinet05_wavSize,
    AssetData::cabinet06_wavSize,
    AssetData::cabinet07_wavSize,
    AssetData::cabinet08_wavSize,
    AssetData::cabinet09_wavSize,
    AssetData::cabinet10_wavSize,
    AssetData::cabinet11_wavSize
};
