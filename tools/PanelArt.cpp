/*
 * Paints the editor's backgrounds, module faces, icons and control images procedurally into ARGB
 * images with JUCE graphics. Small helpers in the anonymous namespace build each picture in
 * layers. Shapes are painted through a Graphics context, and pixel passes (grain and grille cloth)
 * then read and write the image directly through BitmapData. Wherever both touch one image, the
 * Graphics context lives in its own scope and is gone before the pixel pass starts, and later
 * painting opens a fresh context. Noise is a hash of pixel position and seed, so each call yields
 * the same picture.
 */
#include "PanelArt.h"

#include "editor/EmbeddedFont.h"

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Point;
using juce::Rectangle;

constexpr float pi = juce::MathConstants<float>::pi;

/** Deterministic noise in [-1, 1] for a pixel, so every run draws the same picture. */
float hashNoise (int x, int y, int seed)
{
    // Mixes position and seed into an unsigned 32-bit value; the shift-and-xor steps spread
    // neighbouring inputs across all bits.
    auto h = (juce::uint32) (x * 374761393 + y * 668265263 + seed * 982451653);
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits, 0 to 65535, map onto -1 to 1: 0 gives -1.0 and 65535 gives 1.0.
    return (float) (h & 0xffff) / 32767.5f - 1.0f;
}

/** Brightens or darkens every visible pixel of an area by a little noise. */
void grain (Image& image, Rectangle<int> area, float amount, int seed, int stretchX = 1)
{
    // Callers close their Graphics context before calling, so the painted shapes are complete when
    // read back here.
    Image::BitmapData data (image, Image::BitmapData::readWrite);
    // Clamping to the image keeps the loops inside the bitmap when an area overhangs an edge, as
    // the pedal bodies do at the bottom.
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            auto c = data.getPixelColour (x, y);
            // Fully transparent pixels stay untouched, so grain lands only on painted shapes and
            // never fills the empty parts of the rectangle.
            if (c.getAlpha() == 0)
                continue;
            // Seventy percent fine noise plus thirty percent coarse; dividing x repeats each value
            // across that many pixels of a row. With stretchX 24 the fine noise runs in 24-pixel
            // horizontal streaks and the coarse in 193-pixel ones, which reads as brushed metal;
            // with the default 1 the runs are 1 and 9 pixels.
            const auto n = hashNoise (x / stretchX, y, seed) * 0.7f + hashNoise (x / (stretchX * 8 + 1), y, seed + 1) * 0.3f;
            // Positive noise brightens and negative darkens, each by the noise's magnitude times
            // amount, so amount bounds the change.
            c = n > 0 ? c.brighter (n * amount) : c.darker (-n * amount);
            data.setPixelColour (x, y, c);
        }
}

/** A soft shadow of a rounded shape, built from a few widening translucent outlines. */
void softShadow (Graphics& g, Rectangle<float> r, float corner, float spread, float alpha)
{
    // Six fills, each grown by another sixth of spread and each at a sixth of alpha: with spread
    // 12 and alpha 0.6 they grow by 2, 4, ... 12 pixels at 0.1 alpha, so the overlap is darkest
    // next to the shape and thins outwards.
    for (int i = 0; i < 6; ++i)
    {
        const auto grow = spread * (float) (i + 1) / 6.0f;
        g.setColour (juce::Colours::black.withAlpha (alpha / 6.0f));
        // Each layer also moves down by half its growth, so the shadow falls below the shape;
        // callers paint the shape over it afterwards.
        g.fillRoundedRectangle (r.expanded (grow).translated (0.0f, grow * 0.5f), corner + grow);
    }
}

/** A panel with a vertical gradient and a bevelled edge: lit from above. */
void plate (Graphics& g, Rectangle<float> r, float corner, Colour top, Colour bottom)
{
    // Top colour at the upper edge to bottom colour at the lower, a purely vertical gradient.
    g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, corner);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    // A light line just inside the top and sides, trimmed at the bottom, stands for the lit bevel;
    // the dark line after it marks the outer edge.
    g.drawRoundedRectangle (r.reduced (1.5f).withTrimmedBottom (1.0f), corner, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
}

/** A recessed area: darker, with the shadow of its upper edge inside it. */
void recess (Graphics& g, Rectangle<float> r, float corner, Colour fill)
{
    g.setColour (fill);
    g.fillRoundedRectangle (r, corner);
    // A black gradient fading out within 6 pixels of the top edge shades the inside below the
    // upper lip.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), r.getX(), r.getY(),
                                             juce::Colours::transparentBlack, r.getX(), r.getY() + 6.0f, false));
    g.fillRoundedRectangle (r, corner);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    // A pale outline, shifted down and a little outwards, catches light on the lower lip before
    // the dark rim marks the edge.
    g.drawRoundedRectangle (r.expanded (0.5f).translated (0.0f, 0.8f), corner, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (r, corner, 1.0f);
}

void screw (Graphics& g, Point<float> c, float radius = 4.5f)
{
    // A square twice the radius, centred on c; its shadow is offset down and right and slightly
    // larger.
    const auto r = Rectangle<float> (radius * 2, radius * 2).withCentre (c);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillEllipse (r.translated (0.6f, 0.8f).expanded (0.6f));
    g.setGradientFill (juce::ColourGradient (Colour (0xffe8e8e8), r.getX(), r.getY(), Colour (0xff6a6a6a), r.getRight(), r.getBottom(), false));
    g.fillEllipse (r);
    g.setColour (Colour (0xff3a3a3a));
    juce::Path slot;
    // The slot crosses the head diagonally from lower left to upper right, reaching 70 percent of
    // the radius each way.
    slot.addLineSegment ({ c.translated (-radius * 0.7f, radius * 0.35f), c.translated (radius * 0.7f, -radius * 0.35f) }, 1.3f);
    g.fillPath (slot);
}

/** Centre and side of the knob frame the look-and-feel draws for a slider's bounds. */
std::pair<Point<float>, float> knobPlace (Rectangle<int> b)
{
    // Half the shorter side, truncated to an even side, with x moved one pixel left. For bounds
    // (325, 355, 75, 75): r is 37.5, side 74, x 324 and y 355, so the centre is (361, 392).
    const auto r = (float) juce::jmin (b.getWidth(), b.getHeight()) * 0.5f;
    const auto side = (float) (2 * (int) r);
    const auto x = (float) (int) ((float) b.getX() + (float) b.getWidth() * 0.5f - r - 1.0f);
    const auto y = (float) (int) ((float) b.getY() + (float) b.getHeight() * 0.5f - r);
    return { { x + side * 0.5f, y + side * 0.5f }, side };
}

/** The seat of a knob: a shadowed well under it and a scale of eleven ticks over the 300 degree sweep. */
void knobSeat (Graphics& g, Rectangle<int> bounds, Colour ticks)
{
    const auto [c, side] = knobPlace (bounds);
    // Knob radius is 45 percent of the side, 33.3 pixels for a side of 74; the well and the ticks
    // are sized from it.
    const auto knobRadius = side * 0.45f;

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // The well is 2.3 knob radii across and 1.5 pixels low, so it shows round the knob as a
    // shadow.
    g.fillEllipse (Rectangle<float> (knobRadius * 2.3f, knobRadius * 2.3f).withCentre (c.translated (0.0f, 1.5f)));

    g.setColour (ticks);
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven angles from -150 to +150 degrees in 30-degree steps; with dir as (sin, -cos),
        // zero points straight up and angles grow clockwise.
        const auto a = (-150.0f + 30.0f * (float) i) * pi / 180.0f;
        const auto dir = Point<float> (std::sin (a), -std::cos (a));
        // Ticks 0, 5 and 10, the two ends and the top centre, are longer and thicker than the
        // rest.
        const auto inner = knobRadius * 1.2f, outer = knobRadius * ((i % 5 == 0) ? 1.42f : 1.34f);
        g.drawLine ({ c + dir * inner, c + dir * outer }, (i % 5 == 0) ? 2.0f : 1.4f);
    }
}

/** A chrome ring for a 30 x 30 lamp drawn at the given top-left. */
void lampBezel (Graphics& g, int x, int y)
{
    const auto c = Point<float> ((float) x + 15.0f, (float) y + 15.0f);
    // A 38-pixel ring centred on the 30-pixel lamp square.
    const auto r = Rectangle<float> (38.0f, 38.0f).withCentre (c);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillEllipse (r.translated (0.0f, 1.5f).expanded (1.0f));
    g.setGradientFill (juce::ColourGradient (Colour (0xfff4f4f4), r.getX(), r.getY(), Colour (0xff5c5c5c), r.getRight(), r.getBottom(), false));
    g.fillEllipse (r);
    g.setColour (Colour (0xff1a1a1a));
    // Reduced by 5 on every side, the dark centre is 28 pixels across, leaving a 5-pixel chrome
    // band.
    g.fillEllipse (r.reduced (5.0f));
}

/** The worn metal plate round a 57 x 68 foot switch at the given top-left. */
void footSwitchPlate (Graphics& g, int x, int y, Colour tone)
{
    // 67 by 74 pixels starting 5 left and 4 above: margins of 5 pixels at each side, 4 above and 2
    // below the switch.
    const auto r = Rectangle<float> ((float) x - 5.0f, (float) y - 4.0f, 67.0f, 74.0f);
    recess (g, r, 8.0f, tone);
}

void brushedMetal (Image& image, Rectangle<float> r, float corner, Colour top, Colour bottom, int seed)
{
    {
        // This scope closes the context before grain reads the painted plate back.
        Graphics g (image);
        plate (g, r, corner, top, bottom);
    }
    // Two pixels in from the edge so the bevel lines keep their look; stretchX 24 gives horizontal
    // brushing.
    grain (image, r.toNearestInt().reduced (2), 0.08f, seed, 24);
}

/** A pedal enclosure: a painted die-cast box with rounded corners and four screws. */
void pedalBody (Image& image, Rectangle<float> r, Colour top, Colour bottom, int seed)
{
    {
        Graphics g (image);
        // Shadow first, so the plate covers all but its outer fringe.
        softShadow (g, r, 16.0f, 12.0f, 0.6f);
        plate (g, r, 16.0f, top, bottom);
        // Sides of the casting catch the light differently from the face.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.18f), r.getX(), 0.0f,
                                                 juce::Colours::transparentWhite, r.getX() + 14.0f, 0.0f, false));
        // The white gradient above lightens the left 14 pixels; the next fill darkens the right 14
        // pixels the same way.
        g.fillRoundedRectangle (r, 16.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.25f), r.getRight(), 0.0f,
                                                 juce::Colours::transparentBlack, r.getRight() - 14.0f, 0.0f, false));
        g.fillRoundedRectangle (r, 16.0f);
    }
    // Fine grain, run after the context above is gone, three pixels in from the edge.
    grain (image, r.toNearestInt().reduced (3), 0.05f, seed);

    Graphics g (image);
    // Screws come after the grain so their heads stay smooth; they sit 12 pixels in from the two
    // top corners.
    for (auto c : { r.getTopLeft().translated (12.0f, 12.0f), r.getTopRight().translated (-12.0f, 12.0f) })
        screw (g, c, 4.0f);
}

void tolex (Image& image, Rectangle<int> area, Colour base, int seed)
{
    {
        Graphics g (image);
        g.setColour (base);
        g.fillRect (area);
    }
    // Grain far stronger than on metal (0.35) and unstretched, for a coarse covering texture.
    grain (image, area, 0.35f, seed);
}

/** Woven speaker grille cloth: a basket weave of dark threads with lighter flecks. */
void grilleCloth (Image& image, Rectangle<int> area, Colour dark, Colour thread)
{
    // Unlike grain, this writes every pixel of the area opaque, whatever was there before.
    Image::BitmapData data (image, Image::BitmapData::readWrite);
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        // Brightness falls linearly from 1.0 in the top row to 0.75 at the bottom.
        const auto shade = 1.0f - 0.25f * (float) (y - area.getY()) / (float) area.getHeight();
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // 4 by 4 cells alternate like a checkerboard between horizontal and vertical threads.
            const bool horizontal = ((x / 4 + y / 4) % 2) == 0;
            const auto along = horizontal ? (y % 4) : (x % 4);
            // Across a thread, along is 0 to 3 and the sine lifts its middle: 0 gives 0.55, 1 and
            // 3 about 0.87, and 2 gives 1.0.
            const auto lift = 0.55f + 0.45f * std::sin ((float) along / 4.0f * pi);
            // Cells where the diagonal pattern hits a multiple of five lean 55 percent towards the
            // thread colour as flecks; all others lean 15 percent.
            const auto fleck = ((x / 4 + 2 * (y / 4)) % 5) == 0 ? 0.55f : 0.15f;
            const auto c = dark.interpolatedWith (thread, fleck * lift).withMultipliedBrightness (shade * (0.75f + 0.25f * lift));
            data.setPixelColour (x, y, c);
        }
    }
}

/** Piping round a grille or panel: the cord that edges the covering of an amp. */
void piping (Graphics& g, Rectangle<float> r, float corner, Colour colour)
{
    // Three strokes on one outline: a wide dark one for the cord's shadow, the colour over it, and
    // a thin bright line nudged up and left as the highlight.
    g.setColour (colour.darker (0.6f));
    g.drawRoundedRectangle (r, corner, 4.0f);
    g.setColour (colour);
    g.drawRoundedRectangle (r, corner, 2.5f);
    g.setColour (colour.brighter (0.5f).withAlpha (0.7f));
    g.drawRoundedRectangle (r.translated (-0.5f, -0.7f), corner, 0.8f);
}

void text (Graphics& g, const juce::String& s, Rectangle<float> box, float height, Colour colour,
           juce::Justification j = juce::Justification::centred)
{
    g.setColour (colour);
    g.setFont (getEmbeddedFont().withHeight (height));
    // Up to three lines with a minimum horizontal scale of 1.0, so the text is never squashed to
    // fit.
    g.drawFittedText (s, box.toNearestInt(), j, 3, 1.0f);
}

/** A badge with the maker's name, as fixed to the grille of an amplifier. */
void logoPlate (Graphics& g, Point<float> centre, float width, float height)
{
    const auto r = Rectangle<float> (width, height).withCentre (centre);
    softShadow (g, r, 6.0f, 5.0f, 0.7f);
    plate (g, r, 6.0f, Colour (0xff2b2620), Colour (0xff0f0d0b));
    g.setColour (Colour (0xffb89a55));
    g.drawRoundedRectangle (r.reduced (3.0f), 4.0f, 1.2f);
    // Text at 62 percent of the badge's height, inset 8 pixels at the sides and 2 at top and
    // bottom.
    text (g, "Tallowmere", r.reduced (8.0f, 2.0f), height * 0.62f, Colour (0xffe0c27a));
}

void vents (Graphics& g, Rectangle<float> area, int count)
{
    // Each slot is half a step wide and centred in its step, and a corner of a quarter step rounds
    // its ends fully. Seven slots in 100 pixels give steps of about 14.3 pixels and slots about
    // 7.1 wide.
    const auto step = area.getWidth() / (float) count;
    for (int i = 0; i < count; ++i)
        recess (g, Rectangle<float> (area.getX() + step * (float) i + step * 0.25f, area.getY(), step * 0.5f, area.getHeight()),
                step * 0.25f, Colour (0xff101010));
}

//==============================================================================
void drawKnobFrame (Graphics& g, Point<float> c, float angle)
{
    // Shadow cast to the lower right.
    for (int i = 0; i < 5; ++i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.08f));
        // Five ellipses growing from 56 to 60.8 pixels, each at 0.08 alpha and offset down and
        // right; the overlap is darkest near the knob.
        g.fillEllipse (Rectangle<float> (56.0f + (float) i * 1.2f, 56.0f + (float) i * 1.2f).withCentre (c.translated (1.5f, 2.5f)));
    }

    // Knurled skirt: ridges that turn with the knob.
    const auto skirt = Rectangle<float> (56.0f, 56.0f).withCentre (c);
    g.setGradientFill (juce::ColourGradient (Colour (0xff5a5a5a), skirt.getX(), skirt.getY(), Colour (0xff141414), skirt.getRight(), skirt.getBottom(), false));
    g.fillEllipse (skirt);
    for (int i = 0; i < 40; ++i)
    {
        // The forty ridges start at the knob's own angle, so successive filmstrip frames show the
        // knurl turning.
        const auto a = angle + (float) i * 2.0f * pi / 40.0f;
        // Brightness depends on each ridge's absolute direction, peaking where a is -135 degrees,
        // towards the lower left, so the light stays fixed while the ridges rotate.
        const auto light = 0.5f + 0.5f * std::cos (a + pi * 0.75f);
        g.setColour (Colour::greyLevel (0.1f + 0.35f * light).withAlpha (0.9f));
        const Point<float> dir (std::sin (a), -std::cos (a));
        // Ridges run radially from 22.5 to 27.5 pixels, inside the skirt's 28-pixel radius.
        g.drawLine ({ c + dir * 22.5f, c + dir * 27.5f }, 1.6f);
    }

    // Cap: black body with a soft top-left sheen.
    const auto body = Rectangle<float> (44.0f, 44.0f).withCentre (c);
    g.setGradientFill (juce::ColourGradient (Colour (0xff3c3c3c), body.getX() + 8.0f, body.getY() + 6.0f, Colour (0xff080808), body.getRight(), body.getBottom(), true));
    g.fillEllipse (body);
    g.setColour (juce::Colours::black);
    g.drawEllipse (body, 1.0f);

    // Brushed aluminium top.
    const auto top = Rectangle<float> (26.0f, 26.0f).withCentre (c);
    juce::ColourGradient metal (Colour (0xfff0f0f0), top.getX(), top.getY(), Colour (0xff7d7d7d), top.getRight(), top.getBottom(), false);
    metal.addColour (0.5, Colour (0xffc2c2c2));
    g.setGradientFill (metal);
    g.fillEllipse (top);
    for (int i = 0; i < 6; ++i)
    {
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        // Six faint concentric rings, 2 pixels apart, give the top a spun finish.
        g.drawEllipse (top.reduced (2.0f * (float) i), 0.8f);
    }

    // Pointer: a white line from the top to the skirt.
    const Point<float> dir (std::sin (angle), -std::cos (angle));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // A wider dark copy shifted by (0.6, 0.8) shadows the white pointer; both run from radius 5 to
    // 24.
    g.drawLine ({ c + dir * 5.0f + Point<float> (0.6f, 0.8f), c + dir * 24.0f + Point<float> (0.6f, 0.8f) }, 3.6f);
    g.setColour (Colour (0xfffafafa));
    g.drawLine ({ c + dir * 5.0f, c + dir * 24.0f }, 3.0f);
}

//==============================================================================
Image editorChassis()
{
    // 860 by 650, cleared to transparent; the tolex below then covers every pixel.
    Image image (Image::ARGB, 860, 650, true);
    tolex (image, image.getBounds(), Colour (0xff1c1a19), 1);

    // Control rail under the settings strip.
    brushedMetal (image, { 4.0f, 3.0f, 852.0f, 46.0f }, 5.0f, Colour (0xffd0d2d4), Colour (0xff9a9ea2), 2);

    // Faceplate of the slot row: cream, for the black slot captions.
    brushedMetal (image, { 8.0f, 88.0f, 844.0f, 144.0f }, 7.0f, Colour (0xffeee4c9), Colour (0xffcfc09a), 3);

    // Grille cloth of the cabinet below.
    grilleCloth (image, { 14, 246, 832, 390 }, Colour (0xff231a14), Colour (0xffb29a6a));

    // Painting resumes only after all pixel passes, in a context that lasts to the end of the
    // function.
    Graphics g (image);
    piping (g, { 8.0f, 88.0f, 844.0f, 144.0f }, 7.0f, Colour (0xffc6a865));
    // This outline lies 2 pixels outside the grille cloth area on every side.
    piping (g, { 12.0f, 244.0f, 836.0f, 394.0f }, 8.0f, Colour (0xffc6a865));

    // Engraved dividers between the slots.
    for (int i = 1; i < 8; ++i)
    {
        // Seven lines at x 122, 224, ... 734 split the faceplate into eight 102-pixel slots from x
        // 20; each is a dark line with a light one a pixel to its right, as an engraving.
        const auto x = 20.0f + 102.0f * (float) i;
        g.setColour (Colour (0x60000000));
        g.drawLine (x, 98.0f, x, 222.0f, 1.0f);
        g.setColour (Colour (0x80ffffff));
        g.drawLine (x + 1.0f, 98.0f, x + 1.0f, 222.0f, 1.0f);
    }

    for (auto p : { Point<float> (14, 25), Point<float> (846, 25) })
        screw (g, p, 4.0f);
    // Two screws at the rail's ends, and four slightly smaller ones at the faceplate's corners.
    for (auto p : { Point<float> (14, 96), Point<float> (846, 96), Point<float> (14, 224), Point<float> (846, 224) })
        screw (g, p, 3.5f);

    // The badge sits in the grille's top corner, where no panel covers it.
    logoPlate (g, { 120.0f, 274.0f }, 180.0f, 40.0f);

    // Dark band between faceplate and grille, where the chassis shows.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // The rail ends at y 49 (3 + 46); this band covers the two rows below it.
    g.fillRect (0, 49, 860, 2);
    return image;
}

/** An amp head's front from y 296 down: tolex body, grille and a light control panel. */
/** The amp head's control plate: its rim ends above the window's bottom edge,
    so the head's tolex shows below it and the plate reads as a whole. */
const Rectangle<float> headControlPlate { 40.0f, 548.0f, 780.0f, 99.0f };

Image ampHeadFront (Colour panelTop, Colour panelBottom, int seed)
{
    Image image (Image::ARGB, 860, 650, true);
    {
        Graphics g (image);
        // The body runs to y 676, past the 650-pixel image, so only its top corners show rounded.
        softShadow (g, { 22.0f, 296.0f, 816.0f, 380.0f }, 12.0f, 10.0f, 0.7f);
        g.setColour (Colour (0xff161514));
        g.fillRoundedRectangle ({ 22.0f, 296.0f, 816.0f, 380.0f }, 12.0f);
    }
    // Grain stops at y 650, the image's bottom, and skips the transparent pixels round the body's
    // top corners.
    grain (image, { 22, 296, 816, 354 }, 0.35f, seed);
    grilleCloth (image, { 44, 316, 772, 220 }, Colour (0xff2a1410), Colour (0xffa88a5c));
    // The control plate goes on after the body's grain, with its own brushed grain seeded one
    // above the body's.
    brushedMetal (image, headControlPlate, 6.0f, panelTop, panelBottom, seed + 1);

    Graphics g (image);
    // Piping 2 pixels outside the grille cloth all round.
    piping (g, { 42.0f, 314.0f, 776.0f, 224.0f }, 6.0f, Colour (0xffd8c48a));
    return image;
}
} // namespace

//==============================================================================
namespace PanelArt
{
Image editorBackground()
{
    // Each call draws a new image.
    return editorChassis();
}

Image gateBackground()
{
    Image image (Image::ARGB, 860, 650, true);
    // The pedal runs from y 334 to 664, past the image's bottom edge, so its lower corners are cut
    // off.
    pedalBody (image, { 296.0f, 334.0f, 184.0f, 330.0f }, Colour (0xffd7dfd2), Colour (0xff9fac9b), 10);

    Graphics g (image);
    const auto label = Colour (0xfff3efe2);
    recess (g, { 316.0f, 425.0f, 93.0f, 31.0f }, 4.0f, label);
    recess (g, { 311.0f, 529.0f, 103.0f, 58.0f }, 4.0f, label);
    recess (g, { 311.0f, 590.0f, 103.0f, 30.0f }, 4.0f, Colour (0xffe4ecd0));
    // Seats take slider-sized bounds; knobPlace turns this first one into centre (361, 392) and a
    // 74-pixel side.
    knobSeat (g, { 325, 355, 75, 75 }, Colour (0xff1e2a1e));
    knobSeat (g, { 325, 460, 75, 75 }, Colour (0xff1e2a1e));
    lampBezel (g, 418, 360);
    // Every pedal background puts its foot switch plate at this same position.
    footSwitchPlate (g, 405, 580, Colour (0xff8d9889));

    // Two lines in a 60-pixel box; the newline splits the caption.
    text (g, "NOISE\nGUARD", { 412.0f, 440.0f, 62.0f, 60.0f }, 19.0f, Colour (0xff243024));
    g.setColour (Colour (0xff243024));
    g.drawLine (418.0f, 505.0f, 468.0f, 505.0f, 1.5f);
    text (g, "Tallowmere", { 408.0f, 510.0f, 70.0f, 16.0f }, 12.0f, Colour (0xff405040));
    return image;
}

Image screamerBackground()
{
    Image image (Image::ARGB, 860, 650, true);
    pedalBody (image, { 316.0f, 340.0f, 240.0f, 330.0f }, Colour (0xff2f7a42), Colour (0xff18452a), 20);

    Graphics g (image);
    const auto label = Colour (0xff0f2a18);
    knobSeat (g, { 340, 430, 75, 75 }, Colour (0xffe8efe0));
    knobSeat (g, { 455, 430, 75, 75 }, Colour (0xffe8efe0));
    // The label recesses come after the seats, so they lie over the top of each seat's scale: the
    // first seat's top tick reaches up to about y 420.
    recess (g, { 332.0f, 404.0f, 91.0f, 30.0f }, 4.0f, label);
    recess (g, { 455.0f, 404.0f, 75.0f, 30.0f }, 4.0f, label);
    lampBezel (g, 418, 360);
    footSwitchPlate (g, 405, 580, Colour (0xff143620));

    text (g, "EVIL", { 326.0f, 514.0f, 220.0f, 36.0f }, 34.0f, Colour (0xfff0e6c8));
    text (g, "o v e r d r i v e", { 326.0f, 549.0f, 220.0f, 18.0f }, 15.0f, Colour (0xffc9d8c0));
    return image;
}

Image reverbBackground()
{
    Image image (Image::ARGB, 860, 650, true);
    pedalBody (image, { 316.0f, 346.0f, 240.0f, 330.0f }, Colour (0xff4a4fa6), Colour (0xff23265e), 30);

    Graphics g (image);
    const auto label = Colour (0xff171a45);
    knobSeat (g, { 340, 430, 75, 75 }, Colour (0xffe6e8ff));
    knobSeat (g, { 455, 430, 75, 75 }, Colour (0xffe6e8ff));
    recess (g, { 330.0f, 374.0f, 95.0f, 56.0f }, 4.0f, label);
    recess (g, { 455.0f, 404.0f, 75.0f, 30.0f }, 4.0f, label);
    // This pedal's lamp sits at (490, 603), low on the right, where the other pedals use (418,
    // 360).
    lampBezel (g, 490, 603);
    footSwitchPlate (g, 405, 580, Colour (0xff1b1e4c));

    text (g, "HUT", { 326.0f, 516.0f, 220.0f, 34.0f }, 32.0f, Colour (0xffe8e4ff));
    text (g, "e m u l a t o r", { 326.0f, 549.0f, 220.0f, 18.0f }, 15.0f, Colour (0xffbfc3f0));
    return image;
}

Image delayBackground()
{
    Image image (Image::ARGB, 860, 650, true);
    pedalBody (image, { 300.0f, 340.0f, 270.0f, 330.0f }, Colour (0xff8c4a26), Colour (0xff4e2411), 40);

    Graphics g (image);
    const auto label = Colour (0xff2e1408);
    // A large, darker square recess with 10-pixel corners above the knob row.
    recess (g, { 378.0f, 395.0f, 110.0f, 110.0f }, 10.0f, Colour (0xff1c0d06));
    // Three seats 80 pixels apart; the label recesses at y 564, drawn after them, lie over their
    // lower ticks.
    for (int x : { 318, 398, 478 })
        knobSeat (g, { x, 500, 75, 75 }, Colour (0xfff3e2cf));
    for (int x : { 318, 398 })
        recess (g, { (float) x, 564.0f, 75.0f, 31.0f }, 4.0f, label);
    recess (g, { 478.0f, 564.0f, 75.0f, 56.0f }, 4.0f, label);
    recess (g, { 318.0f, 595.0f, 75.0f, 28.0f }, 4.0f, Colour (0xff140a04));
    lampBezel (g, 418, 360);
    footSwitchPlate (g, 405, 580, Colour (0xff3a1a0b));

    text (g, "DELAY", { 488.0f, 402.0f, 78.0f, 30.0f }, 24.0f, Colour (0xfff5e3c6));
    text (g, "tap tempo", { 488.0f, 430.0f, 78.0f, 16.0f }, 13.0f, Colour (0xffd9b99a));
    return image;
}

Image infoBackground()
{
    Image image (Image::ARGB, 860, 650, true);
    {
        Graphics g (image);
        // The shadow gets its own short-lived context because brushedMetal, called next, opens one
        // of its own and runs a pixel pass.
        softShadow (g, { 262.0f, 318.0f, 326.0f, 350.0f }, 4.0f, 10.0f, 0.7f);
    }
    brushedMetal (image, { 262.0f, 318.0f, 326.0f, 350.0f }, 4.0f, Colour (0xffe3e5e7), Colour (0xffb9bcc0), 50);

    Graphics g (image);
    // Rack ears with their slotted holes.
    for (float x : { 262.0f, 560.0f })
    {
        g.setColour (juce::Colours::black.withAlpha (0.12f));
        // Each ear is a 28-pixel strip at one side of the panel, darkened down to the image's
        // bottom at 650.
        g.fillRect (x, 318.0f, 28.0f, 332.0f);
        // Two slotted holes per ear, their 7-pixel corners rounding the 14-pixel width fully.
        for (float y : { 345.0f, 615.0f })
            recess (g, { x + 7.0f, y, 14.0f, 22.0f }, 7.0f, Colour (0xff202020));
    }

    // One backlit display across the face: the tuner's read-out and the information texts are
    // black and need the light behind them; its edges stay clear of every line of text.
    const Rectangle<float> window (296.0f, 326.0f, 258.0f, 334.0f);
    // A dark bezel 3 pixels wider than the window on every side.
    recess (g, window.expanded (3.0f), 6.0f, Colour (0xff2a2c2e));
    g.setGradientFill (juce::ColourGradient (Colour (0xffe4ecc8), window.getX(), window.getY(), Colour (0xffbfcd9e), window.getX(), window.getBottom(), false));
    g.fillRoundedRectangle (window, 4.0f);
    // The window's top 10 pixels are shaded, as if under the bezel's upper edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.22f), window.getX(), window.getY(),
                                             juce::Colours::transparentBlack, window.getX(), window.getY() + 10.0f, false));
    g.fillRoundedRectangle (window, 4.0f);
    return image;
}

Image preampBackground()
{
    // The head front supplies the tolex, grille and control plate; everything below is drawn over
    // it.
    auto image = ampHeadFront (Colour (0xffe4d39e), Colour (0xffb99f5f), 60);
    Graphics g (image);

    logoPlate (g, { 430.0f, 426.0f }, 300.0f, 70.0f);

    const auto ticks = Colour (0xff2a2210);
    {
        // The knob row sits 4 px above the edge: its lowest ticks stop at the plate's rim.
        juce::Graphics::ScopedSaveState onThePlate (g);
        // Clip to the plate less 2 pixels, y 550 to 645. For the first seat, bounds (90, 586, 60,
        // 60) give centre (119, 616) and knob radius 27, so its end ticks would reach about y 649
        // and its well about 648.6; the clip cuts both at 645.
        g.reduceClipRegion (headControlPlate.reduced (2.0f).toNearestInt());

        // Two 50-pixel seats for smaller knobs among the 60-pixel ones.
        for (auto b : { Rectangle<int> (90, 586, 60, 60), Rectangle<int> (160, 591, 50, 50), Rectangle<int> (220, 591, 50, 50),
                        Rectangle<int> (360, 586, 60, 60), Rectangle<int> (430, 586, 60, 60), Rectangle<int> (500, 586, 60, 60),
                        Rectangle<int> (570, 586, 60, 60), Rectangle<int> (650, 586, 60, 60) })
            knobSeat (g, b, ticks);
    }

    // Input jack at the left end of the panel.
    recess (g, { 50.0f, 600.0f, 28.0f, 28.0f }, 14.0f, Colour (0xff1a1a1a));
    // A 16-pixel chrome ring with an 8-pixel black hole, centred in the round 28-pixel recess.
    g.setColour (Colour (0xffd0d0d0));
    g.fillEllipse (56.0f, 606.0f, 16.0f, 16.0f);
    g.setColour (juce::Colours::black);
    g.fillEllipse (60.0f, 610.0f, 8.0f, 8.0f);
    text (g, "input", { 40.0f, 580.0f, 48.0f, 16.0f }, 13.0f, ticks);

    // Band group, the lamp, the toggle's nut plate and the power switch's bezel.
    g.setColour (ticks.withAlpha (0.6f));
    // An engraved frame round the two 50-pixel seats at x 160 and 220.
    g.drawRoundedRectangle ({ 156.0f, 590.0f, 116.0f, 56.0f }, 6.0f, 1.0f);
    lampBezel (g, 285, 600);
    recess (g, { 312.0f, 582.0f, 41.0f, 64.0f }, 5.0f, Colour (0xffa08a52));
    recess (g, { 723.0f, 561.0f, 46.0f, 85.0f }, 6.0f, Colour (0xff141414));
    text (g, "on", { 770.0f, 566.0f, 40.0f, 16.0f }, 13.0f, ticks);
    text (g, "off", { 770.0f, 628.0f, 40.0f, 16.0f }, 13.0f, ticks);
    return image;
}

Image powerAmpBackground()
{
    Image image (Image::ARGB, 860, 650, true);
    {
        Graphics g (image);
        softShadow (g, { 60.0f, 326.0f, 752.0f, 340.0f }, 10.0f, 10.0f, 0.7f);
    }
    brushedMetal (image, { 60.0f, 326.0f, 752.0f, 340.0f }, 10.0f, Colour (0xffe2ddd2), Colour (0xffb3ac9c), 70);

    Graphics g (image);
    const auto ink = Colour (0xff2b2720);

    // Cabinet bay: a dark well for the scrolling cabinet list.
    recess (g, { 82.0f, 339.0f, 286.0f, 32.0f }, 4.0f, Colour (0xfff2eee4));
    // The list well reaches y 666, past the image's bottom.
    recess (g, { 76.0f, 376.0f, 298.0f, 290.0f }, 6.0f, Colour (0xff3a3632));

    // Ventilation between the bays.
    vents (g, { 384.0f, 346.0f, 100.0f, 290.0f }, 7);
    // The caption sits in the 16 pixels just above the vents.
    text (g, "POWER", { 384.0f, 330.0f, 100.0f, 16.0f }, 13.0f, ink);

    // Impulse-response section and filter section, engraved frames.
    recess (g, { 500.0f, 389.0f, 280.0f, 32.0f }, 4.0f, Colour (0xfff2eee4));
    g.setColour (ink.withAlpha (0.5f));
    // Two engraved frames, one above the other, 4 pixels apart.
    g.drawRoundedRectangle ({ 496.0f, 384.0f, 308.0f, 145.0f }, 6.0f, 1.2f);
    g.drawRoundedRectangle ({ 496.0f, 533.0f, 308.0f, 120.0f }, 6.0f, 1.2f);

    recess (g, { 506.0f, 426.0f, 108.0f, 108.0f }, 8.0f, Colour (0xff4a4640));
    recess (g, { 616.0f, 426.0f, 108.0f, 108.0f }, 8.0f, Colour (0xff4a4640));
    for (auto b : { Rectangle<int> (730, 430, 60, 60), Rectangle<int> (570, 565, 60, 60), Rectangle<int> (687, 565, 60, 60) })
        knobSeat (g, b, ink);
    lampBezel (g, 746, 535);
    recess (g, { 739.0f, 561.0f, 41.0f, 65.0f }, 5.0f, Colour (0xff8f8878));

    // The link's text comes in the look-and-feel's light link colour: give it a dark strip.
    recess (g, { 512.0f, 622.0f, 266.0f, 26.0f }, 4.0f, Colour (0xff24211d));

    for (auto p : { Point<float> (72, 338), Point<float> (800, 338) })
        screw (g, p, 4.0f);
    return image;
}

//==============================================================================
Image moduleIcon()
{
    // A 200-pixel square icon of a pedal: grey body, dark top panel with two knobs, a red lamp and
    // a round foot switch.
    Image image (Image::ARGB, 200, 200, true);
    const Rectangle<float> body (54.0f, 38.0f, 92.0f, 120.0f);
    Graphics g (image);
    softShadow (g, body, 12.0f, 5.0f, 0.6f);
    plate (g, body, 12.0f, Colour (0xffd9dde2), Colour (0xff8e959c));
    plate (g, { 62.0f, 46.0f, 76.0f, 40.0f }, 5.0f, Colour (0xff2a2d31), Colour (0xff131518));
    for (float x : { 80.0f, 120.0f })
    {
        const auto c = Point<float> (x, 66.0f);
        g.setColour (Colour (0xff0c0c0c));
        g.fillEllipse (Rectangle<float> (24.0f, 24.0f).withCentre (c));
        g.setColour (Colour (0xffdadada));
        g.fillEllipse (Rectangle<float> (10.0f, 10.0f).withCentre (c));
        g.setColour (juce::Colours::white);
        // Each knob's pointer runs from its centre towards the lower left.
        g.drawLine ({ c, c.translated (-6.0f, 7.0f) }, 2.2f);
    }
    // A radial gradient, pale just off the lamp's centre and deep red at its edge, for a lit lamp.
    g.setGradientFill (juce::ColourGradient (Colour (0xffffb0a0), 100.0f, 96.0f, Colour (0xffd01010), 104.0f, 102.0f, true));
    g.fillEllipse (95.0f, 93.0f, 10.0f, 10.0f);
    const auto sw = Rectangle<float> (30.0f, 30.0f).withCentre ({ 100.0f, 132.0f });
    g.setGradientFill (juce::ColourGradient (Colour (0xfff4f4f4), sw.getX(), sw.getY(), Colour (0xff505050), sw.getRight(), sw.getBottom(), false));
    g.fillEllipse (sw);
    g.setColour (Colour (0xff303030));
    g.drawEllipse (sw.reduced (7.0f), 1.5f);
    return image;
}

Image preampIcon()
{
    Image image (Image::ARGB, 200, 200, true);
    const Rectangle<float> head (12.0f, 58.0f, 176.0f, 92.0f);
    Graphics g (image);
    softShadow (g, head, 8.0f, 5.0f, 0.6f);

    // Handle.
    g.setColour (Colour (0xff111111));
    // The handle and its two legs come before the head, which covers the legs' lower ends from y
    // 58.
    g.fillRoundedRectangle ({ 70.0f, 44.0f, 60.0f, 12.0f }, 5.0f);
    g.fillRect (78.0f, 52.0f, 6.0f, 8.0f);
    g.fillRect (116.0f, 52.0f, 6.0f, 8.0f);

    g.setColour (Colour (0xff1b1a19));
    g.fillRoundedRectangle (head, 8.0f);
    g.setColour (Colour (0xff3a2018));
    g.fillRoundedRectangle ({ 20.0f, 66.0f, 160.0f, 44.0f }, 4.0f);
    g.setColour (Colour (0x30d0b080));
    // Faint lines every 3 pixels across the grille area stand for the cloth.
    for (float y = 68.0f; y < 110.0f; y += 3.0f)
        g.drawHorizontalLine ((int) y, 21.0f, 179.0f);
    piping (g, { 20.0f, 66.0f, 160.0f, 44.0f }, 4.0f, Colour (0xffd8c48a));
    plate (g, { 72.0f, 80.0f, 56.0f, 16.0f }, 3.0f, Colour (0xff2b2620), Colour (0xff0f0d0b));
    g.setColour (Colour (0xffe0c27a));
    g.drawRoundedRectangle ({ 74.0f, 82.0f, 52.0f, 12.0f }, 2.0f, 0.8f);

    plate (g, { 20.0f, 116.0f, 160.0f, 26.0f }, 3.0f, Colour (0xffe4d39e), Colour (0xffb99f5f));
    // Seven knobs 20 pixels apart, from x 40 to 160, each a dark disc with a lighter centre.
    for (int i = 0; i < 7; ++i)
    {
        const auto c = Point<float> (40.0f + 20.0f * (float) i, 129.0f);
        g.setColour (Colour (0xff0c0c0c));
        g.fillEllipse (Rectangle<float> (13.0f, 13.0f).withCentre (c));
        g.setColour (Colour (0xffd0d0d0));
        g.fillEllipse (Rectangle<float> (5.0f, 5.0f).withCentre (c));
    }
    g.setColour (Colour (0xffff3030));
    g.fillEllipse (170.0f, 125.0f, 7.0f, 7.0f);
    return image;
}

Image powerAmpIcon()
{
    Image image (Image::ARGB, 200, 200, true);
    const Rectangle<float> cab (34.0f, 36.0f, 132.0f, 124.0f);
    Graphics g (image);
    softShadow (g, cab, 8.0f, 5.0f, 0.6f);
    g.setColour (Colour (0xff1b1a19));
    g.fillRoundedRectangle (cab, 8.0f);
    g.setColour (Colour (0xff2a2522));
    g.fillRoundedRectangle (cab.reduced (7.0f), 4.0f);
    piping (g, cab.reduced (7.0f), 4.0f, Colour (0xffd8c48a));

    for (int i = 0; i < 4; ++i)
    {
        // i % 2 picks the column and i / 2 the row, giving cone centres (71, 70), (129, 70), (71,
        // 126) and (129, 126).
        const auto c = Point<float> (71.0f + 58.0f * (float) (i % 2), 70.0f + 56.0f * (float) (i / 2));
        const auto cone = Rectangle<float> (50.0f, 50.0f).withCentre (c);
        g.setColour (Colour (0xff5a5a5a));
        g.fillEllipse (cone);
        g.setGradientFill (juce::ColourGradient (Colour (0xff0a0a0a), c.x, c.y, Colour (0xff3a3a3a), cone.getX(), cone.getY(), true));
        g.fillEllipse (cone.reduced (4.0f));
        g.setGradientFill (juce::ColourGradient (Colour (0xff707070), c.x - 4.0f, c.y - 4.0f, Colour (0xff101010), c.x + 8.0f, c.y + 8.0f, true));
        g.fillEllipse (Rectangle<float> (16.0f, 16.0f).withCentre (c));
    }
    for (auto p : { Point<float> (42, 44), Point<float> (158, 44), Point<float> (42, 152), Point<float> (158, 152) })
        screw (g, p, 2.5f);
    return image;
}

Image knobFilmstrip()
{
    // Thirty-one 64 by 64 frames stacked vertically, 1984 pixels high in all.
    Image image (Image::ARGB, 64, 64 * 31, true);
    Graphics g (image);
    for (int i = 0; i < 31; ++i)
    {
        // Ten degrees per frame, from -150 degrees at frame 0 to +150 at frame 30, the same sweep
        // as the ticks of knobSeat.
        const auto angle = (-150.0f + 300.0f * (float) i / 30.0f) * pi / 180.0f;
        juce::Graphics::ScopedSaveState state (g);
        // Each frame is clipped to its own square: the shadow reaches about 30.4 + 2.5 pixels
        // below the centre, past the frame's 32, and would otherwise spill into the next frame.
        // The saved state restores the full clip for the next pass.
        g.reduceClipRegion (0, i * 64, 64, 64);
        drawKnobFrame (g, { 32.0f, 32.0f + 64.0f * (float) i }, angle);
    }
    return image;
}

Image footSwitch (bool on)
{
    Image image (Image::ARGB, 57, 68, true);
    Graphics g (image);
    const Point<float> c (28.5f, 28.0f);

    // Hexagonal nut.
    juce::Path nut;
    // Six corners 25 pixels from the centre, starting at 30 degrees, so corners point straight up
    // and down and the flat sides face left and right.
    for (int i = 0; i < 6; ++i)
    {
        const auto a = pi / 6.0f + (float) i * pi / 3.0f;
        const Point<float> p (c.x + 25.0f * std::cos (a), c.y + 25.0f * std::sin (a));
        if (i == 0) nut.startNewSubPath (p); else nut.lineTo (p);
    }
    nut.closeSubPath();
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The shadow is the same path moved 1 right and 2 down.
    g.fillPath (nut, juce::AffineTransform::translation (1.0f, 2.0f));
    g.setGradientFill (juce::ColourGradient (Colour (0xffeeeeee), 6.0f, 4.0f, Colour (0xff555555), 50.0f, 52.0f, false));
    g.fillPath (nut);
    g.setColour (Colour (0xff2a2a2a));
    g.strokePath (nut, juce::PathStrokeType (1.0f));

    // Threaded bushing.
    g.setGradientFill (juce::ColourGradient (Colour (0xff8a8a8a), c.x - 16.0f, c.y - 16.0f, Colour (0xff2e2e2e), c.x + 16.0f, c.y + 16.0f, false));
    g.fillEllipse (Rectangle<float> (34.0f, 34.0f).withCentre (c));

    // Plunger: proud and bright when released, sunk and shaded when pressed down.
    const auto capRadius = on ? 11.0f : 13.5f;
    // On, the cap is smaller (22 pixels) and nudged down and right, as if pressed; off, it is 27
    // pixels and nudged up and left.
    const auto cap = Rectangle<float> (capRadius * 2.0f, capRadius * 2.0f).withCentre (on ? c.translated (0.5f, 1.0f) : c.translated (-0.5f, -1.0f));
    if (on)
        g.setGradientFill (juce::ColourGradient (Colour (0xff707070), cap.getX(), cap.getY(), Colour (0xffd8d8d8), cap.getRight(), cap.getBottom(), false));
    else
        g.setGradientFill (juce::ColourGradient (Colour (0xffffffff), cap.getX() + 5.0f, cap.getY() + 5.0f, Colour (0xff6e6e6e), cap.getRight(), cap.getBottom(), true));
    g.fillEllipse (cap);
    g.setColour (Colour (0xff202020));
    g.drawEllipse (cap, 1.0f);

    // State plate under the switch.
    const Rectangle<float> tag (12.0f, 55.0f, 33.0f, 12.0f);
    g.setColour (Colour (0xff151515));
    g.fillRoundedRectangle (tag, 3.0f);
    // Green text with a faint green outline when on, grey text when off, on the 12-pixel plate
    // below the nut, which ends at y 53.
    g.setColour (on ? Colour (0xff7dff7d) : Colour (0xff8a8a8a));
    g.setFont (getEmbeddedFont().withHeight (11.0f));
    g.drawText (on ? "ON" : "OFF", tag, juce::Justification::centred);
    if (on)
    {
        g.setColour (Colour (0x5070ff70));
        g.drawRoundedRectangle (tag.expanded (0.5f), 3.0f, 1.0f);
    }
    return image;
}

Image led (bool on)
{
    Image image (Image::ARGB, 30, 30, true);
    Graphics g (image);
    const Rectangle<float> bezel (2.0f, 2.0f, 26.0f, 26.0f);
    g.setGradientFill (juce::ColourGradient (Colour (0xffe0e0e0), 2.0f, 2.0f, Colour (0xff404040), 28.0f, 28.0f, false));
    g.fillEllipse (bezel);
    // The lens is 18 pixels across inside the 26-pixel bezel.
    const auto lens = bezel.reduced (4.0f);

    if (on)
    {
        // Radial from a near-white point just above and left of the lens centre, through bright
        // red at 35 percent, to dark red at the lens's lower right.
        juce::ColourGradient glow (Colour (0xfffff4ee), 13.0f, 12.0f, Colour (0xffb00000), lens.getRight(), lens.getBottom(), true);
        glow.addColour (0.35, Colour (0xffff3b2e));
        g.setGradientFill (glow);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (Colour (0xff6e2222), 13.0f, 12.0f, Colour (0xff240606), lens.getRight(), lens.getBottom(), true));
    }
    g.fillEllipse (lens);
    // The highlight is brighter when lit.
    g.setColour (juce::Colours::white.withAlpha (on ? 0.7f : 0.35f));
    g.fillEllipse (10.0f, 9.0f, 5.0f, 4.0f);
    g.setColour (Colour (0xff1a1a1a));
    g.drawEllipse (lens, 0.8f);
    return image;
}

Image powerSwitch (bool on)
{
    Image image (Image::ARGB, 38, 80, true);
    Graphics g (image);
    plate (g, { 1.0f, 1.0f, 36.0f, 78.0f }, 6.0f, Colour (0xff2b2b2b), Colour (0xff0c0c0c));

    const Rectangle<float> rocker (7.0f, 7.0f, 24.0f, 66.0f);
    const auto lit = Colour (0xffff3a24), dark = Colour (0xff4a0d08);
    const auto base = on ? lit : dark;
    // The pressed half sits lower and darker; the other half rises towards the light.
    const auto upper = rocker.withHeight (rocker.getHeight() * 0.5f);
    const auto lower = rocker.withTrimmedTop (rocker.getHeight() * 0.5f);
    // On, the upper half runs from darker at its top to the base colour and the lower half from
    // base to brighter; off, the upper half runs from brighter to base and the lower from base to
    // darker.
    g.setGradientFill (juce::ColourGradient (on ? base.darker (0.5f) : base.brighter (0.3f), upper.getX(), upper.getY(),
                                             base, upper.getX(), upper.getBottom(), false));
    g.fillRoundedRectangle (upper, 3.0f);
    g.setGradientFill (juce::ColourGradient (base, lower.getX(), lower.getY(),
                                             on ? base.brighter (0.2f) : base.darker (0.6f), lower.getX(), lower.getBottom(), false));
    g.fillRoundedRectangle (lower, 3.0f);
    if (on)
    {
        g.setColour (Colour (0x40ffd0c0));
        // A translucent glow, inset 3 pixels at the sides and 10 at the ends, shows only when on.
        g.fillRoundedRectangle (rocker.reduced (3.0f, 10.0f), 3.0f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // A dark line across the middle splits the rocker into its two halves.
    g.drawLine (rocker.getX(), rocker.getCentreY(), rocker.getRight(), rocker.getCentreY(), 1.0f);

    g.setColour (on ? Colour (0xfffff0e8) : Colour (0xff9a7a74));
    // A vertical bar on the upper half and a ring on the lower, pale when on and dull when off.
    g.drawLine (19.0f, 16.0f, 19.0f, 30.0f, 2.5f);
    g.drawEllipse (14.0f, 50.0f, 10.0f, 12.0f, 2.0f);
    return image;
}

Image toggle (bool on)
{
    Image image (Image::ARGB, 35, 59, true);
    Graphics g (image);
    const Point<float> c (17.5f, 29.5f);

    // Mounting plate and hex nut.
    plate (g, { 4.0f, 16.0f, 27.0f, 27.0f }, 4.0f, Colour (0xffd0d0d0), Colour (0xff7a7a7a));
    juce::Path nut;
    for (int i = 0; i < 6; ++i)
    {
        // Corners start at 0 degrees, so points face left and right and the flat sides face up and
        // down, turned from the foot switch's nut.
        const auto a = (float) i * pi / 3.0f;
        const Point<float> p (c.x + 10.0f * std::cos (a), c.y + 10.0f * std::sin (a));
        if (i == 0) nut.startNewSubPath (p); else nut.lineTo (p);
    }
    nut.closeSubPath();
    g.setGradientFill (juce::ColourGradient (Colour (0xfff5f5f5), c.x - 8.0f, c.y - 8.0f, Colour (0xff4a4a4a), c.x + 8.0f, c.y + 8.0f, false));
    g.fillPath (nut);
    g.setColour (Colour (0xff303030));
    g.strokePath (nut, juce::PathStrokeType (0.8f));

    // Bat lever: up for on, down for off, seen slightly from above.
    const auto tipY = on ? 6.0f : 53.0f;
    // The lever tapers from 8 pixels at the pivot to 5 at the tip, which is at y 6 when on and y
    // 53 when off.
    juce::Path lever;
    lever.startNewSubPath (c.x - 4.0f, c.y);
    lever.lineTo (c.x - 2.5f, tipY);
    lever.lineTo (c.x + 2.5f, tipY);
    lever.lineTo (c.x + 4.0f, c.y);
    lever.closeSubPath();
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillPath (lever, juce::AffineTransform::translation (1.5f, 1.5f));
    g.setGradientFill (juce::ColourGradient (Colour (0xffffffff), c.x - 4.0f, 0.0f, Colour (0xff606060), c.x + 4.0f, 0.0f, false));
    g.fillPath (lever);
    const auto tip = Rectangle<float> (8.0f, 8.0f).withCentre ({ c.x, tipY });
    g.setGradientFill (juce::ColourGradient (Colour (0xffffffff), tip.getX(), tip.getY(), Colour (0xff5a5a5a), tip.getRight(), tip.getBottom(), false));
    g.fillEllipse (tip);
    g.setColour (Colour (0xff303030));
    g.drawEllipse (tip, 0.7f);
    g.setColour (Colour (0xff202020));
    // The dark pivot is drawn last, over the lever's base.
    g.fillEllipse (Rectangle<float> (6.0f, 6.0f).withCentre (c));
    return image;
}

Image buttonFace (ButtonLook look)
{
    Image image (Image::ARGB, 90, 90, true);
    Graphics g (image);
    const Rectangle<float> face (3.0f, 3.0f, 84.0f, 84.0f);

    // Normal colours, replaced below for hover and for lit.
    Colour top (0xffdedbd4), bottom (0xffb5b0a5), rim (0xff4a4640);
    if (look == ButtonLook::hover) { top = Colour (0xfff2efe8); bottom = Colour (0xffd2ccc0); rim = Colour (0xffd89a3a); }
    if (look == ButtonLook::lit)   { top = Colour (0xffffe09a); bottom = Colour (0xfff0a838); rim = Colour (0xffff8a00); }

    // Lit buttons get three translucent layers grown 1 to 3 pixels past the face, within the
    // image's 3-pixel margin.
    if (look == ButtonLook::lit)
        for (int i = 0; i < 3; ++i)
        {
            g.setColour (Colour (0x30ffa020));
            g.fillRoundedRectangle (face.expanded ((float) i + 1.0f), 12.0f);
        }
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The shadow sits 1.5 pixels below the face.
    g.fillRoundedRectangle (face.translated (0.0f, 1.5f), 10.0f);
    plate (g, face, 10.0f, top, bottom);
    g.setColour (rim);
    // A 1-pixel rim when normal, 2 pixels for hover and lit.
    g.drawRoundedRectangle (face.reduced (1.0f), 10.0f, look == ButtonLook::normal ? 1.0f : 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    // A translucent white band 22 pixels high across the top of the face as gloss.
    g.fillRoundedRectangle (face.reduced (6.0f).withHeight (22.0f), 7.0f);
    return image;
}
} // namespace PanelArt
