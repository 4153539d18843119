/*
 * Loads the plug-in module once, finds its audio component and controller classes in the factory,
 * and lets tests create and drive instances of them directly. Every host-side object (streams,
 * messages, attribute lists, parameter changes and their queues) derives from HostObject, which
 * counts references and answers queries for its single interface. make gives a new object's
 * starting reference to an IPtr. Plugin records each audio bus's channel count and default
 * activation when it is built; setup replays those switches before activating, and stop undoes
 * activation in reverse order. Buffers takes its channel layout from those recorded counts, so a
 * Plugin must exist before its Buffers.
 */
#pragma once

// A raw VST3 host: the built module opened with dlopen and driven through its
// COM interfaces alone, so that a test can send what a careful host never
// would (a block longer than announced, a negative count, null bus arrays, a
// state through any interface). Module::get() loads the bundle once for the
// whole test program; Plugin is one instance, Buffers the host's audio for it.
//
//     rawvst3::Plugin plugin;                  // created as IComponent, initialised
//     plugin.setup (48000.0, 512);             // setupProcessing, buses, active, processing
//     rawvst3::Buffers audio (plugin, 1024);
//     plugin.process (audio, 1024);

#include "rawhost/RawPluginPaths.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace rawvst3
{
    using namespace Steinberg;

    // The module binary inside the bundle the raw hosts open, for this host's architecture.
    inline std::string moduleBinaryPath() { return rawhost::vst3ModuleBinary (QVK_RAW_HOST_VST3_BUNDLE); }

    //==========================================================================
    // The host's own small objects: one interface each, counted references.
    template <typename Interface>
    class HostObject : public Interface
    {
    public:
        // Answers only for the one interface this object implements or for FUnknown. A success
        // adds a reference that the caller must release; a failure writes null, so the caller
        // never reads a stale pointer.
        tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override
        {
            if (FUnknownPrivate::iidEqual (asked, Interface::iid) || FUnknownPrivate::iidEqual (asked, FUnknown::iid))
            {
                addRef();
                *obj = static_cast<Interface*> (this);
                return kResultOk;
            }

            *obj = nullptr;
            return kNoInterface;
        }

        uint32 PLUGIN_API addRef() override { return ++references; }

        uint32 PLUGIN_API release() override
        {
            // The count is taken from the decrement itself, so two releases on different threads
            // never both see zero. The object deletes itself when the last reference goes and must
            // not be touched after a return of 0.
            const auto left = --references;

            if (left == 0)
                delete this;

            return left;
        }

    protected:
        // Protected so the base cannot be deleted directly from outside; release is the path that
        // destroys these objects.
        virtual ~HostObject() = default;

    private:
        // Starts at one because the creator holds the first reference, which make hands to owned
        // instead of adding another.
        std::atomic<uint32> references { 1 };
    };

    // Wraps a new host object in an IPtr that takes over its initial reference, so the object dies
    // when the last IPtr or plug-in reference is released.
    template <typename Object, typename... Args>
    IPtr<Object> make (Args&&... args) { return owned (new Object (std::forward<Args> (args)...)); }

    //==========================================================================
    // A stream over bytes in memory, as a host hands a project's state over.
    class MemoryStream : public HostObject<IBStream>
    {
    public:
        MemoryStream() = default;
        // Starts positioned at byte 0 of the given content, ready to be read from the beginning.
        explicit MemoryStream (std::vector<char> content) : bytes (std::move (content)) {}

        const std::vector<char>& data() const { return bytes; }

        tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
        {
            // Reads at most what remains after the position; a non-positive request, or a position
            // at or past the end, reads nothing yet still succeeds. For example, asking 10 bytes
            // with 4 left gives a count of 4 and moves the position to the end.
            const auto count = numBytes <= 0 || position >= (int64) bytes.size()
                             ? 0 : (int32) std::min<int64> (numBytes, (int64) bytes.size() - position);

            if (count > 0)
                std::memcpy (buffer, bytes.data() + position, (size_t) count);

            position += count;

            if (numBytesRead != nullptr)
                *numBytesRead = count;

            return kResultTrue;
        }

        tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
        {
            if (numBytes < 0 || buffer == nullptr)
                return kInvalidArgument;

            // Writing at a position past the end first grows the vector with zero bytes, so a seek
            // followed by a write leaves a gap of zeros. For example, position 8 over 4 bytes,
            // writing 2, gives a size of 10.
            const auto end = (size_t) position + (size_t) numBytes;

            if (bytes.size() < end)
                bytes.resize (end);

            std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
            position = (int64) end;

            if (numBytesWritten != nullptr)
                *numBytesWritten = numBytes;

            return kResultTrue;
        }

        tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
        {
            // Set counts from 0, Cur from the current position, and any other mode from the end. A
            // target before byte 0 is refused and leaves the position unchanged; one past the end
            // is allowed, and later reads there return nothing.
            const auto base = mode == kIBSeekSet ? 0 : (mode == kIBSeekCur ? position : (int64) bytes.size());

            if (base + pos < 0)
                return kResultFalse;

            position = base + pos;
            // Lets a derived stream react to every successful seek, after the position has already
            // moved.
            rewound (position);

            if (result != nullptr)
                *result = position;

            return kResultTrue;
        }

        tresult PLUGIN_API tell (int64* pos) override
        {
            if (pos == nullptr)
                return kInvalidArgument;

            *pos = position;
            return kResultTrue;
        }

    protected:
        // Does nothing here; SwappingStream uses it to change its bytes on the first rewind.
        virtual void rewound (int64) {}

        std::vector<char> bytes;
        int64 position = 0;
    };

    // Gives `first` until it has been read and then rewound, `second` from then
    // on: a reader that checks one pass and reads again sees other bytes.
    class SwappingStream : public MemoryStream
    {
    public:
        SwappingStream (std::vector<char> first, std::vector<char> secondToGive)
            : MemoryStream (std::move (first)), second (std::move (secondToGive)) {}

    private:
        void rewound (int64 pos) override
        {
            // Swaps only once, on a seek that lands on byte 0 after at least one read. seek has
            // already updated position, so pos and position both being 0 mean the seek ended at
            // the start. A rewind before any read keeps the first bytes.
            if (pos == 0 && position == 0 && readOnce && ! swapped)
            {
                bytes = second;
                swapped = true;
            }
        }

        tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
        {
            // Marks the first content as read even when the read returns no bytes, then reads as a
            // plain memory stream.
            readOnce = true;
            return MemoryStream::read (buffer, numBytes, numBytesRead);
        }

        std::vector<char> second;
        bool readOnce = false, swapped = false;
    };

    //==========================================================================
    class AttributeList : public HostObject<Vst::IAttributeList>
    {
    public:
        // Stores only integers, keyed by the attribute id as text; a second set with the same id
        // overwrites the first.
        tresult PLUGIN_API setInt (AttrID id, int64 value) override { ints[id] = value; return kResultTrue; }

        tresult PLUGIN_API getInt (AttrID id, int64& value) override
        {
            const auto found = ints.find (id);

            // A missing key gives kResultFalse and leaves value untouched.
            if (found == ints.end())
                return kResultFalse;

            value = found->second;
            return kResultTrue;
        }

        // Every other attribute kind is refused, so a plug-in that puts floats, strings or binary
        // into a message sees those calls fail.
        tresult PLUGIN_API setFloat (AttrID, double) override                      { return kResultFalse; }
        tresult PLUGIN_API getFloat (AttrID, double&) override                     { return kResultFalse; }
        tresult PLUGIN_API setString (AttrID, const Vst::TChar*) override          { return kResultFalse; }
        tresult PLUGIN_API getString (AttrID, Vst::TChar*, uint32) override        { return kResultFalse; }
        tresult PLUGIN_API setBinary (AttrID, const void*, uint32) override        { return kResultFalse; }
        tresult PLUGIN_API getBinary (AttrID, const void*&, uint32&) override      { return kResultFalse; }

    private:
        std::map<std::string, int64> ints;
    };

    // A message carries an id and its own attribute list, which is created with the message and
    // released with it.
    class Message : public HostObject<Vst::IMessage>
    {
    public:
        FIDString PLUGIN_API getMessageID() override            { return id.c_str(); }
        // A null id is stored as an empty string, so getMessageID returns a valid pointer.
        void PLUGIN_API setMessageID (FIDString newId) override { id = newId != nullptr ? newId : ""; }
        // Returns the list without adding a reference; the message keeps ownership.
        Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributes; }

    private:
        std::string id;
        IPtr<AttributeList> attributes = make<AttributeList>();
    };

    // What a host offers its plug-ins: a name, and the messages a controller
    // sends to its component.
    class HostApplication : public HostObject<Vst::IHostApplication>
    {
    public:
        tresult PLUGIN_API getName (Vst::String128 name) override
        {
            const char text[] = "raw host";
            // Zero-fills all 128 units first, so the copied ASCII text is followed by a
            // terminator.
            std::fill (name, name + 128, 0);
            std::copy (text, text + sizeof (text) - 1, name);
            return kResultTrue;
        }

        tresult PLUGIN_API createInstance (TUID cid, TUID asked, void** obj) override
        {
            // Makes only messages and attribute lists, and only when the class asked for and the
            // interface asked for agree. The new object's starting reference passes to the caller.
            if (FUnknownPrivate::iidEqual (cid, Vst::IMessage::iid) && FUnknownPrivate::iidEqual (asked, Vst::IMessage::iid))
            {
                *obj = static_cast<Vst::IMessage*> (new Message());
                return kResultTrue;
            }

            if (FUnknownPrivate::iidEqual (cid, Vst::IAttributeList::iid) && FUnknownPrivate::iidEqual (asked, Vst::IAttributeList::iid))
            {
                *obj = static_cast<Vst::IAttributeList*> (new AttributeList());
                return kResultTrue;
            }

            *obj = nullptr;
            return kResultFalse;
        }
    };

    //==========================================================================
    // Parameter changes for one block: one value per parameter at the block's start.
    class ParameterChanges : public HostObject<Vst::IParameterChanges>
    {
    public:
        // Each call adds a queue, even for an id already present, so setting one id twice gives
        // two queues of one point each.
        void set (Vst::ParamID id, Vst::ParamValue value) { queues.push_back (owned (new Queue (id, value))); }

        int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            // Out-of-range indices, negative ones included, give null instead of reading past the
            // vector.
            return index >= 0 && index < getParameterCount() ? queues[(size_t) index].get() : nullptr;
        }

        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
        {
            // The plug-in cannot add changes of its own; the index of -1 and the null result say
            // so.
            index = -1;
            return nullptr;
        }

    private:
        class Queue : public HostObject<Vst::IParamValueQueue>
        {
        public:
            Queue (Vst::ParamID idToUse, Vst::ParamValue valueToUse) : id (idToUse), value (valueToUse) {}

            Vst::ParamID PLUGIN_API getParameterId() override { return id; }
            int32 PLUGIN_API getPointCount() override { return 1; }

            tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& valueOut) override
            {
                if (index != 0)
                    return kResultFalse;

                // The only point sits at sample offset 0, so its value holds for the whole block.
                sampleOffset = 0;
                valueOut = value;
                return kResultTrue;
            }

            tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32& index) override
            {
                index = -1;
                return kResultFalse;
            }

        private:
            Vst::ParamID id;
            Vst::ParamValue value;
        };

        std::vector<IPtr<Queue>> queues;
    };

    //==========================================================================
    // The built module, opened once for the test program and left open: the
    // plug-in framework keeps its own process-wide objects alive with it.
    class Module
    {
    public:
        static Module& get()
        {
            // A function-local static: the module is loaded on first use, and initialisation is
            // thread-safe under C++ rules. An exception from the constructor reaches that first
            // caller, and a later call tries the construction again.
            static Module module;
            return module;
        }

        IPluginFactory& factory() const { return *pluginFactory; }
        const TUID& componentClass() const { return component; }
        const TUID& controllerClass() const { return controller; }

        // Makes an object of `classId` asked for as `asked`; null if refused.
        FUnknown* create (const TUID classId, const TUID asked) const
        {
            void* made = nullptr;

            // Any result other than kResultOk, even one that filled `made`, returns null. The
            // caller owns the reference of a returned object.
            if (pluginFactory->createInstance (classId, asked, &made) != kResultOk)
                return nullptr;

            return static_cast<FUnknown*> (made);
        }

    private:
        Module()
        {
            // RTLD_NOW resolves every symbol at load, so a module with an unresolved symbol fails
            // here with dlerror's text. RTLD_LOCAL keeps its symbols out of the global namespace.
            handle = dlopen (moduleBinaryPath().c_str(), RTLD_NOW | RTLD_LOCAL);

            if (handle == nullptr)
                throw std::runtime_error (std::string ("dlopen: ") + dlerror());

            using EntryFn = bool (*) (void*);
            using FactoryFn = IPluginFactory* (PLUGIN_API*)();

            // The entry function is optional: it is called with the handle only if the module
            // exports it, and its result is ignored.
            if (auto entry = reinterpret_cast<EntryFn> (dlsym (handle, "ModuleEntry")))
                entry (handle);

            auto getFactory = reinterpret_cast<FactoryFn> (dlsym (handle, "GetPluginFactory"));
            // A missing GetPluginFactory and a factory function that returns null both end in the
            // same error.
            pluginFactory = getFactory != nullptr ? getFactory() : nullptr;

            if (pluginFactory == nullptr)
                throw std::runtime_error ("the module has no factory");

            bool haveComponent = false, haveController = false;

            // When several classes share a category, the last one listed wins, because each match
            // overwrites the id stored before it.
            for (int32 i = 0; i < pluginFactory->countClasses(); ++i)
            {
                PClassInfo info {};
                pluginFactory->getClassInfo (i, &info);

                if (std::strcmp (info.category, kVstAudioEffectClass) == 0)
                    haveComponent = (std::memcpy (component, info.cid, sizeof (TUID)), true);
                else if (std::strcmp (info.category, kVstComponentControllerClass) == 0)
                    haveController = (std::memcpy (controller, info.cid, sizeof (TUID)), true);
            }

            if (! haveComponent || ! haveController)
                throw std::runtime_error ("the module lists no audio component or no controller");
        }

        void* handle = nullptr;
        IPluginFactory* pluginFactory = nullptr;
        // Fixed-size ids copied out of the factory's class info, kept for as long as the module
        // object lives.
        TUID component {}, controller {};
    };

    // Asks `object` for another of its interfaces; null when it has none.
    template <typename Interface>
    IPtr<Interface> query (FUnknown* object)
    {
        Interface* found = nullptr;

        // A null object gives null without any call. On success, the reference added by
        // queryInterface is taken over by owned, not added again.
        if (object == nullptr || object->queryInterface (Interface::iid, reinterpret_cast<void**> (&found)) != kResultOk)
            return nullptr;

        return owned (found);
    }

    //==========================================================================
    // One instance of the audio component.
    class Plugin
    {
    public:
        // Created through `createdAs` (any interface the component has), then
        // initialised with `context` (a host application or null).
        explicit Plugin (const FUID& createdAs = Vst::IComponent::iid, FUnknown* context = nullptr)
        {
            auto& module = Module::get();
            TUID asked;
            // Converts the interface to create through into the raw id form the factory takes.
            createdAs.toTUID (asked);

            if (auto* made = module.create (module.componentClass(), asked))
            {
                // Each query holds its own reference, so the creation reference is released right
                // after. A component without IAudioProcessor leaves processor null, and isValid
                // then reports false.
                component = query<Vst::IComponent> (made);
                processor = query<Vst::IAudioProcessor> (made);
                made->release();
            }

            // Initialisation is skipped when creation failed, leaving component null for isValid
            // and the destructor to see.
            if (component != nullptr)
                component->initialize (context);

            for (auto direction : { Vst::kInput, Vst::kOutput })
            {
                auto& channels = direction == Vst::kInput ? inputChannels : outputChannels;

                // Walks the input buses, then the output buses, recording each bus's channel count
                // and whether the plug-in marks it active by default. A refused getBusInfo leaves
                // the zeroed info, which records 0 channels and an inactive bus.
                for (int32 bus = 0; component != nullptr && bus < component->getBusCount (Vst::kAudio, direction); ++bus)
                {
                    Vst::BusInfo info {};
                    component->getBusInfo (Vst::kAudio, direction, bus, info);
                    channels.push_back (info.channelCount);
                    busSwitches.push_back ({ direction, bus, (info.flags & Vst::BusInfo::kDefaultActive) != 0 });
                }
            }
        }

        ~Plugin()
        {
            // An instance that never got a component has nothing to undo. Otherwise processing and
            // activation are switched off before terminate.
            if (component == nullptr)
                return;

            stop();
            component->terminate();
        }

        Plugin (const Plugin&) = delete;
        Plugin& operator= (const Plugin&) = delete;

        // Both interfaces are needed: setup, process and latencySamples call through processor and
        // component directly.
        bool isValid() const { return component != nullptr && processor != nullptr; }

        // What a host does before its first block: announce the rate and the
        // largest block, switch the buses on or off, activate, start processing.
        tresult setup (double sampleRate, int32 maxSamplesPerBlock, int32 processMode = Vst::kRealtime)
        {
            // Lets setup be repeated, because the new figures reach a plug-in that stop has
            // already switched off.
            stop();

            const auto result = setupProcessing (sampleRate, maxSamplesPerBlock, processMode);

            // A refused setup returns before any bus is switched or the plug-in is activated, so
            // running stays false.
            if (result != kResultOk)
                return result;

            // Bus switches go in while the plug-in is inactive, before setActive. They replay the
            // defaults unless switchBus changed them.
            for (const auto& bus : busSwitches)
                component->activateBus (Vst::kAudio, bus.direction, bus.index, bus.active);

            component->setActive (true);
            processor->setProcessing (true);
            // running lets stop and the destructor undo what setup did, and only once.
            running = true;
            return kResultOk;
        }

        // setupProcessing alone, whether active or not: some hosts send new
        // figures to an active plug-in.
        tresult setupProcessing (double sampleRate, int32 maxSamplesPerBlock, int32 processMode = Vst::kRealtime)
        {
            // Always asks for 32-bit samples, which matches the float buffers that Buffers
            // provides.
            Vst::ProcessSetup setup { processMode, Vst::kSample32, maxSamplesPerBlock, sampleRate };
            return processor->setupProcessing (setup);
        }

        uint32 latencySamples() { return processor->getLatencySamples(); }

        // Switches a bus on or off at the next setup (the plug-in's defaults until then).
        void switchBus (Vst::BusDirection direction, int32 index, bool active)
        {
            // An index not recorded at construction matches nothing and is ignored.
            for (auto& bus : busSwitches)
                if (bus.direction == direction && bus.index == index)
                    bus.active = active;
        }

        void stop()
        {
            // Does nothing unless setup succeeded. Processing is switched off before deactivation,
            // the reverse of setup's order.
            if (! running)
                return;

            processor->setProcessing (false);
            component->setActive (false);
            running = false;
        }

        // Passes the block on untouched, so a test can send data the plug-in never announced.
        tresult process (Vst::ProcessData& data) { return processor->process (data); }

        std::vector<char> getState()
        {
            auto stream = make<MemoryStream>();
            // getState's result is ignored; whatever was written is returned, which may be
            // nothing.
            component->getState (stream);
            return stream->data();
        }

        tresult setState (const std::vector<char>& bytes)
        {
            // The stream starts at byte 0 of the given bytes and is released with its last
            // reference, whether that is this one or a plug-in's.
            auto stream = make<MemoryStream> (bytes);
            return component->setState (stream);
        }

        IPtr<Vst::IComponent> component;
        IPtr<Vst::IAudioProcessor> processor;
        std::vector<int32> inputChannels, outputChannels;   // per bus

    private:
        struct BusSwitch { Vst::BusDirection direction; int32 index; bool active; };
        // One entry per audio bus, in the order read at construction, holding the activation that
        // setup will apply.
        std::vector<BusSwitch> busSwitches;
        bool running = false;
    };

    //==========================================================================
    // The host's audio for every bus of a plug-in: `capacity` samples per
    // channel, exactly, so that a write past what was handed over is caught.
    class Buffers
    {
    public:
        // Takes only the channel counts recorded by the plug-in. The Buffers keeps no link to the
        // Plugin afterwards.
        Buffers (const Plugin& plugin, int32 capacity)
            : inputs (plugin.inputChannels, capacity), outputs (plugin.outputChannels, capacity) {}

        // first gives the bus's first channel within the flat list. For example, buses of 2 and 1
        // channels have first values of 0 and 2, so output(1, 0) is the third vector. bus and
        // channel must be in range.
        float* input (int32 bus, int32 channel)  { return inputs.samples[(size_t) inputs.first[(size_t) bus] + (size_t) channel].data(); }
        float* output (int32 bus, int32 channel) { return outputs.samples[(size_t) outputs.first[(size_t) bus] + (size_t) channel].data(); }

        int32 numInputBuses() const  { return (int32) inputs.buses.size(); }
        int32 numOutputBuses() const { return (int32) outputs.buses.size(); }
        int32 numChannels (bool isInput, int32 bus) const { return (isInput ? inputs : outputs).buses[(size_t) bus].numChannels; }

        // The block as a host hands it over; change any field before processing.
        Vst::ProcessData data (int32 numSamples, Vst::ProcessContext* context = nullptr)
        {
            // Each call builds a fresh ProcessData that points into this object's bus arrays, so
            // it is usable only while the Buffers lives.
            Vst::ProcessData d;
            d.processMode = Vst::kRealtime;
            d.symbolicSampleSize = Vst::kSample32;
            // numSamples is not compared with the capacity, so a test can announce more samples
            // than the buffers hold.
            d.numSamples = numSamples;
            d.numInputs = numInputBuses();
            d.numOutputs = numOutputBuses();
            d.inputs = inputs.buses.data();
            d.outputs = outputs.buses.data();
            d.processContext = context;
            return d;
        }

    private:
        struct Side
        {
            Side (const std::vector<int32>& channelsPerBus, int32 capacity)
            {
                for (auto channels : channelsPerBus)
                {
                    // Records where each bus's channels start in the flat sample list, before they
                    // are added.
                    first.push_back ((int32) samples.size());

                    // Every channel holds exactly capacity zeroed samples.
                    for (int32 c = 0; c < channels; ++c)
                        samples.emplace_back ((size_t) capacity, 0.0f);
                }

                // Pointers are taken once all channels exist, in the same flat order, so
                // pointers[first[bus] + c] is that bus's channel c.
                for (auto& channel : samples)
                    pointers.push_back (channel.data());

                for (size_t bus = 0; bus < channelsPerBus.size(); ++bus)
                {
                    Vst::AudioBusBuffers b;
                    b.numChannels = channelsPerBus[bus];
                    // Each bus points at its own slice of the pointer array; pointers is not grown
                    // after this, so the slices stay where they are.
                    b.channelBuffers32 = pointers.data() + first[bus];
                    buses.push_back (b);
                }
            }

            std::vector<std::vector<float>> samples;
            std::vector<float*> pointers;
            std::vector<int32> first;
            std::vector<Vst::AudioBusBuffers> buses;
        };

        Side inputs, outputs;
    };

    // A title as ASCII (the plug-in's titles are).
    inline std::string titleText (const Vst::String128 title)
    {
        std::string text;

        // Stops at the first zero or after 128 units. Each unit is narrowed to char, which keeps
        // ASCII text unchanged.
        for (size_t n = 0; n < 128 && title[n] != 0; ++n)
            text += (char) title[n];

        return text;
    }

    //==========================================================================
    // The edit controller, created and initialised with `context`.
    class Controller
    {
    public:
        explicit Controller (FUnknown* context = nullptr)
        {
            auto& module = Module::get();

            // Created as IEditController directly, so the factory's reference is the one owned
            // takes over. If the factory refuses, controller stays null and the other methods must
            // not be called.
            if (auto* made = module.create (module.controllerClass(), Vst::IEditController::iid))
            {
                controller = owned (static_cast<Vst::IEditController*> (made));
                controller->initialize (context);
            }
        }

        ~Controller()
        {
            // Disconnects before terminating, and only if connect found both points. The peer
            // reference is released with this object afterwards.
            if (ownPoint != nullptr && peer != nullptr)
                ownPoint->disconnect (peer);

            if (controller != nullptr)
                controller->terminate();
        }

        // Connects straight to a component of this process, as most hosts do.
        tresult connect (FUnknown* component)
        {
            // A null controller, or a component without a connection point, gives kResultFalse
            // without connecting. Only the controller's connect is called, with the component's
            // point.
            ownPoint = query<Vst::IConnectionPoint> (controller);
            peer = query<Vst::IConnectionPoint> (component);
            return ownPoint != nullptr && peer != nullptr ? ownPoint->connect (peer) : kResultFalse;
        }

        Controller (const Controller&) = delete;
        Controller& operator= (const Controller&) = delete;

        // Every parameter's info, in the controller's order.
        std::vector<Vst::ParameterInfo> parameters() const
        {
            // Sized from the count first; a getParameterInfo call that fails leaves that entry
            // value-initialised.
            std::vector<Vst::ParameterInfo> list ((size_t) controller->getParameterCount());

            for (size_t i = 0; i < list.size(); ++i)
                controller->getParameterInfo ((int32) i, list[i]);

            return list;
        }

        // What a host hands the controller after the component's setState.
        tresult setComponentState (const std::vector<char>& bytes)
        {
            auto stream = make<MemoryStream> (bytes);
            // The controller reads the bytes from their start.
            return controller->setComponentState (stream);
        }

        // The id of the first parameter titled `title` (ASCII); false if there is none.
        bool findParameter (const char* title, Vst::ParamID& id) const
        {
            for (int32 i = 0; i < controller->getParameterCount(); ++i)
            {
                Vst::ParameterInfo info {};

                // Skips any info the controller refuses instead of matching it; the first match in
                // index order wins.
                if (controller->getParameterInfo (i, info) == kResultTrue && titleText (info.title) == title)
                {
                    id = info.id;
                    return true;
                }
            }

            return false;
        }

        IPtr<Vst::IEditController> controller;

    private:
        // Kept after connect so the destructor can disconnect the same pair.
        IPtr<Vst::IConnectionPoint> ownPoint, peer;
    };

}
