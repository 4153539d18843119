/*
 * Lays out the editor's main area. Three band pages sit side by side with a crossover strip
 * beneath them. A master page stacked over the modulation panel fills the right column, and a top
 * bar carries two logo labels. The lock flags are parsed in the initializer list so buildPages can
 * hand one to each band and to the master. Pages are created and bound once, and calcLayout sizes
 * everything in proportion on each resize. Without a waveform feed the modulation slot holds a
 * placeholder.
 */
#include "gui/panels/MainPanel.h"
#include "gui/panels/ModUnitMainPanel.h"
#include "gui/panels/PanelPlaceholder.h"
#include "gui/panels/XoverPanel.h"
#include "core/UiState.h"

namespace
{
    const juce::Colour logoTextColour (0xff6a6a6a);

    // Truncates toward zero: 1000 at 0.041 gives 41.
    int scaled (int length, float proportion) { return (int) ((float) length * proportion); }
}

QvKORVEL_MainPanel::QvKORVEL_MainPanel (juce::AudioProcessorValueTreeState& state,
                                        std::array<LevelMeterFeed*, 8> meters,
                                        WaveformFeed* waveformFeed,
                                        const std::array<juce::String, 3>& fxOrder,
                                        const std::array<juce::String, 3>& fxHideStates,
                                        const std::array<double, 3>& bandViewPos,
                                        juce::Value& presetNameValue,
                                        const juce::String& lockStates,
                                        const juce::String& fxPresetFolder,
                                        std::array<juce::Value, 10>& modSignalValues,
                                        juce::Value& presetLoadingValue)
    : lockFlags (QvUiState::readLockFlags (lockStates))
{
    // The pages are added before the top bar and logos, so those later children sit in front of
    // the pages.
    buildPages (state, meters, waveformFeed, fxOrder, fxHideStates, bandViewPos,
                fxPresetFolder, modSignalValues, presetLoadingValue);

    addAndMakeVisible (topBar);
    topBar.bindPresetName (presetNameValue);

    const char* const logoTexts[2] = { "QV-KORVEL", "Zantrel" };

    for (int i = 0; i < 2; ++i)
    {
        auto& label = logoLabels[i];
        addAndMakeVisible (label);
        label.setText (logoTexts[i], juce::dontSendNotification);
        label.setEditable (false, false, false);
        // The labels point at the shared logo look until the destructor clears it.
        label.setLookAndFeel (&logoLabelLook.getObject());
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::backgroundColourId, palette->get (0));
        label.setColour (juce::Label::textColourId, logoTextColour);
    }
}

QvKORVEL_MainPanel::~QvKORVEL_MainPanel()
{
    // Children go in the reverse order of their creation.
    modPanel.reset();
    xoverPanel.reset();
    masterPage.reset();
    bandPages.clear();

    for (auto& label : logoLabels)
        label.setLookAndFeel (nullptr);
}

// The one spot where the pages are created, each bound to `state` right after.
void QvKORVEL_MainPanel::buildPages (juce::AudioProcessorValueTreeState& state, std::array<LevelMeterFeed*, 8> meters,
                                     WaveformFeed* waveformFeed,
                                     const std::array<juce::String, 3>& fxOrder,
                                     const std::array<juce::String, 3>& fxHideStates,
                                     const std::array<double, 3>& bandViewPos,
                                     const juce::String& fxPresetFolder,
                                     std::array<juce::Value, 10>& modSignalValues,
                                     juce::Value& presetLoadingValue)
{
    // Meters in pairs: output, then low, mid and high band.
    for (size_t band = 0; band < 3; ++band)
    {
        // Band b takes meters 2+2b and 3+2b, so band 0 uses 2 and 3 and band 2 uses 6 and 7; the
        // master takes 0 and 1.
        auto* page = bandPages.add (new QvKORVEL_BandUnitMainPanel ((int) band, state, meters[2 + 2 * band], meters[3 + 2 * band],
                                                                    fxOrder[band], fxHideStates[band], bandViewPos[band],
                                                                    lockFlags[band], fxPresetFolder, presetLoadingValue));
        addAndMakeVisible (page);
        page->ctrlPanel.attachParams (state);
    }

    masterPage = std::make_unique<QvKORVEL_MasterUnitMainPanel> (state, meters[0], meters[1], lockFlags[3],
                                                                 fxPresetFolder, presetLoadingValue);
    addAndMakeVisible (*masterPage);
    masterPage->ctrlPanel.attachParams (state);
    masterPage->eqPanel.attachParams (state);

    auto crossover = std::make_unique<QvKORVEL_XoverPanel>();
    addAndMakeVisible (*crossover);
    crossover->attachParams (state);
    xoverPanel = std::move (crossover);

    // With no feed a placeholder fills the slot, so modPanel is never null and resized can set its
    // bounds unconditionally.
    if (waveformFeed != nullptr)
    {
        auto modulation = std::make_unique<QvKORVEL_ModUnit_MainPanel> (state, *waveformFeed, modSignalValues);
        addAndMakeVisible (*modulation);
        modulation->attachParams (state);
        modPanel = std::move (modulation);
    }
    else
    {
        modPanel = std::make_unique<PanelPlaceholder> ("modulation");
        addAndMakeVisible (*modPanel);
    }
}


//==============================================================================
void QvKORVEL_MainPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (0));
}

void QvKORVEL_MainPanel::calcLayout()
{
    const auto w = getWidth();
    const auto h = getHeight();

    area = { 0, 0, w, h };
    areaF = area.toFloat();
    auto rest = area;

    // Example at 1000 by 600: t1 is 24 and the left column is 750 by 576, so t3 is 42 and the
    // crossover strip covers y 558 to 600. q is 250, giving three bands 250 wide and 534 high from
    // y 24. m is 334, giving a master area of {750, 24, 250, 310} and a mod area of {750, 334,
    // 250, 266}.
    const auto t1 = juce::jmin (h, scaled (h, 0.041f));
    const auto topStrip = rest.removeFromTop (t1);

    leftColumnArea = rest.removeFromLeft (scaled (w, 0.75f));

    const auto t3 = juce::jmin (leftColumnArea.getHeight(), scaled (leftColumnArea.getHeight(), 0.073f));
    xoverArea = leftColumnArea.withTrimmedTop (leftColumnArea.getHeight() - t3);

    const auto q = scaled (w, 0.25f);
    const auto bandHeight = h - t1 - t3;
    bandAreas.clear();

    for (int band = 0; band < 3; ++band)
    {
        const juce::Rectangle<int> r (band * q, t1, q, bandHeight);
        // Empty rectangles are skipped when the window has no size, so bandAreas can hold fewer
        // than three.
        if (! r.isEmpty())
            bandAreas.addWithoutMerging (r);
    }

    // Trimmed to the three band columns so the strip ends exactly where the right column begins.
    xoverArea = xoverArea.withRight (3 * q);

    const auto m = scaled (h - t1, 0.58f);
    masterArea = { 3 * q, t1, juce::jmax (0, w - 3 * q), juce::jmax (0, m - t1) };
    modArea = { 3 * q, m, juce::jmax (0, w - 3 * q), juce::jmax (0, xoverArea.getBottom() - m) };

    const auto d = scaled (t1, 0.15f);
    topBarArea = topStrip.reduced (0, d);

    productLogoArea = topBarArea.removeFromLeft (scaled (w, 0.115f));
    // removeFromLeft shrinks topBarArea, so the top bar gets only what remains after both logos.
    // At 1000 wide the logos take 115 and 97 pixels.
    makerLogoArea = topBarArea.removeFromLeft (scaled (productLogoArea.getWidth(), 0.85f));
}

void QvKORVEL_MainPanel::resized()
{
    calcLayout();

    // Bounded by both counts; a band without a computed area keeps its previous bounds.
    for (int band = 0; band < bandPages.size() && band < bandAreas.getNumRectangles(); ++band)
        bandPages[band]->setBounds (bandAreas.getRectangle (band));

    masterPage->setBounds (masterArea);
    xoverPanel->setBounds (xoverArea);
    modPanel->setBounds (modArea);
    topBar.setBounds (topBarArea);
    logoLabels[0].setBounds (productLogoArea);
    logoLabels[1].setBounds (makerLogoArea);
}

//==============================================================================
void QvKORVEL_MainPanel::setPopupDisplay (bool on)
{
    // The crossover knobs keep theirs.
    for (auto* page : bandPages)
        page->setPopupDisplay (on);

    masterPage->setPopupDisplay (on);

    // Only a real modulation panel takes the setting; the placeholder has none.
    if (auto* modulation = dynamic_cast<QvKORVEL_ModUnit_MainPanel*> (modPanel.get()))
        modulation->setPopupDisplay (on);
}

void QvKORVEL_MainPanel::setBandFxHideStates (int band, const juce::String& hideStates)
{
    // OwnedArray indexing returns null out of range, so a band number outside 0..2 is ignored.
    if (auto* page = bandPages[band])
        page->setFxHideStates (hideStates);
}

void QvKORVEL_MainPanel::setBandFxOrder (int band, const juce::String& order)
{
    if (auto* page = bandPages[band])
        page->setFxOrder (order);
}
