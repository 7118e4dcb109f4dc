/*
 * Draws the information panel's background and four fixed text blocks, and sets up six hyperlink
 * buttons from one static table. Each table row pairs a member pointer to one of the buttons with
 * its caption, address and bounds. The constructor takes each button's address from the table by
 * index. `addControls` and `removeControls` walk the same rows to style, place, show and remove
 * every button. The table is a function-local static, built once on the first call and shared by
 * all instances.
 */
#include "effects/InfoCenter.h"

#include "editor/EmbeddedFont.h"
#include "editor/PanelControls.h"
#include "resources/IMAGES.h"

namespace
{
// The maker's site, its social page for the artist, and the pages about the
// cabinets the program ships. Each caption fits its 250 pixel link.
const juce::String siteHost = "tallowmere.org";
// Added as a query parameter to both the site address and the contact address.
const juce::String language = "ENG";
const juce::String artistHandle = "tallowmere_art";
const juce::String socialHost = "social.tallowmere.org";
const juce::String irCollectionDomain = "cabinets.tallowmere.org";
const juce::String irVendorDomain = "tallowmere.org";
const juce::String irArticleHost = "blog.tallowmere.org";

// One fixed caption of the panel and the box it is fitted into.
struct Text
{
    const char* text;
    juce::Rectangle<int> box;
};

// These boxes share x 300 and width 250 with the links and sit between the link rows. The first
// heads the source links at 365 to 405, the second sits above the artist link at 475, "Programmer"
// above the contact link at 520, and the thanks above the site link at 620.
const Text texts[] {
    { "Here are links for\nIR files used in program", { 300, 330, 250, 100 } },
    { "This is our small team:\n Artist", { 300, 440, 250, 100 } },
    { "Programmer", { 300, 503, 250, 100 } },
    { "Thank you for\ndownloading our softfare!", { 300, 560, 250, 100 } },
};
} // namespace

// The static is initialised once, on first use, as C++ guarantees. The constructor calls this
// first, so the table exists before any button needs it.
const std::array<InfoCenter::Link, 6>& InfoCenter::links()
{
    // The contact address is taken verbatim so that its fragment stays after the query.
    static const std::array<Link, 6> table { {
        { &InfoCenter::contactLink, siteHost + "/#p_contacts",
          juce::URL::createWithoutParsing ("https://" + siteHost + "/?lang=" + language + "#p_contacts"), { 300, 520, 250, 30 } },
        { &InfoCenter::artistLink, "@" + artistHandle,
          juce::URL ("https://" + socialHost + "/" + artistHandle + "/"), { 300, 475, 250, 30 } },
        { &InfoCenter::siteLink, siteHost,
          juce::URL ("https://" + siteHost + "/?lang=" + language), { 300, 620, 250, 30 } },
        { &InfoCenter::irCollectionLink, irCollectionDomain + "/IR/",
          juce::URL ("http://www." + irCollectionDomain + "/IR/"), { 300, 365, 250, 30 } },
        { &InfoCenter::irVendorLink, "God's cab from " + irVendorDomain,
          juce::URL ("https://" + irVendorDomain + "/products/gods-cab"), { 300, 385, 250, 30 } },
        { &InfoCenter::irArticleLink, "guitar hack IR from some site",
          juce::URL ("https://" + irArticleHost + "/2010/10/01/free-sample-shootout-6-best-free-guitar-cabinet-impulse-responses/"),
          { 300, 405, 250, 30 } },
    } };

    return table;
}

// Indexes 0 to 5 must follow the table's row order (contact, artist, site, then the three
// sources), or a button would take another row's address. Each caption starts empty and is set in
// `addControls`.
InfoCenter::InfoCenter()
    : contactLink ({}, links()[0].address),
      artistLink ({}, links()[1].address),
      siteLink ({}, links()[2].address),
      irCollectionLink ({}, links()[3].address),
      irVendorLink ({}, links()[4].address),
      irArticleLink ({}, links()[5].address)
{
    createIcon (IMAGES::moduleIconPng, IMAGES::moduleIconPngSize);
}

InfoCenter::~InfoCenter() = default;

void InfoCenter::paintPanel (int skipBackground, juce::Graphics& g)
{
    // As in the other panels, only zero draws the background.
    if (skipBackground == 0)
        g.drawImageTransformed (juce::ImageCache::getFromMemory (IMAGES::infoBackgroundPng, IMAGES::infoBackgroundPngSize),
                                juce::AffineTransform(), false);

    g.setFont (getEmbeddedFont().withHeight (textHeight));
    // Opaque black, unlike the white captions on the delay panel.
    g.setColour (juce::Colour (0xff000000));

    // Each text is fitted to at most five lines, centred at the top of its box.
    for (const auto& text : texts)
        g.drawFittedText (text.text, text.box, juce::Justification::centredTop, 5, 0.0f);
}

void InfoCenter::addControls (juce::Component& editor)
{
    for (const auto& link : links())
    {
        // Resolves the row's member pointer to this instance's button.
        auto& button = this->*link.button;
        // Passing false keeps the 18-point text instead of scaling it to the 30-pixel button
        // height.
        button.setFont (getEmbeddedFont().withHeight (textHeight), false, juce::Justification::centred);
        button.setButtonText (link.caption);
        button.setBounds (link.bounds);
    }

    // Later links are in front: the three overlapping source links stack downwards.
    for (const auto& link : links())
        editor.addAndMakeVisible (this->*link.button, PanelControls::zOrder);
}

void InfoCenter::removeControls (juce::Component& editor)
{
    // Walks the same table as `addControls`, so every button shown is removed.
    for (const auto& link : links())
        editor.removeChildComponent (&(this->*link.button));
}
