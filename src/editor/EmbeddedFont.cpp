#include "editor/EmbeddedFont.h"

#include "resources/IMAGES.h"

namespace
{
/** Holds the font until JUCE shuts down: a plain static would outlive JUCE's
    typeface cache and its leak checks, and release its glyphs too late. */
class EmbeddedFontHolder : private juce::DeletedAtShutdown
{
public:
    ~EmbeddedFontHolder() override { clearSingletonInstance(); }

    const juce::Font font { juce::Typeface::createSystemTypefaceFor (IMAGES::embeddedFontTtf,
                                                                      (size_t) IMAGES::embeddedFontTtfSize) };

    JUCE_DECLARE_SINGLETON (EmbeddedFontHolder, false)
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedFontHolder)
} // namespace

const juce::Font& getEmbeddedFont()
{
    return EmbeddedFontHolder::getInstance()->font;
}
