#pragma once

#include <optional>

#include "amps/ImpulseResponseLoader.h"
#include "core/AudioModule.h"
#include "core/ChannelGuard.h"
#include "core/KnobRange.h"
#include "core/RelaxedAtomic.h"
#include "core/TripleBuffer.h"
#include "editor/SwitchButton.h"
#include "editor/defaultLookAndFeel.h"
#include "resources/IMAGES.h"

/** The speaker-cabinet stage: convolution with one of the embedded cabinet
    impulse responses or a user WAV file, cut to a chosen length, followed by
    a switchable low-pass (high cut) and high-pass (low cut).

    Threads: the panel and the saved state write the fields on the message
    thread. A cabinet is handed to the audio thread as a request; a user file
    goes to a loader thread of its own, which checks and reads it and hands
    the samples (or its refusal, which selects cabinet 0) to the audio thread.
    The audio thread starts the convolution's load and reset at the start of
    its next block; the convolution prepares the response on its own
    background thread and never reads a user file itself. The audio thread
    follows the cut frequencies by itself, so nothing but the audio thread (or
    a prepare that the processor keeps apart from processing) ever calls the
    convolution or the filters.
*/
class KorrinPowerAmp : public AudioModule,
                       public juce::Button::Listener,
                       public juce::Slider::Listener
{
public:
    /** A picture button with a caption; a cabinet button also shows whether,
        and with which length, its cabinet is the selected one. */
    class CabButton : public juce::TextButton
    {
    public:
        CabButton();
        ~CabButton() override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        /** Shows the selected caption with the length the response was loaded with. */
        void select (int length);

        /** Goes back to the plain caption. */
        void deselect();

        bool isSelected() const noexcept { return selected; }

    private:
        bool hovered = false;
        bool selected = false;
        int selectedLength = 1024;
        juce::String savedCaption;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabButton)
    };

    /** The area that takes a WAV file dragged from the desktop. */
    class FileLoadWithDragAndDrop : public juce::Component,
                                    public juce::FileDragAndDropTarget
    {
    public:
        explicit FileLoadWithDragAndDrop (KorrinPowerAmp* owner);
        ~FileLoadWithDragAndDrop() override;

        void paint (juce::Graphics& g) override;

        bool isInterestedInFileDrag (const juce::StringArray& files) override;
        void filesDropped (const juce::StringArray& files, int x, int y) override;

    private:
        /** Index of the first path that names a ".wav" file (this case only), or -1. */
        static int firstWavPath (const juce::StringArray& files);

        KorrinPowerAmp* owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileLoadWithDragAndDrop)
    };

    /** One embedded cabinet: the bytes of its WAV file, never copied. */
    struct EmbeddedIr
    {
        const void* data = nullptr;
        juce::uint32 size = 0;
    };

    static constexpr int numCabinets = IMAGES::numCabinets;
    static constexpr int minimumLength = 8;
    static constexpr int maximumLength = 4096;
    static constexpr int defaultLength = 1024;
    static constexpr KnobRange lowCutKnob { 1.0f, 1000.0f, 300.0f };
    static constexpr KnobRange highCutKnob { 4000.0f, 16000.0f, 6000.0f };

    KorrinPowerAmp();
    ~KorrinPowerAmp() override;

    //==============================================================================
    void process (juce::AudioBuffer<float>& buffer) override;

    /** Loads the current response again. Below 8 kHz (or above 768 kHz)
        the module is unprepared and passes the signal on. The engine and the
        filters are built for two channels whatever the spec's count. With the
        spec of the last prepare it only raises requests, so it may run beside
        process(); for another channel choice (same rate, no larger block) it
        also narrows or widens what it processes, allocating, reading and
        waiting on nothing, as a re-prepare on the audio thread must.
        Otherwise it rebuilds the engine and the filters and must not overlap
        process(), as the processor ensures. */
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}
    void setParameter (int, float) override {}

    void paintPanel (int skipBackground, juce::Graphics& g) override;
    void addControls (juce::Component& editor) override;
    void removeControls (juce::Component& editor) override;

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    /** Message thread: hands the response of `selectedCabinet` at `irLength`
        to the audio thread, or the user file to the loader thread, which
        checks it there. A user file that is missing or holds no usable audio,
        and an index outside the table, select and play cabinet 0. */
    void loadImpulseResponse();

    /** Message thread, after a saved state was restored: leaves the restored
        choice as the load of the next prepare, loading nothing now. A
        restored user file is read then; without a usable path, or with an
        index outside the table, cabinet 0 is selected. The cabinet list marks
        the restored cabinet, or none for a user file. */
    void restoreSource();

    /** Loads the restored cabinet or user file now, as a click or a drop does. */
    void applyRestoredValues() override { loadImpulseResponse(); }

    /** True while a user file is being checked and read. */
    bool isCheckingUserFile() const noexcept { return userFileLoader.isBusy(); }

    /** Message thread: makes the user file the source and loads it, as a file
        from the dialog or a drop does. */
    void useUserFile (const juce::File& file);

    /** Audio thread: recomputes the cut filters from `lowCutHz` and `highCutHz`,
        each kept between 1 Hz and 0.45 times the rate. */
    void updateFilters();

    void updateLengthLabel();
    void updateHighCutLabel();
    void updateLowCutLabel();

    /** The caption of a cabinet, as its button shows it. */
    static juce::String cabinetCaption (int index);

    /** The web page about the cabinets that `infoLink` opens. */
    static juce::URL cabinetInfoPage();

    //==============================================================================
    FileLoadWithDragAndDrop dropArea { this };
    juce::dsp::Convolution convolution;
    juce::dsp::StateVariableTPTFilter<float> highCutFilter;
    juce::dsp::StateVariableTPTFilter<float> lowCutFilter;
    int sampleRate = 44100;
    AudioModule::defaultLookAndFeel lookAndFeel;
    juce::Viewport cabinetViewport;
    std::array<CabButton, numCabinets> cabButtons;
    std::array<EmbeddedIr, numCabinets> cabinetIrTable;
    CabButton fileButton;
    juce::Slider lengthSlider, highCutSlider, lowCutSlider;
    SwitchButton filterSwitch { IMAGES::toggleOnPng, IMAGES::toggleOffPng, IMAGES::toggleOnPngSize, IMAGES::toggleOffPngSize };
    SwitchButton filterLamp { IMAGES::ledOnPng, IMAGES::ledOffPng, IMAGES::ledOnPngSize, IMAGES::ledOffPngSize };
    juce::Label lengthLabel, highCutLabel, lowCutLabel;
    juce::Component cabinetList;
    /** Its page is given at construction: JUCE 7's URL copy-assignment (what
        setURL uses) copies an empty MemoryBlock through a null pointer. */
    juce::HyperlinkButton infoLink { "get info about cabinets", cabinetInfoPage() };

    /** The user's response file; message thread only, used while `selectedCabinet` is -1. */
    juce::String userIRPath;

    /** 0 to 11: a cabinet of the table; -1: the user file. */
    RelaxedAtomic<int> selectedCabinet { 0 };
    RelaxedAtomic<bool> filterOn { false };

    /** Frames of the response to use; takes effect at the next load. */
    RelaxedAtomic<int> irLength { defaultLength };
    RelaxedAtomic<float> lowCutHz { lowCutKnob.defaultValue };
    RelaxedAtomic<float> highCutHz { highCutKnob.defaultValue };

private:
    /** A cabinet to load, numbered in the order of all requests. */
    struct LoadRequest
    {
        int cabinet = 0;
        int length = 1024;
        juce::uint32 sequence = 0;
    };

    bool engineFits (const juce::dsp::ProcessSpec& spec, bool onMessageThread) const noexcept;
    void requestRepeatedLoad() noexcept;
    juce::uint32 newSequence() noexcept;
    void fallBackToFirstCabinet (juce::uint32 sequence) noexcept;
    bool applyPendingLoad();
    void startCabinetLoad (int cabinet, int length);
    void startUserFileLoad (ImpulseResponseFile::Response& response);
    void applyPendingFilterChanges();
    void buildCabinetGrid();
    void showFileDialog();
    void selectCabinetButton (int index);
    void markRestoredCabinet();

    static int usableLength (int length) noexcept;

    ChannelGuard guard;

    /** What the convolution engine and the filters were last built for (two channels). */
    std::optional<juce::dsp::ProcessSpec> engineSpec;

    TripleBuffer<LoadRequest> loadRequests;
    std::atomic<juce::uint32> requestCounter { 0 };
    RelaxedAtomic<juce::uint32> repeatedCabinetLoad { 0 };
    juce::uint32 appliedSequence = 0;
    RelaxedAtomic<bool> stateResetRequested { false };
    float appliedLowCutHz = 0.0f;
    float appliedHighCutHz = 0.0f;

    std::unique_ptr<juce::FileChooser> fileChooser;

    // Last, so that it stops calling back before anything it calls back into goes.
    ImpulseResponseLoader userFileLoader { [this] (juce::uint32 sequence) { fallBackToFirstCabinet (sequence); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorrinPowerAmp)
};
