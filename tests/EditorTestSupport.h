#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "TestSupport.h"
#include "core/AudioModule.h"
#include "core/HearthkinAudioProcessor.h"
#include "editor/HearthkinAudioProcessorEditor.h"

/** Helpers for tests that drive components without a display. */
namespace EditorTestSupport
{
/** A mouse event on the component, as the framework hands to mouseEnter and mouseExit. */
inline juce::MouseEvent mouseEventOn (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, {}, now, 1, false };
}

inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** Keeps a render with the test output, for a person to look at. */
inline void keep (const juce::Image& image, const juce::String& fileName)
{
    const auto file = TestSupport::outputDirectory().getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

inline bool hasPixelNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 8)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (std::abs (pixel.getRed() - colour.getRed()) <= tolerance
                && std::abs (pixel.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (pixel.getBlue() - colour.getBlue()) <= tolerance)
                return true;
        }
    }

    return false;
}

/** Count of pixels inside an area that differ between two images. */
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;

    return count;
}

/** A module's panel as paintPanel draws it: background (unless skipped) and captions, no controls. */
inline juce::Image paintedPanel (AudioModule& module, int skipBackground = 0)
{
    juce::Image image (juce::Image::ARGB, 860, 650, true);
    juce::Graphics g (image);
    module.paintPanel (skipBackground, g);
    return image;
}

inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** Stands in for the editor: an 860 by 650 component that paints one module's panel under its controls. */
struct PanelHost : public juce::Component
{
    explicit PanelHost (AudioModule& moduleToShow) : module (moduleToShow) { setSize (860, 650); }
    void paint (juce::Graphics& g) override { module.paintPanel (0, g); }
    AudioModule& module;
};

/** True when the render shows the embedded picture unscaled with its top-left corner at the given place. */
inline bool showsPicture (const juce::Image& render, const char* png, int pngSize, juce::Point<int> at)
{
    const auto picture = juce::ImageCache::getFromMemory (png, pngSize);

    for (int y = 0; y < picture.getHeight(); y += 3)
        for (int x = 0; x < picture.getWidth(); x += 3)
        {
            const auto expected = picture.getPixelAt (x, y);

            if (expected.getAlpha() == 255 && expected.getARGB() != render.getPixelAt (at.x + x, at.y + y).getARGB())
                return false;
        }

    return true;
}

/** The processor's editor as a window holds it: the processor knows it as its active editor. */
struct OpenEditor
{
    explicit OpenEditor (HearthkinAudioProcessor& p)
        : processor (p), editor (dynamic_cast<HearthkinAudioProcessorEditor*> (p.createEditorIfNeeded()))
    {
    }

    ~OpenEditor() { processor.editorBeingDeleted (editor.get()); }

    HearthkinAudioProcessorEditor* operator->() const { return editor.get(); }
    HearthkinAudioProcessorEditor& operator*() const { return *editor; }

    HearthkinAudioProcessor& processor;
    std::unique_ptr<HearthkinAudioProcessorEditor> editor;
};
} // namespace EditorTestSupport
