/*
 * Builds the host parameters from the parameter table onto the value-tree state and filters what
 * their listener receives. For each index, buildParameterTree creates a parameter whose texts come
 * from the table's text function and the bounded reader below, registers the NaN-replacing
 * forwarder, records ID, pointer, raw value and index, and sends the default to parameterChanged.
 * It then replaces the state's root with a new tree holding the UI-state child filled with its
 * defaults.
 */
#include "core/ParamBase.h"
#include "core/ParameterLayout.h"
#include "text/NumberReading.h"

#include <cmath>

namespace
{
    // A host's text for a parameter (typed into its own field) goes through the
    // bounded reader, not the framework's, which overflows on a long exponent.
    // The leading number counts; a text without one, or "nan", reads 0, and
    // the value is held inside the range.
    float plainValueFromHostText (const juce::String& text, const juce::NormalisableRange<float>& range)
    {
        const auto value = readLeadingNumber (text);
        const auto number = std::isnan (value) ? 0.0 : value;
        // Example: a reading of 30 against a 0-22 selector range gives 22.
        return (float) juce::jlimit ((double) range.start, (double) range.end, number);
    }
}

// Empty in this base: only an override acts on a new order.
void QvParamBase::fxOrderChanged (int, const FxOrder&)
{
}

void QvParamBase::timerCallback (int)
{
}

void QvParamBase::FiniteValueForwarder::parameterChanged (const juce::String& parameterID, float newValue)
{
    // getDefaultValue is normalised, so it is converted to the plain range before forwarding; an
    // ID with no parameter passes the NaN on unchanged.
    if (std::isnan (newValue))
        if (auto* parameter = owner.valueTreeState->getParameter (parameterID))
            newValue = parameter->convertFrom0to1 (parameter->getDefaultValue());

    owner.parameterChanged (parameterID, newValue);
}

void QvParamBase::buildParameterTree()
{
    jassert (valueTreeState != nullptr);

    // Without a value-tree state, a debug build stops at the assertion and a release build builds
    // nothing.
    if (valueTreeState == nullptr)
        return;

    auto& state = *valueTreeState;
    const auto numParameters = QvParamLayout::numParameters;

    parameterIds.clear();
    parameterIds.ensureStorageAllocated (numParameters);
    parameterPointers.clear();
    rawParameterValues.clear();
    parameterIndexById.clear();

    for (int i = 0; i < numParameters; ++i)
    {
        const auto id = parameterTable.getId (i);
        const auto name = parameterTable.getName (i);
        const auto defaultValue = parameterTable.getDefaultValue (i);

        // Each lambda holds its own copy of the table's text function or range; the maximum-length
        // argument of the text callback is ignored.
        auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                              .withLabel (name)
                              .withStringFromValueFunction ([toText = parameterTable.getValueToTextFunction (i)] (float value, int)
                                                            { return toText (value); })
                              .withValueFromStringFunction ([range = parameterTable.getRange (i)] (const juce::String& text)
                                                            { return plainValueFromHostText (text, range); })
                              .withMeta (parameterTable.isMetaParameter (i))
                              .withAutomatable (true)
                              .withInverted (false)
                              .withDiscrete (false)
                              .withBoolean (false)
                              .withCategory (juce::AudioProcessorParameter::genericParameter);

        // A second parameter with an ID already present would be discarded here.
        state.createAndAddParameter (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
            juce::ParameterID { id, 1 }, name, parameterTable.getRange (i), defaultValue, std::move (attributes)));

        // Removing first leaves a single registration of the forwarder for this ID.
        state.removeParameterListener (id, &finiteValueForwarder);
        state.addParameterListener (id, &finiteValueForwarder);

        parameterIds.add (id);
        parameterPointers.push_back (state.getParameter (id));
        rawParameterValues.push_back (state.getRawParameterValue (id));
        parameterIndexById.emplace (id, i);
        // The plain default goes straight to parameterChanged, not through the forwarder, so the
        // listener receives each default once here.
        parameterChanged (id, defaultValue);
    }

    state.state = juce::ValueTree ("QVKORVEL");

    juce::ValueTree uiState (QvUiState::treeType);

    // A null UndoManager keeps these UI-state writes out of any undo history.
    for (const auto& [defaultText, key] : uiStateDefaults)
        uiState.setProperty (key, defaultText, nullptr);

    state.state.appendChild (uiState, nullptr);
}
