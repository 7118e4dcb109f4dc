#include "core/EmptyModule.h"

#include "resources/IMAGES.h"

EmptyModule::EmptyModule()
{
    // The chooser's slot shows the same picture under the mouse.
    createIcon (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize, true);
}

void EmptyModule::addControls (juce::Component&) {}

void EmptyModule::removeControls (juce::Component&) {}
