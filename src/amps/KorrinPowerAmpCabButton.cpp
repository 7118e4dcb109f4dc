/*
 * Cabinet choice buttons for the power amp panel: each swaps between a normal and a hover picture
 * as the mouse enters and leaves, and marks itself selected by adding lines under its caption.
 * select stores the plain caption that deselect later puts back, so deselect does nothing on a
 * button that was never selected.
 */
#include "amps/KorrinPowerAmp.h"

#include "editor/PanelControls.h"

KorrinPowerAmp::CabButton::CabButton()
    : juce::TextButton (juce::String())
{
}

KorrinPowerAmp::CabButton::~CabButton() = default;

void KorrinPowerAmp::CabButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void KorrinPowerAmp::CabButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void KorrinPowerAmp::CabButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The hover flag set in mouseEnter and mouseExit picks the picture, not the pressed or over
    // state the callback passes in.
    const auto picture = hovered ? juce::ImageCache::getFromMemory (IMAGES::buttonHoverPng, IMAGES::buttonHoverPngSize)
                                 : juce::ImageCache::getFromMemory (IMAGES::buttonNormalPng, IMAGES::buttonNormalPngSize);
    PanelControls::paintPictureButton (g, *this, picture, getButtonText());
}

void KorrinPowerAmp::CabButton::select (int length)
{
    if (! selected)
    {
        selected = true;
        selectedLength = length;
        // Saved only on the first selection, so a later select never stacks a suffix onto an
        // already extended caption; select (512) gives "caption\n(select.)\n(512)".
        savedCaption = getButtonText();
        setButtonText (savedCaption + "\n(select.)\n(" + juce::String (length) + ")");
    }

    // Selected again after the length knob moved: the response was reloaded with the new length.
    if (length != selectedLength)
    {
        selectedLength = length;
        setButtonText (savedCaption + "\n" + juce::String (juce::CharPointer_UTF8 ("(\xd0\xb2\xd1\x8b\xd0\xb1\xd1\x80\xd0\xb0\xd0\xbd\xd0\xbe)"))
                       + "\n(" + juce::String (length) + ")");
    }
}

void KorrinPowerAmp::CabButton::deselect()
{
    if (selected)
    {
        selected = false;
        setButtonText (savedCaption);
    }
}
