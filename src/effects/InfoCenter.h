#pragma once

#include "core/AudioModule.h"
#include "editor/defaultLookAndFeel.h"

/** The last slot's information page: credits, a thank-you and six links (the
    impulse-response sources, the artist, and the maker's contact page and
    site). It processes no sound and stores nothing.
*/
class InfoCenter : public AudioModule
{
public:
    InfoCenter();
    ~InfoCenter() override;

    void process (juce::AudioBuffer<float>&) override {}
    void prepare (const juce::dsp::ProcessSpec&) override {}
    void reset() override {}
    void setParameter (int, float) override {}

    void paintPanel (int skipBackground, juce::Graphics& g) override;
    void addControls (juce::Component& editor) override;
    void removeControls (juce::Component& editor) override;

    /** One link of the panel: what it shows, where it leads and where it sits. */
    struct Link
    {
        juce::HyperlinkButton InfoCenter::* button;
        juce::String caption;
        juce::URL address;
        juce::Rectangle<int> bounds;
    };

    /** The six links, in the order the panel sets them up and stacks them. */
    static const std::array<Link, 6>& links();

    AudioModule::defaultLookAndFeel lookAndFeel;

    // Each is given its address at construction: JUCE 7's URL copy-assignment,
    // which HyperlinkButton::setURL uses, copies an empty MemoryBlock through a
    // null pointer. The address never changes afterwards.
    juce::HyperlinkButton contactLink, artistLink, siteLink, irCollectionLink, irVendorLink, irArticleLink;

private:
    static constexpr float textHeight = 18.0f;

    JUCE_DECLARE_NON_COPYABLE (InfoCenter)
};
