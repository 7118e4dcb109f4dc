#pragma once

#include <juce_graphics/juce_graphics.h>

/** The program's one display font, at the framework's default height; callers set their own. */
const juce::Font& getEmbeddedFont();
