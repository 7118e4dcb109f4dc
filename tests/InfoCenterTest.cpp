/*
 * Tests the InfoCenter panel. It adds six hyperlinks to a host component after its existing
 * children, in a fixed order with fixed captions, addresses and bounds. It adds nothing when
 * called a second time, and removeControls takes the links away again. Further tests check that
 * the link font height does not follow the button height, that the painted panel keeps its drawing
 * and text inside fixed regions, and that the processor's eighth module is an InfoCenter that
 * passes audio through untouched.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "core/HearthkinAudioProcessor.h"
#include "editor/EmbeddedFont.h"
#include "effects/InfoCenter.h"

using namespace EditorTestSupport;

namespace
{
// One expected link: a pointer to the InfoCenter member to look at, plus the caption, address and
// bounds it must have.
struct ExpectedLink
{
    juce::HyperlinkButton InfoCenter::* button;
    const char* caption;
    const char* address;
    juce::Rectangle<int> bounds;
};

// Top to bottom on the panel: the three source links overlap by 10 pixels, and
// the site link ends at the editor's bottom edge.
const ExpectedLink expectedLinks[] {
    { &InfoCenter::contactLink, "tallowmere.org/#p_contacts", "https://tallowmere.org/?lang=ENG#p_contacts", { 300, 520, 250, 30 } },
    { &InfoCenter::artistLink, "@tallowmere_art", "https://social.tallowmere.org/tallowmere_art/", { 300, 475, 250, 30 } },
    { &InfoCenter::siteLink, "tallowmere.org", "https://tallowmere.org/?lang=ENG", { 300, 620, 250, 30 } },
    { &InfoCenter::irCollectionLink, "cabinets.tallowmere.org/IR/", "http://www.cabinets.tallowmere.org/IR/", { 300, 365, 250, 30 } },
    { &InfoCenter::irVendorLink, "God's cab from tallowmere.org", "https://tallowmere.org/products/gods-cab", { 300, 385, 250, 30 } },
    { &InfoCenter::irArticleLink, "guitar hack IR from some site",
      "https://blog.tallowmere.org/2010/10/01/free-sample-shootout-6-best-free-guitar-cabinet-impulse-responses/", { 300, 405, 250, 30 } },
};

// The four regions where the panel's text may be drawn, in editor coordinates.
const juce::Rectangle<int> textBoxes[] { { 300, 330, 250, 100 }, { 300, 440, 250, 100 }, { 300, 503, 250, 100 }, { 300, 560, 250, 100 } };

/** The components the editor holds, in z-order. */
std::vector<juce::Component*> childrenOf (juce::Component& editor)
{
    // Copies the child list so it can be compared later, after the children have changed.
    std::vector<juce::Component*> children;
    for (auto* child : editor.getChildren())
        children.push_back (child);
    return children;
}
} // namespace

TEST (InfoCenter, ShowsItsSixLinksWithCaptionsAddressesAndBoundsInOrder)
{
    InfoCenter info;
    juce::Component editor;
    editor.setSize (860, 650);
    // A child added first shows that addControls appends after existing children instead of
    // replacing them.
    juce::TextButton earlier;
    editor.addAndMakeVisible (earlier);

    info.addControls (editor);

    auto children = childrenOf (editor);
    // One existing child plus six links.
    ASSERT_EQ (children.size(), 7u);
    EXPECT_EQ (children[0], &earlier);

    for (size_t i = 0; i < std::size (expectedLinks); ++i)
    {
        const auto& expected = expectedLinks[i];
        auto& link = info.*expected.button;
        SCOPED_TRACE (expected.caption);

        // The links follow the earlier child in expectedLinks order, not in top-to-bottom screen
        // order.
        EXPECT_EQ (children[i + 1], &link);
        EXPECT_TRUE (link.isVisible());
        EXPECT_EQ (link.getButtonText(), expected.caption);
        EXPECT_EQ (link.getURL().toString (true), expected.address);
        EXPECT_EQ (link.getBounds(), expected.bounds);
        // Measured at 18 pixels, the font height used for links, each caption must fit in 248 of
        // the button's 250 pixels.
        EXPECT_LE (getEmbeddedFont().withHeight (18.0f).getStringWidthFloat (expected.caption), 248.0f) << "the caption would be cut short";
        // Each link must take its text colour from the same look-and-feel as the editor.
        EXPECT_EQ (link.getLookAndFeel().findColour (juce::HyperlinkButton::textColourId),
                   editor.getLookAndFeel().findColour (juce::HyperlinkButton::textColourId));
    }

    // Both maker links ask for the English page; only the contact link carries a fragment.
    EXPECT_EQ (info.siteLink.getURL().getParameterNames(), juce::StringArray ("lang"));
    EXPECT_EQ (info.siteLink.getURL().getParameterValues(), juce::StringArray ("ENG"));
    EXPECT_TRUE (info.contactLink.getURL().toString (true).endsWith ("/?lang=ENG#p_contacts"));
    // This one address keeps plain http; the test fixes that exactly.
    EXPECT_EQ (info.irCollectionLink.getURL().getScheme(), "http");

    // Showing the panel again adds no second set and changes nothing.
    info.addControls (editor);
    // Comparing pointers checks both that the count is unchanged and that the order is unchanged.
    EXPECT_EQ (childrenOf (editor), children);
    EXPECT_EQ (info.siteLink.getButtonText(), "tallowmere.org");

    info.removeControls (editor);
    EXPECT_EQ (childrenOf (editor), std::vector<juce::Component*> { &earlier });
}

TEST (InfoCenter, LinkFontKeepsItsHeightWhateverTheButtonHeight)
{
    InfoCenter info;
    juce::Component editor;
    editor.setSize (860, 650);
    info.addControls (editor);

    // A caption drawn at 18 pixels fills about the same rows in a 30 and a 90 pixel high button.
    const auto inkRows = [&info] (int height)
    {
        info.siteLink.setSize (250, height);
        const auto image = info.siteLink.createComponentSnapshot (info.siteLink.getLocalBounds(), false);
        int rows = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            bool ink = false;
            for (int x = 0; x < image.getWidth() && ! ink; ++x)
                ink = image.getPixelAt (x, y).getAlpha() > 128;
            rows += ink ? 1 : 0;
        }

        return rows;
    };

    const auto small = inkRows (30), tall = inkRows (90);
    // Between 9 and 18 inked rows shows text roughly 18 pixels tall; the tall button may differ by
    // 2 rows at most.
    EXPECT_GT (small, 8);
    EXPECT_LE (small, 18);
    EXPECT_NEAR (tall, small, 2);
}

TEST (InfoCenter, PaintsTheBackgroundOnlyWhenAskedAndTheTextsInTheirBoxes)
{
    InfoCenter info;

    const auto full = EditorTestSupport::paintedPanel (info);
    keep (full, "info-center-panel.png");

    // Passing 1 asks for the panel without its background picture, which the checks below confirm
    // is left out.
    const auto textOnly = EditorTestSupport::paintedPanel (info, 1);

    // The picture is a rack unit in the middle of the editor; the rest stays clear.
    EXPECT_EQ (full.getPixelAt (270, 400).getAlpha(), 255);
    EXPECT_EQ (full.getPixelAt (425, 620).getAlpha(), 255);
    EXPECT_EQ (full.getPixelAt (10, 10).getAlpha(), 0);
    EXPECT_EQ (textOnly.getPixelAt (270, 400).getAlpha(), 0);

    // Without the picture only black text remains, inside the four text boxes.
    int inkOutside = 0, inkNotBlack = 0;
    std::array<int, 4> inkPerBox {};

    for (int y = 0; y < 650; ++y)
    {
        for (int x = 0; x < 860; ++x)
        {
            const auto pixel = textOnly.getPixelAt (x, y);
            if (pixel.getAlpha() == 0)
                continue;

            // A pixel counts as black only if every colour channel is at most 8; partly
            // transparent edge pixels must pass this too.
            if (pixel.getRed() > 8 || pixel.getGreen() > 8 || pixel.getBlue() > 8)
                ++inkNotBlack;

            bool inside = false;
            for (size_t box = 0; box < std::size (textBoxes); ++box)
                if (textBoxes[box].contains (x, y))
                {
                    inside = true;
                    // Boxes overlap, so a pixel in two boxes counts for both.
                    if (pixel.getAlpha() > 128 && y < textBoxes[box].getY() + 20)
                        ++inkPerBox[box]; // the first line of each text, at the top of its box
                }

            inkOutside += inside ? 0 : 1;
        }
    }

    EXPECT_EQ (inkOutside, 0);
    EXPECT_EQ (inkNotBlack, 0);
    for (auto ink : inkPerBox)
        EXPECT_GT (ink, 50);
}

TEST (InfoCenter, IsTheLastSlotsModuleAndLeavesTheSoundAlone)
{
    HearthkinAudioProcessor processor;
    // Module slot 7 must hold the InfoCenter.
    auto* info = dynamic_cast<InfoCenter*> (processor.modules[7]);
    ASSERT_NE (info, nullptr);
    EXPECT_TRUE (info->active);
    EXPECT_FALSE (info->bypassed);
    ASSERT_NE (info->icon, nullptr);

    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    audio.setSample (0, 3, 0.5f);
    info->prepare ({ 48000.0, 64, 2 });
    info->process (audio);
    // One sample of 0.5 in silence must survive exactly, and the magnitude check over all 64
    // samples shows nothing was added anywhere else.
    EXPECT_EQ (audio.getSample (0, 3), 0.5f);
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.5f);
}
