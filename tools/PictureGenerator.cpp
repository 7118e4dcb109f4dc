// Draws every picture the program embeds: the amp chassis, the module
// panels, the icons, the knob filmstrip and the switch, lamp and button faces.
//
// Usage: TallowmerePictureGenerator <assets directory> [preview directory]
// With a preview directory it also writes what a user sees: each panel over
// the chassis with knobs, switches and captions in place, at 860 x 650.
//
// The layout of each panel (knob bezels, switch plates, label areas) follows
// the bounds and caption boxes of the controls that the modules place on it;
// captions in black sit on light areas, captions in white on dark ones.

#include <juce_graphics/juce_graphics.h>
#include <juce_events/juce_events.h>

#include "PanelArt.h"
#include "editor/EmbeddedFont.h"
#include "resources/IMAGES.h"

namespace
{
// Writes the image as a PNG and reports whether the stream opened and the encoder succeeded. The
// debug assertion only checks that the image is ARGB, so an image in another format is still
// written in release builds.
bool writePng (const juce::Image& image, const juce::File& file)
{
    // An ARGB image is written as 8-bit RGBA (colour type 6), not interlaced.
    jassert (image.getFormat() == juce::Image::ARGB);
    // The old file is removed first because a JUCE FileOutputStream on an existing file writes
    // after its current end, which would leave stale bytes ahead of the new PNG.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// Reads a picture that was written earlier into the assets directory. If the file is missing or
// cannot be decoded, the result is an invalid image.
juce::Image load (const juce::File& dir, const juce::String& name)
{
    return juce::ImageFileFormat::loadFrom (dir.getChildFile (name));
}

// Every caption uses the embedded font at the given pixel height. Text is wrapped to at most five
// lines inside the box, and a minimum horizontal scale of 0 means the font's default squeeze limit
// applies.
void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, float height,
                  juce::Colour colour, juce::Justification justification = juce::Justification::centredTop)
{
    g.setColour (colour);
    g.setFont (getEmbeddedFont().withHeight (height));
    g.drawFittedText (text, box, justification, 5, 0.0f);
}

/** A knob as the look-and-feel draws it: the filmstrip frame for the proportion, one pixel left of centre. */
void drawKnob (juce::Graphics& g, const juce::Image& strip, juce::Rectangle<int> bounds, double proportion)
{
    // The frame index comes from rounding up proportion × 30, giving the 31 frames 0..30. For
    // example, 0.5 selects frame 15, 0.66 gives 19.8 and so frame 20, 0 gives frame 0, and 1 gives
    // frame 30.
    const auto frame = (int) std::ceil (proportion * 30.0);
    // The knob is a square whose side is twice the truncated half of the shorter edge. A 75 × 75
    // box gives r = 37.5 and side 74; a 60 × 60 box gives side 60.
    const auto r = (float) juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f;
    const auto side = 2 * (int) r;
    // The top-left corner centres the square and then shifts it one pixel left. For a 75 × 75 box
    // at (325, 355), x = 325 + 37.5 − 37.5 − 1 = 324 and y = 355.
    const auto x = (int) ((float) bounds.getX() + (float) bounds.getWidth() * 0.5f - r - 1.0f);
    const auto y = (int) ((float) bounds.getY() + (float) bounds.getHeight() * 0.5f - r);
    // Copies the 64 × 64 cell at row frame × 64 of the single-column strip, scaled to the side
    // length. The final false keeps the image's own colours instead of filling its alpha with the
    // current brush.
    g.drawImage (strip, x, y, side, side, 0, frame * 64, 64, 64, false);
}

// Draws the image unscaled, with its top-left corner at (x, y).
void drawAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    g.drawImageAt (image, x, y);
}

// Stretches the face over the whole button bounds, then centres the label in black inside a
// 4-pixel inset so the text clears the face's edge.
void drawButtonFace (juce::Graphics& g, const juce::Image& face, juce::Rectangle<int> bounds, const juce::String& text)
{
    g.drawImage (face, bounds.toFloat());
    drawCaption (g, text, bounds.reduced (4), 20.0f, juce::Colours::black, juce::Justification::centred);
}

/** The editor with one panel shown: chassis, slot row with icons and captions, settings strip at rest. */
juce::Image editorWith (const juce::File& dir, const juce::String& panel)
{
    // The canvas is transparent at first, then filled with a solid colour, so any transparent
    // pixels in the chassis picture show that colour rather than nothing.
    juce::Image image (juce::Image::ARGB, 860, 650, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff323e44));
    drawAt (g, load (dir, "editorBackground.png"), 0, 0);

    // An empty panel name yields the bare chassis, which is how the editor-empty preview is
    // produced.
    if (panel.isNotEmpty())
        drawAt (g, load (dir, panel), 0, 0);

    // Slot captions, as the editor paints them.
    struct SlotCaption { const char* text; int x, y, w, h; bool upper; };
    // Each slot has two captions. Upper ones (upper = true) are bottom-aligned in a 26-pixel box
    // and lower ones are top-aligned in a 30-pixel box.
    const SlotCaption captions[] = {
        { "noise", 20, 100, 102, 26, true }, { "guard", 20, 190, 102, 30, false }, { "tuner", 122, 100, 102, 26, true },
        { "evil", 224, 190, 102, 30, false }, { "the most", 319, 100, 116, 26, true }, { "evil evil", 326, 190, 102, 30, false },
        { "speaker", 428, 190, 102, 30, false }, { "Zarn", 428, 100, 102, 26, true }, { "hut", 530, 100, 102, 26, true },
        { "emulator", 530, 190, 102, 30, false }, { "delay", 633, 190, 102, 30, false }, { "info", 735, 100, 102, 26, true },
        { "center", 735, 190, 102, 30, false } };
    // Captions are drawn before the icons, so an icon that reaches into a caption box is painted
    // over that text.
    for (const auto& c : captions)
        drawCaption (g, c.text, { c.x, c.y, c.w, c.h }, 22.0f, juce::Colours::black,
                     c.upper ? juce::Justification::centredBottom : juce::Justification::centredTop);

    // Slot buttons: the icon fitted into 102 x 102 less the button's edge indent, at 0.76 opacity.
    const char* icons[] = { "moduleIcon.png", "moduleIcon.png", "moduleIcon.png", "preampIcon.png",
                            "powerAmpIcon.png", "moduleIcon.png", "moduleIcon.png", "moduleIcon.png" };
    // Eight buttons, each 102 pixels wide, run from x = 20; the last one starts at 20 + 7 × 102 =
    // 734 and ends at 836. Reducing each box by 3 leaves a 96 × 96 area, and the icon is scaled to
    // fit inside it, keeping its proportions, and centred.
    for (int i = 0; i < 8; ++i)
    {
        // The opacity is set before each icon and reset to 1 after it, so the fade applies only to
        // the icons and not to later captions or the strip.
        g.setOpacity (0.76f);
        g.drawImage (load (dir, icons[i]), juce::Rectangle<int> (20 + i * 102, 110, 102, 102).reduced (3).toFloat(),
                     juce::RectanglePlacement::centred);
        g.setOpacity (1.0f);
    }

    // The settings strip at rest: grey at 0.35 opacity with its headings.
    {
        // The strip is built in its own layer and composited once at 0.35 opacity. The grey, the
        // text and the knobs therefore fade together, instead of the grey showing through each
        // caption as it would if every item were drawn faded onto the editor.
        juce::Image strip (juce::Image::ARGB, 860, 50, true);
        juce::Graphics s (strip);
        s.fillAll (juce::Colour (0xff696969));
        drawCaption (s, "Tallowmere", { 700, 0, 150, 50 }, 25.0f, juce::Colours::white, juce::Justification::centredRight);
        drawCaption (s, "Input signal", { 160, 0, 100, 25 }, 20.0f, juce::Colours::black, juce::Justification::centredLeft);
        drawCaption (s, "Output signal", { 510, 0, 105, 25 }, 20.0f, juce::Colours::black, juce::Justification::centred);
        drawCaption (s, "Input", { 5, 0, 100, 25 }, 20.0f, juce::Colours::black, juce::Justification::centred);
        drawCaption (s, "Output", { 355, 0, 100, 25 }, 20.0f, juce::Colours::black, juce::Justification::centred);
        drawCaption (s, "100 %", { 155, 25, 100, 25 }, 20.0f, juce::Colours::black, juce::Justification::centredLeft);
        drawCaption (s, "100 %", { 505, 25, 100, 25 }, 20.0f, juce::Colours::black, juce::Justification::centredLeft);
        // Both level knobs sit at proportion 0.5, which is frame 15, matching the two "100 %"
        // readouts.
        const auto strip64 = load (dir, "knobFilmstrip.png");
        drawKnob (s, strip64, { 115, 5, 40, 40 }, 0.5);
        drawKnob (s, strip64, { 465, 5, 40, 40 }, 0.5);
        g.setOpacity (0.35f);
        // The strip lies along the top 50 rows of the editor, over the chassis.
        g.drawImageAt (strip, 0, 0);
        g.setOpacity (1.0f);
    }

    // The finished editor is returned so the caller can add one panel's controls on top of it.
    return image;
}

// Everything here is read back from the PNGs in the assets directory, so each preview shows the
// files as they were written, not the in-memory images. The result of each preview write is not
// checked.
void writePreviews (const juce::File& dir, const juce::File& previews)
{
    // Creates the preview directory if it does not exist yet.
    previews.createDirectory();
    const auto strip = load (dir, "knobFilmstrip.png");
    const auto footOn = load (dir, "footSwitchOn.png"), footOff = load (dir, "footSwitchOff.png");
    const auto ledOn = load (dir, "ledOn.png"), ledOff = load (dir, "ledOff.png");
    const auto black = juce::Colours::black, white = juce::Colours::white;

    writePng (editorWith (dir, {}), previews.getChildFile ("editor-empty.png"));

    {
        auto image = editorWith (dir, "gateBackground.png");
        juce::Graphics g (image);
        drawCaption (g, "threshold", { 325, 425, 75, 30 }, 27.0f, black);
        drawCaption (g, "release \ntime", { 315, 530, 95, 100 }, 27.0f, black);
        drawCaption (g, juce::String::fromUTF8 ("100 (\xd0\xbc\xd1\x81)"), { 315, 590, 95, 50 }, 25.0f, black);
        // 5/9 × 30 ≈ 16.7, which rounds up to frame 17.
        drawKnob (g, strip, { 325, 355, 75, 75 }, 5.0 / 9.0);
        drawKnob (g, strip, { 325, 460, 75, 75 }, 1.0 / 3.0);
        drawAt (g, ledOn, 418, 360);
        drawAt (g, footOn, 405, 580);
        writePng (image, previews.getChildFile ("panel-gate.png"));
    }
    {
        auto image = editorWith (dir, "screamerBackground.png");
        juce::Graphics g (image);
        drawCaption (g, "fury", { 330, 405, 95, 30 }, 27.0f, white);
        drawCaption (g, "tone", { 455, 405, 75, 30 }, 27.0f, white);
        drawKnob (g, strip, { 340, 430, 75, 75 }, 0.2);
        drawKnob (g, strip, { 455, 430, 75, 75 }, 0.2);
        drawAt (g, ledOn, 418, 360);
        drawAt (g, footOn, 405, 580);
        writePng (image, previews.getChildFile ("panel-overdrive.png"));
    }
    {
        auto image = editorWith (dir, "reverbBackground.png");
        juce::Graphics g (image);
        drawCaption (g, "Room\nsize", { 330, 377, 95, 30 }, 27.0f, white);
        drawCaption (g, "Mix", { 455, 405, 75, 30 }, 27.0f, white);
        drawKnob (g, strip, { 340, 430, 75, 75 }, 0.5);
        drawKnob (g, strip, { 455, 430, 75, 75 }, 0.66);
        drawAt (g, ledOff, 490, 603);
        drawAt (g, footOff, 405, 580);
        writePng (image, previews.getChildFile ("panel-reverb.png"));
    }
    {
        auto image = editorWith (dir, "delayBackground.png");
        juce::Graphics g (image);
        drawButtonFace (g, load (dir, "buttonNormal.png"), { 383, 400, 100, 100 }, "Tap");
        // 150/1950 ≈ 0.077, and 0.077 × 30 ≈ 2.3, so this knob shows frame 3.
        drawKnob (g, strip, { 318, 500, 75, 75 }, 150.0 / 1950.0);
        drawKnob (g, strip, { 398, 500, 75, 75 }, 0.3);
        // 0.7/0.9 ≈ 0.778, and 0.778 × 30 ≈ 23.3, so this knob shows frame 24.
        drawKnob (g, strip, { 478, 500, 75, 75 }, 0.7 / 0.9);
        drawCaption (g, "time", { 318, 565, 75, 30 }, 27.0f, white);
        drawCaption (g, "feed-\nback", { 478, 565, 75, 50 }, 27.0f, white);
        drawCaption (g, "mix", { 398, 565, 75, 30 }, 27.0f, white);
        drawCaption (g, "200 ms", { 318, 590, 75, 30 }, 27.0f, white);
        drawAt (g, ledOff, 418, 360);
        drawAt (g, footOff, 405, 580);
        writePng (image, previews.getChildFile ("panel-delay.png"));
    }
    {
        // The tuner and info previews share the same panel picture and differ only in the text
        // drawn over it.
        auto image = editorWith (dir, "infoBackground.png");
        juce::Graphics g (image);
        drawCaption (g, "Frequency\n110.2  Hz\nNote\nA\nDetune\n0.2 Hz", { 350, 400, 150, 190 }, 27.0f, black,
                     juce::Justification::centred);
        writePng (image, previews.getChildFile ("panel-tuner.png"));
    }
    {
        auto image = editorWith (dir, "infoBackground.png");
        juce::Graphics g (image);
        drawCaption (g, "Here are links for\nIR files used in program", { 300, 330, 250, 100 }, 18.0f, black);
        drawCaption (g, "This is our small team:\n Artist", { 300, 440, 250, 100 }, 18.0f, black);
        drawCaption (g, "Programmer", { 300, 503, 250, 100 }, 18.0f, black);
        drawCaption (g, "Thank you for\ndownloading our softfare!", { 300, 560, 250, 100 }, 18.0f, black);
        // Link captions use white mixed 40 % toward blue.
        const auto link = juce::Colours::white.interpolatedWith (juce::Colours::blue, 0.4f);
        drawCaption (g, "example.org/IR/", { 300, 365, 250, 30 }, 18.0f, link, juce::Justification::centred);
        drawCaption (g, "God's cab from example.com", { 300, 385, 250, 30 }, 18.0f, link, juce::Justification::centred);
        drawCaption (g, "guitar hack IR from some site", { 300, 405, 250, 30 }, 18.0f, link, juce::Justification::centred);
        drawCaption (g, "@artist", { 300, 475, 250, 30 }, 18.0f, link, juce::Justification::centred);
        drawCaption (g, "tallowmere.example/#p_contacts", { 300, 520, 250, 30 }, 18.0f, link, juce::Justification::centred);
        drawCaption (g, "tallowmere.example", { 300, 620, 250, 30 }, 18.0f, link, juce::Justification::centred);
        writePng (image, previews.getChildFile ("panel-info.png"));
    }
    {
        auto image = editorWith (dir, "preampBackground.png");
        juce::Graphics g (image);
        // Each entry pairs a knob's bounds with its proportion. The 50 × 50 boxes give 50-pixel
        // knobs and the 60 × 60 boxes give 60-pixel knobs, each drawn one pixel left of its box.
        const std::pair<juce::Rectangle<int>, double> knobs[] = {
            { { 90, 586, 60, 60 }, 0.5 }, { { 160, 591, 50, 50 }, 0.5 }, { { 220, 591, 50, 50 }, 0.53 },
            { { 360, 586, 60, 60 }, 0.4 }, { { 430, 586, 60, 60 }, 0.3 }, { { 500, 586, 60, 60 }, 0.5 },
            { { 570, 586, 60, 60 }, 0.2 }, { { 650, 586, 60, 60 }, 0.5 } };
        for (const auto& k : knobs)
            drawKnob (g, strip, k.first, k.second);
        drawAt (g, ledOn, 285, 600);
        drawAt (g, load (dir, "toggleOn.png"), 315, 585);
        drawAt (g, load (dir, "powerSwitchOn.png"), 727, 565);
        drawCaption (g, "master", { 644, 565, 70, 30 }, 23.0f, black);
        drawCaption (g, "noise", { 564, 565, 70, 60 }, 23.0f, black);
        drawCaption (g, "clarity", { 494, 565, 70, 60 }, 23.0f, black);
        drawCaption (g, "mid", { 425, 565, 68, 60 }, 23.0f, black);
        drawCaption (g, "bass", { 354, 565, 70, 60 }, 23.0f, black);
        drawCaption (g, "power x2", { 270, 565, 95, 60 }, 23.0f, black);
        drawCaption (g, "fury", { 80, 565, 80, 60 }, 23.0f, black);
        drawCaption (g, "pre eq", { 155, 564, 110, 26 }, 23.0f, black);
        writePng (image, previews.getChildFile ("panel-preamp.png"));
    }
    {
        auto image = editorWith (dir, "powerAmpBackground.png");
        juce::Graphics g (image);
        const auto normal = load (dir, "buttonNormal.png"), hover = load (dir, "buttonHover.png");
        const char* names[] = { "Orsk\n(select.)\n(1024)", "Tavel", "Querine", "Ersk \nfolduin", "Wyndrel", "Hask", "Ruvo", "Ulbrem", "Pellow\ngrimmet" };
        // The nine cabinet buttons form a 3 × 3 grid with 95-pixel pitch: column i % 3, row i / 3.
        // Button 8 lands at (270, 570), and the face in the middle (i = 4) uses the hover look.
        for (int i = 0; i < 9; ++i)
        {
            const juce::Rectangle<int> b (80 + 95 * (i % 3), 380 + 95 * (i / 3), 90, 90);
            // The saved state is restored at the end of each pass, so the clip applies only to the
            // grid and does not cut off the buttons and knobs drawn at x ≥ 495 afterwards.
            juce::Graphics::ScopedSaveState state (g);
            // The clip covers x 80..370 and y 380..650. The bottom row reaches y = 660, so its
            // last 10 pixels are cut off.
            g.reduceClipRegion (80, 380, 290, 270);
            drawButtonFace (g, i == 4 ? hover : normal, b, names[i]);
        }
        drawButtonFace (g, normal, { 510, 430, 100, 100 }, "click here to select IR file");
        drawButtonFace (g, normal, { 620, 430, 100, 100 }, "or\n drag&drop\n your file here");
        // (1024 − 8) / 4088 ≈ 0.2485, and 0.2485 × 30 ≈ 7.46, so this knob shows frame 8.
        drawKnob (g, strip, { 730, 430, 60, 60 }, (1024.0 - 8.0) / 4088.0);
        // 299/999 ≈ 0.299, and 0.299 × 30 ≈ 8.98, so this knob shows frame 9.
        drawKnob (g, strip, { 570, 565, 60, 60 }, 299.0 / 999.0);
        drawKnob (g, strip, { 687, 565, 60, 60 }, 2000.0 / 12000.0);
        drawAt (g, ledOff, 746, 535);
        drawAt (g, load (dir, "toggleOff.png"), 742, 564);
        drawCaption (g, "length\n1024\nsamples", { 720, 480, 80, 60 }, 17.0f, black);
        drawCaption (g, "300 Hz", { 510, 600, 70, 20 }, 17.0f, black);
        drawCaption (g, "6000 Hz", { 627, 600, 70, 20 }, 17.0f, black);
        drawCaption (g, "IR", { 495, 390, 290, 30 }, 30.0f, black, juce::Justification::centred);
        drawCaption (g, "Cabinet", { 80, 340, 290, 30 }, 30.0f, black, juce::Justification::centred);
        drawCaption (g, "Frequency guardian (filter)", { 510, 535, 270, 30 }, 20.0f, black, juce::Justification::centred);
        drawCaption (g, "Low\n cut", { 510, 550, 70, 60 }, 20.0f, black, juce::Justification::centred);
        drawCaption (g, "High \n cut", { 627, 550, 70, 60 }, 20.0f, black, juce::Justification::centred);
        drawCaption (g, "get info about cabinets", { 510, 620, 270, 30 }, 19.0f,
                     juce::Colours::white.interpolatedWith (juce::Colours::blue, 0.4f), juce::Justification::centred);
        writePng (image, previews.getChildFile ("panel-poweramp.png"));
    }
    {
        // The small pictures side by side, enlarged three times for a close look.
        juce::Image sheet (juce::Image::ARGB, 1020, 390, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff808080));
        const char* files[] = { "footSwitchOn.png", "footSwitchOff.png", "ledOn.png", "ledOff.png", "powerSwitchOn.png",
                                "powerSwitchOff.png", "toggleOn.png", "toggleOff.png" };
        // The small pictures are placed left to right at three times their size. Each one advances
        // x by three times its width plus an 8-pixel gap.
        int x = 10;
        for (auto* f : files)
        {
            const auto img = load (dir, f);
            // Drawing into a rectangle three times the source size enlarges the picture.
            g.drawImage (img, juce::Rectangle<float> ((float) x, 10.0f, img.getWidth() * 3.0f, img.getHeight() * 3.0f));
            x += img.getWidth() * 3 + 8;
        }
        const char* faces[] = { "buttonNormal.png", "buttonHover.png", "buttonLit.png" };
        // Faces sit 140 pixels apart. Only the lit face carries the "Tap" label.
        for (int i = 0; i < 3; ++i)
            drawButtonFace (g, load (dir, faces[i]), { 10 + i * 140, 270, 90, 90 }, i == 2 ? "Tap" : "Pellow\ngrimmet");
        // Proportions 0, 0.25, 0.5, 0.75 and 1 select frames 0, 8, 15, 23 and 30, showing the
        // knob's full turn.
        for (int i = 0; i < 5; ++i)
            drawKnob (g, strip, { 450 + i * 85, 270, 75, 75 }, i / 4.0);
        writePng (sheet, previews.getChildFile ("small-pictures.png"));
    }
}
} // namespace

// Renders every picture, writes each one as a PNG into the assets directory, prints its size, and
// then optionally builds the previews from those files.
int main (int argc, char** argv)
{
    // Without an assets directory the tool prints its usage and exits with status 2.
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <assets directory> [preview directory]\n", argv[0]);
        return 2;
    }

    // JUCE's GUI subsystem is set up for the whole run, before any image or font is created.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // A relative argument is resolved against the working directory; an absolute one is used as
    // given.
    const juce::File dir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // Every picture is rendered into this table before the first file is written. Each entry pairs
    // an output file name with its image, and the previews load those names back.
    const std::pair<const char*, juce::Image> pictures[] = {
        { "editorBackground.png", PanelArt::editorBackground() },
        { "gateBackground.png", PanelArt::gateBackground() },
        { "screamerBackground.png", PanelArt::screamerBackground() },
        { "reverbBackground.png", PanelArt::reverbBackground() },
        { "delayBackground.png", PanelArt::delayBackground() },
        { "infoBackground.png", PanelArt::infoBackground() },
        { "preampBackground.png", PanelArt::preampBackground() },
        { "powerAmpBackground.png", PanelArt::powerAmpBackground() },
        { "moduleIcon.png", PanelArt::moduleIcon() },
        { "preampIcon.png", PanelArt::preampIcon() },
        { "powerAmpIcon.png", PanelArt::powerAmpIcon() },
        { "knobFilmstrip.png", PanelArt::knobFilmstrip() },
        { "footSwitchOn.png", PanelArt::footSwitch (true) },
        { "footSwitchOff.png", PanelArt::footSwitch (false) },
        { "ledOn.png", PanelArt::led (true) },
        { "ledOff.png", PanelArt::led (false) },
        { "powerSwitchOn.png", PanelArt::powerSwitch (true) },
        { "powerSwitchOff.png", PanelArt::powerSwitch (false) },
        { "toggleOn.png", PanelArt::toggle (true) },
        { "toggleOff.png", PanelArt::toggle (false) },
        { "buttonNormal.png", PanelArt::buttonFace (PanelArt::ButtonLook::normal) },
        { "buttonHover.png", PanelArt::buttonFace (PanelArt::ButtonLook::hover) },
        { "buttonLit.png", PanelArt::buttonFace (PanelArt::ButtonLook::lit) },
    };

    // The first failed write stops the tool with status 1. Files written before it stay on disk
    // and no previews are made.
    for (const auto& [name, image] : pictures)
    {
        const auto file = dir.getChildFile (name);
        if (! writePng (image, file))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        // Prints a table line for each file: the name padded to 24 columns, the pixel size, and
        // the size in bytes read back from disk.
        std::printf ("%-24s %4d x %4d  %7lld bytes\n", name, image.getWidth(), image.getHeight(), (long long) file.getSize());
    }

    // Previews are made only after all the pictures are written, because they are built from those
    // files.
    if (argc > 2)
        writePreviews (dir, juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    return 0;
}
