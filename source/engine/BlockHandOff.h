#pragma once

#include <atomic>
#include <chrono>
#include <thread>

// Hands one buffer from the audio thread to a message-thread poller without
// locks or allocation. The writer never waits: when the reader holds the buffer
// the block is simply not copied. The reader only sees complete copies.
class BlockHandOff
{
public:
    // Audio thread: true when the buffer may be written now. Must be followed by endWrite().
    bool beginWrite() noexcept
    {
        bool unread = false;
        return beginWrite (unread);
    }

    // As above; holdsUnreadCopy tells whether the reader has not yet taken the
    // previous copy, so a writer can add to it instead of replacing it.
    bool beginWrite (bool& holdsUnreadCopy) noexcept
    {
        auto expected = state.load (std::memory_order_relaxed);

        while (expected == idle || expected == ready)
        {
            if (state.compare_exchange_weak (expected, writing, std::memory_order_acquire))
            {
                holdsUnreadCopy = expected == ready;
                return true;
            }
        }

        return false;
    }

    void endWrite() noexcept { state.store (ready, std::memory_order_release); }

    // Message thread: true when a complete copy is waiting. Must be followed by endRead().
    bool beginRead() noexcept
    {
        int expected = ready;
        return state.compare_exchange_strong (expected, reading, std::memory_order_acquire);
    }

    void endRead() noexcept { state.store (idle, std::memory_order_release); }

    // True while the reader holds the buffer.
    bool isBusy() const noexcept { return state.load (std::memory_order_acquire) == reading; }

    // A host's prepare, on whatever thread it comes, while no block runs:
    // takes the buffer for a resize once the reader has let go (it holds it
    // for one push into the meters). False if the reader still holds it after
    // a bounded wait: the buffer must then stay as it is. A true return must
    // be followed by endResize(), which leaves no copy to read.
    bool beginResize() noexcept
    {
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds (500);

        for (;;)
        {
            auto expected = state.load (std::memory_order_relaxed);

            if (expected != reading && state.compare_exchange_weak (expected, writing, std::memory_order_acquire))
                return true;

            if (std::chrono::steady_clock::now() > giveUpAt)
                return false;

            std::this_thread::yield();
        }
    }

    void endResize() noexcept { state.store (idle, std::memory_order_release); }

private:
    enum State { idle, writing, ready, reading };
    std::atomic<int> state { idle };
};
