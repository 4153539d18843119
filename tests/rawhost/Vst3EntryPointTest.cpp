#include <gtest/gtest.h>

#include "RawVst3Host.h"

#include <chrono>
#include <climits>
#include <thread>

// The VST3 build's entry points other than audio, called the way a careless or
// hostile host might: parameter queries past the list, connection messages
// carrying any number, a state through any interface of the component, a
// stream that gives other bytes when read again.
namespace
{
    using namespace Steinberg;

    const char* const controllerAttribute = "JuceVST3EditController";

    // A host's connection between component and controller: it keeps the
    // number each message carries and passes the message on, if told where.
    class Relay : public rawvst3::HostObject<Vst::IConnectionPoint>
    {
    public:
        tresult PLUGIN_API connect (IConnectionPoint*) override    { return kResultTrue; }
        tresult PLUGIN_API disconnect (IConnectionPoint*) override { return kResultTrue; }

        tresult PLUGIN_API notify (Vst::IMessage* message) override
        {
            int64 value = 0;

            if (message != nullptr && message->getAttributes()->getInt (controllerAttribute, value) == kResultTrue)
                carried = value;

            return target != nullptr ? target->notify (message) : kResultTrue;
        }

        IPtr<Vst::IConnectionPoint> target;
        int64 carried = 0;
    };

    tresult notifyWithController (Vst::IComponent& component, int64 number)
    {
        auto message = rawvst3::make<rawvst3::Message>();
        message->getAttributes()->setInt (controllerAttribute, number);
        return rawvst3::query<Vst::IConnectionPoint> (&component)->notify (message);
    }

    std::vector<char> bytes (std::initializer_list<unsigned char> list) { return { list.begin(), list.end() }; }

    // A VST2-style header whose bank lies past the end, and a bank header cut short.
    const std::vector<char> truncatedVstW = bytes ({ 0x56, 0x73, 0x74, 0x57, 0x40, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 });
    const std::vector<char> truncatedCcnK = bytes ({ 'C', 'c', 'n', 'K' });

    bool playsABlock (rawvst3::Plugin& plugin)
    {
        if (plugin.setup (48000.0, 256) != kResultOk)
            return false;

        rawvst3::Buffers buffers (plugin, 256);
        auto data = buffers.data (256);
        return plugin.process (data) == kResultTrue;
    }
}

TEST (Vst3Controller, ParameterInfoOutsideTheListIsRefused)
{
    rawvst3::Plugin plugin;
    ASSERT_TRUE (plugin.isValid());
    rawvst3::Controller controller;
    ASSERT_NE (controller.controller, nullptr);

    ASSERT_EQ (controller.connect (plugin.component), kResultTrue);

    const auto count = controller.controller->getParameterCount();
    ASSERT_GT (count, 0);

    Vst::ParameterInfo info {};
    EXPECT_EQ (controller.controller->getParameterInfo (0, info), kResultTrue);
    EXPECT_EQ (controller.controller->getParameterInfo (count - 1, info), kResultTrue);

    for (const auto index : { count, count + 1, -1, INT32_MAX, INT32_MIN })
        EXPECT_EQ (controller.controller->getParameterInfo (index, info), kResultFalse) << index;
}

// The component takes a controller from a message only when it is one this
// process made and that still lives; a number from anywhere else (another
// process, a controller gone) is ignored, and a real one is still taken after it.
TEST (Vst3Connection, OnlyALiveControllerOfThisProcessIsTaken)
{
    auto host = rawvst3::make<rawvst3::HostApplication>();
    rawvst3::Plugin plugin (Vst::IComponent::iid, host);
    ASSERT_TRUE (plugin.isValid());

    int64 goneController = 0;
    {
        rawvst3::Controller controller (host);
        ASSERT_NE (controller.controller, nullptr);
        auto relay = rawvst3::make<Relay>();
        auto controllerSide = rawvst3::query<Vst::IConnectionPoint> (controller.controller);
        controllerSide->connect (relay);
        goneController = relay->carried;
        controllerSide->disconnect (relay);
    }
    ASSERT_NE (goneController, 0);

    for (const auto number : { (int64) 0x4141414141, (int64) 0, (int64) -1, goneController })
        notifyWithController (*plugin.component, number);

    EXPECT_TRUE (playsABlock (plugin));

    // A live controller connected through the host's relay gets the plug-in's parameters.
    rawvst3::Controller controller (host);
    ASSERT_NE (controller.controller, nullptr);
    EXPECT_EQ (controller.controller->getParameterCount(), 0);

    auto relay = rawvst3::make<Relay>();
    relay->target = rawvst3::query<Vst::IConnectionPoint> (plugin.component);
    auto controllerSide = rawvst3::query<Vst::IConnectionPoint> (controller.controller);
    controllerSide->connect (relay);
    EXPECT_NE (relay->carried, 0);
    EXPECT_GT (controller.controller->getParameterCount(), 0);

    rawvst3::query<Vst::IConnectionPoint> (plugin.component)->disconnect (controllerSide);
    controllerSide->disconnect (relay);
}

// A controller that has been terminated is no longer taken from a message; the
// component stays free for a live one. Initialised again, it is taken again.
TEST (Vst3Connection, ATerminatedControllerIsTakenOnlyOnceInitialisedAgain)
{
    auto host = rawvst3::make<rawvst3::HostApplication>();
    rawvst3::Plugin plugin (Vst::IComponent::iid, host);
    ASSERT_TRUE (plugin.isValid());
    auto componentSide = rawvst3::query<Vst::IConnectionPoint> (plugin.component);

    const auto connectThroughHost = [&componentSide] (rawvst3::Controller& controller)
    {
        auto relay = rawvst3::make<Relay>();
        relay->target = componentSide;
        auto controllerSide = rawvst3::query<Vst::IConnectionPoint> (controller.controller);
        controllerSide->connect (relay);
        controllerSide->disconnect (relay);
        return relay->carried;
    };

    rawvst3::Controller terminated (host), live (host);
    ASSERT_TRUE (terminated.controller != nullptr && live.controller != nullptr);
    const auto number = connectThroughHost (terminated);   // taken while live
    ASSERT_NE (number, 0);
    EXPECT_GT (terminated.controller->getParameterCount(), 0);
    componentSide->disconnect (nullptr);

    terminated.controller->terminate();
    notifyWithController (*plugin.component, number);

    EXPECT_NE (connectThroughHost (live), 0);
    EXPECT_GT (live.controller->getParameterCount(), 0);
    componentSide->disconnect (nullptr);

    terminated.controller->initialize (host);
    EXPECT_EQ (terminated.controller->getParameterCount(), 0);
    connectThroughHost (terminated);
    EXPECT_GT (terminated.controller->getParameterCount(), 0);
    componentSide->disconnect (nullptr);
    EXPECT_TRUE (playsABlock (plugin));
}

// A host may relay a controller's connection message to its component on one
// thread while another terminates and releases that controller. Giving the
// controller its processor and terminate() never overlap: a controller that
// has begun terminate() takes no processor, and one being given it is
// terminated after. Each round starts both calls together, the terminate a
// little later every round, so its start sweeps across the install.
TEST (Vst3Connection, AMessageRacingTerminateNeverMeetsAHalfTerminatedController)
{
    auto host = rawvst3::make<rawvst3::HostApplication>();
    rawvst3::Plugin plugin (Vst::IComponent::iid, host);
    ASSERT_TRUE (plugin.isValid());
    auto componentSide = rawvst3::query<Vst::IConnectionPoint> (plugin.component);

    constexpr int rounds = 1500;
    std::atomic<int> round { -1 }, finished { 0 };
    IPtr<Vst::IEditController> controller;
    int64 number = 0;

    const auto waitFor = [&round] (int r) { while (round.load() != r) std::this_thread::yield(); };

    std::thread relay ([&]
    {
        for (int r = 0; r < rounds; ++r)
        {
            waitFor (r);
            notifyWithController (*plugin.component, number);
            ++finished;
        }
    });

    std::thread teardown ([&]
    {
        for (int r = 0; r < rounds; ++r)
        {
            waitFor (r);
            const auto start = std::chrono::steady_clock::now();
            const auto delay = std::chrono::microseconds ((r * 7) % 400);

            while (std::chrono::steady_clock::now() - start < delay) {}

            if (controller != nullptr)
                controller->terminate();

            controller = nullptr;
            ++finished;
        }
    });

    for (int r = 0; r < rounds; ++r)
    {
        auto& module = rawvst3::Module::get();
        controller = owned (static_cast<Vst::IEditController*> (module.create (module.controllerClass(), Vst::IEditController::iid)));
        auto toHost = rawvst3::make<Relay>();
        number = 0;

        if (controller != nullptr)
        {
            controller->initialize (host);
            rawvst3::query<Vst::IConnectionPoint> (controller)->connect (toHost);
            number = toHost->carried;
        }

        EXPECT_NE (number, 0) << "round " << r;   // (not ASSERT: the threads must be joined)

        finished = 0;
        round = r;

        while (finished.load() != 2)
            std::this_thread::yield();

        componentSide->disconnect (nullptr);   // lets go of the controller it took, if any
    }

    relay.join();
    teardown.join();

    // The component still plays, and still takes a live controller.
    EXPECT_TRUE (playsABlock (plugin));

    rawvst3::Controller live (host);
    auto relayToComponent = rawvst3::make<Relay>();
    relayToComponent->target = componentSide;
    auto controllerSide = rawvst3::query<Vst::IConnectionPoint> (live.controller);
    controllerSide->connect (relayToComponent);
    EXPECT_GT (live.controller->getParameterCount(), 0);
    componentSide->disconnect (controllerSide);
    controllerSide->disconnect (relayToComponent);
}

// However the host reached the component, a state whose framing does not fit
// its data is refused and the plug-in keeps the state it had.
TEST (Vst3State, EveryRouteToTheComponentChecksTheFraming)
{
    const struct { const char* name; const FUID& createdAs; bool throughProcessor; } routes[] = {
        { "created as IComponent", Vst::IComponent::iid, false },
        { "created as IComponent, reached through its IAudioProcessor", Vst::IComponent::iid, true },
        { "created as IAudioProcessor", Vst::IAudioProcessor::iid, false },
        { "created as IUnitInfo", Vst::IUnitInfo::iid, false },
        { "created as IConnectionPoint", Vst::IConnectionPoint::iid, false },
        { "created as IPluginBase", IPluginBase::iid, false },
        { "created as FUnknown", FUnknown::iid, false },
    };

    for (const auto& route : routes)
    {
        SCOPED_TRACE (route.name);
        rawvst3::Plugin plugin (route.createdAs);
        ASSERT_TRUE (plugin.isValid());

        auto component = route.throughProcessor ? rawvst3::query<Vst::IComponent> (plugin.processor) : plugin.component;
        ASSERT_NE (component, nullptr);

        const auto before = plugin.getState();
        ASSERT_GT (before.size(), 200u);

        for (const auto* state : { &truncatedVstW, &truncatedCcnK })
        {
            auto stream = rawvst3::make<rawvst3::MemoryStream> (*state);
            EXPECT_EQ (component->setState (stream), kResultFalse) << std::string (state->data(), 4);
            EXPECT_EQ (plugin.getState(), before);
        }

        EXPECT_EQ (plugin.setState (before), kResultTrue);
        EXPECT_TRUE (playsABlock (plugin));
    }
}

// The state is read once: a stream that gives other bytes when rewound and read
// again cannot get past the check.
TEST (Vst3State, TheBytesCheckedAreTheBytesLoaded)
{
    rawvst3::Plugin plugin;
    ASSERT_TRUE (plugin.isValid());
    const auto own = plugin.getState();

    for (const auto* other : { &truncatedVstW, &truncatedCcnK })
    {
        SCOPED_TRACE (std::string (other->data(), 4));

        auto ownThenOther = rawvst3::make<rawvst3::SwappingStream> (own, *other);
        EXPECT_EQ (plugin.component->setState (ownThenOther), kResultTrue);
        EXPECT_EQ (plugin.getState(), own);

        auto otherThenOwn = rawvst3::make<rawvst3::SwappingStream> (*other, own);
        EXPECT_EQ (plugin.component->setState (otherThenOwn), kResultFalse);
        EXPECT_EQ (plugin.getState(), own);
    }

    EXPECT_TRUE (playsABlock (plugin));
}
