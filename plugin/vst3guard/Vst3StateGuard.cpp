// The VST3 module's entry point. JUCE's VST3 wrapper unpacks the component
// state it is handed with the offsets and lengths the state itself declares
// (the VST2-compatible "VstW"/"CcnK"/"VST3" layouts and its "JUCEPrivateData"
// trailer) before the plug-in sees a byte of it, so a damaged project could
// make it read far outside the data. JUCE's factory is wrapped here: every
// component it makes is handed to the host behind a thin front that checks the
// state's framing (core/Vst3StateFraming) and passes on only state that fits.
// The wrapper's own entry point is renamed for this target in PluginConfig.cmake.
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include "core/Vst3StateFraming.h"

#include <atomic>
#include <cstring>
#include <vector>

#undef GetPluginFactory

using namespace Steinberg;

namespace
{
    bool sameId (const void* a, const TUID b) { return a != nullptr && std::memcmp (a, b, sizeof (TUID)) == 0; }

    // Reads the whole stream from its start; false when it holds more than any
    // state of this plug-in could.
    bool readWholeStream (IBStream& stream, std::vector<char>& bytes)
    {
        if (stream.seek (0, IBStream::kIBSeekSet, nullptr) != kResultTrue)
            return false;

        char block[4096];

        for (;;)
        {
            int32 got = 0;
            stream.read (block, (int32) sizeof (block), &got);

            if (got <= 0)
                return true;

            bytes.insert (bytes.end(), block, block + got);

            if (bytes.size() > Vst3StateFraming::maxStateBytes)
                return false;
        }
    }

    class GuardedComponent : public Vst::IComponent
    {
    public:
        explicit GuardedComponent (Vst::IComponent* componentToOwn) : inner (componentToOwn) {}

        tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override
        {
            if (sameId (asked, FUnknown_iid) || sameId (asked, IPluginBase_iid) || sameId (asked, Vst::IComponent_iid))
            {
                addRef();
                *obj = this;
                return kResultOk;
            }

            return inner->queryInterface (asked, obj);
        }

        uint32 PLUGIN_API addRef() override { return ++refCount; }

        uint32 PLUGIN_API release() override
        {
            const auto left = --refCount;

            if (left == 0)
            {
                inner->release();
                delete this;
            }

            return left;
        }

        tresult PLUGIN_API initialize (FUnknown* context) override           { return inner->initialize (context); }
        tresult PLUGIN_API terminate() override                              { return inner->terminate(); }
        tresult PLUGIN_API getControllerClassId (TUID classId) override      { return inner->getControllerClassId (classId); }
        tresult PLUGIN_API setIoMode (Vst::IoMode mode) override             { return inner->setIoMode (mode); }
        int32 PLUGIN_API getBusCount (Vst::MediaType type, Vst::BusDirection dir) override { return inner->getBusCount (type, dir); }
        tresult PLUGIN_API getRoutingInfo (Vst::RoutingInfo& in, Vst::RoutingInfo& out) override { return inner->getRoutingInfo (in, out); }
        tresult PLUGIN_API setActive (TBool state) override                  { return inner->setActive (state); }
        tresult PLUGIN_API getState (IBStream* state) override               { return inner->getState (state); }

        tresult PLUGIN_API getBusInfo (Vst::MediaType type, Vst::BusDirection dir, int32 index, Vst::BusInfo& bus) override
        {
            return inner->getBusInfo (type, dir, index, bus);
        }

        tresult PLUGIN_API activateBus (Vst::MediaType type, Vst::BusDirection dir, int32 index, TBool state) override
        {
            return inner->activateBus (type, dir, index, state);
        }

        // A state whose framing does not fit its data is refused whole; the
        // plug-in keeps the state it has.
        tresult PLUGIN_API setState (IBStream* state) override
        {
            if (state == nullptr)
                return kInvalidArgument;

            std::vector<char> bytes;

            if (! readWholeStream (*state, bytes) || ! Vst3StateFraming::isSafe (bytes.data(), bytes.size()))
                return kResultFalse;

            return inner->setState (state);   // the wrapper reads it again from the start
        }

    private:
        virtual ~GuardedComponent() = default;

        Vst::IComponent* const inner;
        std::atomic<uint32> refCount { 1 };
    };

    class GuardedFactory : public IPluginFactory3
    {
    public:
        explicit GuardedFactory (IPluginFactory* factoryToOwn) : inner (factoryToOwn)
        {
            inner->queryInterface (IPluginFactory2_iid, reinterpret_cast<void**> (&inner2));
            inner->queryInterface (IPluginFactory3_iid, reinterpret_cast<void**> (&inner3));
        }

        tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override
        {
            const bool supported = sameId (asked, FUnknown_iid) || sameId (asked, IPluginFactory_iid)
                                || (sameId (asked, IPluginFactory2_iid) && inner2 != nullptr)
                                || (sameId (asked, IPluginFactory3_iid) && inner3 != nullptr);

            if (! supported)
            {
                *obj = nullptr;
                return kNoInterface;
            }

            addRef();
            *obj = this;
            return kResultOk;
        }

        uint32 PLUGIN_API addRef() override { return ++refCount; }

        uint32 PLUGIN_API release() override
        {
            const auto left = --refCount;

            if (left == 0)
                delete this;

            return left;
        }

        tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override           { return inner->getFactoryInfo (info); }
        int32 PLUGIN_API countClasses() override                                  { return inner->countClasses(); }
        tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override  { return inner->getClassInfo (index, info); }

        tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
        {
            return inner2 != nullptr ? inner2->getClassInfo2 (index, info) : kNotImplemented;
        }

        tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
        {
            return inner3 != nullptr ? inner3->getClassInfoUnicode (index, info) : kNotImplemented;
        }

        tresult PLUGIN_API setHostContext (FUnknown* context) override
        {
            return inner3 != nullptr ? inner3->setHostContext (context) : kNotImplemented;
        }

        tresult PLUGIN_API createInstance (FIDString cid, FIDString asked, void** obj) override
        {
            const auto result = inner->createInstance (cid, asked, obj);

            if (result != kResultOk || obj == nullptr || *obj == nullptr)
                return result;

            // Only the component takes state; asked for as itself or one of its bases.
            const bool componentAsked = sameId (asked, Vst::IComponent_iid) || sameId (asked, IPluginBase_iid) || sameId (asked, FUnknown_iid);

            if (! componentAsked)
                return result;

            auto* made = static_cast<FUnknown*> (*obj);
            Vst::IComponent* component = nullptr;

            if (made->queryInterface (Vst::IComponent_iid, reinterpret_cast<void**> (&component)) != kResultOk || component == nullptr)
                return result;

            made->release();
            *obj = static_cast<Vst::IComponent*> (new GuardedComponent (component));
            return kResultOk;
        }

    private:
        virtual ~GuardedFactory()
        {
            if (inner3 != nullptr) inner3->release();
            if (inner2 != nullptr) inner2->release();
            inner->release();
        }

        IPluginFactory* const inner;
        IPluginFactory2* inner2 = nullptr;
        IPluginFactory3* inner3 = nullptr;
        std::atomic<uint32> refCount { 1 };
    };
}

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // A new front per call, each holding its own reference to JUCE's single
    // factory; hosts call this once per module load.
    if (auto* factory = juceGetPluginFactory())
        return new GuardedFactory (factory);

    return nullptr;
}
