/*
 * Provides X11 helpers for tests, each of which opens its own connection to the default display
 * and does nothing useful when none is found. The free functions report whether a display opens,
 * find the deepest window under a root point and read root-window pixels. RealPointer loads XTest
 * at run time to fake pointer motion and button presses. UriListDrop acts as an XDND drag source
 * offering a text/uri-list and advances only when its caller keeps calling step(). ClipboardOwner
 * runs a thread of its own that owns a selection and answers requests whole, incrementally or
 * late, keeping counters in atomics that the test thread reads.
 */
#include "common/X11Peers.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <thread>

namespace testhelpers::x11
{
    namespace
    {
        // One display connection, opened on construction and closed on destruction; display may be
        // null, so every user checks it first, and copying is disabled so the close happens once.
        struct Connection
        {
            Connection() : display (XOpenDisplay (nullptr)) {}
            ~Connection()
            {
                if (display != nullptr)
                    XCloseDisplay (display);
            }

            // With only_if_exists set to False, XInternAtom creates the atom when it does not
            // exist yet; with no display the result is None.
            Atom atom (const char* name) const { return display != nullptr ? XInternAtom (display, name, False) : None; }
            // Needs a non-null display, since DefaultRootWindow reads through it; callers check
            // before calling.
            Window root() const { return DefaultRootWindow (display); }

            // An unmapped window of this program, to own selections and receive replies.
            Window makeWindow() const { return XCreateSimpleWindow (display, root(), 0, 0, 1, 1, 0, 0, 0); }

            Display* const display;

            Connection (const Connection&) = delete;
            Connection& operator= (const Connection&) = delete;
        };

        // Format 32 carries exactly five longs; with an empty event mask XSendEvent delivers to
        // the client that created the window, and the flush sends it right away.
        void sendClientMessage (Display* display, Window to, Atom type, const long (&data)[5])
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.display = display;
            event.xclient.window = to;
            event.xclient.message_type = type;
            event.xclient.format = 32;

            for (int i = 0; i < 5; ++i)
                event.xclient.data.l[i] = data[i];

            XSendEvent (display, to, False, NoEventMask, &event);
            XFlush (display);
        }

        // A property of None tells the requestor that the conversion was refused; otherwise it
        // names the property already written.
        void replyToSelectionRequest (Display* display, const XSelectionRequestEvent& request, Atom property)
        {
            XEvent reply {};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = display;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.property = property;
            reply.xselection.time = request.time;
            XSendEvent (display, request.requestor, False, NoEventMask, &reply);
            XFlush (display);
        }

    }

    // Opens and closes a throwaway connection just to see whether a display can be reached.
    bool displayIsOpen()
    {
        Connection connection;
        return connection.display != nullptr;
    }

    // Returns 0 without a display, and the root itself when no child window covers the point.
    WindowId windowAt (int x, int y)
    {
        Connection connection;

        if (connection.display == nullptr)
            return 0;

        // Each turn translates the root point into the current window and steps into the child
        // that holds it, so the loop ends at the deepest such window.
        Window window = connection.root(), child = 0;
        int localX = x, localY = y;

        while (XTranslateCoordinates (connection.display, connection.root(), window, x, y, &localX, &localY, &child) != 0
               && child != None)
            window = child;

        return window;
    }

    // Returns width times height pixels row by row, for example width 2 and height 1 giving pixel
    // (0,0) then (1,0); the vector is empty without a display or when the grab fails.
    std::vector<std::uint32_t> screenPixels (int x, int y, int width, int height)
    {
        Connection connection;
        std::vector<std::uint32_t> pixels;

        if (connection.display == nullptr)
            return pixels;

        auto* image = XGetImage (connection.display, connection.root(), x, y, (unsigned int) width, (unsigned int) height,
                                 AllPlanes, ZPixmap);

        if (image == nullptr)
            return pixels;

        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.push_back ((std::uint32_t) XGetPixel (image, column, row) & 0xffffffu);

        XDestroyImage (image);
        return pixels;
    }

    //==============================================================================
    struct RealPointer::Impl
    {
        // Looks the XTest entry points up through dlsym; when the display or the library is
        // missing both stay null, isReady() is false, and every pointer call does nothing.
        Impl()
        {
            if (connection.display == nullptr || library == nullptr)
                return;

            fakeMotion = reinterpret_cast<FakeMotion> (dlsym (library, "XTestFakeMotionEvent"));
            fakeButton = reinterpret_cast<FakeButton> (dlsym (library, "XTestFakeButtonEvent"));
        }

        bool isReady() const { return fakeMotion != nullptr && fakeButton != nullptr; }

        void button (int number, bool down)
        {
            if (! isReady())
                return;

            fakeButton (connection.display, (unsigned int) number, down ? True : False, CurrentTime);
            // XSync waits until the server has handled the fake event, so the pointer state has
            // changed by the time the call returns.
            XSync (connection.display, False);
        }

        using FakeMotion = int (*) (Display*, int, int, int, unsigned long);
        using FakeButton = int (*) (Display*, unsigned int, Bool, unsigned long);

        // Declared before the library and the function pointers, so the connection is open before
        // the constructor body checks it.
        Connection connection;
        // Never closed: XTest hooks itself into the connections it serves,
        // and closing one calls into the library.
        void* library = dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        FakeMotion fakeMotion = nullptr;
        FakeButton fakeButton = nullptr;
    };

    RealPointer::RealPointer() : impl (std::make_unique<Impl>()) {}
    RealPointer::~RealPointer() = default;

    bool RealPointer::isReady() const { return impl->isReady(); }

    void RealPointer::moveTo (int x, int y)
    {
        if (! impl->isReady())
            return;

        // A screen of -1 tells XTest to use the current screen.
        impl->fakeMotion (impl->connection.display, -1, x, y, CurrentTime);
        XSync (impl->connection.display, False);
    }

    void RealPointer::press (int button)    { impl->button (button, true); }
    void RealPointer::release (int button)  { impl->button (button, false); }

    void RealPointer::click (int button)
    {
        press (button);
        release (button);
    }

    // X reports wheel notches as buttons 4 (up) and 5 (down), each as a press followed by a
    // release.
    void RealPointer::wheelNotch (bool up) { click (up ? 4 : 5); }

    //==============================================================================
    struct UriListDrop::Impl
    {
        // Packs x into the high 16 bits and y into the low 16, the form XdndPosition's third item
        // takes; for example x 100 and y 50 give (100 << 16) | 50 = 6553650.
        Impl (WindowId targetWindow, int x, int y, std::string list)
            : target (targetWindow), position (((long) x << 16) | (long) (y & 0xffff)), uriList (std::move (list))
        {
            if (connection.display == nullptr)
                return;

            // Owning XdndSelection sends the target's conversion requests for the dropped data to
            // this window.
            source = connection.makeWindow();
            XSetSelectionOwner (connection.display, atoms.selection, source, CurrentTime);
            XFlush (connection.display);
        }

        ~Impl()
        {
            if (connection.display != nullptr && source != 0)
                XDestroyWindow (connection.display, source);
        }

        // Never blocks: each call sends the opening messages once, handles whatever events are
        // pending and returns true only after XdndFinished arrives; with no display it returns
        // false on every call.
        bool step()
        {
            auto* display = connection.display;

            if (display == nullptr)
                return false;

            if (stage == Stage::start)
            {
                // In XdndEnter, the top byte of the second item is the protocol version (3) and
                // the third item is the first offered type.
                sendClientMessage (display, target, atoms.enter, { (long) source, 3L << 24, (long) atoms.uriList, 0, 0 });
                sendClientMessage (display, target, atoms.position, { (long) source, 0, position, CurrentTime, (long) atoms.copy });
                stage = Stage::dragging;
            }

            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);

                if (event.type == SelectionRequest)
                {
                    const auto& request = event.xselectionrequest;
                    Atom property = None;

                    // Only text/uri-list requests get the list written and are counted; any other
                    // target is answered with None.
                    if (request.target == atoms.uriList)
                    {
                        XChangeProperty (display, request.requestor, request.property, atoms.uriList, 8, PropModeReplace,
                                         reinterpret_cast<const unsigned char*> (uriList.data()), (int) uriList.size());
                        property = request.property;
                        ++requests;
                    }

                    replyToSelectionRequest (display, request, property);
                }
                else if (event.type == ClientMessage && event.xclient.message_type == atoms.status)
                {
                    // Bit 0 of the second item is the target's accept flag; the drop is sent on
                    // the first status whether or not it accepted, and later statuses only update
                    // accepted.
                    accepted = (event.xclient.data.l[1] & 1) != 0;

                    if (stage == Stage::dragging)
                    {
                        sendClientMessage (display, target, atoms.drop, { (long) source, 0, CurrentTime, 0, 0 });
                        stage = Stage::dropped;
                    }
                }
                else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished)
                {
                    stage = Stage::finished;
                }
            }

            return stage == Stage::finished;
        }

        struct Atoms
        {
            explicit Atoms (const Connection& c)
                : selection (c.atom ("XdndSelection")), enter (c.atom ("XdndEnter")), position (c.atom ("XdndPosition")),
                  status (c.atom ("XdndStatus")), drop (c.atom ("XdndDrop")), finished (c.atom ("XdndFinished")),
                  copy (c.atom ("XdndActionCopy")), uriList (c.atom ("text/uri-list"))
            {
            }

            const Atom selection, enter, position, status, drop, finished, copy, uriList;
        };

        enum class Stage { start, dragging, dropped, finished };

        // Must come before atoms, which are built from it in declaration order.
        Connection connection;
        const Atoms atoms { connection };
        const Window target;
        const long position;
        const std::string uriList;
        Window source = 0;
        Stage stage = Stage::start;
        bool accepted = false;
        int requests = 0;
    };

    UriListDrop::UriListDrop (WindowId target, int rootX, int rootY, std::string uriList)
        : impl (std::make_unique<Impl> (target, rootX, rootY, std::move (uriList)))
    {
    }

    UriListDrop::~UriListDrop() = default;

    bool UriListDrop::step()                 { return impl->step(); }
    bool UriListDrop::wasAccepted() const    { return impl->accepted; }
    int UriListDrop::dataRequests() const    { return impl->requests; }

    //==============================================================================
    struct ClipboardOwner::Impl
    {
        using Clock = std::chrono::steady_clock;

        // chunkBytes is raised to at least 1 so that an incremental transfer always advances; for
        // example 0 becomes 1. The constructor returns once the thread reports started, or after
        // ten seconds.
        Impl (std::string textToOffer, const Manner& how)
            : text (std::move (textToOffer)), manner (how), chunkBytes (std::max<std::size_t> (how.chunkBytes, 1)),
              selectionName (how.selection)
        {
            thread = std::thread ([this] { run(); });

            // The thread says so even when it finds no display.
            const auto deadline = Clock::now() + std::chrono::seconds (10);
            while (! started && Clock::now() < deadline)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        // Clearing running ends the thread's loop within a turn or two, and the join waits for it
        // to destroy its window.
        ~Impl()
        {
            running = false;
            thread.join();
        }

        struct LateAnswer
        {
            XSelectionRequestEvent request;
            Clock::time_point due;
        };

        struct IncrTransfer
        {
            Window requestor;
            Atom property;
            std::size_t offset = 0;
            int chunk = 0;
            // Starts false, so the first chunk waits for the requestor to delete the INCR
            // property.
            bool deleted = false;          // the requestor took the last chunk
            Clock::time_point nextChunkDue;
        };

        // Every X call of the owner happens on this thread, through its own connection.
        void run()
        {
            Connection connection;
            auto* display = connection.display;

            if (display == nullptr)
            {
                started = true;
                return;
            }

            const auto window = connection.makeWindow();
            const auto selection = connection.atom (selectionName.c_str());
            const auto utf8 = connection.atom ("UTF8_STRING");
            const auto targets = connection.atom ("TARGETS");
            const auto incr = connection.atom ("INCR");
            const auto typeOf = [&] (const char* name) { return name != nullptr ? connection.atom (name) : utf8; };
            // A null type name falls back to UTF8_STRING.
            const Atom firstChunkType = typeOf (manner.firstChunkType), endChunkType = typeOf (manner.endChunkType);

            XSetSelectionOwner (display, selection, window, CurrentTime);
            // Asks the server rather than trusting XSetSelectionOwner, since taking the selection
            // can fail.
            owning = XGetSelectionOwner (display, selection) == window;
            started = true;

            // Every wait is a turn of this loop, so the owner stops within a
            // millisecond or two of being told, whatever it is waiting for.
            while (running)
            {
                while (XPending (display) > 0)
                {
                    XEvent event;
                    XNextEvent (display, &event);

                    // SelectionClear means another client has taken the selection.
                    if (event.type == SelectionClear)
                        owning = false;
                    else if (event.type == SelectionRequest)
                        answer (display, event.xselectionrequest, utf8, targets, incr);
                    else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
                        chunkTaken (event.xproperty.window, event.xproperty.atom);
                }

                // Each delayed answer is sent once its time comes and then dropped from the list.
                for (auto it = lateAnswers.begin(); it != lateAnswers.end();)
                {
                    if (Clock::now() >= it->due)
                    {
                        answerNow (display, it->request, utf8, targets, incr);
                        it = lateAnswers.erase (it);
                    }
                    else
                    {
                        ++it;
                    }
                }

                for (auto it = transfers.begin(); it != transfers.end();)
                {
                    // A transfer is removed once its closing empty chunk has been written.
                    if (it->deleted && Clock::now() >= it->nextChunkDue && sendNextChunk (display, *it, utf8, firstChunkType, endChunkType))
                        it = transfers.erase (it);
                    else
                        ++it;
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }

            XDestroyWindow (display, window);
            XSync (display, False);
        }

        // Counts every request received; when the manner does not answer, no reply is ever sent
        // and the requestor is left waiting.
        void answer (Display* display, const XSelectionRequestEvent& request, Atom utf8, Atom targets, Atom incr)
        {
            ++received;

            if (! manner.answers)
                return;

            if (manner.msBeforeAnswer > 0)
                lateAnswers.push_back ({ request, Clock::now() + std::chrono::milliseconds (manner.msBeforeAnswer) });
            else
                answerNow (display, request, utf8, targets, incr);
        }

        void answerNow (Display* display, const XSelectionRequestEvent& request, Atom utf8, Atom targets, Atom incr)
        {
            Atom property = None;

            // TARGETS lists TARGETS and UTF8_STRING, or only TARGETS when text is not offered.
            if (request.target == targets)
            {
                const long offered[] = { (long) targets, (long) utf8 };
                XChangeProperty (display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                                 reinterpret_cast<const unsigned char*> (offered), manner.offersText ? 2 : 1);
                property = request.property;
            }
            else if (request.target == utf8 && manner.offersText)
            {
                // Any other target, or text when it is not offered, gets a None reply, so answered
                // counts only text answers.
                if (manner.transfer == Transfer::whole)
                {
                    XChangeProperty (display, request.requestor, request.property, utf8, 8, PropModeReplace,
                                     reinterpret_cast<const unsigned char*> (text.data()), (int) text.size());
                }
                else
                {
                    // Watching the requestor's properties makes its deletions arrive here as
                    // PropertyNotify events, which drive the chunks.
                    XSelectInput (display, request.requestor, PropertyChangeMask);
                    // One 32-bit item, handed to Xlib as a long, or none at all.
                    const auto size = (long) (manner.claimedIncrSize >= 0 ? manner.claimedIncrSize : (std::int64_t) text.size());
                    XChangeProperty (display, request.requestor, request.property, incr, 32, PropModeReplace,
                                     reinterpret_cast<const unsigned char*> (&size),
                                     manner.transfer == Transfer::incrementalUnsized ? 0 : 1);
                    // The new transfer stays idle until the requestor deletes this INCR property.
                    transfers.push_back ({ request.requestor, request.property });
                }

                property = request.property;
                ++answered;
            }

            replyToSelectionRequest (display, request, property);
        }

        // The requestor deleted the property: the next chunk is due after the owner's pause.
        void chunkTaken (Window requestor, Atom property)
        {
            // Marks the transfer whose requestor and property match the deletion, setting when its
            // next chunk is due.
            for (auto& t : transfers)
            {
                if (t.requestor == requestor && t.property == property)
                {
                    t.deleted = true;
                    t.nextChunkDue = Clock::now() + std::chrono::milliseconds (manner.msBeforeEachChunk);
                }
            }
        }

        // Writes the transfer's next chunk; true once the closing empty one is written.
        bool sendNextChunk (Display* display, IncrTransfer& t, Atom utf8, Atom firstChunkType, Atom endChunkType)
        {
            // For example, 10 bytes in chunks of 4 give 4, 4, 2 and then 0, four writes in all,
            // the last being the empty closing chunk that uses endChunkType and endChunkFormat.
            const auto size = std::min (chunkBytes, text.size() - t.offset);
            const auto type = size == 0 ? endChunkType : (t.chunk == 0 ? firstChunkType : utf8);
            const auto format = size == 0 ? manner.endChunkFormat : 8;
            XChangeProperty (display, t.requestor, t.property, type, format, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (text.data() + t.offset), (int) size);
            t.offset += size;
            t.deleted = false;
            ++t.chunk;
            ++chunks;

            // After the closing chunk the requestor's property events are no longer needed.
            if (size == 0)
                XSelectInput (display, t.requestor, NoEventMask);

            XFlush (display);
            return size == 0;
        }

        const std::string text;
        const Manner manner;
        const std::size_t chunkBytes;
        const std::string selectionName;
        std::vector<IncrTransfer> transfers;
        std::vector<LateAnswer> lateAnswers;

        std::atomic<bool> running { true }, started { false }, owning { false };
        std::atomic<int> answered { 0 }, received { 0 }, chunks { 0 };
        std::thread thread;
    };

    namespace
    {
        // Only the transfer, chunk size, claimed size and selection are set; every other field
        // keeps Manner's defaults.
        ClipboardOwner::Manner mannerOf (ClipboardOwner::Transfer transfer, std::size_t chunkBytes, std::int64_t claim, const char* selection)
        {
            ClipboardOwner::Manner manner;
            manner.transfer = transfer;
            manner.chunkBytes = chunkBytes;
            manner.claimedIncrSize = claim;
            manner.selection = selection;
            return manner;
        }
    }

    ClipboardOwner::ClipboardOwner (std::string text, const Manner& manner)
        : impl (std::make_unique<Impl> (std::move (text), manner))
    {
    }

    // A claimed size of -1 makes incremental transfers announce the text's real size.
    ClipboardOwner::ClipboardOwner (std::string text, Transfer transfer, std::size_t chunkBytes, const char* selection)
        : ClipboardOwner (std::move (text), mannerOf (transfer, chunkBytes, -1, selection))
    {
    }

    // Always an incremental transfer on CLIPBOARD whose INCR property claims claimedIncrSize
    // instead of the true size.
    ClipboardOwner::ClipboardOwner (std::string text, std::uint32_t claimedIncrSize, std::size_t chunkBytes)
        : ClipboardOwner (std::move (text), mannerOf (Transfer::incremental, chunkBytes, (std::int64_t) claimedIncrSize, "CLIPBOARD"))
    {
    }

    ClipboardOwner::~ClipboardOwner() = default;

    // These read atomics that the owner's thread updates, so a test can poll them while the thread
    // runs.
    bool ClipboardOwner::owns() const            { return impl->owning; }
    int ClipboardOwner::requestsAnswered() const { return impl->answered; }
    int ClipboardOwner::requestsReceived() const { return impl->received; }
    int ClipboardOwner::chunksSent() const       { return impl->chunks; }
}
