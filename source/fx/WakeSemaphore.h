#pragma once

#include <JuceHeader.h>

#if JUCE_LINUX || JUCE_BSD
 #include <semaphore.h>
 #include <cerrno>
 #include <ctime>
#endif

// A counting semaphore whose post neither locks nor allocates, so the audio
// thread may use it to wake a worker. (juce::WaitableEvent takes a mutex.)
class WakeSemaphore
{
public:
   #if JUCE_LINUX || JUCE_BSD
    WakeSemaphore() noexcept   { sem_init (&semaphore, 0, 0); }
    ~WakeSemaphore()           { sem_destroy (&semaphore); }

    void post() noexcept       { sem_post (&semaphore); }

    // Waits for a post; false when the time ran out first.
    bool wait (int timeoutMs) noexcept
    {
        timespec deadline {};
        clock_gettime (CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;

        if (deadline.tv_nsec >= 1000000000L)
        {
            deadline.tv_nsec -= 1000000000L;
            ++deadline.tv_sec;
        }

        while (sem_clockwait (&semaphore, CLOCK_MONOTONIC, &deadline) != 0)
            if (errno != EINTR)
                return false;

        return true;
    }

   private:
    sem_t semaphore;
   #else
    // Other platforms: not counting and not lock-free, but the same contract for the worker.
    void post() noexcept              { event.signal(); }
    bool wait (int timeoutMs) noexcept { return event.wait (timeoutMs); }

   private:
    juce::WaitableEvent event;
   #endif

    JUCE_DECLARE_NON_COPYABLE (WakeSemaphore)
};
