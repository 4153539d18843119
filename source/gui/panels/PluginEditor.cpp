#include "gui/panels/PluginEditor.h"
#include "gui/panels/MainPanel.h"
#include "gui/panels/MessageWindow.h"
#include "core/PluginProcessor.h"
#include "gui/toolkit/ColourPalette.h"

namespace
{
    constexpr int firstBusyPollMs = 1000;
    constexpr int busyAfterPickMs = 200;
    constexpr int busyRepollMs = 60;
    constexpr int windowSizeSaveDelayMs = 300;

    const juce::Colour tooltipTextColour (0xffaaaaaa);

    // The extension as the drop rule reads it: from the last '.' after the last separator.
    juce::String dropExtension (const juce::String& path)
    {
        const auto dot = path.lastIndexOfChar ('.');
        const auto separator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
        return dot > separator ? path.substring (dot) : juce::String();
    }
}

QvkorvelAudioProcessorEditor::QvkorvelAudioProcessorEditor (QvkorvelAudioProcessor& p,
                                                            LevelMeterFeed* meter0, LevelMeterFeed* meter1, LevelMeterFeed* meter2, LevelMeterFeed* meter3,
                                                            LevelMeterFeed* meter4, LevelMeterFeed* meter5, LevelMeterFeed* meter6, LevelMeterFeed* meter7,
                                                            WaveformFeed* waveformFeed,
                                                            std::array<std::array<int, 5>, 3>&,
                                                            std::array<juce::Value, 10>& modSignalValues,
                                                            juce::Value& presetLoadingValue,
                                                            juce::Value& guiRefreshValue)
    : juce::AudioProcessorEditor (p),
      processor (&p)
{
    // The process-wide default look: menus, alerts and bubbles of every
    // window draw with it. Several editors share the one instance.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&baseLook.getObject());
    setUpLookColours();

    std::array<juce::String, 3> fxOrder, fxHideStates;
    std::array<double, 3> bandViewPos {};

    for (int band = 0; band < 3; ++band)
    {
        fxOrder[(size_t) band] = p.getFxOrder (band);
        fxHideStates[(size_t) band] = p.getFxHideStates (band);
        bandViewPos[(size_t) band] = p.getBandViewPos (band);
    }

    mainPanel = std::make_unique<QvKORVEL_MainPanel> (*p.getValueTreeState(),
                                                      std::array<LevelMeterFeed*, 8> { meter0, meter1, meter2, meter3,
                                                                                       meter4, meter5, meter6, meter7 },
                                                      waveformFeed, fxOrder, fxHideStates, bandViewPos,
                                                      p.presetNameValue, p.getLockStates(), p.fxUnitPresetFolder,
                                                      modSignalValues, presetLoadingValue);
    addAndMakeVisible (*mainPanel);

    refreshValue.referTo (guiRefreshValue);
    refreshValue.addListener (this);

    setCornerResizerEnabled (p.useCornerResizer);

    addAndMakeVisible (infoLabel);
    infoLabel.setLookAndFeel (&infoLabelLook.getObject());
    infoLabel.setColour (juce::Label::backgroundColourId, palette->get (0));
    infoLabel.setEditable (false, false, false);

    addAndMakeVisible (tooltipStrip);
    tooltipStrip.setLookAndFeel (&tooltipLook.getObject());
    tooltipStrip.setJustificationType (juce::Justification::centredLeft);
    tooltipStrip.setColour (juce::Label::backgroundColourId, palette->get (0));
    tooltipStrip.setColour (juce::Label::textColourId, tooltipTextColour);

    const auto size = EditorSize::forScale (p.windowScaleFactor);
    setBounds (getX(), getY(), size.getWidth(), size.getHeight());

    mainPanel->setPopupDisplay (p.popupDisplayState);
    startTimer (presetBusyPoll, firstBusyPollMs);
}

QvkorvelAudioProcessorEditor::~QvkorvelAudioProcessorEditor()
{
    for (int id = 0; id <= 4; ++id)
        stopTimer (id);

    refreshValue.removeListener (this);
    saveChooser.reset();
    aboutWindow.reset();
    mainPanel.reset();
    tooltipStrip.setLookAndFeel (nullptr);
    infoLabel.setLookAndFeel (nullptr);
}

void QvkorvelAudioProcessorEditor::setUpLookColours()
{
    auto& look = *baseLook;
    const auto& colours = *palette;

    look.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    look.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00000000));
    look.setColour (juce::TextButton::textColourOnId, colours[20]);
    look.setColour (juce::TextButton::textColourOffId, colours[20]);
    look.setColour (juce::PopupMenu::backgroundColourId, colours[19]);
    look.setColour (juce::PopupMenu::textColourId, colours[20]);
    look.setColour (juce::PopupMenu::highlightedTextColourId, scaledRgb (colours[19], 0.8333333f));
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffffffff));
    look.setColour (juce::AlertWindow::textColourId, colours[20]);
    look.setColour (juce::AlertWindow::backgroundColourId, colours[19]);
    look.setColour (juce::BubbleComponent::backgroundColourId, colours[19]);
    look.setColour (juce::BubbleComponent::outlineColourId, colours[20]);
}

//==============================================================================
void QvkorvelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (0));
}

void QvkorvelAudioProcessorEditor::calcLayout()
{
    const auto w = getWidth();
    const auto h = getHeight();

    fullArea = { 0, 0, w, h };
    fullAreaF = fullArea.toFloat();
    mainArea = fullArea;

    const auto stripHeight = juce::jmin (h, (int) ((float) h * 0.033f));
    bottomStrip = mainArea.removeFromBottom (stripHeight);

    infoArea = bottomStrip.withWidth (juce::jmax (0, (int) ((float) w * 0.1f)));
    infoArea = infoArea.reduced ((int) ((float) infoArea.getHeight() * 0.185f));
    infoArea = infoArea.withWidth (infoArea.getHeight())
                   .withX (juce::jmax (1, (int) ((float) w * 0.008f)));

    tooltipArea = { infoArea.getX() + infoArea.getHeight() + juce::jmax (1, (int) ((float) infoArea.getHeight() * 0.5f)),
                    infoArea.getY(), juce::jmax (0, (int) ((float) w * 0.7f)), infoArea.getHeight() };
}

void QvkorvelAudioProcessorEditor::resized()
{
    calcLayout();

    if (mainPanel != nullptr)
        mainPanel->setBounds (mainArea);

    infoLabel.setBounds (infoArea);
    tooltipStrip.setBounds (tooltipArea);

    startTimer (windowSizeSave, windowSizeSaveDelayMs);
}

void QvkorvelAudioProcessorEditor::timerCallback (int timerID)
{
    if (timerID == presetBusyPoll)
    {
        stopTimer (presetBusyPoll);

        if (processor->presetChangePending.load())
            startTimer (presetBusyPoll, busyRepollMs);
        else
            presetLoadBusy = false;

        return;
    }

    if (timerID == windowSizeSave)
    {
        stopTimer (windowSizeSave);

        // Nothing is stored while the corner resizer is off.
        if (! processor->useCornerResizer)
            return;

        if (processor->windowSize.width != getWidth())
            processor->windowSize = { getWidth(), getHeight() };

        // The height decides the scale; the width follows from the aspect ratio.
        processor->setWindowScaleFactor (EditorSize::scaleForHeight (getHeight()));
        processor->saveSettings();
    }
}

void QvkorvelAudioProcessorEditor::setCornerResizerEnabled (bool shouldBeEnabled)
{
    if (shouldBeEnabled)
    {
        setResizable (true, true);

        const auto minimum = EditorSize::minimum();
        const auto maximum = EditorSize::maximum();
        setResizeLimits (minimum.getWidth(), minimum.getHeight(), maximum.getWidth(), maximum.getHeight());

        if (auto* sizeConstrainer = getConstrainer())
            sizeConstrainer->setFixedAspectRatio (editorAspectRatio);
    }
    else
    {
        setResizable (false, false);
    }
}

//==============================================================================
bool QvkorvelAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return ! files.isEmpty() && dropExtension (files[0]) == ".zip";
}

void QvkorvelAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty() || dropExtension (files[0]) != ".zip" || presetLoadBusy)
        return;

    presetLoadBusy = true;
    stopTimer (presetBusyPoll);

    if (juce::File::isAbsolutePath (files[0]) && juce::File (files[0]).existsAsFile())
        loadPresetFile (files[0]);

    startTimer (presetBusyPoll, busyAfterPickMs);
}

void QvkorvelAudioProcessorEditor::valueChanged (juce::Value&)
{
    refreshFxOrderAndHide();
}

void QvkorvelAudioProcessorEditor::refreshFxOrderAndHide()
{
    if (mainPanel == nullptr)
        return;

    for (int band = 0; band < 3; ++band)
        mainPanel->setBandFxHideStates (band, processor->getFxHideStates (band));

    for (int band = 0; band < 3; ++band)
        mainPanel->setBandFxOrder (band, processor->getFxOrder (band));
}

//==============================================================================
void QvkorvelAudioProcessorEditor::showMessageWindow (const juce::String& text)
{
    aboutWindow = std::make_unique<QvMessageWindow> (text, palette->get (19), palette->get (20));
    aboutWindow->toFront (false);
    addAndMakeVisible (*aboutWindow);
    aboutWindow->setBounds (fullArea);
}

void QvkorvelAudioProcessorEditor::hideMessageWindow()
{
    if (aboutWindow != nullptr)
    {
        aboutWindow->setVisible (false);
        aboutWindow->toBack();
    }
}
