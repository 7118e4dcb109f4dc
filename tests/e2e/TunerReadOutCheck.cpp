// Checks that a screenshot of the program shows the tuner's read-out for a
// frequency near an expected one.
//
//   TallowmereTunerReadOutCheck SCREENSHOT EDITOR_X EDITOR_Y FREQUENCY TOLERANCE NOTE [KEEP_DIR]
//
// EDITOR_X and EDITOR_Y give the editor's top-left corner in the screenshot.
// The read-out's area is compared with headless renders of the read-out, over
// the tuner's own panel picture, for every float frequency within TOLERANCE Hz
// of FREQUENCY: the check passes when one of them matches the screenshot
// pixel for pixel (within a rounding step) and names NOTE. Every character the
// read-out shows, the detune's last digit too, takes part, so the check reads
// the value the program shows as exactly as its text allows. With KEEP_DIR,
// the screenshot's read-out and the closest render are kept there.

#include <iostream>

#include "effects/Tuner.h"

namespace
{
const juce::Rectangle<int> readOutArea { 350, 400, 150, 190 };

/** The tuner's panel picture under the read-out, as the editor paints it. */
juce::Image panelUnderReadOut (Tuner& tuner)
{
    juce::Image image (juce::Image::ARGB, readOutArea.getWidth(), readOutArea.getHeight(), true);
    juce::Graphics g (image);
    g.setOrigin (-readOutArea.getPosition());
    tuner.paintPanel (0, g);
    return image;
}

bool isOpaque (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 255)
                return false;

    return true;
}

juce::Image render (const juce::Image& panel, Tuner::TunerDataVizualization& display, float frequency)
{
    auto image = panel.createCopy();
    juce::Graphics g (image);
    display.frequency = frequency;
    display.paint (g);
    return image;
}

/** Pixels whose colour differs by more than a rounding step in any channel;
    counting stops above `limit`. */
int differingPixels (const juce::Image& a, const juce::Image& b, int limit)
{
    int count = 0;

    for (int y = 0; y < a.getHeight() && count <= limit; ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);

            if (std::abs (p.getRed() - q.getRed()) > 2 || std::abs (p.getGreen() - q.getGreen()) > 2
                || std::abs (p.getBlue() - q.getBlue()) > 2)
                ++count;
        }
    }

    return count;
}

void keep (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

int check (int argc, char** argv)
{
    if (argc < 7)
    {
        std::cerr << "usage: TallowmereTunerReadOutCheck SCREENSHOT EDITOR_X EDITOR_Y FREQUENCY TOLERANCE NOTE [KEEP_DIR]\n";
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto screenshotFile = cwd.getChildFile (argv[1]);
    const auto editor = juce::Point<int> (std::atoi (argv[2]), std::atoi (argv[3]));
    const auto expected = (float) std::atof (argv[4]);
    const auto tolerance = (float) std::atof (argv[5]);
    const juce::String note (argv[6]);

    const auto screenshot = juce::ImageFileFormat::loadFrom (screenshotFile);

    if (! screenshot.isValid() || ! screenshot.getBounds().contains (readOutArea + editor))
    {
        std::cerr << "cannot read the read-out's area from " << screenshotFile.getFullPathName() << "\n";
        return 2;
    }

    const auto shown = screenshot.getClippedImage (readOutArea + editor).createCopy();

    Tuner tuner;
    Tuner::TunerDataVizualization display;
    display.setBounds (readOutArea.withZeroOrigin());
    const auto panel = panelUnderReadOut (tuner);

    // Behind a see-through picture the editor's own background would show.
    if (! isOpaque (panel))
    {
        std::cerr << "the panel picture is not opaque under the read-out; the renders cannot stand for the screen\n";
        return 2;
    }

    auto best = std::numeric_limits<int>::max();
    auto bestFrequency = 0.0f;
    juce::String lastText;

    for (auto f = expected - tolerance; f <= expected + tolerance; f = std::nextafter (f, expected + 2.0f * tolerance))
    {
        const auto text = Tuner::TunerDataVizualization::readOutText (f);

        if (text == lastText)
            continue;

        lastText = text;
        const auto difference = differingPixels (shown, render (panel, display, f), best);

        if (difference < best)
        {
            best = difference;
            bestFrequency = f;
        }

        if (best == 0)
            break;
    }

    const auto bestText = Tuner::TunerDataVizualization::readOutText (bestFrequency);
    const auto bestNote = juce::StringArray::fromLines (bestText)[3];

    if (argc > 7)
    {
        const juce::File keepDir (cwd.getChildFile (argv[7]));
        keep (shown, keepDir.getChildFile ("tuner-readout-shown.png"));
        keep (render (panel, display, bestFrequency), keepDir.getChildFile ("tuner-readout-closest.png"));
    }

    const auto ok = best == 0 && bestNote == note;
    std::cout << "tuner read-out: closest render \"" << bestText.replace ("\n", " / ") << "\", "
              << best << " pixels differ (expected " << note << " at " << expected << " +/- " << tolerance << " Hz)"
              << (ok ? " ok" : " FAILED") << "\n";
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    return check (argc, argv);
}
