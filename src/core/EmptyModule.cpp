#include "core/EmptyModule.h"

EmptyModule::EmptyModule() = default;

void EmptyModule::addControls (juce::Component&) {}

void EmptyModule::removeControls (juce::Component&) {}
