#include "editor/EmbeddedFont.h"

#include "resources/IMAGES.h"

const juce::Font& getEmbeddedFont()
{
    static const juce::Font font (juce::Typeface::createSystemTypefaceFor (IMAGES::embeddedFontTtf,
                                                                           (size_t) IMAGES::embeddedFontTtfSize));
    return font;
}
