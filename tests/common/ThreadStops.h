#pragma once

#include <JuceHeader.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <limits>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

// Tools for tests of how the plug-in's threads are stopped: a hook that sees
// JUCE's "killing thread by force", the process's threads by name, a load of
// busy threads, and a hold that keeps one thread from leaving for a while.
namespace testhelpers
{
    // Records every message JUCE logs while it lives. JUCE logs
    // "!! killing thread by force !!" right before it kills a thread.
    class LogRecorder : private juce::Logger
    {
    public:
        LogRecorder() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
        ~LogRecorder() override                                     { juce::Logger::setCurrentLogger (previous); }

        bool sawThreadKilled() const
        {
            const juce::ScopedLock sl (lock);
            return messages.joinIntoString ("\n").contains ("killing thread");
        }

    private:
        void logMessage (const juce::String& message) override
        {
            {
                const juce::ScopedLock sl (lock);
                messages.add (message);
            }

            // The kill that follows may end the process before a test can say so.
            if (message.contains ("killing thread"))
                std::fputs ("A thread of the plug-in is being killed by force\n", stderr);
        }

        juce::Logger* previous;
        juce::CriticalSection lock;
        juce::StringArray messages;
    };

    // Ids of this process's threads with the given name (as JUCE names them,
    // cut to the 15 characters Linux keeps).
    inline std::vector<pid_t> threadsNamed (const juce::String& name)
    {
        std::vector<pid_t> ids;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
            if (entry.getFile().getChildFile ("comm").loadFileAsString().trimEnd() == name.substring (0, 15))
                ids.push_back ((pid_t) entry.getFile().getFileName().getIntValue());

        return ids;
    }

    // True once no thread of that name is left: a thread lives on for a
    // moment after its owner saw it end, longer on a loaded machine.
    inline bool noThreadNamedWithin (const juce::String& name, int timeoutMs)
    {
        for (int waited = 0; ! threadsNamed (name).empty(); waited += 5)
        {
            if (waited >= timeoutMs)
                return false;

            juce::Thread::sleep (5);
        }

        return true;
    }

    // Threads that keep every core busy while they live, the way a loaded
    // machine starves the plug-in's threads.
    class BusyLoad
    {
    public:
        explicit BusyLoad (unsigned threadsPerCore)
        {
            const auto count = juce::jmax (2u, threadsPerCore * std::thread::hardware_concurrency());

            for (unsigned i = 0; i < count; ++i)
                threads.emplace_back ([this]
                {
                    std::uint64_t x = 1;

                    while (! stop.load (std::memory_order_relaxed))
                        x = x * 6364136223846793005ull + 1442695040888963407ull;

                    sink.fetch_add (x, std::memory_order_relaxed);
                });
        }

        ~BusyLoad()
        {
            stop = true;

            for (auto& t : threads)
                t.join();
        }

    private:
        std::atomic<bool> stop { false };
        std::atomic<std::uint64_t> sink { 0 };
        std::vector<std::thread> threads;
    };

    // Keeps one thread, found by name, inside a signal handler until released:
    // to its owner the thread looks stuck in its work, as long as the test
    // likes. Use it on threads whose loops hold no lock their owner's stop
    // takes. One hold at a time.
    class ThreadHold
    {
    public:
        // Holds the first thread of that name; isHolding() says whether one was found and caught.
        explicit ThreadHold (const juce::String& threadName)
        {
            held = false;
            released = false;

            // Started before the hold: nothing needs to start a thread (or allocate) while it lasts.
            releaser = std::thread ([this]
            {
                while (! released.load() && juce::Time::getMillisecondCounterHiRes() < releaseAtMs.load())
                    juce::Thread::sleep (1);

                released = true;
            });

            struct sigaction action {};
            action.sa_handler = [] (int)
            {
                held = true;

                while (! released.load())
                {
                    const timespec oneMs { 0, 1000000 };
                    nanosleep (&oneMs, nullptr);
                }
            };
            sigemptyset (&action.sa_mask);
            action.sa_flags = SA_RESTART;
            sigaction (holdSignal(), &action, &previousAction);

            // JUCE names a thread as it starts running.
            for (int waited = 0; waited < 5000 && ! held; waited += 5)
            {
                const auto ids = threadsNamed (threadName);

                if (! ids.empty() && waited % 100 == 0)
                    syscall (SYS_tgkill, getpid(), ids.front(), holdSignal());

                juce::Thread::sleep (5);
            }
        }

        ~ThreadHold()
        {
            released = true;
            releaser.join();
            sigaction (holdSignal(), &previousAction, nullptr);
        }

        bool isHolding() const noexcept   { return held.load() && ! released.load(); }
        bool wasReleased() const noexcept { return released.load(); }

        // Lets the thread go after the given time.
        void releaseAfter (int milliseconds)
        {
            releaseAtMs = juce::Time::getMillisecondCounterHiRes() + milliseconds;
        }

    private:
        static int holdSignal() { return SIGRTMIN + 4; }

        static inline std::atomic<bool> held { false }, released { false };
        std::atomic<double> releaseAtMs { std::numeric_limits<double>::max() };
        struct sigaction previousAction {};
        std::thread releaser;
    };
}
