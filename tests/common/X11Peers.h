#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Other programs on the test's X display, each with a connection of its own:
// a user's pointer (through XTest), a file manager dragging files, and a
// program that owns the clipboard. What they send reaches the editor the way
// real input does, through the X server and JUCE's X11 code. Xlib stays in
// X11Peers.cpp: its macros (None, KeyPress, Status...) clash with JUCE's names.
namespace testhelpers::x11
{
    using WindowId = unsigned long;

    // True when DISPLAY names a display that can be opened.
    bool displayIsOpen();

    // The deepest window that shows the screen point (x, y).
    WindowId windowAt (int x, int y);

    // The screen's pixels in a rectangle as 0xRRGGBB, row by row.
    std::vector<std::uint32_t> screenPixels (int x, int y, int width, int height);

    // The pointer of the display, moved and clicked through XTest.
    class RealPointer
    {
    public:
        RealPointer();
        ~RealPointer();

        // False without a display or the XTest library (libXtst.so.6).
        bool isReady() const;

        // Screen coordinates.
        void moveTo (int x, int y);
        void press (int button = 1);
        void release (int button = 1);
        void click (int button = 1);
        // One notch: button 4 turns up (away from the user), 5 down.
        void wheelNotch (bool up);

    private:
        struct Impl;
        std::unique_ptr<Impl> impl;
    };

    // A drag source dropping a text/uri-list on a window (XDND version 3, the
    // one JUCE speaks). Drive it with step() between turns of the message loop.
    class UriListDrop
    {
    public:
        // `target` must carry XdndAware; (rootX, rootY) is the pointer's
        // position on the screen while dragging.
        UriListDrop (WindowId target, int rootX, int rootY, std::string uriList);
        ~UriListDrop();

        // Answers what arrived and sends the next message; true once the
        // target said it finished.
        bool step();

        bool wasAccepted() const;         // the target's status accepted the drag
        int dataRequests() const;         // how often the target asked for the list

    private:
        struct Impl;
        std::unique_ptr<Impl> impl;
    };

    // Owns a selection (CLIPBOARD unless told otherwise) from a thread of its
    // own and hands out `text` as UTF8_STRING, in one property or through INCR
    // in chunks. An INCR announcement may claim a size other than the text's,
    // or none, as xclip's does. The thread stops within milliseconds of the
    // owner's end, whatever transfer it is in.
    class ClipboardOwner
    {
    public:
        enum class Transfer { whole, incremental, incrementalUnsized };

        // How the owner answers; the defaults make a prompt, well-behaved owner.
        struct Manner
        {
            Transfer transfer = Transfer::whole;
            std::size_t chunkBytes = 65536;
            std::int64_t claimedIncrSize = -1;        // -1: the text's own size
            const char* selection = "CLIPBOARD";
            bool answers = true;                      // false: requests are never answered
            int msBeforeAnswer = 0;                   // each answer's delay, kept even after losing the selection
            bool offersText = true;                   // false: UTF8_STRING is refused as STRING is
            int msBeforeEachChunk = 0;                // INCR: the pause after each deletion
            const char* firstChunkType = nullptr;     // INCR: the first chunk's type, when not UTF8_STRING
            const char* endChunkType = nullptr;       // INCR: the closing empty chunk's type, when not UTF8_STRING
            int endChunkFormat = 8;                   // and its format
        };

        ClipboardOwner (std::string text, const Manner& manner);
        ClipboardOwner (std::string text, Transfer transfer, std::size_t chunkBytes = 65536,
                        const char* selection = "CLIPBOARD");
        ClipboardOwner (std::string text, std::uint32_t claimedIncrSize, std::size_t chunkBytes);
        ~ClipboardOwner();

        // True once the thread owns the selection.
        bool owns() const;

        int requestsAnswered() const;     // text requests answered (not TARGETS)
        int requestsReceived() const;     // requests of any kind, answered or not
        int chunksSent() const;           // INCR chunks written, the closing empty one too

    private:
        struct Impl;
        std::unique_ptr<Impl> impl;
    };
}
