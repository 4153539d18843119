#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// A bounded queue that any thread may push to without a lock or an allocation,
// and one thread (the message thread) drains, in push order. Each cell carries
// a sequence number telling whether it is free for the pusher or ready for the
// reader (the bounded multi-producer design after Dmitry Vyukov).
template <typename Item, std::size_t capacity>
class KnockOnQueue
{
    static_assert ((capacity & (capacity - 1)) == 0, "capacity must be a power of two");

public:
    KnockOnQueue() noexcept
    {
        for (std::size_t i = 0; i < capacity; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    // False when the queue is full; the item is dropped.
    bool push (const Item& item) noexcept
    {
        auto position = writePosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& cell = cells[position & (capacity - 1)];
            const auto sequence = cell.sequence.load (std::memory_order_acquire);
            const auto lag = (std::intptr_t) sequence - (std::intptr_t) position;

            if (lag == 0)
            {
                if (writePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    cell.item = item;
                    cell.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (lag < 0)
            {
                return false;
            }
            else
            {
                position = writePosition.load (std::memory_order_relaxed);
            }
        }
    }

    // Reader thread only.
    bool pop (Item& item) noexcept
    {
        auto& cell = cells[readPosition & (capacity - 1)];

        if (cell.sequence.load (std::memory_order_acquire) != readPosition + 1)
            return false;

        item = cell.item;
        cell.sequence.store (readPosition + capacity, std::memory_order_release);
        ++readPosition;
        return true;
    }

private:
    struct Cell
    {
        std::atomic<std::size_t> sequence { 0 };
        Item item {};
    };

    std::array<Cell, capacity> cells;
    std::atomic<std::size_t> writePosition { 0 };
    std::size_t readPosition = 0;
};
