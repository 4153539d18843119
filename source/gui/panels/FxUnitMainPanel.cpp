/*
 * Provides the FX type menu box and one unit's panel: four knob panels with option buttons, a mix
 * slider, and a header with power, drag handle, collapse, preset menu, type box and
 * randomise/initialise buttons. Each control is bound to a parameter whose ID is the band-and-unit
 * prefix plus a suffix. The type number t indexes the shared fxTypeTable for captions, value
 * texts, popup flags and defaults. refreshForFxType reapplies them whenever the box changes. A
 * menu pick writes the type and resets the unit in one undo step, and drops between slots of one
 * non-master band go to the enclosing QvFxSlotChain.
 */
#include "gui/panels/FxUnitMainPanel.h"
#include "gui/panels/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "dsp/ProcessingRange.h"

namespace
{
    // The type menu: one sub-menu per group, names in type order from type 1.
    struct TypeGroup
    {
        const char* name;
        std::initializer_list<const char*> types;
    };

    // Item IDs follow this table. ID 1 is the separator and each name takes the next ID, so
    // "Simple Delay" is 2, "SVF" is 7 and "Reverb" is 23. pickFxType subtracts 1, which gives the
    // type ranges 1–5, 6–9, 10–13, 14–15, 16–18, 19–21 and 22 that colourForType uses.
    const TypeGroup typeGroups[] = {
        { "Delay",     { "Simple Delay", "PingPong Delay", "Reverse Delay", "M-Tap Delay", "Haas" } },
        { "Filter",    { "SVF", "HP/LP", "Formant", "Comb" } },
        { "ModFx",     { "Chorus", "Flanger", "Phaser", "Tremolo/Pan" } },
        { "Shifter",   { "Pitch Shifter", "Freq Shifter" } },
        { "Nonlinear", { "Lofi", "Overdrive", "Clipper" } },
        { "Dynamics",  { "Compressor", "Gate", "EnvShaper" } },
        { "Reverb",    { "Reverb" } },
    };

}

//==============================================================================
QvFxTypeBox::QvFxTypeBox()
{
    addTypeItems();
}

void QvFxTypeBox::addTypeItems()
{
    // Clearing without notification keeps a rebuild from firing onChange.
    clear (juce::dontSendNotification);

    auto* root = getRootMenu();
    // A selectable plain item with ID 1, which pickFxType turns into type 0.
    root->addItem (1, "------------");

    int id = 2;
    for (const auto& group : typeGroups)
    {
        juce::PopupMenu sub;
        for (auto* name : group.types)
            sub.addItem (id++, name);

        root->addSubMenu (group.name, sub);
    }
}

void QvFxTypeBox::showPopup()
{
    // Unlike the framework's box, no item is ticked, and a pick is reported
    // through onUserPick rather than by changing the selection here.
    auto& lf = getLookAndFeel();
    // The root menu is copied, so setting the look and feel and showing it leave the box's own
    // menu untouched.
    auto menu = *getRootMenu();
    menu.setLookAndFeel (&lf);

    // Inside the editor like its other menus, so it goes when the editor goes
    // and takes the editor's scale when the host scales it.
    auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    auto options = juce::PopupMenu::Options().withTargetComponent (this)
                                             .withParentComponent (editor != nullptr ? editor : getTopLevelComponent())
                                             .withMinimumWidth (getWidth())
                                             .withMaximumNumColumns (1)
                                             .withStandardItemHeight (juce::jmax (1, getHeight()));

    // The menu is asynchronous, so the box may be gone when the result arrives; the SafePointer
    // turns that case into a no-op.
    launchMenu (menu, options, [safe = juce::Component::SafePointer<QvFxTypeBox> (this)] (int result)
    {
        if (safe == nullptr)
            return;

        safe->hidePopup();

        // A result of 0 is a dismissal without a pick and reports nothing.
        if (result > 0 && safe->onUserPick != nullptr)
            safe->onUserPick (result);
    });
}

void QvFxTypeBox::launchMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                              std::function<void (int)> callback)
{
    // Takes its own copy of the menu and returns at once; the callback runs later on the message
    // thread.
    menu.showMenuAsync (options, std::move (callback));
}

//==============================================================================
QvKORVEL_FxUnit_MainPanel::QvKORVEL_FxUnit_MainPanel (juce::AudioProcessorValueTreeState& stateToUse,
                                                      int band, int unit, juce::String presetFolder,
                                                      juce::Value& presetLoading)
    : QvFxUnitMenuHandler (static_cast<juce::Component&> (*this), presetFolder),
      state (stateToUse),
      unitIndex (unit),
      bandIndex (band),
      isMaster (band == 3),
      fxTypeTable (acquireFxTypeTable())
{
    // referTo shares the caller's Value, so the 0 that timerCallback writes is seen by every
    // holder.
    presetLoadingValue.referTo (presetLoading);

    // With a band outside 0–3 both descriptions stay empty, so isInterestedInDragSource rejects
    // every drop.
    if (bandIndex >= 0 && bandIndex < 4)
    {
        slotDescription = bandNames[(size_t) bandIndex] + juce::String (unitIndex + 1);

        // These texts must equal the chain's slot names, because itemDropped passes them to
        // moveFxUnit, which looks them up as strings.
        for (int i = 1; i <= 5; ++i)
            bandSlotDescriptions.add (bandNames[(size_t) bandIndex] + juce::String (i));
    }

    for (int k = 0; k < 4; ++k)
    {
        addAndMakeVisible (knobPanels[(size_t) k]);
        knobPanels[(size_t) k].attachParams (state, bandIndex, unitIndex, k);
    }

    for (int k = 0; k < 4; ++k)
    {
        auto& b = optionButtons[(size_t) k];
        addAndMakeVisible (b);
        b.setLookAndFeel (&fxButtonLook.get());
        b.setClickingTogglesState (true);
        b.setTooltip ("FX Button  :  ");
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff87ceeb));
        b.setColour (juce::TextButton::buttonColourId, palette->get (1).darker (0.05f));
        b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa5a5a5));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff202020));

        // A button is bound only when its parameter exists; an unknown ID leaves it a free toggle.
        const auto id = parameterId ("button" + juce::String (k + 1));
        if (state.getParameter (id) != nullptr)
            buttonAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (state, id, b));

        // Only buttons 1 and 2 rebuild the knob texts on click. The texts capture all four states,
        // but only when they are rebuilt.
        if (k < 2)
            b.onClick = [this] { updateSyncValueTexts(); };
    }

    // Shared header colouring; background is a palette index, and the on colour is the same for
    // every header button.
    const auto headerColours = [this] (juce::TextButton& b, juce::Colour offText, juce::Colour onText, int background)
    {
        b.setColour (juce::TextButton::buttonOnColourId, palette->get (0).brighter (0.01f));
        b.setColour (juce::TextButton::buttonColourId, palette->get (background));
        b.setColour (juce::TextButton::textColourOffId, offText);
        b.setColour (juce::TextButton::textColourOnId, onText);
    };

    addAndMakeVisible (powerButton);
    powerButton.setButtonText ("Power");
    powerButton.setLookAndFeel (&powerLook.get());
    powerButton.setClickingTogglesState (true);
    powerButton.setTooltip ("Fx Unit On/Off :  if turn off this fx this fx process will be bypassed");
    headerColours (powerButton, palette->get (0).brighter (0.3f), juce::Colour (0xffdddddd), 5);
    if (state.getParameter (parameterId ("onoff")) != nullptr)
        buttonAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (state, parameterId ("onoff"), powerButton));
    powerButton.onClick = [this] { updatePowerState(); };

    addAndMakeVisible (dragButton);
    dragButton.setButtonText ("DD");
    dragButton.setLookAndFeel (&upDownLook.get());
    dragButton.setTooltip ("Drag&Drop Arrow Button  :  press&hold and darg&drop to change band fx order");
    headerColours (dragButton, juce::Colour (0xff707070), juce::Colour (0xffdddddd), 5);
    // The panel listens to the handle's mouse events, so its own mouseDrag sees a drag that starts
    // on the handle.
    dragButton.addMouseListener (this, false);

    addAndMakeVisible (showHideButton);
    showHideButton.setLookAndFeel (&showHideLook.get());
    showHideButton.setTooltip ("Panel Minimize/Maximize Button :  minimizes/maxmizes the fx panel");
    showHideButton.setClickingTogglesState (true);
    headerColours (showHideButton, juce::Colour (0xff707070), juce::Colour (0xffdddddd), 5);
    // Relayout first, so the chain re-places the slots at their new height, then the new state
    // goes to the processor.
    showHideButton.onClick = [this]
    {
        if (auto* chain = findParentComponentOfClass<QvFxSlotChain>())
            chain->refreshLayout();

        storeHideState();
    };

    addAndMakeVisible (menuButton);
    menuButton.setButtonText ("Menu");
    menuButton.setLookAndFeel (&menuButtonLook.get());
    menuButton.setTooltip ("FX Preset Menu  :  saves and loads fx unit presets");
    headerColours (menuButton, juce::Colour (0xff606060), juce::Colour (0xffdddddd), 6);
    menuButton.onClick = [this] { showFxPresetMenu(); };

    auto& flatMenu = flatMenuLook.get();
    flatMenu.setColour (juce::PopupMenu::backgroundColourId, palette->get (19));
    flatMenu.setColour (juce::PopupMenu::textColourId, palette->get (20));
    flatMenu.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
    flatMenu.setColour (juce::PopupMenu::highlightedBackgroundColourId, palette->get (19).brighter (0.2f));

    addAndMakeVisible (fxTypeBox);
    fxTypeBox.setName ("FX Type");
    fxTypeBox.setLookAndFeel (&flatMenu);
    fxTypeBox.setEditableText (false);
    fxTypeBox.setJustificationType (juce::Justification::centredLeft);
    fxTypeBox.setScrollWheelEnabled (false);
    // Keys would change the type past the menu, the one place that resets the unit.
    fxTypeBox.setWantsKeyboardFocus (false);
    // The box takes clicks but its children don't, so every press reaches the box's showPopup.
    fxTypeBox.setInterceptsMouseClicks (true, false);
    fxTypeBox.setColour (juce::ComboBox::backgroundColourId, palette->get (6));
    fxTypeBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdddddd));
    fxTypeBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff606060));
    fxTypeBox.setTooltip ("FX Type Menu  :  selects fx type");
    if (state.getParameter (parameterId ("fxtype")) != nullptr)
        fxTypeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, parameterId ("fxtype"), fxTypeBox);
    // Installed after the attachment, whose first update must not reach it.
    fxTypeBox.onChange = [this] { refreshForFxType(); };
    fxTypeBox.onUserPick = [this] (int itemId) { pickFxType (itemId); };

    for (auto* b : { &randomButton, &initButton })
    {
        addAndMakeVisible (*b);
        b->setLookAndFeel (&rcButtonLook.get());
        headerColours (*b, juce::Colour (0xff707070), juce::Colour (0xffeeeeee), 5);
    }
    randomButton.setButtonText ("R");
    initButton.setButtonText ("C");
    randomButton.setTooltip ("Randomize :  randomize fx param values");
    initButton.setTooltip ("Initialize :  initialize fx param values");
    // The same routine serves both buttons: true draws random values, false restores the type's
    // defaults.
    randomButton.onClick = [this] { randomizeFxParams (true); };
    initButton.onClick = [this] { randomizeFxParams (false); };

    addAndMakeVisible (mixSlider);
    mixSlider.attachParams (state, bandIndex, unitIndex);

    // Run once after the power attachment has set the toggle, so the controls start enabled or
    // disabled to match.
    updatePowerState();

    // The knob popups live in the editor, which is not yet an ancestor now.
    juce::Timer::callAfterDelay (1000, [safe = juce::Component::SafePointer<QvKORVEL_FxUnit_MainPanel> (this)]
    {
        if (safe != nullptr)
        {
            safe->refreshValuePopups();
            safe->firstLayout = false;
        }
    });

    // onChange was installed after the attachment's first update, so this call applies the stored
    // type once.
    refreshForFxType();
}

QvKORVEL_FxUnit_MainPanel::~QvKORVEL_FxUnit_MainPanel()
{
    // Teardown order: timer, listener and callbacks go first, so nothing calls back into a
    // half-destroyed panel. The text lambdas hold a pointer into fxTypeTable and are cleared
    // before it is released. Look-and-feel pointers are cleared last.
    juce::MultiTimer::stopTimer (0);
    dragButton.removeMouseListener (this);
    fxTypeBox.onChange = nullptr;
    fxTypeAttachment.reset();
    buttonAttachments.clear();
    presetLoadingValue.referTo (juce::Value());

    for (auto& panel : knobPanels)
        panel.setValueToText (nullptr);

    releaseFxTypeTable();

    for (juce::Component* c : { (juce::Component*) &powerButton, (juce::Component*) &dragButton,
                                (juce::Component*) &menuButton, (juce::Component*) &showHideButton,
                                (juce::Component*) &fxTypeBox, (juce::Component*) &randomButton,
                                (juce::Component*) &initButton })
        c->setLookAndFeel (nullptr);

    for (auto& b : optionButtons)
        b.setLookAndFeel (nullptr);
}

//==============================================================================
juce::String QvKORVEL_FxUnit_MainPanel::parameterId (const juce::String& suffix) const
{
    // An empty prefix yields an empty ID rather than a bare suffix.
    const auto prefix = fxUnitParameterPrefix (bandIndex, unitIndex);
    return prefix.isEmpty() ? juce::String() : prefix + suffix;
}

void QvKORVEL_FxUnit_MainPanel::writeParameter (const juce::String& id, float plainValue)
{
    // A missing parameter is skipped silently. The plain value is mapped through the parameter's
    // own range, and each write is its own begin/end gesture for the host.
    if (auto* p = state.getParameter (id))
    {
        const auto normalised = p->convertTo0to1 (plainValue);

        p->beginChangeGesture();
        p->setValueNotifyingHost (normalised);
        p->endChangeGesture();
    }
}

float QvKORVEL_FxUnit_MainPanel::readParameter (const juce::String& id) const
{
    if (auto* p = state.getParameter (id))
        return p->convertFrom0to1 (p->getValue());

    // 0 for a missing parameter, which hasSource in randomizeFxParams reads as "no source".
    return 0.0f;
}

juce::Colour QvKORVEL_FxUnit_MainPanel::colourForType (int type) const
{
    // Example: type 7 (HP/LP) falls in 6–9 and takes palette colour 8. Type 0 and anything above
    // 22 get the fixed grey.
    if (type >= 1 && type <= 5)   return palette->get (7);
    if (type >= 6 && type <= 9)   return palette->get (8);
    if (type >= 10 && type <= 13) return palette->get (9);
    if (type >= 14 && type <= 15) return palette->get (10);
    if (type >= 16 && type <= 18) return palette->get (11);
    if (type >= 19 && type <= 21) return palette->get (12);
    if (type == 22)               return palette->get (13);
    return juce::Colour (0xff707070);
}

//==============================================================================
void QvKORVEL_FxUnit_MainPanel::refreshForFxType()
{
    const int t = getFxType();

    // Guards every index into fxTypeTable; an out-of-range type leaves captions and colours as
    // they were.
    if (t < 0 || t >= numFxTypes)
        return;

    categoryColour = colourForType (t);

    for (int k = 0; k < 4; ++k)
    {
        auto& panel = knobPanels[(size_t) k];
        panel.knob.setName (fxTypeTable.knobCaptions[t][k]);
        panel.knob.setColour (juce::Slider::trackColourId, categoryColour);
        // Popup state depends on the type as well as the global switch, so it is reapplied with
        // each type change.
        applyValuePopup (k, t);
        panel.repaint();

        auto& b = optionButtons[(size_t) k];
        b.setColour (juce::TextButton::buttonOnColourId, categoryColour);
        b.setButtonText (fxTypeTable.buttonCaptions[t][k]);
    }

    updateSyncValueTexts();

    mixSlider.slider.setColour (juce::Slider::trackColourId, categoryColour);
    mixSlider.slider.setColour (juce::Slider::thumbColourId, categoryColour);
    mixSlider.repaint();
    repaint();
}

void QvKORVEL_FxUnit_MainPanel::applyValuePopup (int k, int t)
{
    // Shown when the global switch or the type's own flag asks, but never on a knob captioned
    // "Type".
    const bool on = (showAllValuePopups || fxTypeTable.popupFlags[t][k] != 0)
                    && fxTypeTable.knobCaptions[t][k] != "Type";

    knobPanels[(size_t) k].setPopupDisplay (on);
}

void QvKORVEL_FxUnit_MainPanel::refreshValuePopups()
{
    const int t = getFxType();

    if (t < 0 || t >= numFxTypes)
        return;

    for (int k = 0; k < 4; ++k)
        applyValuePopup (k, t);

    updateSyncValueTexts();
}

void QvKORVEL_FxUnit_MainPanel::setPopupDisplay (bool on)
{
    showAllValuePopups = on;
    refreshValuePopups();
}

void QvKORVEL_FxUnit_MainPanel::updateSyncValueTexts()
{
    const int t = getFxType();

    if (t < 0 || t >= numFxTypes)
        return;

    // A snapshot at update time. Toggling button 3 or 4 later does not change the texts until the
    // next update.
    FxNodeParams buttons;
    buttons.button1 = optionButtons[0].getToggleState() ? 1.0f : 0.0f;
    buttons.button2 = optionButtons[1].getToggleState() ? 1.0f : 0.0f;
    buttons.button3 = optionButtons[2].getToggleState() ? 1.0f : 0.0f;
    buttons.button4 = optionButtons[3].getToggleState() ? 1.0f : 0.0f;

    // Every knob gets its text, popup or not, so a popup switched on later
    // shows the right unit. Rate and tempo are read when the text is asked
    // for: a time in samples reads differently at another rate, and a synced
    // delay time held inside its range at another tempo.
    for (int k = 0; k < 4; ++k)
    {
        // Captures plain pointers; the destructor clears these functions before the table is
        // released.
        knobPanels[(size_t) k].setValueToText ([table = &fxTypeTable, processor = &state.processor, t, k, buttons] (float v)
        {
            // The rate as the engine takes the host's figure.
            const double usable = processingrange::usableSampleRate (processor->getSampleRate());
            // 44100 is used whenever the usable rate comes back zero or negative.
            const double rate = usable > 0.0 ? usable : 44100.0;
            auto* plugin = dynamic_cast<QvkorvelAudioProcessor*> (processor);
            // Falls back to 120 BPM when the processor is not this plugin's class.
            const float bpm = plugin != nullptr ? plugin->getEngine().getTempoBpm() : 120.0f;
            return table->valueToTextFor (t, k, buttons, rate, bpm) (v);
        });
    }
}

void QvKORVEL_FxUnit_MainPanel::updatePowerState()
{
    const bool on = powerButton.getToggleState();

    // Power only enables or disables controls; the header buttons stay active when the unit is
    // off.
    for (auto& p : knobPanels)
        p.setEnabled (on);

    for (auto& b : optionButtons)
        b.setEnabled (on);

    mixSlider.setEnabled (on);
}

//==============================================================================
void QvKORVEL_FxUnit_MainPanel::pickFxType (int itemId)
{
    // Menu IDs are one above type numbers, so ID 2 is type 1. Re-picking the current type returns
    // early, so it does not reset the unit.
    const int t = itemId - 1;

    if (t < 0 || t >= numFxTypes || t == getFxType())
        return;

    // One undo step for the type and everything it resets.
    if (state.undoManager != nullptr)
        state.undoManager->beginNewTransaction();

    // The type is written before the defaults, though the defaults are read from the table by t,
    // not from the parameter.
    writeParameter (parameterId ("fxtype"), (float) t);
    setFxTypeDefaults (t);

    // The store records parameter changes for undo on its own timer; record
    // them now, while this step is still the open one.
    state.copyState();
}

void QvKORVEL_FxUnit_MainPanel::setFxTypeDefaults (int t)
{
    if (t < 0 || t >= numFxTypes)
        return;

    // k 0–3 are the knobs and k 4 the mix, whose ID is "slider". Example: k = 4 writes "slider",
    // then "moddep51"/"modsrc51" and "moddep52"/"modsrc52"; there is no "button5".
    for (int k = 0; k < 5; ++k)
    {
        const auto control = juce::String (k + 1);
        writeParameter (k < 4 ? parameterId ("knob" + control) : parameterId ("slider"), fxTypeTable.typeDefaults[t][k]);

        for (int slot = 1; slot <= 2; ++slot)
        {
            // Depth 0.5 and source 0 return each modulation slot to its neutral, unassigned state.
            writeParameter (parameterId ("moddep" + control + juce::String (slot)), 0.5f);
            writeParameter (parameterId ("modsrc" + control + juce::String (slot)), 0.0f);
        }

        if (k < 4)
            writeParameter (parameterId ("button" + control), 0.0f);
    }
}

void QvKORVEL_FxUnit_MainPanel::randomizeFxParams (bool randomise)
{
    const int t = getFxType();

    // Randomising never reads the table, so only initialising needs a valid type.
    if (! randomise && (t < 0 || t >= numFxTypes))
        return;

    if (state.undoManager != nullptr)
        state.undoManager->beginNewTransaction();

    for (int k = 0; k < 4; ++k)
    {
        const auto control = juce::String (k + 1);
        const auto depthId = [&] (int slot) { return parameterId ("moddep" + control + juce::String (slot)); };
        // A slot counts as assigned when its source's plain value is above 0; unassigned depths
        // are left alone.
        const auto hasSource = [&] (int slot) { return readParameter (parameterId ("modsrc" + control + juce::String (slot))) > 0.0f; };

        if (randomise)
        {
            // Three draws per knob, used or not, so a press always takes twelve numbers.
            const float r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat();

            // The draw is written as a plain value through writeParameter. Randomising leaves the
            // mix, its modulation and the option buttons untouched.
            writeParameter (parameterId ("knob" + control), r1);
            if (hasSource (1)) writeParameter (depthId (1), r2);
            if (hasSource (2)) writeParameter (depthId (2), r3);
        }
        else
        {
            writeParameter (parameterId ("knob" + control), fxTypeTable.typeDefaults[t][k]);
            if (hasSource (1)) writeParameter (depthId (1), 0.5f);
            if (hasSource (2)) writeParameter (depthId (2), 0.5f);
        }
    }

    if (! randomise)
    {
        // The mix's assigned modulation slots return to neutral like the knobs'.
        writeParameter (parameterId ("slider"), fxTypeTable.typeDefaults[t][4]);

        for (int slot = 1; slot <= 2; ++slot)
            if (readParameter (parameterId ("modsrc5" + juce::String (slot))) > 0.0f)
                writeParameter (parameterId ("moddep5" + juce::String (slot)), 0.5f);
    }

    // Same reason as in pickFxType: the undo record has to be taken while this transaction is
    // open.
    state.copyState();
}

//==============================================================================
void QvKORVEL_FxUnit_MainPanel::setShowHideState (bool collapsed)
{
    // No notification, so applying stored states neither triggers a relayout nor writes the state
    // back to the processor.
    showHideButton.setToggleState (collapsed, juce::dontSendNotification);
}

void QvKORVEL_FxUnit_MainPanel::storeHideState()
{
    // Stored only while the panel sits inside the editor.
    if (auto* editor = findParentComponentOfClass<QvkorvelAudioProcessorEditor>())
        editor->getProcessor().setFxHideState (bandIndex, unitIndex, showHideButton.getToggleState());
}

void QvKORVEL_FxUnit_MainPanel::timerCallback (int timerId)
{
    if (timerId != 0)
        return;

    // Timer 0 acts once: it stops itself and writes 0 into the shared presetLoading value.
    juce::MultiTimer::stopTimer (0);
    presetLoadingValue = 0;
}

//==============================================================================
void QvKORVEL_FxUnit_MainPanel::mouseDrag (const juce::MouseEvent& e)
{
    // A press on the handle owns the gesture wherever the pointer goes: the
    // handle's own state drops to normal as soon as the pointer leaves it,
    // which a fast first move does before any drag could start.
    if (e.originalComponent != &dragButton)
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // Nothing starts without a container, or while another drag is in progress.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    const int w = getWidth(), h = getHeight();
    // Example: a 400×120 panel gives a 280×84 ghost at 68% alpha. The offset (-252, -6) keeps the
    // grab point near the handle on the right.
    auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f)
                     .rescaled (juce::jmax (1, (int) (0.7f * (float) w)), juce::jmax (1, (int) (0.7f * (float) h)));
    image.multiplyAllAlphas (0.68f);

    const juce::Point<int> offset (-(int) (0.63f * (float) w), -(int) (0.05f * (float) h));
    container->startDragging (slotDescription, this, juce::ScaledImage (image, 1.0), false, &offset);
}

bool QvKORVEL_FxUnit_MainPanel::isInterestedInDragSource (const SourceDetails& details)
{
    // Only string descriptions qualify. The master band never accepts drops, and neither does the
    // slot for itself or slots of another band.
    if (! details.description.isString())
        return false;

    const auto text = details.description.toString();
    return ! isMaster && bandSlotDescriptions.contains (text) && text != slotDescription;
}

void QvKORVEL_FxUnit_MainPanel::itemDragEnter (const SourceDetails&)
{
    dragHover = true;
    repaint();
}

void QvKORVEL_FxUnit_MainPanel::itemDragExit (const SourceDetails&)
{
    dragHover = false;
    repaint();
}

void QvKORVEL_FxUnit_MainPanel::itemDropped (const SourceDetails& details)
{
    dragHover = false;
    repaint();

    // This slot is the target and the description names the dragged slot, matching moveFxUnit's
    // argument order.
    if (auto* chain = findParentComponentOfClass<QvFxSlotChain>())
        chain->moveFxUnit (slotDescription, details.description.toString());
}

//==============================================================================
void QvKORVEL_FxUnit_MainPanel::calcLayout()
{
    // All rectangles are in local coordinates. When collapsed, only the header row is recomputed;
    // knob, option and mix areas keep their last values and resized hides those controls.
    const int W = getWidth(), H = getHeight();
    area = { 0, 0, W, H };
    areaF = area.toFloat();

    const bool collapsed = isCollapsed();
    // Margin is 0.7% of width (0.9% for master), clamped to 1–3 px. Example: W = 300 gives 2.1; W
    // = 600 gives 4.2, clamped to 3.
    const float m = juce::jlimit (1.0f, 3.0f, (isMaster ? 0.009f : 0.007f) * (float) W);
    frameArea = areaF.reduced (m);
    headerArea = { frameArea.getX(), frameArea.getY(), frameArea.getWidth(), 0.15f * frameArea.getHeight() };

    headerPath.clear();
    // The header is the top 15% of the frame, with only its top corners rounded.
    headerPath.addRoundedRectangle (headerArea.getX(), headerArea.getY(), headerArea.getWidth(), headerArea.getHeight(),
                                    4.0f, 4.0f, true, true, false, false);

    const auto F = frameArea.toNearestInt();
    const auto Hd = headerArea.toNearestInt();
    const auto span = [] (int x0, int x1, int y0, int y1)
    {
        return juce::Rectangle<int> (x0, y0, juce::jmax (0, x1 - x0), juce::jmax (0, y1 - y0));
    };

    if (! collapsed)
    {
        const int m1 = juce::jmax (1, (int) (0.09f * (float) Hd.getHeight()));
        // Expanded: 14%–86% of the header width, inset top and bottom by 9% of the header height
        // (at least 1 px).
        titleBar = span ((int) (0.14f * (float) Hd.getWidth()), (int) (0.86f * (float) Hd.getWidth()),
                         Hd.getY() + m1, Hd.getBottom() - m1);
    }
    else
    {
        // Collapsed: the bar spans the panel height minus 24% at the top and 24% at the bottom.
        titleBar = span ((int) (0.12f * (float) W), (int) (0.88f * (float) W), (int) (0.24f * (float) H), H - (int) (0.24f * (float) H));
    }

    // The power square's side is the title height, taken before the title loses 12% of its width
    // at each end.
    powerArea = { titleBar.getX(), titleBar.getY(), titleBar.getHeight(), titleBar.getHeight() };
    const int c = (int) (0.12f * (float) titleBar.getWidth());
    titleBar.removeFromLeft (c);
    titleBar.removeFromRight (c);

    const int s = powerArea.getWidth();
    // The drag handle is s wide and set 1.35·s in from the frame's right edge.
    dragArea = { F.getRight() - s - (int) (0.35f * (float) s), titleBar.getY(), s, titleBar.getHeight() };

    if (! collapsed)
    {
        const int x0 = F.getX() + (int) (0.01f * (float) F.getHeight());
        const int y0 = F.getY() + (int) (0.03f * (float) F.getHeight());
        bodyArea = { x0, y0, juce::jmax (0, (int) (0.83f * (float) F.getWidth()) - x0),
                     juce::jmax (0, F.getHeight() - 2 * (int) (0.03f * (float) F.getHeight())) };
        bodyArea.removeFromTop ((int) (1.03f * (float) Hd.getHeight()));
        bodyArea.removeFromBottom ((int) (0.16f * (float) bodyArea.getHeight()));

        // Example: a body 200 px wide gives kw = 48 and a stride of 48 + 2 = 50 between knobs.
        const int kw = (int) (0.242f * (float) bodyArea.getWidth());
        knobAreas.clearQuick();
        knobAreas.add ({ bodyArea.getX() + 1, bodyArea.getY(), kw, bodyArea.getHeight() });
        for (int i = 1; i < 4; ++i)
            knobAreas.add (knobAreas[i - 1].translated (kw + (int) (0.05f * (float) kw), 0));

        const int r = (int) (0.08f * (float) kw);
        const auto inner = knobAreas[0].reduced (r);
        const int g2 = juce::jmax (1, (int) (0.02f * (float) inner.getHeight()));
        const int bottom = (int) (0.952f * (float) H);
        const int yb = juce::jmin (bottom, inner.getBottom() + g2);
        const juce::Rectangle<int> first (inner.getX(), yb, inner.getWidth(), bottom - yb);

        optionAreas.clearQuick();
        optionAreas.add (first);
        for (int i = 1; i < 4; ++i)
        {
            const auto& knob = knobAreas[i];
            // Each option button has the first one's size, centred under its knob; the y
            // expression reduces to first.getY().
            optionAreas.add ({ knob.getX() + knob.getWidth() / 2 - first.getWidth() / 2,
                               first.getY() + first.getHeight() / 2 - first.getHeight() / 2,
                               first.getWidth(), first.getHeight() });
        }

        // The mix takes what lies right of the fourth knob, up to 99.1% of the frame width.
        const int mixLeft = knobAreas[3].getRight() + juce::jmax (1, (int) (0.03f * (float) kw));
        mixArea = span (mixLeft, (int) (0.991f * (float) F.getWidth()), knobAreas[0].getY(), (int) (0.98f * (float) F.getHeight()));
    }

    const int gap = titleBar.getX() - (powerArea.getX() + s);
    // Room is trimmed at the title's right for the two square buttons; the power-to-title gap and
    // a 0.18·s spacing separate them.
    titleBar.removeFromRight (s + gap + (int) (0.18f * (float) s));
    rcAreas.clearQuick();
    rcAreas.add ({ titleBar.getRight() + gap, powerArea.getY(), s, powerArea.getHeight() });
    rcAreas.add (rcAreas[0].translated (s + (int) (0.18f * (float) s), 0));

    // The menu takes the title's first 16%, minus 10% on the left and 1 px all round. The type box
    // starts 30% of the menu width further right and ends at 99.6% of the title.
    menuArea = { titleBar.getX(), titleBar.getY(), (int) (0.16f * (float) titleBar.getWidth()), titleBar.getHeight() };
    menuArea.removeFromLeft ((int) (0.1f * (float) menuArea.getWidth()));
    menuArea = menuArea.reduced (1);

    typeBoxArea = span (menuArea.getRight() + (int) (0.3f * (float) menuArea.getWidth()),
                        titleBar.getX() + (int) (0.996f * (float) titleBar.getWidth()),
                        menuArea.getY(), menuArea.getBottom());

    // Expanded, the painted title strip widens to the full header height; collapsed, it keeps the
    // inset bar.
    if (! collapsed)
        titleBar = span (titleBar.getX(), titleBar.getRight(), (int) headerArea.getY(), (int) (headerArea.getY() + headerArea.getHeight()));

    arrowArea = { (int) ((collapsed ? 0.04f : 0.035f) * (float) F.getWidth()), powerArea.getY(), s, powerArea.getHeight() };
}

void QvKORVEL_FxUnit_MainPanel::resized()
{
    calcLayout();
    // knobAreas and optionAreas stay empty until the first expanded layout, hence the size checks
    // before placing.
    const bool collapsed = isCollapsed();

    powerButton.setBounds (powerArea);

    // The master slot never places its drag or collapse buttons.
    if (! isMaster)
    {
        dragButton.setBounds (dragArea);
        showHideButton.setBounds (arrowArea);
    }

    menuButton.setBounds (menuArea);
    fxTypeBox.setBounds (typeBoxArea);
    randomButton.setBounds (rcAreas[0]);
    initButton.setBounds (rcAreas[1]);

    for (int k = 0; k < 4; ++k)
    {
        knobPanels[(size_t) k].setVisible (! collapsed);
        optionButtons[(size_t) k].setVisible (! collapsed);

        if (k < knobAreas.size())
            knobPanels[(size_t) k].setBounds (knobAreas[k]);

        if (k < optionAreas.size())
            optionButtons[(size_t) k].setBounds (optionAreas[k]);
    }

    mixSlider.setVisible (! collapsed);
    mixSlider.setBounds (mixArea);
}

void QvKORVEL_FxUnit_MainPanel::paint (juce::Graphics& g)
{
    const bool collapsed = isCollapsed();

    // Painting order: background, frame, then the header (the whole frame when collapsed), the
    // title strip, the type-coloured outline (0xbf alpha collapsed, 0x80 expanded), and a white
    // outline while a drag hovers.
    g.fillAll (palette->get (4));

    g.setColour (palette->get (2));
    g.fillRoundedRectangle (frameArea, 2.0f);

    g.setColour (palette->get (5));
    if (collapsed)
        g.fillRoundedRectangle (frameArea, 2.0f);
    else
        g.fillPath (headerPath);

    g.setColour (palette->get (6));
    g.fillRect (titleBar);

    g.setColour (categoryColour.withAlpha ((juce::uint8) (collapsed ? 0xbf : 0x80)));
    g.drawRoundedRectangle (frameArea, 2.0f, 1.0f);

    if (dragHover)
    {
        g.setColour (juce::Colour (0xffffffff));
        g.drawRoundedRectangle (frameArea, 2.0f, 2.0f);
    }
}
