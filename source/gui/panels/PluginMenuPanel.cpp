#include "gui/panels/PluginMenuPanel.h"
#include "gui/panels/MainMenuItemId.h"
#include "gui/panels/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "gui/toolkit/ColourPalette.h"
#include "gui/toolkit/TextFit.h"

namespace
{
    int roundScaled (int w, float proportion)
    {
        // Halves go to the even neighbour, as the layout asks.
        return juce::jmax (0, (int) std::nearbyint ((float) w * proportion));
    }

    struct ButtonSpec
    {
        const char* text;
        const char* componentId;
        const char* tooltip;
        int connectedEdges;
    };

    constexpr int left = juce::Button::ConnectedOnLeft;
    constexpr int right = juce::Button::ConnectedOnRight;

    const ButtonSpec buttonSpecs[QvPluginMenuPanel::numButtons] = {
        { "ver " JucePlugin_VersionString, "", "", right },
        { "Menu", "menu", "Menu  :  opens the plugin menu", left },
        { "Preset", "preset", "Preset  :  ", right },
        { "<", "preset_left", "Preset Select Arrow  :  ", left | right },
        { "<", "preset_right", "Preset Select Arrow  :  ", left | right },
        { "Save", "save", "Save  :  overwrites current active preset", left | right },
        { "Save As", "saveas", "Save as  :  creats a preset with a new name", left },
        { "Undo", "undo", "Undo  :  negates the last edit", right },
        { "Redo", "redo", "Redo  :  negates the last redo", left }
    };
}

QvPluginMenuPanel::QvPluginMenuPanel()
{
    setUpButtons();
}

QvPluginMenuPanel::~QvPluginMenuPanel()
{
    presetName.removeListener (this);

    // A call-out still open outlives the bar only until its dismissal runs.
    if (openCallOut != nullptr)
    {
        openCallOut->setLookAndFeel (nullptr);
        openCallOut->dismiss();
    }

    for (auto* button : buttons)
        button->setLookAndFeel (nullptr);
}

void QvPluginMenuPanel::setUpButtons()
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto& button = *buttons[(size_t) i];
        const auto& spec = buttonSpecs[i];

        addAndMakeVisible (button);
        button.setLookAndFeel (&presetButtonLook.getObject());
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffcccccc));
        button.setColour (juce::TextButton::buttonColourId, palette->get (0));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff202020));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa9a9a9));
        button.setButtonText (spec.text);
        button.setComponentID (spec.componentId);
        button.setTooltip (spec.tooltip);
        button.setConnectedEdges (spec.connectedEdges);
    }

    versionButton.setInterceptsMouseClicks (false, false);

    menuButton.onClick = [this]
    {
        if (auto* editor = findEditor())
        {
            auto& p = editor->getProcessor();
            editor->showMainMenu (editor->getLocalBounds(), &menuButton, p.useCornerResizer, p.popupDisplayState, editor);
        }
        menuButton.setState (juce::Button::buttonNormal);
    };

    presetButton.onClick = [this] { if (auto* e = findEditor()) e->openPresetMenu (&presetButton); };
    prevButton.onClick   = [this] { if (auto* e = findEditor()) e->stepPreset (false); };
    nextButton.onClick   = [this] { if (auto* e = findEditor()) e->stepPreset (true); };
    saveButton.onClick   = [this] { onSave(); };
    saveAsButton.onClick = [this] { if (auto* e = findEditor()) e->mainMenuItemChosen (MainMenuItemId::SavePresetAs); };

    undoButton.onClick = [this]
    {
        if (auto* e = findEditor())
            if (auto& undoManager = e->getProcessor().getUndoManager(); undoManager.canUndo())
                undoManager.undo();
    };

    redoButton.onClick = [this]
    {
        if (auto* e = findEditor())
            if (auto& undoManager = e->getProcessor().getUndoManager(); undoManager.canRedo())
                undoManager.redo();
    };
}

QvkorvelAudioProcessorEditor* QvPluginMenuPanel::findEditor() const
{
    return findParentComponentOfClass<QvkorvelAudioProcessorEditor>();
}

void QvPluginMenuPanel::bindPresetName (juce::Value& presetNameValue)
{
    presetName.removeListener (this);
    presetName.referTo (presetNameValue);
    presetName.addListener (this);

    const auto text = presetName.toString();
    if (text.isNotEmpty() && text != presetButton.getButtonText())
    {
        presetButton.setButtonText (text);
        presetButton.repaint();
    }
}

void QvPluginMenuPanel::valueChanged (juce::Value&)
{
    const auto text = presetName.toString();
    if (text.isNotEmpty())
        presetButton.setButtonText (text);
}

//==============================================================================
void QvPluginMenuPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (0));
}

void QvPluginMenuPanel::calcLayout()
{
    const auto w = getWidth();
    const auto h = getHeight();

    innerArea = { 1, 1, juce::jmax (0, w - 2), h - juce::jmin (1, h) };
    const auto g = juce::jmax (1, roundScaled (w, 0.006f));

    const auto y = innerArea.getY();
    const auto height = innerArea.getHeight();
    auto place = [&] (ButtonIndex which, int x, float proportion)
    {
        barAreas[(size_t) which] = { x, y, roundScaled (w, proportion), height };
        return barAreas[(size_t) which].getRight();
    };

    auto x = place (version, 2, 0.11f);
    x = place (menu, x + roundScaled (w, 0.125f), 0.058f);
    x = place (preset, x + 6 * g, 0.275f);
    x = place (prev, x, 0.026f);
    x = place (next, x, 0.026f);
    x = place (save, x, 0.067f);
    place (saveAs, x, 0.089f);

    const auto u = roundScaled (w, 0.064f);
    const auto& versionArea = barAreas[version];
    barAreas[undo] = { innerArea.getRight() - 2 * u - 2 - g, versionArea.getY() + 1, u, versionArea.getHeight() - 1 };
    barAreas[redo] = barAreas[undo].translated (u, 0);
}

void QvPluginMenuPanel::resized()
{
    calcLayout();

    // The right arrow is the left one drawn mirrored about its area's centre.
    const auto& a = barAreas[next];
    nextButton.setTransform (juce::AffineTransform (-1.0f, 0.0f, (float) (2 * (a.getX() + a.getWidth() / 2)),
                                                    0.0f, 1.0f, 0.0f));

    for (int i = 0; i < numButtons; ++i)
        buttons[(size_t) i]->setBounds (barAreas[(size_t) i]);
}

void QvPluginMenuPanel::onSave()
{
    auto window = std::make_unique<QvOverWritePresetWndw> (this, "Overwrite existing file?", palette->get (19), palette->get (20));
    const auto w = (float) innerArea.getWidth();
    window->setSize ((int) (w * 0.25f), (int) (w * 0.14f));

    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    // The box takes its target in its parent's coordinates.
    const auto target = parent->getLocalArea (&saveButton, saveButton.getLocalBounds());
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (window), target, parent);
    box.setLookAndFeel (&presetButtonLook.getObject());
    openCallOut = &box;
    box.setColour (0x1000af0, palette->get (19));
    box.setColour (0x1000af1, scaledRgb (palette->get (20), 0.9090909f));
}

//==============================================================================
QvOverWritePresetWndw::QvOverWritePresetWndw (QvPluginMenuPanel* ownerBar, const juce::String& text,
                                              juce::Colour box, juce::Colour textCol)
    : message (text), boxColour (box), textColour (textCol), owner (ownerBar)
{
    const char* const texts[2] = { "Overwrite", "Save as new" };

    for (int i = 0; i < 2; ++i)
    {
        auto& button = choiceButtons[i];
        addAndMakeVisible (button);
        button.setLookAndFeel (&flatButtonLook.getObject());
        button.setButtonText (texts[i]);
        button.setColour (juce::TextButton::buttonOnColourId, palette->get (19));
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffeeeeee));
        button.setColour (juce::TextButton::textColourOffId, scaledRgb (palette->get (19), 0.6666667f));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffeeeeee));
        button.setCommandToTrigger (nullptr, i, false);
        button.onClick = [this, &button] { buttonChosen (&button); };
    }
}

QvOverWritePresetWndw::~QvOverWritePresetWndw()
{
    for (auto& button : choiceButtons)
        button.setLookAndFeel (nullptr);
}

void QvOverWritePresetWndw::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    windowArea = { 0, 0, w, h };
    buttonAreas.clear();

    const auto c = (int) ((float) h * 0.15f);
    messageArea = { c, (int) ((float) h * 0.21f), juce::jmax (0, w - 2 * c), juce::jmax (0, (int) ((float) h * 0.155f)) };

    const auto y0 = juce::jmin (h - 1, messageArea.getBottom() + 1);
    juce::Rectangle<int> band (0, y0, w, juce::jmax (0, h - 1 - y0));
    band = band.reduced ((int) ((float) w * 0.1f), (int) ((float) band.getHeight() * 0.3f));
    band.removeFromTop (juce::jmin (band.getHeight(), (int) ((float) band.getHeight() * 0.1f)));

    const auto buttonWidth = juce::jmax (0, (int) ((float) band.getWidth() * 0.41f));
    buttonAreas.add (band.withWidth (buttonWidth));
    buttonAreas.add (band.withWidth (buttonWidth).withX (band.getRight() - buttonWidth));

    for (int i = 0; i < 2; ++i)
        choiceButtons[i].setBounds (buttonAreas[i]);
}

void QvOverWritePresetWndw::paint (juce::Graphics& g)
{
    g.fillAll (boxColour);
    g.setColour (textColour);
    g.setFont (juce::Font ("SemiBold", 10.0f, juce::Font::plain).withPointHeight ((float) messageArea.getHeight() * 0.9f));
    TextFit::drawLine (g, message, messageArea, juce::Justification::centred, 0.5f);
}

void QvOverWritePresetWndw::buttonChosen (juce::Button* button)
{
    const auto command = button->getCommandID();
    juce::Component::SafePointer<QvOverWritePresetWndw> safeThis (this);

    if (owner != nullptr)
        if (auto* editor = owner->findParentComponentOfClass<QvkorvelAudioProcessorEditor>())
            editor->mainMenuItemChosen (command == 0 ? MainMenuItemId::SavePreset : MainMenuItemId::SavePresetAs);

    if (safeThis != nullptr)
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
}
