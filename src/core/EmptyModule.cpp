#include "core/EmptyModule.h"

#include "resources/IMAGES.h"

EmptyModule::EmptyModule()
{
    createIcon (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize);

    // The chooser's slot shows the same picture under the mouse.
    icon->setImages (icon->getNormalImage(), icon->getNormalImage());
}

void EmptyModule::addControls (juce::Component&) {}

void EmptyModule::removeControls (juce::Component&) {}
