/*
 * Lays out and drives the power amp's panel: a scrollable grid of cabinet buttons, the
 * impulse-response length knob, the file button and drop area, and the filter switch with its two
 * cut knobs. Slider and button callbacks write the fields the audio side reads (irLength,
 * lowCutHz, highCutHz, filterOn, selectedCabinet) and refresh the matching labels. A cabinet click
 * loads the response before marking its button, so the caption shows the length that load used.
 * addControls puts the controls on the editor and removeControls takes them off again.
 */
#include "amps/KorrinPowerAmp.h"

#include "editor/EmbeddedFont.h"
#include "editor/PanelControls.h"

namespace
{
// Three buttons per row, each 90 px square on a 95 px pitch, which leaves a 5 px gap between
// neighbours.
constexpr int cabinetColumns = 3;
constexpr int cabinetPitch = 95;
constexpr int cabinetButtonSize = 90;

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> bounds, float height)
{
    g.setFont (getEmbeddedFont().withHeight (height));
    g.drawFittedText (text, bounds, juce::Justification::centred, 5, 0.0f);
}

void showLabel (juce::Label& label, juce::Rectangle<int> bounds)
{
    label.setFont (getEmbeddedFont().withHeight (17.0f));
    label.setBounds (bounds);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    label.setJustificationType (juce::Justification::centredTop);
}
} // namespace

void KorrinPowerAmp::buildCabinetGrid()
{
    for (int i = 0; i < numCabinets; ++i)
    {
        auto& button = cabButtons[(size_t) i];
        // Placement is row by row: index 4 lands in column 1, row 1, at (95, 95).
        button.setBounds (cabinetPitch * (i % cabinetColumns), cabinetPitch * (i / cabinetColumns),
                          cabinetButtonSize, cabinetButtonSize);
        button.addListener (this);
        cabinetList.addAndMakeVisible (button);
        button.setButtonText (cabinetCaption (i));
    }

    // The list is taller than the 270 px viewport set in addControls, so the vertical scroll bar
    // reaches the lower rows; false keeps the viewport from deleting cabinetList, which this
    // module owns.
    cabinetList.setSize (290, 380);
    cabinetViewport.setViewedComponent (&cabinetList, false);
}

void KorrinPowerAmp::selectCabinetButton (int index)
{
    // Only the button at index is marked, with the current irLength; an index outside 0 to
    // numCabinets - 1 clears every button.
    for (int i = 0; i < numCabinets; ++i)
    {
        if (i == index)
            cabButtons[(size_t) i].select (irLength);
        else
            cabButtons[(size_t) i].deselect();
    }
}

void KorrinPowerAmp::markRestoredCabinet()
{
    // The plain "(select.)" caption with the restored length, as a click on a
    // cabinet that was not selected gives it; a user file marks none.
    for (auto& button : cabButtons)
        button.deselect();

    // selectedCabinet is loaded once, so the range check and the indexing use the same value.
    if (const auto cabinet = selectedCabinet.load(); juce::isPositiveAndBelow (cabinet, numCabinets))
        cabButtons[(size_t) cabinet].select (irLength);
}

juce::URL KorrinPowerAmp::cabinetInfoPage()
{
    return juce::URL::createWithoutParsing (juce::String ("https://www.tallowmere.org/") + "?lang=" + "ENG" + "#p_links");
}

//==============================================================================
void KorrinPowerAmp::paintPanel (int skipBackground, juce::Graphics& g)
{
    // Any nonzero value skips the background picture and draws only the captions.
    if (skipBackground == 0)
        g.drawImageTransformed (juce::ImageCache::getFromMemory (IMAGES::powerAmpBackgroundPng, IMAGES::powerAmpBackgroundPngSize),
                                juce::AffineTransform(), false);

    drawCaption (g, "IR", { 495, 390, 290, 30 }, 30.0f);
    drawCaption (g, "Cabinet", { 80, 340, 290, 30 }, 30.0f);
    drawCaption (g, "Frequency guardian (filter)", { 510, 535, 270, 30 }, 20.0f);
    drawCaption (g, "Low\n cut", { 510, 550, 70, 60 }, 20.0f);
    drawCaption (g, "High \n cut", { 627, 550, 70, 60 }, 20.0f);
}

void KorrinPowerAmp::addControls (juce::Component& editor)
{
    // The knob starts at the current irLength and spans minimumLength to maximumLength.
    PanelControls::showKnob (lengthSlider, { minimumLength, maximumLength, (double) irLength.load(), { 730, 430, 60, 60 } },
                             lookAndFeel, this, editor);

    // Each label is filled right after it is placed, so it shows the current value from the moment
    // it appears.
    showLabel (lengthLabel, { 720, 480, 80, 60 });
    updateLengthLabel();
    showLabel (lowCutLabel, { 510, 600, 70, 20 });
    updateLowCutLabel();
    showLabel (highCutLabel, { 627, 600, 70, 20 });
    updateHighCutLabel();

    cabinetViewport.setBounds (80, 380, 290, 270);
    cabinetViewport.setScrollBarsShown (true, false, false, false);
    // The thumb colour is set on the shared lookAndFeel, which the viewport then takes for its
    // scroll bar.
    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff451210));
    cabinetViewport.setLookAndFeel (&lookAndFeel);

    dropArea.setBounds (620, 430, 100, 100);

    fileButton.setButtonText ("click here to select IR file");
    fileButton.setBounds (510, 430, 100, 100);
    // Removing before adding leaves one registration however often the panel is shown.
    fileButton.removeListener (this);
    fileButton.addListener (this);

    infoLink.setFont (getEmbeddedFont().withHeight (19.0f), false, juce::Justification::centred);
    infoLink.setButtonText ("get info about cabinets");
    infoLink.setBounds (510, 620, 270, 30);

    for (auto* control : std::initializer_list<juce::Component*> { &fileButton, &cabinetViewport, &dropArea, &lengthLabel, &infoLink })
        editor.addAndMakeVisible (control, PanelControls::zOrder);

    // The lamp gets no listener, so only the switch below it reacts to clicks; both start from
    // filterOn.
    PanelControls::showSwitch (filterLamp, filterOn, { 746, 535, 35, 35 }, nullptr, editor);
    PanelControls::showSwitch (filterSwitch, filterOn, { 742, 564, 35, 59 }, this, editor);

    editor.addAndMakeVisible (lowCutLabel, PanelControls::zOrder);
    editor.addAndMakeVisible (highCutLabel, PanelControls::zOrder);

    PanelControls::showKnob (lowCutSlider, lowCutKnob, (double) lowCutHz.load(), { 570, 565, 60, 60 },
                             lookAndFeel, this, editor);
    PanelControls::showKnob (highCutSlider, highCutKnob, (double) highCutHz.load(), { 687, 565, 60, 60 },
                             lookAndFeel, this, editor);
}

void KorrinPowerAmp::removeControls (juce::Component& editor)
{
    for (auto* control : std::initializer_list<juce::Component*> { &fileButton, &cabinetViewport, &dropArea, &lengthSlider,
                                                                   &lengthLabel, &infoLink, &filterSwitch, &filterLamp,
                                                                   &lowCutSlider, &highCutSlider, &lowCutLabel, &highCutLabel })
        editor.removeChildComponent (control);

    editor.repaint();
}

//==============================================================================
void KorrinPowerAmp::updateLengthLabel()
{
    // For irLength 1024 the label reads "length", "1024", "samples" on three lines.
    lengthLabel.setText ("length\n" + juce::String (irLength.load()) + "\nsamples", juce::dontSendNotification);
}

void KorrinPowerAmp::updateHighCutLabel()
{
    highCutLabel.setText (juce::String (PanelControls::wholeNumber (highCutHz)) + " Hz", juce::dontSendNotification);
}

void KorrinPowerAmp::updateLowCutLabel()
{
    lowCutLabel.setText (juce::String (PanelControls::wholeNumber (lowCutHz)) + " Hz", juce::dontSendNotification);
}

void KorrinPowerAmp::sliderValueChanged (juce::Slider* slider)
{
    // The audio thread follows the cut frequencies at its next block; a new
    // length waits for the next load.
    if (slider == &lengthSlider)
    {
        // The knob's value is truncated to a whole number of samples.
        irLength = (int) lengthSlider.getValue();
        updateLengthLabel();
    }
    else if (slider == &highCutSlider)
    {
        highCutHz = (float) highCutSlider.getValue();
        updateHighCutLabel();
    }
    else if (slider == &lowCutSlider)
    {
        lowCutHz = (float) lowCutSlider.getValue();
        updateLowCutLabel();
    }
}

void KorrinPowerAmp::buttonClicked (juce::Button* button)
{
    if (button == &filterSwitch)
    {
        // The switch, the lamp and filterOn are flipped together here, so the pictures and the
        // state stay in step.
        filterSwitch.toggleState();
        filterLamp.toggleState();
        filterOn = ! filterOn;
    }

    if (button == &fileButton)
        showFileDialog();

    // Not an else chain: the loop also runs after a switch or file button click, but then matches
    // no cabinet.
    for (int i = 0; i < numCabinets; ++i)
    {
        if (button == &cabButtons[(size_t) i])
        {
            // The index is stored before the load and the button is marked after it, so the
            // caption gets the irLength in force for that load.
            selectedCabinet = i;
            loadImpulseResponse();
            selectCabinetButton (i);
        }
    }
}

void KorrinPowerAmp::showFileDialog()
{
    // Kept in a member because launchAsync returns at once and the chooser must outlive the
    // dialog; a new call replaces any earlier chooser.
    fileChooser = std::make_unique<juce::FileChooser> ("Please select the IR file you want to load...",
                                                       juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                       "*.wav", true);

    // A cancelled dialog returns no file and changes nothing.
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chooser)
                              {
                                  const auto chosen = chooser.getResult();

                                  if (chosen != juce::File())
                                      useUserFile (chosen);
                              });
}
