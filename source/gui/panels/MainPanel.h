#pragma once

#include <JuceHeader.h>
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/LabelLooks.h"
#include "gui/panels/BandUnitMainPanel.h"
#include "gui/panels/MasterUnitMainPanel.h"
#include "gui/panels/PluginMenuPanel.h"

#include <array>

class LevelMeterFeed;
class WaveformFeed;

// The root of the editor's panel tree and the one drag-and-drop container of
// every drag inside the editor. Lays out the top bar, the three band pages,
// the master page, the crossover panel and the modulation section from its
// own size alone.
class QvKORVEL_MainPanel : public QvKORVEL_GuiBase,
                           public juce::DragAndDropContainer
{
public:
    QvKORVEL_MainPanel (juce::AudioProcessorValueTreeState& state,
                        std::array<LevelMeterFeed*, 8> meters,
                        WaveformFeed* waveformFeed,
                        const std::array<juce::String, 3>& fxOrder,
                        const std::array<juce::String, 3>& fxHideStates,
                        const std::array<double, 3>& bandViewPos,
                        juce::Value& presetNameValue,
                        const juce::String& lockStates,
                        const juce::String& fxPresetFolder,
                        std::array<juce::Value, 10>& modSignalValues,
                        juce::Value& presetLoadingValue);
    ~QvKORVEL_MainPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void calcLayout() override;

    void setPopupDisplay (bool on);

    // What the editor hands the band pages after a preset load.
    void setBandFxHideStates (int band, const juce::String& hideStates);
    void setBandFxOrder (int band, const juce::String& order);

    QvPluginMenuPanel& getTopBar() noexcept                 { return topBar; }
    juce::Rectangle<int> getTopBarArea() const noexcept     { return topBarArea; }
    juce::Rectangle<int> getBandArea (int band) const       { return band < bandAreas.getNumRectangles() ? bandAreas.getRectangle (band) : juce::Rectangle<int>(); }
    juce::Rectangle<int> getMasterArea() const noexcept     { return masterArea; }
    juce::Rectangle<int> getModArea() const noexcept        { return modArea; }
    juce::Rectangle<int> getXoverArea() const noexcept      { return xoverArea; }
    juce::Rectangle<int> getProductLogoArea() const noexcept { return productLogoArea; }
    juce::Rectangle<int> getMakerLogoArea() const noexcept  { return makerLogoArea; }

    QvKORVEL_BandUnitMainPanel* getBandPage (int band) const { return bandPages[band]; }
    QvKORVEL_MasterUnitMainPanel* getMasterPage() const noexcept { return masterPage.get(); }
    juce::Component* getXoverPanel() const noexcept         { return xoverPanel.get(); }
    juce::Component* getModPanel() const noexcept           { return modPanel.get(); }
    const std::array<bool, 4>& getLockFlags() const noexcept { return lockFlags; }

private:
    void buildPages (juce::AudioProcessorValueTreeState& state, std::array<LevelMeterFeed*, 8> meters,
                     WaveformFeed* waveformFeed,
                     const std::array<juce::String, 3>& fxOrder,
                     const std::array<juce::String, 3>& fxHideStates,
                     const std::array<double, 3>& bandViewPos,
                     const juce::String& fxPresetFolder,
                     std::array<juce::Value, 10>& modSignalValues,
                     juce::Value& presetLoadingValue);

    juce::SharedResourcePointer<QvCLAF_LogoLabel> logoLabelLook;

    juce::Rectangle<int> topBarArea, leftColumnArea;
    juce::RectangleList<int> bandAreas;
    juce::Rectangle<int> masterArea, modArea, xoverArea, productLogoArea, makerLogoArea;

    std::array<bool, 4> lockFlags {};

    juce::OwnedArray<QvKORVEL_BandUnitMainPanel> bandPages;
    std::unique_ptr<QvKORVEL_MasterUnitMainPanel> masterPage;
    std::unique_ptr<juce::Component> xoverPanel;
    std::unique_ptr<juce::Component> modPanel;

    QvPluginMenuPanel topBar;
    juce::Label logoLabels[2];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_MainPanel)
};
