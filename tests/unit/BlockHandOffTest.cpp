#include <gtest/gtest.h>

#include "engine/BlockHandOff.h"

#include <atomic>
#include <chrono>
#include <thread>

// A host may prepare on its own thread while the message thread's meter poll
// reads the copy: the resize waits until the poll lets go, and leaves nothing
// for it to read. A poll that never lets go leaves the copy as it is.
TEST (BlockHandOff, AResizeWaitsForTheReaderAndLeavesNoCopy)
{
    BlockHandOff handOff;
    ASSERT_TRUE (handOff.beginWrite());
    handOff.endWrite();
    ASSERT_TRUE (handOff.beginRead());

    std::atomic<bool> letGo { false };
    std::thread poll ([&]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        letGo = true;
        handOff.endRead();
    });

    ASSERT_TRUE (handOff.beginResize());
    EXPECT_TRUE (letGo.load()) << "resized while the reader held the copy";
    EXPECT_FALSE (handOff.beginWrite()) << "a block may not write while the copy is resized";
    handOff.endResize();
    EXPECT_FALSE (handOff.beginRead()) << "a resized copy holds nothing to read";
    EXPECT_TRUE (handOff.beginWrite());
    handOff.endWrite();
    poll.join();
}

TEST (BlockHandOff, AReaderThatNeverLetsGoKeepsTheCopyAsItIs)
{
    BlockHandOff handOff;
    ASSERT_TRUE (handOff.beginWrite());
    handOff.endWrite();
    ASSERT_TRUE (handOff.beginRead());

    EXPECT_FALSE (handOff.beginResize());
    EXPECT_TRUE (handOff.isBusy());
    handOff.endRead();
}
