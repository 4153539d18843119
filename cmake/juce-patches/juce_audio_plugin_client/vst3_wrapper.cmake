# Fixes to JUCE 7.0.5's VST3 wrapper (VST3/juce_VST3_Wrapper.cpp).
#
# The wrapper takes several of the host's numbers and objects on trust; a host
# that breaks the contract (or a project from one) makes it write or read
# outside its memory:
#
# 1. Block sizes. The scratch buffers (ClientBufferMapper) are sized from
#    setupProcessing's maxSamplesPerBlock and never compared with a block's
#    numSamples: a block longer than announced writes past them. preparePlugin,
#    the one place that sizes anything from the announcement, bounds it first,
#    as the processor bounds its own (dsp/ProcessingRange.h, 1..65536);
#    process works a longer block in pieces of the prepared size (channel
#    pointers moved along the host's buffers, in arrays sized by
#    preparePlugin), each piece seeing the transport at its own first sample
#    (the sample and quarter-note positions and the last bar start moved on
#    as a host moves them: dsp/TransportAdvance.h, one rule with VST2),
#    as if the host had sent the pieces. A negative numSamples is an empty
#    block, a bus count with a null array no buses.
# 2. Bus channel counts. JUCE reads and writes through a bus's channel
#    pointers by the host's count alone: below 0 it walks memory until it
#    faults (ClientRemappedBuffer::clearHostOutputBuses clears every non-null
#    word it meets), above the plug-in's bus it reads pointers the plug-in
#    never declared. One rule for every bus (inputs, the sidechain, outputs),
#    on the normal and the long-block path, checked before JUCE sees a block
#    (busesFitPlugin): of the buses JUCE takes (up to the first with channels
#    but no array), each counts from 0 up to the channels of the plug-in's
#    bus, and 0 for a bus it does not have. A block that breaks it plays as
#    JUCE plays buses it cannot map, the plug-in on silence, and the host
#    hears silence through each non-null pointer among the channels that both
#    its count and the plug-in's bus have, no pointer read past either. A
#    block within the prepared size, with an array behind each bus count and
#    buses that fit, takes the same path as before.
# 3. The connection message. notify turned any integer in the
#    "JuceVST3EditController" attribute into a controller pointer and called
#    it; a host that relays messages between processes hands over exactly such
#    a number. The component now takes only a controller this process made and
#    that still lives (a list of the live ones, left in the same step that
#    drops the last reference, and when terminate() begins). A host may relay
#    the message on one thread while another terminates the controller: giving
#    the controller its processor and terminate() take one lock of the
#    controller's, so they never overlap, and a controller that has begun
#    terminate() takes no processor. Initialised again, it is live again.
# 4. getParameterInfo. The SDK's parameter list looks an index up with
#    std::vector::at, which throws out of the host's call for any index
#    outside [0, count).
# 5. The component state. The wrapper unpacks the state with the offsets and
#    lengths it declares (core/Vst3StateFraming says which), and read the
#    stream up to twice. setState now reads the stream once, at most
#    Vst3StateFraming::maxStateBytes, checks those bytes' framing and loads
#    exactly them. Every interface of the component reaches this one setState,
#    so no front object is needed around the factory.
# 6. setupProcessing while active. JUCE took the new figures for its own
#    buffers but never prepared the plug-in again: it played on at the old
#    rate. New figures while active now prepare it again, as a setActive
#    (false) / setActive (true) around the call would (the rule of the VST2
#    wrapper for a rate or block size sent while resumed). process() holds
#    the callback lock for the whole host block, and the wrapper's buffers
#    change under it.

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
#include <juce_audio_processors/format_types/juce_VST3Common.h>
]==]
[==[
#include <juce_audio_processors/format_types/juce_VST3Common.h>

// Patched (cmake/juce-patches/juce_audio_plugin_client/vst3_wrapper.cmake).
#include "core/Vst3StateFraming.h"
#include "dsp/ProcessingRange.h"
#include "dsp/TransportAdvance.h"
#include <mutex>
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
class JuceVST3EditController : public Vst::EditController,
]==]
[==[
// Patched: the edit controllers this process has made and that still live,
// by address. The list exists while any controller does, so nothing of it is
// left to destroy when the module goes.
struct LiveEditControllers
{
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }

    static void add (const void* controller)
    {
        const std::lock_guard<std::mutex> lock (mutex());

        if (list() == nullptr)
            list() = new std::vector<const void*>();

        list()->push_back (controller);
    }

    static void remove (const void* controller)
    {
        const std::lock_guard<std::mutex> lock (mutex());
        removeLocked (controller);
    }

    // With mutex() held.
    static void removeLocked (const void* controller)
    {
        if (auto*& live = list())
        {
            live->erase (std::remove (live->begin(), live->end(), controller), live->end());

            if (live->empty())
            {
                delete live;
                live = nullptr;
            }
        }
    }

    // The live controller whose address is `number` (as a controller sends it
    // in its connection message), with a reference taken; null for any other number.
    template <typename Controller>
    static VSTComSmartPtr<Controller> find (Steinberg::int64 number)
    {
        const std::lock_guard<std::mutex> lock (mutex());

        if (auto* live = list())
            for (auto* controller : *live)
                if ((Steinberg::int64) (pointer_sized_int) controller == number)
                    return VSTComSmartPtr<Controller> { static_cast<Controller*> (const_cast<void*> (controller)) };

        return {};
    }

private:
    static std::vector<const void*>*& list()
    {
        static std::vector<const void*>* live = nullptr;
        return live;
    }
};

class JuceVST3EditController : public Vst::EditController,
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
    explicit JuceVST3EditController (Vst::IHostApplication* host)
    {
        if (host != nullptr)
            host->queryInterface (FUnknown::iid, (void**) &hostContext);

        blueCatPatchwork |= isBlueCatHost (host);
    }
]==]
[==[
    explicit JuceVST3EditController (Vst::IHostApplication* host)
    {
        if (host != nullptr)
            host->queryInterface (FUnknown::iid, (void**) &hostContext);

        blueCatPatchwork |= isBlueCatHost (host);
        LiveEditControllers::add (this);   // Patched
    }

    // Patched: any index outside the list is refused, not thrown out of the
    // host's call by the SDK's std::vector::at.
    tresult PLUGIN_API getParameterInfo (Steinberg::int32 index, Vst::ParameterInfo& info) override
    {
        if (index < 0 || index >= parameters.getParameterCount())
            return kResultFalse;

        return EditController::getParameterInfo (index, info);
    }
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
        blueCatPatchwork |= isBlueCatHost (context);

        return kResultTrue;
    }

    tresult PLUGIN_API terminate() override
    {
        if (auto* pluginInstance = getPluginInstance())
]==]
[==[
        blueCatPatchwork |= isBlueCatHost (context);

        // Patched: initialised again after terminate(), a live controller again.
        bool rejoin = false;

        {
            const std::lock_guard<std::mutex> lock (processorLock);
            rejoin = std::exchange (terminated, false);
        }

        if (rejoin)
            LiveEditControllers::add (this);

        return kResultTrue;
    }

    tresult PLUGIN_API terminate() override
    {
        // Patched: from here on no component finds this controller or gives it
        // a processor; one giving it its processor now finishes first, so the
        // two never overlap.
        LiveEditControllers::remove (this);

        {
            const std::lock_guard<std::mutex> lock (processorLock);
            terminated = true;
        }

        if (auto* pluginInstance = getPluginInstance())
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
    void setAudioProcessor (JuceAudioProcessor* audioProc)
    {
        if (audioProcessor != audioProc)
            installAudioProcessor (audioProc);
    }
]==]
[==[
    // Patched: the component's notify calls this on whatever thread the host
    // relays its message on, which may be another than the one terminating
    // this controller.
    void setAudioProcessor (JuceAudioProcessor* audioProc)
    {
        const std::lock_guard<std::mutex> lock (processorLock);

        if (! terminated && audioProcessor != audioProc)
            installAudioProcessor (audioProc);
    }
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
    VSTComSmartPtr<JuceAudioProcessor> audioProcessor;

    struct MidiController
]==]
[==[
    VSTComSmartPtr<JuceAudioProcessor> audioProcessor;

    // Patched: held while a component gives this controller its processor and
    // while terminate() marks it terminated. Never taken with the processor's
    // listener lock or the live list's lock held.
    std::mutex processorLock;
    bool terminated = false;

    struct MidiController
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
    REFCOUNT_METHODS (ComponentBase)
]==]
[==[
    // Patched: the last reference leaves the live list in the same step, so a
    // component never takes a controller that is being destroyed.
    Steinberg::uint32 PLUGIN_API addRef() override { return ComponentBase::addRef(); }

    Steinberg::uint32 PLUGIN_API release() override
    {
        {
            const std::lock_guard<std::mutex> lock (LiveEditControllers::mutex());
            const auto left = FUnknownPrivate::atomicAdd (refCount, -1);

            if (left != 0)
                return (Steinberg::uint32) left;

            LiveEditControllers::removeLocked (this);
        }

        refCount = -1000;
        delete this;
        return 0;
    }
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
                juceVST3EditController = VSTComSmartPtr<JuceVST3EditController> { (JuceVST3EditController*) (pointer_sized_int) value };
]==]
[==[
                // Patched: only a controller of this process that still lives.
                juceVST3EditController = LiveEditControllers::find<JuceVST3EditController> (value);
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
class JuceVST3Component : public Vst::IComponent,
]==]
[==[
// Patched: the one rule for the host's buses, checked before JUCE sees a
// block, whatever its length. JUCE takes the buses up to the first one with
// channels but no array (a workaround for a host that miscounts) and reads and
// writes through their pointers by the host's count alone; each of those
// buses must count from 0 up to the channels of the plug-in's bus, and a bus
// the plug-in does not have, 0. `buses` is null only when `numBuses` is 0.
template <typename FloatType>
static bool busesFitPlugin (Vst::AudioBusBuffers* buses, Steinberg::int32 numBuses,
                            const std::vector<DynamicChannelMapping>& pluginBuses)
{
    const auto numValid = (size_t) countValidBuses<FloatType> (buses, numBuses);

    for (size_t i = 0; i < numValid; ++i)
    {
        const auto channels = i < pluginBuses.size() ? pluginBuses[i].size() : 0;

        if (buses[i].numChannels < 0 || (size_t) buses[i].numChannels > channels)
            return false;
    }

    return true;
}

// Patched: one piece of a host block longer than the block size processing
// was prepared for: the host's buses, their channel pointers moved to the
// piece's first sample. The arrays are sized when processing is prepared; the
// audio thread only writes into them.
class HostBlockPieces
{
public:
    void prepare (const ClientBufferMapper& mapper)
    {
        const auto countChannels = [] (const std::vector<DynamicChannelMapping>& map)
        {
            size_t channels = 0;

            for (const auto& bus : map)
                channels += bus.size();

            return channels;
        };

        inputBuses.resize (mapper.getInputMap().size());
        outputBuses.resize (mapper.getOutputMap().size());

        const auto channels = countChannels (mapper.getInputMap()) + countChannels (mapper.getOutputMap());
        floatChannels.resize (channels);
        doubleChannels.resize (channels);
    }

    // Gives `piece` the buses of `block`, which fit the plug-in's (busesFitPlugin);
    // false only when they outgrow the arrays sized when processing was prepared.
    template <typename FloatType>
    bool attach (Vst::ProcessData& block, Vst::ProcessData& piece)
    {
        attachedChannels = 0;
        return attachSide<FloatType> (block.inputs, block.numInputs, inputBuses, piece.inputs, piece.numInputs)
            && attachSide<FloatType> (block.outputs, block.numOutputs, outputBuses, piece.outputs, piece.numOutputs);
    }

    // Points the attached channels at the host's sample `start`.
    template <typename FloatType>
    void moveTo (Steinberg::int32 start)
    {
        auto& channels = getChannels (detail::Tag<FloatType>{});

        for (size_t i = 0; i < attachedChannels; ++i)
            channels.piece[i] = channels.host[i] != nullptr ? channels.host[i] + start : nullptr;
    }

    // What the wrapper does for buses it cannot map: the host hears silence on
    // each output bus JUCE would take, through each non-null pointer among the
    // channels that both the host's count and the plug-in's bus have. No
    // pointer past either is read.
    template <typename FloatType>
    static void clearOutputs (Vst::ProcessData& block, const std::vector<DynamicChannelMapping>& pluginOutputs)
    {
        if (block.outputs == nullptr || block.numOutputs <= 0)
            return;

        const auto numValid = jmin ((size_t) countValidBuses<FloatType> (block.outputs, block.numOutputs), pluginOutputs.size());

        for (size_t i = 0; i < numValid; ++i)
        {
            auto& bus = block.outputs[i];

            if (auto** channels = getAudioBusPointer (detail::Tag<FloatType>{}, bus))
            {
                const auto numChannels = jmin ((size_t) jmax ((Steinberg::int32) 0, bus.numChannels), pluginOutputs[i].size());

                for (size_t c = 0; c < numChannels; ++c)
                    if (channels[c] != nullptr)
                        FloatVectorOperations::clear (channels[c], (int) block.numSamples);
            }
        }
    }

private:
    template <typename FloatType>
    struct Channels
    {
        void resize (size_t size) { host.resize (size); piece.resize (size); }

        std::vector<FloatType*> host, piece;
    };

    auto& getChannels (detail::Tag<float>)  { return floatChannels; }
    auto& getChannels (detail::Tag<double>) { return doubleChannels; }

    template <typename FloatType>
    bool attachSide (Vst::AudioBusBuffers* hostBuses, Steinberg::int32 numHostBuses,
                     std::vector<Vst::AudioBusBuffers>& pieceBuses,
                     Vst::AudioBusBuffers*& pieceArray, Steinberg::int32& numPieceBuses)
    {
        // The buses JUCE takes, each checked against the plug-in's bus before
        // this is called; here only this object's arrays are guarded.
        const auto numValid = countValidBuses<FloatType> (hostBuses, numHostBuses);
        auto& channels = getChannels (detail::Tag<FloatType>{});

        if ((size_t) numValid > pieceBuses.size())
            return false;

        for (size_t i = 0; i < (size_t) numValid; ++i)
        {
            auto& bus = pieceBuses[i];
            bus = hostBuses[i];

            auto** hostChannels = getAudioBusPointer (detail::Tag<FloatType>{}, hostBuses[i]);

            if (hostChannels == nullptr)
                continue;   // a bus without channels

            if ((size_t) bus.numChannels > channels.host.size() - attachedChannels)
                return false;

            std::copy (hostChannels, hostChannels + bus.numChannels, channels.host.begin() + (std::ptrdiff_t) attachedChannels);
            getAudioBusPointer (detail::Tag<FloatType>{}, bus) = channels.piece.data() + attachedChannels;
            attachedChannels += (size_t) bus.numChannels;
        }

        pieceArray = pieceBuses.data();
        numPieceBuses = numValid;
        return true;
    }

    std::vector<Vst::AudioBusBuffers> inputBuses, outputBuses;
    Channels<float> floatChannels;
    Channels<double> doubleChannels;
    size_t attachedChannels = 0;
};

class JuceVST3Component : public Vst::IComponent,
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
    bool readFromMemoryStream (IBStream* state)
    {
        FUnknownPtr<ISizeableStream> s (state);
        Steinberg::int64 size = 0;

        if (s != nullptr
             && s->getStreamSize (size) == kResultOk
             && size > 0
             && size < 1024 * 1024 * 100) // (some hosts seem to return junk for the size)
        {
            MemoryBlock block (static_cast<size_t> (size));

            // turns out that Cubase 9 might give you the incorrect stream size :-(
            Steinberg::int32 bytesRead = 1;
            int len;

            for (len = 0; bytesRead > 0 && len < static_cast<int> (block.getSize()); len += bytesRead)
                if (state->read (block.getData(), static_cast<int32> (block.getSize()), &bytesRead) != kResultOk)
                    break;

            if (len == 0)
                return false;

            block.setSize (static_cast<size_t> (len));

            // Adobe Audition CS6 hack to avoid trying to use corrupted streams:
            if (getHostType().isAdobeAudition())
                if (block.getSize() >= 5 && memcmp (block.getData(), "VC2!E", 5) == 0)
                    return false;

            loadStateData (block.getData(), (int) block.getSize());
            return true;
        }

        return false;
    }

    bool readFromUnknownStream (IBStream* state)
    {
        MemoryOutputStream allData;

        {
            const size_t bytesPerBlock = 4096;
            HeapBlock<char> buffer (bytesPerBlock);

            for (;;)
            {
                Steinberg::int32 bytesRead = 0;
                auto status = state->read (buffer, (Steinberg::int32) bytesPerBlock, &bytesRead);

                if (bytesRead <= 0 || (status != kResultTrue && ! getHostType().isWavelab()))
                    break;

                allData.write (buffer, static_cast<size_t> (bytesRead));
            }
        }

        const size_t dataSize = allData.getDataSize();

        if (dataSize <= 0 || dataSize >= 0x7fffffff)
            return false;

        loadStateData (allData.getData(), (int) dataSize);
        return true;
    }

    tresult PLUGIN_API setState (IBStream* state) override
    {
        // The VST3 spec requires that this function is called from the UI thread.
        // If this assertion fires, your host is misbehaving!
        assertHostMessageThread();

        if (state == nullptr)
            return kInvalidArgument;

        FUnknownPtr<IBStream> stateRefHolder (state); // just in case the caller hasn't properly ref-counted the stream object

        if (state->seek (0, IBStream::kIBSeekSet, nullptr) == kResultTrue)
        {
            if (! getHostType().isFruityLoops() && readFromMemoryStream (state))
                return kResultTrue;

            if (readFromUnknownStream (state))
                return kResultTrue;
        }

        return kResultFalse;
    }
]==]
[==[
    // Patched: the stream from where it stands to its end, read once, at most
    // Vst3StateFraming::maxStateBytes; false when it holds more, or claims to
    // have read more than it was asked for. The status of a read is not
    // trusted either way (some hosts report a failure with the bytes).
    static bool readWholeState (IBStream& stream, MemoryBlock& bytes)
    {
        constexpr Steinberg::int32 bytesPerRead = 65536;
        size_t size = 0;

        for (;;)
        {
            if (size > Vst3StateFraming::maxStateBytes)
                return false;

            bytes.ensureSize (size + (size_t) bytesPerRead);
            Steinberg::int32 bytesRead = 0;
            stream.read (static_cast<char*> (bytes.getData()) + size, bytesPerRead, &bytesRead);

            if (bytesRead < 0 || bytesRead > bytesPerRead)
                return false;

            if (bytesRead == 0)
                break;

            size += (size_t) bytesRead;
        }

        bytes.setSize (size);
        return size > 0;
    }

    tresult PLUGIN_API setState (IBStream* state) override
    {
        // The VST3 spec requires that this function is called from the UI thread.
        // If this assertion fires, your host is misbehaving!
        assertHostMessageThread();

        if (state == nullptr)
            return kInvalidArgument;

        FUnknownPtr<IBStream> stateRefHolder (state); // just in case the caller hasn't properly ref-counted the stream object

        // Patched: the bytes whose framing was checked are the bytes loaded; a
        // state that does not fit its framing is refused whole, and the
        // plug-in keeps the state it has.
        MemoryBlock bytes;

        if (state->seek (0, IBStream::kIBSeekSet, nullptr) != kResultTrue
             || ! readWholeState (*state, bytes)
             || ! Vst3StateFraming::isSafe (bytes.getData(), bytes.getSize()))
            return kResultFalse;

        // Adobe Audition CS6 hack to avoid trying to use corrupted streams:
        if (getHostType().isAdobeAudition() && bytes.getSize() >= 5 && memcmp (bytes.getData(), "VC2!E", 5) == 0)
            return kResultFalse;

        loadStateData (bytes.getData(), (int) bytes.getSize());
        return kResultTrue;
    }
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
            if      (processSetup.symbolicSampleSize == Vst::kSample32) processAudio<float>  (data);
            else if (processSetup.symbolicSampleSize == Vst::kSample64) processAudio<double> (data);
]==]
[==[
            // Patched: the callback lock is held for the whole host block, the
            // wrapper's buffers included, which a setupProcessing while active
            // changes under the same lock.
            const ScopedLock sl (pluginInstance->getCallbackLock());

            if      (processSetup.symbolicSampleSize == Vst::kSample32) processHostBlock<float>  (data);   // Patched
            else if (processSetup.symbolicSampleSize == Vst::kSample64) processHostBlock<double> (data);
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
        {
            const ScopedLock sl (pluginInstance->getCallbackLock());

            pluginInstance->setNonRealtime (data.processMode == Vst::kOffline);
]==]
[==[
        {
            // Patched: process() holds the callback lock.
            pluginInstance->setNonRealtime (data.processMode == Vst::kOffline);
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
        processSetup = newSetup;
        processContext.sampleRate = processSetup.sampleRate;

        getPluginInstance().setProcessingPrecision (newSetup.symbolicSampleSize == Vst::kSample64
                                                        ? AudioProcessor::doublePrecision
                                                        : AudioProcessor::singlePrecision);
        getPluginInstance().setNonRealtime (newSetup.processMode == Vst::kOffline);

        preparePlugin (processSetup.sampleRate, processSetup.maxSamplesPerBlock, CallPrepareToPlay::no);

        return kResultTrue;
    }
]==]
[==[
        // Patched: while active, a rate or maximum block other than the one
        // the plug-in plays at prepares it again before the next block, as a
        // setActive (false) / setActive (true) around this call would (JUCE
        // took the figures for its own buffers only, and the plug-in played
        // on at the old rate); the same figures again change nothing. The
        // wrapper's buffers change under the callback lock, so no block runs
        // on them meanwhile; a block that comes while the plug-in prepares is
        // silent. The prepare runs outside the lock, free to tell the host of
        // a new latency.
        auto& p = getPluginInstance();
        const auto prepareAgain = active && ! processingrange::isPreparedFor (newSetup.sampleRate, (int) newSetup.maxSamplesPerBlock,
                                                                              playingSampleRate, playingBlockSize);

        if (prepareAgain)
            p.suspendProcessing (true);

        {
            const ScopedLock sl (p.getCallbackLock());

            processSetup = newSetup;
            processContext.sampleRate = processSetup.sampleRate;

            p.setProcessingPrecision (newSetup.symbolicSampleSize == Vst::kSample64
                                          ? AudioProcessor::doublePrecision
                                          : AudioProcessor::singlePrecision);
            p.setNonRealtime (newSetup.processMode == Vst::kOffline);

            preparePlugin (processSetup.sampleRate, processSetup.maxSamplesPerBlock, CallPrepareToPlay::no);
        }

        if (prepareAgain)
        {
            p.releaseResources();
            preparePlayback (processSetup.sampleRate, preparedBlockSize);
            p.suspendProcessing (false);
        }

        return kResultTrue;
    }

    // Patched: the plug-in's own prepare, and the figures it plays at.
    void preparePlayback (double sampleRate, int bufferSize)
    {
        playingSampleRate = sampleRate;
        playingBlockSize = bufferSize;
        getPluginInstance().prepareToPlay (sampleRate, bufferSize);
    }
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
    template <typename FloatType>
    void processAudio (Vst::ProcessData& data)
    {
]==]
[==[
    // Patched: the host's block as the plug-in can take it. A block within the
    // prepared size, with an array behind each bus count and buses that fit
    // the plug-in's, goes straight on.
    template <typename FloatType>
    void processHostBlock (Vst::ProcessData& data)
    {
        const auto usable = [] (const Vst::AudioBusBuffers* buses, Steinberg::int32 count)
        {
            return count == 0 || (count > 0 && buses != nullptr);
        };

        const auto& pluginInputs = bufferMapper.getInputMap();
        const auto& pluginOutputs = bufferMapper.getOutputMap();

        if (data.numSamples >= 0 && data.numSamples <= preparedBlockSize
             && usable (data.inputs, data.numInputs) && usable (data.outputs, data.numOutputs)
             && busesFitPlugin<FloatType> (data.inputs, data.numInputs, pluginInputs)
             && busesFitPlugin<FloatType> (data.outputs, data.numOutputs, pluginOutputs))
        {
            processAudio<FloatType> (data);
            return;
        }

        // A negative count is an empty block; a bus count with no array behind it, no buses.
        auto block = data;
        block.numSamples = jmax ((Steinberg::int32) 0, data.numSamples);

        if (! usable (data.inputs, data.numInputs))
        {
            block.inputs = nullptr;
            block.numInputs = 0;
        }

        if (! usable (data.outputs, data.numOutputs))
        {
            block.outputs = nullptr;
            block.numOutputs = 0;
        }

        // A bus that does not fit the plug-in's: as JUCE plays buses it cannot
        // map, the plug-in plays on silence (no buses at all, so JUCE reads no
        // pointer of the host's), and the host hears silence.
        const auto fits = busesFitPlugin<FloatType> (block.inputs, block.numInputs, pluginInputs)
                       && busesFitPlugin<FloatType> (block.outputs, block.numOutputs, pluginOutputs);
        auto played = block;

        if (! fits)
        {
            played.inputs = played.outputs = nullptr;
            played.numInputs = played.numOutputs = 0;
        }

        if (played.numSamples <= preparedBlockSize)
            processAudio<FloatType> (played);
        else
            processInPieces<FloatType> (played);

        if (! fits)
            HostBlockPieces::clearOutputs<FloatType> (block, pluginOutputs);
    }

    // A block longer than processing was prepared for, in pieces of the
    // prepared size that sound as if the host had sent them: each piece sees
    // the transport at its own first sample. The block's parameter changes
    // were applied before the first piece.
    template <typename FloatType>
    void processInPieces (Vst::ProcessData& block)
    {
        static_assert (! JucePlugin_WantsMidiInput && ! JucePlugin_ProducesMidiOutput,
                       "the pieces carry no MIDI: a plug-in with MIDI needs its events split too");

        if (preparedBlockSize <= 0)
        {
            HostBlockPieces::clearOutputs<FloatType> (block, bufferMapper.getOutputMap());   // never prepared: nothing to play in
            return;
        }

        auto piece = block;
        const auto attached = hostBlockPieces.attach<FloatType> (block, piece);

        if (! attached)
        {
            // Buses this object cannot carry: the plug-in plays on silence, and
            // the host hears silence, as for any block whose buses do not fit.
            piece.inputs = piece.outputs = nullptr;
            piece.numInputs = piece.numOutputs = 0;
        }

        const auto blockContext = processContext;

        for (Steinberg::int32 done = 0; done < block.numSamples; done += piece.numSamples)
        {
            piece.numSamples = jmin (preparedBlockSize, block.numSamples - done);

            if (attached)
                hostBlockPieces.moveTo<FloatType> (done);

            processContext = contextAtOffset (blockContext, done);
            processAudio<FloatType> (piece);
        }

        if (! attached)
            HostBlockPieces::clearOutputs<FloatType> (block, bufferMapper.getOutputMap());
    }

    // The transport `offset` samples into the block (dsp/TransportAdvance.h,
    // as in the VST2 wrapper): the first piece has the host's own, a stopped
    // one stays where it is, as a host keeps it; the quarter notes move with
    // a tempo, the bar start with a time signature.
    static Vst::ProcessContext contextAtOffset (Vst::ProcessContext context, Steinberg::int32 offset)
    {
        if (offset == 0)
            return context;

        context.continousTimeSamples = transportadvance::samplesAfter (context.continousTimeSamples, offset);

        if ((context.state & Vst::ProcessContext::kPlaying) == 0)
            return context;

        context.projectTimeSamples = transportadvance::samplesAfter (context.projectTimeSamples, offset);

        constexpr auto musicalFlags = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kProjectTimeMusicValid;
        constexpr auto barFlags = Vst::ProcessContext::kBarPositionValid | Vst::ProcessContext::kTimeSigValid;

        if ((context.state & musicalFlags) == musicalFlags && context.sampleRate > 0.0)
        {
            context.projectTimeMusic = transportadvance::ppqAfter (context.projectTimeMusic, offset, context.tempo, context.sampleRate);

            if ((context.state & barFlags) == barFlags)
                context.barPositionMusic = transportadvance::barStartAt (context.barPositionMusic, context.projectTimeMusic,
                                                                         context.timeSigNumerator, context.timeSigDenominator);
        }

        return context;
    }

    template <typename FloatType>
    void processAudio (Vst::ProcessData& data)
    {
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
    void preparePlugin (double sampleRate, int bufferSize, CallPrepareToPlay callPrepareToPlay)
    {
        auto& p = getPluginInstance();
]==]
[==[
    void preparePlugin (double sampleRate, int bufferSize, CallPrepareToPlay callPrepareToPlay)
    {
        // Patched: the host's announced maximum, bounded to the block range
        // before anything is sized from it; a longer block is worked in pieces.
        bufferSize = processingrange::usableBlockSize (bufferSize);
        preparedBlockSize = bufferSize;

        auto& p = getPluginInstance();
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
        if (callPrepareToPlay == CallPrepareToPlay::yes)
            p.prepareToPlay (sampleRate, bufferSize);
]==]
[==[
        if (callPrepareToPlay == CallPrepareToPlay::yes)
            preparePlayback (sampleRate, bufferSize);   // Patched
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
        bufferMapper.updateFromProcessor (p);
        bufferMapper.prepare (bufferSize);
    }
]==]
[==[
        bufferMapper.updateFromProcessor (p);
        bufferMapper.prepare (bufferSize);
        hostBlockPieces.prepare (bufferMapper);   // Patched
    }
]==])

qvk_juce_patch(VST3/juce_VST3_Wrapper.cpp
[==[
    MidiBuffer midiBuffer;
    ClientBufferMapper bufferMapper;
]==]
[==[
    MidiBuffer midiBuffer;
    ClientBufferMapper bufferMapper;

    // Patched: the block size processing was last prepared for (0: not yet),
    // and the arrays that carry a longer block's pieces.
    int preparedBlockSize = 0;
    HostBlockPieces hostBlockPieces;
    // Patched: the figures of the plug-in's last prepareToPlay (0: none yet).
    double playingSampleRate = 0.0;
    int playingBlockSize = 0;
]==])
