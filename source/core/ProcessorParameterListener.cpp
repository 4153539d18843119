#include "core/PluginProcessor.h"
#include "core/ParameterLayout.h"
#include "core/ProcessorTimerId.h"
#include "engine/FxOrder.h"

namespace
{
    constexpr int presetModifiedDelayMs = 300;

    const char* const modSlotSuffixes[] = {
        "moddep11", "moddep12", "moddep21", "moddep22", "moddep31", "moddep32", "moddep41", "moddep42",
        "moddep51", "moddep52", "modsrc11", "modsrc12", "modsrc21", "modsrc22", "modsrc31", "modsrc32",
        "modsrc41", "modsrc42", "modsrc51", "modsrc52"
    };

    const char* const xoverModParamIds[] = {
        "xover_lowmid_modsrc1", "xover_lowmid_modsrc2", "xover_lowmid_moddep1", "xover_lowmid_moddep2",
        "xover_midhigh_modsrc1", "xover_midhigh_modsrc2", "xover_midhigh_moddep1", "xover_midhigh_moddep2"
    };

    int modSlotTableIndex (int band, int unit) noexcept { return band * 5 + unit; }
}

// The IDs the listener hands to the slot tables, and each table's own twenty.
void QvkorvelAudioProcessor::collectModulationParamIds()
{
    const juce::StringArray bandPrefixes { "low_", "mid_", "high_" };
    modulationParamIds.clear();

    for (int band = 0; band < numBands; ++band)
        for (int unit = 1; unit <= unitsPerBand; ++unit)
            for (auto* suffix : modSlotSuffixes)
                modulationParamIds.add (bandPrefixes[band] + "unit" + juce::String (unit) + "_" + suffix);

    for (auto* suffix : modSlotSuffixes)
        modulationParamIds.add (juce::String ("master_fx_") + suffix);

    for (auto* id : xoverModParamIds)
        modulationParamIds.add (id);

    modSlotTables[masterModSlotTable].buildModSlotIds (ModSlotTable::masterBandIndex, 0);

    for (int unit = 0; unit < unitsPerBand; ++unit)
        for (int band = 0; band < numBands; ++band)
            modSlotTables[(size_t) modSlotTableIndex (band, unit)].buildModSlotIds (band, unit);
}

// One lookup from ID to sink, so that a change from the audio thread never
// scans the ID lists.
void QvkorvelAudioProcessor::buildListenerRoutes()
{
    for (int i = 0; i < muteSoloParamIds.size(); ++i)
    {
        listenerRoutes.add (muteSoloParamIds[i], { ListenerRoute::Kind::muteSolo, 0, (std::int16_t) i });

        const int band = i / 2;
        const int offset = i % 2 == 0 ? QvParamLayout::bandMuteOffset : QvParamLayout::bandSoloOffset;
        muteSoloParamIndexes[(size_t) i] = QvParamLayout::bandStart (band) + offset;
    }

    // Tables in the order they are asked: master, then the mid, high and low units.
    std::vector<int> tableOrder { masterModSlotTable };

    for (int band : { 1, 2, 0 })
        for (int unit = 0; unit < unitsPerBand; ++unit)
            tableOrder.push_back (modSlotTableIndex (band, unit));

    for (int table : tableOrder)
    {
        const auto& ids = modSlotTables[(size_t) table].ids;

        for (int k = 0; k < ids.size(); ++k)
            if (modulationParamIds.contains (ids[k]))
                listenerRoutes.add (ids[k], { ListenerRoute::Kind::modSlot, (std::int16_t) table, (std::int16_t) k });
    }

    // Modulation IDs no table accepts reach nothing at all.
    for (auto& id : modulationParamIds)
        listenerRoutes.add (id, { ListenerRoute::Kind::dropped, 0, 0 });

    listenerRoutes.add ("master_bandctrl_byp", { ListenerRoute::Kind::globalBypass, 0, 0 });
}

//==============================================================================
void QvkorvelAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto route = listenerRoutes.find (parameterID);

    switch (route.kind)
    {
        case ListenerRoute::Kind::muteSolo:
            handleBandMuteSolo (route.index, newValue > 0.0f);
            break;

        case ListenerRoute::Kind::modSlot:
            modSlotTables[(size_t) route.table].setModSlotParamAt (route.index, newValue);
            break;

        case ListenerRoute::Kind::globalBypass:
            globalBypass.store (newValue > 0.0f);
            break;

        case ListenerRoute::Kind::dropped:
            break;

        case ListenerRoute::Kind::engine:
            engine->setParameterById (parameterID, newValue);
            break;
    }

    if (! applyingPreset.load() && isTreeBuilt())
        requestPresetModifiedMark();
}

void QvkorvelAudioProcessor::handleBandMuteSolo (int position, bool on)
{
    bandMuteSolo.handle (position, on, muteSoloSetter);
    handOnBandMutes();
}

void QvkorvelAudioProcessor::handOnBandMutes()
{
    // Another thread may change the flags between reading and handing them on;
    // whoever hands on last checks that what it handed is still current.
    for (;;)
    {
        const bool low = bandMuteSolo.isMuted (0), mid = bandMuteSolo.isMuted (1), high = bandMuteSolo.isMuted (2);
        engine->setBandMutes (low, mid, high);

        if (low == bandMuteSolo.isMuted (0) && mid == bandMuteSolo.isMuted (1) && high == bandMuteSolo.isMuted (2))
            break;
    }
}

void QvkorvelAudioProcessor::MuteSoloParameterSetter::setMuteSoloParameter (int position, float plainValue)
{
    // Sent from the message thread's poll, outside every listener; that also
    // reaches a host whose wrapper drops notifications made while it hands
    // the plug-in its own change.
    if (! owner.knockOnChanges.push ({ (std::int8_t) position, plainValue > 0.5f }))
        owner.knockOnOverflow.store (true);
}

// Message thread. A change a later one overtook (the flag no longer matches) is
// not sent: the host already set that switch itself. Setting a parameter calls
// the listener again, which finds the flag already equal and does nothing.
void QvkorvelAudioProcessor::sendMuteSoloKnockOns()
{
    KnockOnChange change;

    while (knockOnChanges.pop (change))
        if (bandMuteSolo.isOn (change.position) == change.on)
            setParameterValue (muteSoloParamIndexes[(size_t) change.position], change.on ? 1.0f : 0.0f);

    // Changes dropped by a full queue: bring every switch in line with the flags.
    if (knockOnOverflow.exchange (false) && getValueTreeState() != nullptr)
    {
        for (int position = 0; position < BandMuteSolo::numPositions; ++position)
        {
            auto* parameter = getValueTreeState()->getParameter (muteSoloParamIds[position]);
            const bool on = bandMuteSolo.isOn (position);

            if (parameter != nullptr && (parameter->getValue() > 0.5f) != on)
                setParameterValue (muteSoloParamIndexes[(size_t) position], on ? 1.0f : 0.0f);
        }
    }
}

// The preset name gets its "*" 300 ms after the last change. Timers are only
// started on the message thread; other threads leave a request for the poll.
void QvkorvelAudioProcessor::requestPresetModifiedMark()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        startTimer (presetModifiedTimer, presetModifiedDelayMs);
    else
        presetModifiedRequest.store (true);
}

void QvkorvelAudioProcessor::pollParameterHandOffs()
{
    if (presetModifiedRequest.exchange (false))
        startTimer (presetModifiedTimer, presetModifiedDelayMs);

    sendMuteSoloKnockOns();
}

//==============================================================================
void QvkorvelAudioProcessor::fxOrderChanged (int bandIndex, const FxOrder& order)
{
    if (! juce::isPositiveAndBelow (bandIndex, numBands) || ! fxorder::isPermutation (order))
        return;

    juce::StringArray tokens;

    for (auto unit : order)
        tokens.add (juce::String (unit));

    // A state applied on a host thread hands its UI state to the message thread itself.
    if (getValueTreeState() != nullptr && juce::MessageManager::existsAndIsCurrentThread())
        setUiStateText ("fxOrder" + juce::String (bandIndex + 1), tokens.joinIntoString ("_"));

    engine->setBandFxOrder (bandIndex, order);
}
