#pragma once

#include "core/AudioModule.h"

/** What a slot holds before a real module is put into it: it passes the
    signal unchanged, and its panel is the module chooser, a group list and
    an item list whose picks the editor's "Add" button turns into a module.
*/
class EmptyModule : public AudioModule,
                    public juce::ComboBox::Listener
{
public:
    EmptyModule();
    ~EmptyModule() override;

    void process (juce::AudioBuffer<float>&) override {}
    void prepare (const juce::dsp::ProcessSpec&) override {}
    void reset() override {}
    void setParameter (int, float) override {}
    void paintPanel (int, juce::Graphics&) override {}
    void addControls (juce::Component& editor) override;
    void removeControls (juce::Component& editor) override;

    void comboBoxChanged (juce::ComboBox* box) override;

    /** Message thread: a new module of the kind picked for the selected group,
        fully built, or null when the picks name none. */
    std::unique_ptr<AudioModule> createChosenModule() const;

    /** The group ids of `groupBox`. */
    enum Group
    {
        preampsGroup = 1,
        cabinetsGroup,
        effectsGroup,
        modulesGroup,
        filtersGroup
    };

    juce::ComboBox groupBox, itemBox;

    /** Id of the group last picked; 0 while none was. */
    int groupChoice = 0;

    // Each stays set once its item was picked, whatever group is picked later.
    int preampChoice = 0;
    int cabinetChoice = 0;
    int effectChoice = 0;
    int moduleChoice = 0;

    /** 1: low-pass, 2: high-pass; the last pick wins. */
    int filterChoice = 0;

private:
    void fillItems (int group);

    JUCE_DECLARE_NON_COPYABLE (EmptyModule)
};
