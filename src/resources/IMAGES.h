/*
 * Declares IMAGES, a component whose static members expose each embedded asset as a data pointer
 * plus a byte count. That pair is what ImageCache::getFromMemory takes in the panels. Apart from a
 * one-colour fill the component draws nothing, so it mostly serves as a scope for these constants.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Scope of the embedded pictures, impulse responses and font: each is the
    bytes of an ordinary file of its format with its byte count. */
class IMAGES : public juce::Component
{
public:
    /* Fills the component with one colour; the static data below needs no instance. */
    void paint (juce::Graphics& g) override;
    /* There are no children, so there is nothing to lay out. */
    void resized() override {}

    /* This sets the length of both cabinet arrays, so a cabinet index must lie from 0 to 11. */
    static constexpr int numCabinets = 12;

    /* Each line pairs a pointer with the byte count after it; a loader needs both, because the
       pointer alone gives no length. */
    static const char* const editorBackgroundPng;   static const int editorBackgroundPngSize;
    static const char* const gateBackgroundPng;     static const int gateBackgroundPngSize;
    static const char* const screamerBackgroundPng; static const int screamerBackgroundPngSize;
    static const char* const reverbBackgroundPng;   static const int reverbBackgroundPngSize;
    static const char* const delayBackgroundPng;    static const int delayBackgroundPngSize;
    static const char* const infoBackgroundPng;     static const int infoBackgroundPngSize;
    static const char* const preampBackgroundPng;   static const int preampBackgroundPngSize;
    static const char* const powerAmpBackgroundPng; static const int powerAmpBackgroundPngSize;
    static const char* const moduleIconPng;         static const int moduleIconPngSize;
    static const char* const preampIconPng;         static const int preampIconPngSize;
    static const char* const powerAmpIconPng;       static const int powerAmpIconPngSize;
    static const char* const knobFilmstripPng;      static const int knobFilmstripPngSize;
    static const char* const footSwitchOnPng;       static const int footSwitchOnPngSize;
    static const char* const footSwitchOffPng;      static const int footSwitchOffPngSize;
    static const char* const ledOnPng;              static const int ledOnPngSize;
    static const char* const ledOffPng;             static const int ledOffPngSize;
    static const char* const powerSwitchOnPng;      static const int powerSwitchOnPngSize;
    static const char* const powerSwitchOffPng;     static const int powerSwitchOffPngSize;
    static const char* const toggleOnPng;           static const int toggleOnPngSize;
    static const char* const toggleOffPng;          static const int toggleOffPngSize;
    static const char* const buttonNormalPng;       static const int buttonNormalPngSize;
    static const char* const buttonHoverPng;        static const int buttonHoverPngSize;
    static const char* const buttonLitPng;          static const int buttonLitPngSize;
    /* The font bytes take the same pointer-and-size shape as the pictures. */
    static const char* const embeddedFontTtf;       static const int embeddedFontTtfSize;

    /** Cabinet impulse responses in the order of the power amp's cabinet table. */
    static const char* const cabinetIrWav[numCabinets];
    /* These byte counts match cabinetIrWav entry for entry. */
    static const int cabinetIrWavSize[numCabinets];
};
