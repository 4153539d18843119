#pragma once

#include <JuceHeader.h>
#include "core/UiState.h"
#include "core/ValueTreeHandler.h"

#include <array>

// Second base of the processor: the parameter store, the processor's
// multi-timer and its parameter listener. The processor creates the
// value-tree state on itself and then calls buildParameterTree.
class QvParamBase : public QvValueTreeHandler,
                    public juce::MultiTimer,
                    public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int fxOrderLength = 5;
    using FxOrder = std::array<int, fxOrderLength>;

    QvParamBase() = default;
    ~QvParamBase() override = default;

    juce::AudioProcessorValueTreeState* getValueTreeState() override  { return valueTreeState.get(); }

    // The editor hands a band's new FX-unit order here (band 0-2, unit
    // indexes 0-4 in processing order); the processor routes it.
    virtual void fxOrderChanged (int bandIndex, const FxOrder& order);

    void timerCallback (int timerID) override;

    // Creates the 613 host parameters and the state tree with its "uistate"
    // child on the value-tree state, and pushes every default once through
    // parameterChanged so that every module starts from its default.
    void buildParameterTree();

    // (default text, key) of the ten UI-state properties.
    const QvUiState::DefaultList uiStateDefaults = QvUiState::makeDefaults();

private:
    // Host wrappers hand a parameter whatever float the host sends, NaN
    // included; the listener gets the parameter's default in its place.
    struct FiniteValueForwarder : juce::AudioProcessorValueTreeState::Listener
    {
        explicit FiniteValueForwarder (QvParamBase& o) : owner (o) {}
        void parameterChanged (const juce::String& parameterID, float newValue) override;
        QvParamBase& owner;
    };

    FiniteValueForwarder finiteValueForwarder { *this };

    JUCE_DECLARE_NON_COPYABLE (QvParamBase)
};
