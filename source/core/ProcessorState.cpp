#include <JuceHeader.h>

#include "core/KeptText.h"
#include "core/ParameterLayout.h"
#include "core/PluginProcessor.h"
#include "core/ProcessorTimerId.h"
#include "core/SafeXmlParser.h"
#include "text/NumberReading.h"

#include <algorithm>

namespace
{
    constexpr int numBands = QvkorvelAudioProcessor::numBands;
    constexpr int numParameters = QvParamLayout::numParameters;
    const juce::Identifier uiStateType (QvUiState::treeType);
    const juce::String defaultFxOrderText ("0_1_2_3_4");

    // Band input, width, pan and output, and the master's input, pan and output,
    // which a lock flag keeps through a preset load.
    constexpr int lockedGroupIndexes[4][4] = {
        { 4, 5, 6, 7 }, { 167, 168, 169, 170 }, { 330, 331, 332, 333 }, { 492, 493, 494, -1 }
    };

    using FxOrder = QvParamBase::FxOrder;

    bool isLockedIndex (const std::array<bool, 4>& flags, int index)
    {
        for (size_t group = 0; group < flags.size(); ++group)
            if (flags[group])
                for (auto locked : lockedGroupIndexes[group])
                    if (locked == index)
                        return true;

        return false;
    }

    // Plain value of a parameter attribute's text: unreadable or non-finite reads as 0.
    float plainFromAttributeText (const juce::String& text)
    {
        const auto value = readLeadingNumber (text);
        if (! std::isfinite (value) || std::abs (value) > (double) std::numeric_limits<float>::max())
            return 0.0f;

        return (float) value;
    }

    // The number text a double attribute of an XmlElement gets, so the state
    // written without building the element reads the same, digit for digit.
    const juce::String& xmlNumberText (juce::XmlElement& scratch, double value)
    {
        static const juce::Identifier name ("v");
        scratch.setAttribute (name, value);
        return scratch.getAttributeValue (0);
    }

    constexpr juce::uint32 binaryXmlMagic = 0x21324356;   // "VC2!" read little-endian
    constexpr int binaryXmlHeaderBytes = 8;
}

//==============================================================================
void QvkorvelAudioProcessor::writeStateHead (juce::XmlElement& xml)
{
    // The version text "1.2.2" read as a number stops at its second point.
    xml.setAttribute ("pluginVersion", (double) juce::String (JucePlugin_VersionString).getFloatValue());
    // A state applied on a host thread and not yet published is the current one.
    const auto* handedOver = guiStateHandOff.peek();

    // Texts kept from a state are bounded as they come in; whatever added to
    // them since (a modified mark, a flag), none is written longer than a
    // state's reader takes. The path is never read back: one too long to
    // write is left out rather than cut into another.
    xml.setAttribute ("presetName", KeptText::bounded (handedOver != nullptr ? handedOver->presetName : presetNameValue.toString()));
    xml.setAttribute ("lastPresetFolder", KeptText::fits (presetFilePath) ? presetFilePath : juce::String());

    const auto uiTexts = handedOver != nullptr ? handedOver->uiState : currentUiStateTexts();

    for (size_t k = 0; k < uiTexts.size(); ++k)
        xml.setAttribute (uiStateDefaults[k].second, KeptText::bounded (uiTexts[k]));
}

float QvkorvelAudioProcessor::savedPlainValue (int index) const
{
    const auto* value = (size_t) index < rawParameterValues.size() ? rawParameterValues[(size_t) index] : nullptr;
    const auto plain = value != nullptr ? value->load() : 0.0f;

    // A host can leave NaN in a parameter; the modules play its default instead.
    return std::isfinite (plain) ? plain : parameterTable.getDefaultValue (index);
}

void QvkorvelAudioProcessor::writeStateToXml (juce::XmlElement& xml)
{
    const juce::ScopedLock sl (stateLock);
    writeStateHead (xml);

    for (int i = 0; i < numParameters; ++i)
        xml.setAttribute (parameterIds[i], (double) savedPlainValue (i));
}

std::unique_ptr<juce::XmlElement> QvkorvelAudioProcessor::createStateXml()
{
    auto xml = std::make_unique<juce::XmlElement> (stateTag);
    writeStateToXml (*xml);
    return xml;
}

juce::String QvkorvelAudioProcessor::stateToXmlText()
{
    return createStateXml()->toString();
}

bool QvkorvelAudioProcessor::loadPresetFromXmlText (const juce::String& text)
{
    auto xml = SafeXmlParser::parse (text);
    if (xml == nullptr)
        return false;

    applyPresetXml (xml.get());
    return true;
}

// The chunk copyXmlToBinary makes of the state element, byte for byte. Only the
// head goes through an XmlElement: adding 613 attributes to one walks its
// attribute list once per attribute, so the parameters are written straight
// into the text, which has room for them before the element's closing "/>".
void QvkorvelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (stateLock);
    juce::XmlElement head (stateTag);
    writeStateHead (head);

    destData.reset();
    {
        juce::MemoryOutputStream out (destData, false);
        out.writeInt ((int) binaryXmlMagic);
        out.writeInt (0);
        head.writeTo (out, juce::XmlElement::TextFormat().singleLine());
        out.setPosition (out.getPosition() - 2);   // before "/>"

        juce::XmlElement scratch ("n");

        for (int i = 0; i < numParameters; ++i)
        {
            out.writeByte (' ');
            out << parameterIds[i];
            out.write ("=\"", 2);
            out << xmlNumberText (scratch, (double) savedPlainValue (i));
            out.writeByte ('"');
        }

        out.write ("/>", 2);
        out.writeByte (0);
    }

    // The text's length, as copyXmlToBinary writes it.
    static_cast<juce::uint32*> (destData.getData())[1]
        = juce::ByteOrder::swapIfBigEndian ((juce::uint32) destData.getSize() - binaryXmlHeaderBytes - 1);
}

// A host restore is applied at once, and what it asks for holds from the next
// block on, however soon the host sends it: its FX types are built here and
// put in between two blocks (a render faster than real time would otherwise
// outrun the switch, and play silence until the new nodes arrive), and the
// latency a host reads next is that block's.
void QvkorvelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = readHostChunk (data, sizeInBytes);

    if (xml == nullptr)
        return;

    {
        const juce::ScopedLock sl (stateLock);
        applyPresetXml (xml.get());
        engine->buildRestoredFxNodes();
        {
            const juce::ScopedLock betweenBlocks (getCallbackLock());
            engine->placeRestoredFxNodes();
        }
        engine->dropReplacedFxNodes();
    }

    reportLatencyNow();
}

std::unique_ptr<juce::XmlElement> QvkorvelAudioProcessor::readHostChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= binaryXmlHeaderBytes)
        return {};

    if (juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    // A length beyond the data is a truncated chunk: refuse it rather than
    // parse whatever part of the element survived.
    const auto length = (juce::int64) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0 || length > (juce::int64) sizeInBytes - binaryXmlHeaderBytes)
        return {};

    // The text is checked as bytes: building a String from invalid UTF-8 would
    // already read past it.
    return SafeXmlParser::parseUtf8 (static_cast<const char*> (data) + binaryXmlHeaderBytes, (std::size_t) length);
}

//==============================================================================
// Plain values of the parameter attributes of a state element, gathered in one
// pass over its attributes (asking the element for each of 613 IDs walks its
// attribute list once per ID). A missing attribute reads as 0; of two with one
// name the first counts, as the element's own lookup finds it. Each attribute
// is read as its name and text, and only the parameters' names are taken: the
// framework's conversion to a value set decodes attributes by their name
// ("base64:..." allocates the byte count its text claims).
std::unique_ptr<QvkorvelAudioProcessor::SavedParameterValues>
QvkorvelAudioProcessor::gatherSavedParameterValues (const juce::XmlElement& xml) const
{
    auto saved = std::make_unique<SavedParameterValues>();
    saved->fill (0.0f);
    std::array<bool, numParameters> seen {};

    // The element finds attribute i by walking its list from the start, so a
    // copy is read from its front and each attribute dropped once read.
    juce::XmlElement unread (xml);

    for (;;)
    {
        const auto name = unread.getAttributeName (0);

        if (name.isEmpty())
            break;

        if (const auto index = indexOfParameter (name); index >= 0 && ! seen[(size_t) index])
        {
            seen[(size_t) index] = true;
            (*saved)[(size_t) index] = plainFromAttributeText (unread.getAttributeValue (0));
        }

        unread.removeAttribute (name);
    }

    return saved;
}

//==============================================================================
// The saved switches set one after another in index order, a solo muting the
// others, then the saved mutes once more (a solo overrides a mute saved as off
// that came earlier). Worked out and taken before any parameter is set: the
// knock-on changes would otherwise reach the parameters later, from the
// message thread, over saved values that came after them.
std::uint32_t QvkorvelAudioProcessor::applyMuteSoloCombination (const SavedParameterValues& saved)
{
    auto savedOn = [&] (int position)
    {
        return saved[(size_t) muteSoloParamIndexes[(size_t) position]] > 0.0f;
    };
    auto combination = bandMuteSolo.state();

    for (int position = 0; position < BandMuteSolo::numPositions; ++position)
        combination = BandMuteSolo::after (combination, position, savedOn (position));

    for (int band = 0; band < numBands; ++band)
        combination = BandMuteSolo::after (combination, BandMuteSolo::mutePosition (band), savedOn (BandMuteSolo::mutePosition (band)));

    bandMuteSolo.setState (combination);
    handOnBandMutes();
    return combination;
}

void QvkorvelAudioProcessor::applyPresetXml (const juce::XmlElement* xml)
{
    const juce::ScopedLock sl (stateLock);

    if (xml != nullptr && xml->getTagName().equalsIgnoreCase (stateTag))
    {
        const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        applyingPreset = true;

        // An edit made just before belongs to the state being replaced: its
        // pending modified mark must not land on the new preset's name.
        stopTimer (presetModifiedTimer);
        presetModifiedRequest = false;

        // Texts are kept only as long as they can be written back.
        GuiStateHandOff::Snapshot next;
        next.presetName = KeptText::bounded (xml->getStringAttribute ("presetName", "Preset"));

        const bool wholeState = startupWindow.load();
        const auto* handedOver = guiStateHandOff.peek();
        next.uiState = handedOver != nullptr ? handedOver->uiState : currentUiStateTexts();

        for (size_t k = 0; k < uiStateDefaults.size(); ++k)
        {
            const auto& [defaultText, key] = uiStateDefaults[k];
            if (wholeState || key != QvUiState::lockStatesKey)
                next.uiState[k] = KeptText::bounded (xml->getStringAttribute (key, defaultText));
        }

        // The band engines play the order the editor shows; an order that is
        // not a permutation of the five units falls back to the default.
        for (int band = 0; band < numBands; ++band)
        {
            auto& orderText = next.uiState[(size_t) uiStateIndex (QvUiState::fxOrderKey (band))];
            FxOrder order { 0, 1, 2, 3, 4 };

            if (! QvUiState::parseFxOrder (orderText, order))
                orderText = defaultFxOrderText;

            fxOrders[(size_t) band] = order;
            fxOrderChanged (band, order);
        }

        const auto lockFlags = wholeState ? std::array<bool, 4> {}
                                          : QvUiState::readLockFlags (next.uiState[(size_t) uiStateIndex (QvUiState::lockStatesKey)]);

        // What the editor reads is written here on the message thread, and
        // handed to it from any other.
        if (onMessageThread)
        {
            guiStateHandOff.discard();
            publishGuiState (next);
        }
        else
        {
            guiStateHandOff.hand (std::move (next));
        }

        const auto saved = gatherSavedParameterValues (*xml);
        const auto muteSolo = applyMuteSoloCombination (*saved);

        for (int i = 0; i < numParameters; ++i)
        {
            if (isLockedIndex (lockFlags, i))
                continue;

            auto value = (*saved)[(size_t) i];
            const auto found = std::find (muteSoloParamIndexes.begin(), muteSoloParamIndexes.end(), i);
            const auto position = found == muteSoloParamIndexes.end() ? -1 : (int) (found - muteSoloParamIndexes.begin());

            // A switch the combination turned the other way is set as it ends up.
            if (position >= 0 && BandMuteSolo::isOn (muteSolo, position) != (value > 0.0f))
                value = BandMuteSolo::isOn (muteSolo, position) ? 1.0f : 0.0f;

            // A value the parameter already has is not sent again: the host
            // knows it, and the modules hear only changes.
            if (auto* parameter = parameterPointers[(size_t) i]; parameter != nullptr
                                                                 && parameter->getValue() == parameter->convertTo0to1 (value))
                continue;

            setParameterValue (i, value);
        }

        // A host thread's apply leaves this to the publication of its snapshot.
        if (onMessageThread)
            startFreshUndoHistory();
    }

    applyingPreset = false;
    startupWindow = false;
    startTimer (presetAppliedTimer, 100);
}

//==============================================================================
// The editor writes the UI state on the message thread while a host may
// snapshot it on its own; both hold the state lock.
void QvkorvelAudioProcessor::setUiStateText (const juce::String& key, const juce::String& text)
{
    const juce::ScopedLock sl (stateLock);
    QvValueTreeHandler::setUiStateText (key, text);
}

int QvkorvelAudioProcessor::uiStateIndex (const juce::String& key) const
{
    for (size_t k = 0; k < uiStateDefaults.size(); ++k)
        if (uiStateDefaults[k].second == key)
            return (int) k;

    jassertfalse;
    return 0;
}

std::array<juce::String, QvUiState::numProperties> QvkorvelAudioProcessor::currentUiStateTexts() const
{
    std::array<juce::String, QvUiState::numProperties> texts;

    for (size_t k = 0; k < uiStateDefaults.size(); ++k)
        texts[k] = getUiStateText (uiStateDefaults[k].second);

    return texts;
}

void QvkorvelAudioProcessor::publishGuiState (const GuiStateHandOff::Snapshot& snapshot)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    loadingValue = 1;
    presetNameValue = snapshot.presetName;

    for (size_t k = 0; k < uiStateDefaults.size(); ++k)
        setUiStateText (uiStateDefaults[k].second, snapshot.uiState[k]);
}

void QvkorvelAudioProcessor::publishHandedOverGuiState()
{
    const juce::ScopedLock sl (stateLock);

    // The apply that handed it over has finished: it holds the lock throughout.
    if (auto snapshot = guiStateHandOff.take())
    {
        publishGuiState (*snapshot);
        startFreshUndoHistory();
    }
}

// Undo never reaches back across a loaded state into the one it replaced. The
// store writes parameter changes into its tree, undoably, from its own timer:
// the loaded values are written out first, then the history goes. The undo
// manager is not thread-safe; like that timer, this runs on the message thread.
void QvkorvelAudioProcessor::startFreshUndoHistory()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    valueTreeState->copyState();
    undoManager.clearUndoHistory();
}
