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
        struct Connection
        {
            Connection() : display (XOpenDisplay (nullptr)) {}
            ~Connection()
            {
                if (display != nullptr)
                    XCloseDisplay (display);
            }

            Atom atom (const char* name) const { return display != nullptr ? XInternAtom (display, name, False) : None; }
            Window root() const { return DefaultRootWindow (display); }

            // An unmapped window of this program, to own selections and receive replies.
            Window makeWindow() const { return XCreateSimpleWindow (display, root(), 0, 0, 1, 1, 0, 0, 0); }

            Display* const display;

            Connection (const Connection&) = delete;
            Connection& operator= (const Connection&) = delete;
        };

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

    bool displayIsOpen()
    {
        Connection connection;
        return connection.display != nullptr;
    }

    WindowId windowAt (int x, int y)
    {
        Connection connection;

        if (connection.display == nullptr)
            return 0;

        Window window = connection.root(), child = 0;
        int localX = x, localY = y;

        while (XTranslateCoordinates (connection.display, connection.root(), window, x, y, &localX, &localY, &child) != 0
               && child != None)
            window = child;

        return window;
    }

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
            XSync (connection.display, False);
        }

        using FakeMotion = int (*) (Display*, int, int, int, unsigned long);
        using FakeButton = int (*) (Display*, unsigned int, Bool, unsigned long);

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

    void RealPointer::wheelNotch (bool up) { click (up ? 4 : 5); }

    //==============================================================================
    struct UriListDrop::Impl
    {
        Impl (WindowId targetWindow, int x, int y, std::string list)
            : target (targetWindow), position (((long) x << 16) | (long) (y & 0xffff)), uriList (std::move (list))
        {
            if (connection.display == nullptr)
                return;

            source = connection.makeWindow();
            XSetSelectionOwner (connection.display, atoms.selection, source, CurrentTime);
            XFlush (connection.display);
        }

        ~Impl()
        {
            if (connection.display != nullptr && source != 0)
                XDestroyWindow (connection.display, source);
        }

        bool step()
        {
            auto* display = connection.display;

            if (display == nullptr)
                return false;

            if (stage == Stage::start)
            {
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
        Impl (std::string textToOffer, Transfer how, std::size_t chunk, std::int64_t claim, const char* selection)
            : text (std::move (textToOffer)), transfer (how), chunkBytes (std::max<std::size_t> (chunk, 1)), claimedSize (claim),
              selectionName (selection)
        {
            thread = std::thread ([this] { run(); });

            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
            while (! started && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        ~Impl()
        {
            running = false;
            thread.join();
        }

        struct IncrTransfer
        {
            Window requestor;
            Atom property;
            std::size_t offset;
        };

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
            const auto clipboard = connection.atom (selectionName.c_str());
            const auto utf8 = connection.atom ("UTF8_STRING");
            const auto targets = connection.atom ("TARGETS");
            const auto incr = connection.atom ("INCR");

            XSetSelectionOwner (display, clipboard, window, CurrentTime);
            owning = XGetSelectionOwner (display, clipboard) == window;
            started = true;

            while (running)
            {
                while (XPending (display) > 0)
                {
                    XEvent event;
                    XNextEvent (display, &event);

                    if (event.type == SelectionClear)
                        owning = false;
                    else if (event.type == SelectionRequest)
                        answer (display, event.xselectionrequest, utf8, targets, incr);
                    else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
                        sendNextChunk (display, event.xproperty.window, event.xproperty.atom, utf8);
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }

            XDestroyWindow (display, window);
            XSync (display, False);
        }

        void answer (Display* display, const XSelectionRequestEvent& request, Atom utf8, Atom targets, Atom incr)
        {
            Atom property = None;

            if (request.target == targets)
            {
                const long offered[] = { (long) targets, (long) utf8 };
                XChangeProperty (display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                                 reinterpret_cast<const unsigned char*> (offered), 2);
                property = request.property;
            }
            else if (request.target == utf8)
            {
                if (transfer == Transfer::whole)
                {
                    XChangeProperty (display, request.requestor, request.property, utf8, 8, PropModeReplace,
                                     reinterpret_cast<const unsigned char*> (text.data()), (int) text.size());
                }
                else
                {
                    XSelectInput (display, request.requestor, PropertyChangeMask);
                    // One 32-bit item, handed to Xlib as a long, or none at all.
                    const auto size = (long) (claimedSize >= 0 ? claimedSize : (std::int64_t) text.size());
                    XChangeProperty (display, request.requestor, request.property, incr, 32, PropModeReplace,
                                     reinterpret_cast<const unsigned char*> (&size),
                                     transfer == Transfer::incrementalUnsized ? 0 : 1);
                    transfers.push_back ({ request.requestor, request.property, 0 });
                }

                property = request.property;
                ++answered;
            }

            replyToSelectionRequest (display, request, property);
        }

        void sendNextChunk (Display* display, Window requestor, Atom property, Atom utf8)
        {
            auto it = std::find_if (transfers.begin(), transfers.end(),
                                    [&] (const IncrTransfer& t) { return t.requestor == requestor && t.property == property; });

            if (it == transfers.end())
                return;

            const auto size = std::min (chunkBytes, text.size() - it->offset);
            XChangeProperty (display, requestor, property, utf8, 8, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (text.data() + it->offset), (int) size);
            it->offset += size;
            ++chunks;

            if (size == 0)
            {
                XSelectInput (display, requestor, NoEventMask);
                transfers.erase (it);
            }

            XFlush (display);
        }

        const std::string text;
        const Transfer transfer;
        const std::size_t chunkBytes;
        const std::int64_t claimedSize;   // -1: the text's own size
        const std::string selectionName;
        std::vector<IncrTransfer> transfers;

        std::atomic<bool> running { true }, started { false }, owning { false };
        std::atomic<int> answered { 0 }, chunks { 0 };
        std::thread thread;
    };

    ClipboardOwner::ClipboardOwner (std::string text, Transfer transfer, std::size_t chunkBytes, const char* selection)
        : impl (std::make_unique<Impl> (std::move (text), transfer, chunkBytes, -1, selection))
    {
    }

    ClipboardOwner::ClipboardOwner (std::string text, std::uint32_t claimedIncrSize, std::size_t chunkBytes)
        : impl (std::make_unique<Impl> (std::move (text), Transfer::incremental, chunkBytes, (std::int64_t) claimedIncrSize,
                                        "CLIPBOARD"))
    {
    }

    ClipboardOwner::~ClipboardOwner() = default;

    bool ClipboardOwner::owns() const            { return impl->owning; }
    int ClipboardOwner::requestsAnswered() const { return impl->answered; }
    int ClipboardOwner::chunksSent() const       { return impl->chunks; }
}
