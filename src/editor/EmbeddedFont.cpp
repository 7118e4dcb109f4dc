#include "editor/EmbeddedFont.h"

#include "resources/IMAGES.h"

namespace
{
/** Holds the font until JUCE shuts down rather than until static destruction:
    the typeface's glyphs must be gone before JUCE's leak detectors count them. */
class EmbeddedFontHolder : private juce::DeletedAtShutdown
{
public:
    EmbeddedFontHolder() = default;
    ~EmbeddedFontHolder() override { clearSingletonInstance(); }

    const juce::Font font { juce::Typeface::createSystemTypefaceFor (IMAGES::embeddedFontTtf,
                                                                     (size_t) IMAGES::embeddedFontTtfSize) };

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (EmbeddedFontHolder)
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedFontHolder)
} // namespace

const juce::Font& getEmbeddedFont()
{
    return EmbeddedFontHolder::getInstance()->font;
}
