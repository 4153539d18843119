# Fixes to JUCE 7.0.5's juce_gui_basics, applied by cmake/PatchedJuce.cmake.
#
# 1. Files dropped on a window (X11 drop handling, text/uri-list). JUCE removes
#    the text "file://" wherever it occurs and decodes the rest as a String:
#    - "file://localhost/home/a.zip", the form RFC 8089 gives and some file
#      managers send, became the relative path "localhost/home/a.zip";
#    - "file://server/a.zip", a file on another host, became "server/a.zip";
#    - "%00" decoded to a NUL, where a String ends: "file:///tmp/a.zip%00.txt"
#      became "/tmp/a.zip", a name the drop target then checked instead of the
#      one dropped;
#    - "%2F" became a "/", naming a path the URI does not name;
#    - one line whose bytes were not UTF-8 emptied the whole list (a String
#      made of them is empty, see juce_core.cmake).
#    Each line is now read as a file URI on its own: an empty host,
#    "localhost" or the name gethostname() gives (which XDND asks drag sources
#    to send; both compared without regard to case) names the local path,
#    anything else (another host, a relative or non-file URI, an escaped NUL or
#    "/", bytes that are not UTF-8 once decoded) names no local file and is
#    left out. A bare absolute path, which JUCE took as well, is still read
#    like a URI's path. The bytes are decoded and checked before any String is
#    made of them. The tests call the same function
#    (juce::localFilesFromUriList).

qvk_juce_patch(native/x11/juce_linux_X11_DragAndDrop.cpp
[==[
static Cursor createDraggingHandCursor();
ComponentPeer* getPeerFor (::Window);
]==]
[==[
static Cursor createDraggingHandCursor();
ComponentPeer* getPeerFor (::Window);

//==============================================================================
// Patched (cmake/juce-patches/juce_gui_basics.cmake): the local paths named by
// the file URIs of a text/uri-list, one per line; lines that name no local
// file are left out.
StringArray localFilesFromUriList (const void* data, size_t size);

namespace UriListParsing
{
    static bool startsWithIgnoringCase (const char* p, const char* end, const char* prefix)
    {
        for (; *prefix != 0; ++p, ++prefix)
            if (p == end || CharacterFunctions::toLowerCase ((juce_wchar) (uint8) *p) != (juce_wchar) (uint8) *prefix)
                return false;

        return true;
    }

    static char asciiLower (char c)     { return c >= 'A' && c <= 'Z' ? (char) (c + ('a' - 'A')) : c; }

    static bool equalsIgnoringCase (const char* p, const char* end, const char* name)
    {
        for (; *name != 0; ++p, ++name)
            if (p == end || asciiLower (*p) != asciiLower (*name))
                return false;

        return p == end;
    }

    // The name gethostname() gives this machine, by which a file URI may name
    // it (XDND asks drag sources to); empty when there is none.
    struct LocalHostName
    {
        LocalHostName()
        {
            if (::gethostname (name, sizeof (name) - 1) != 0)
                name[0] = 0;

            name[sizeof (name) - 1] = 0;
        }

        char name[256] = {};
    };

    // "file:" then "//host/path" with an empty host, "localhost" or this
    // machine's name, or "/path"; or, as JUCE always took it from drag sources
    // that send one, a bare absolute path, read like a URI's path.
    static String localPathFromFileUri (const char* p, const char* end, const LocalHostName& localHost)
    {
        const bool barePath = p < end && *p == '/';

        if (! barePath)
        {
            if (! startsWithIgnoringCase (p, end, "file:"))
                return {};

            p += 5;

            if (end - p >= 2 && p[0] == '/' && p[1] == '/')
            {
                p += 2;
                auto* hostEnd = std::find (p, end, '/');

                if (hostEnd == end)
                    return {};

                const auto hostLength = hostEnd - p;

                const auto namesThisMachine = hostLength == 0
                                               || equalsIgnoringCase (p, hostEnd, "localhost")
                                               || (localHost.name[0] != 0 && equalsIgnoringCase (p, hostEnd, localHost.name));

                if (! namesThisMachine)
                    return {};

                p = hostEnd;
            }
        }

        if (p == end || *p != '/')
            return {};

        std::string path;
        path.reserve ((size_t) (end - p));

        for (; p < end; ++p)
        {
            if (*p == '%' && end - p >= 3)
            {
                const auto high = CharacterFunctions::getHexDigitValue ((juce_wchar) (uint8) p[1]);
                const auto low  = CharacterFunctions::getHexDigitValue ((juce_wchar) (uint8) p[2]);

                if (high >= 0 && low >= 0)
                {
                    const auto byte = (char) ((high << 4) | low);

                    // No file name holds a NUL or a "/".
                    if (byte == 0 || byte == '/')
                        return {};

                    path += byte;
                    p += 2;
                    continue;
                }
            }

            path += *p;
        }

        // The patched String is empty for what isValidString lets through
        // (overlong forms, surrogates): an empty path is left out as well.
        if (! CharPointer_UTF8::isValidString (path.data(), (int) path.size()))
            return {};

        return String::fromUTF8 (path.data(), (int) path.size());
    }
}

StringArray localFilesFromUriList (const void* data, size_t size)
{
    StringArray files;

    if (data == nullptr)
        return files;

    const UriListParsing::LocalHostName localHost;
    auto* p = static_cast<const char*> (data);
    // The list ends at a NUL, as the String JUCE made of it did.
    auto* end = std::find (p, p + size, '\0');

    while (p < end)
    {
        auto* lineEnd = std::find_if (p, end, [] (char c) { return c == '\n' || c == '\r'; });
        auto* first = p;
        auto* last = lineEnd;

        while (first < last && (*first == ' ' || *first == '\t'))
            ++first;

        while (last > first && (last[-1] == ' ' || last[-1] == '\t'))
            --last;

        // "#" starts a comment line (RFC 2483).
        if (first < last && *first != '#')
        {
            const auto path = UriListParsing::localPathFromFileUri (first, last, localHost);

            if (path.isNotEmpty())
                files.add (path);
        }

        p = lineEnd + (lineEnd < end ? 1 : 0);
    }

    return files;
}
]==])

qvk_juce_patch(native/x11/juce_linux_X11_DragAndDrop.cpp
[==[
            StringArray lines;

            {
                MemoryBlock dropData;

                for (;;)
                {
                    XWindowSystemUtilities::GetXProperty prop (getDisplay(),
                                                               evt.xany.window,
                                                               evt.xselection.property,
                                                               (long) (dropData.getSize() / 4),
                                                               65536,
                                                               false,
                                                               AnyPropertyType);

                    if (! prop.success)
                        break;

                    dropData.append (prop.data, (size_t) (prop.actualFormat / 8) * prop.numItems);

                    if (prop.bytesLeft <= 0)
                        break;
                }

                lines.addLines (dropData.toString());
            }

            if (XWindowSystemUtilities::Atoms::isMimeTypeFile (getDisplay(), dragAndDropCurrentMimeType))
            {
                for (const auto& line : lines)
                {
                    const auto escaped = line.replace ("+", "%2B").replace ("file://", String(), true);
                    dragInfo.files.add (URL::removeEscapeChars (escaped));
                }

                dragInfo.files.trim();
                dragInfo.files.removeEmptyStrings();
            }
            else
            {
                dragInfo.text = lines.joinIntoString ("\n");
            }
]==]
[==[
            MemoryBlock dropData;

            for (;;)
            {
                XWindowSystemUtilities::GetXProperty prop (getDisplay(),
                                                           evt.xany.window,
                                                           evt.xselection.property,
                                                           (long) (dropData.getSize() / 4),
                                                           65536,
                                                           false,
                                                           AnyPropertyType);

                if (! prop.success)
                    break;

                dropData.append (prop.data, (size_t) (prop.actualFormat / 8) * prop.numItems);

                if (prop.bytesLeft <= 0)
                    break;
            }

            // Patched: each line is read as a file URI from its bytes.
            if (XWindowSystemUtilities::Atoms::isMimeTypeFile (getDisplay(), dragAndDropCurrentMimeType))
            {
                dragInfo.files = localFilesFromUriList (dropData.getData(), dropData.getSize());
            }
            else
            {
                StringArray lines;
                lines.addLines (dropData.toString());
                dragInfo.text = lines.joinIntoString ("\n");
            }
]==])

# 2. Text read from the X clipboard (SystemClipboard::getTextFromClipboard).
#    JUCE read at most 100,000 32-bit units (400,000 bytes) of the selection in
#    one call and returned the cut text for more, and nothing for an owner that
#    sends a large text through the INCR protocol, as toolkits do above a few
#    hundred kB. Nobody could tell a cut text or an empty answer from a refusal.
#    The selection is now read whole, in pieces and through INCR, up to a bound:
#    juce::getTextFromClipboardWithin (maxBytes, timeoutMs, tooLarge, cutShort)
#    gives the text when it holds at most maxBytes bytes and arrives within
#    timeoutMs, and otherwise says which of the two failed (the plug-in's paste
#    passes its own limits); getTextFromClipboard keeps a bound of 1,000,000
#    bytes, the most that JUCE itself hands out, and 4 s.
#    - Size: nothing is sized from what the owner claims: an INCR announcement
#      beyond the bound is refused unread, and every read asks for no more than
#      the bound leaves room for.
#    - Time: one deadline bounds the whole read (JUCE waited 200 ms for an
#      answer, then read nothing); every wait, for the answer to each format
#      asked, for each INCR chunk, for PRIMARY after CLIPBOARD, gets what is
#      left of it, so an owner that dribbles its text holds the caller no
#      longer than the deadline, and a steady one is never cut off part-way
#      by a bound on one step.
#    - Owners given up: the property is deleted once read (ICCCM), and each
#      request has a property of its own and takes only the answer naming it
#      (or refusing its own selection and format): an owner left waiting in a
#      transfer that was given up (xclip waits on) cannot write into, or
#      answer for, the next one.
#    - Types: a text takes the type of its first piece that holds bytes; a
#      later chunk of another type, or bytes that are not 8-bit, refuse it.
#      A piece that holds nothing (the empty chunk that ends an INCR transfer)
#      adds nothing, whatever its type and format: a STRING-typed end chunk
#      made UTF-8 read as Latin-1, an ATOM-typed one lost the whole text.
#    - PRIMARY: an owner of CLIPBOARD that sent bytes is the answer, even
#      when they are refused (too large, cut short, not text in their type):
#      PRIMARY (often an older copy of the plug-in's own) stands in only when
#      CLIPBOARD offers no text at all (no owner, both formats refused, zero
#      bytes), as in JUCE.

qvk_juce_patch(native/x11/juce_linux_XWindowSystem.cpp
[==[
    //==============================================================================
    // Read the content of a window property as either a locale-dependent string or an utf8 string
    // works only for strings shorter than 1000000 bytes
    static String readWindowProperty (::Display* display, Window window, Atom atom)
    {
        if (display != nullptr)
        {
            XWindowSystemUtilities::GetXProperty prop (display, window, atom, 0L, 100000, false, AnyPropertyType);

            if (prop.success)
            {
                if (prop.actualType == XWindowSystem::getInstance()->getAtoms().utf8String && prop.actualFormat == 8)
                    return String::fromUTF8 ((const char*) prop.data, (int) prop.numItems);

                if (prop.actualType == XA_STRING && prop.actualFormat == 8)
                    return String ((const char*) prop.data, prop.numItems);
            }
        }

        return {};
    }

    //==============================================================================
    // Send a SelectionRequest to the window owning the selection and waits for its answer (with a timeout) */
    static bool requestSelectionContent (::Display* display, String& selectionContent, Atom selection, Atom requestedFormat)
    {
        auto property_name = X11Symbols::getInstance()->xInternAtom (display, "JUCE_SEL", false);

        // The selection owner will be asked to set the JUCE_SEL property on the
        // juce_messageWindowHandle with the selection content
        X11Symbols::getInstance()->xConvertSelection (display, selection, requestedFormat, property_name,
                                                      juce_messageWindowHandle, CurrentTime);

        int count = 50; // will wait at most for 200 ms

        while (--count >= 0)
        {
            XEvent event;

            if (X11Symbols::getInstance()->xCheckTypedWindowEvent (display, juce_messageWindowHandle, SelectionNotify, &event))
            {
                if (event.xselection.property == property_name)
                {
                    jassert (event.xselection.requestor == juce_messageWindowHandle);

                    selectionContent = readWindowProperty (display, event.xselection.requestor, event.xselection.property);
                    return true;
                }

                return false;  // the format we asked for was denied.. (event.xselection.property == None)
            }

            // not very elegant.. we could do a select() or something like that...
            // however clipboard content requesting is inherently slow on x11, it
            // often takes 50ms or more so...
            Thread::sleep (4);
        }

        return false;
    }
]==]
[==[
    //==============================================================================
    // Patched (cmake/juce-patches/juce_gui_basics.cmake): the selection is read
    // whole, in pieces and through INCR, up to a bound and within one deadline.
    static constexpr size_t defaultMaxTextBytes = 1000000;   // the most handleSelection hands out
    static constexpr int defaultReadMs = 4000;

    // One deadline for a whole read: every wait of it (the answer to each
    // request, each INCR chunk, PRIMARY after CLIPBOARD) gets only what is
    // left, so no owner, however it paces its answer, holds the caller longer.
    struct ReadDeadline
    {
        explicit ReadDeadline (int ms) : start (Time::getMillisecondCounter()), length ((uint32) jmax (0, ms)) {}

        bool hasPassed() const   { return Time::getMillisecondCounter() - start >= length; }

        const uint32 start, length;
    };

    struct BoundedSelection
    {
        BoundedSelection (size_t max, const ReadDeadline& end) : maxBytes (max), deadline (end) {}

        const size_t maxBytes;
        const ReadDeadline& deadline;
        MemoryBlock bytes;
        Atom type = None;        // the type of the first piece that held bytes
        bool sentBytes = false;  // the owner sent a piece that held bytes, text or not
        bool complete = false, tooLarge = false, cutShort = false;
    };

    // Waits for an event of `type` on `window` that `matches`, until the
    // deadline: an owner that writes a large text, or runs on a loaded
    // machine, takes longer than the 200 ms JUCE gave it. The deadline is
    // looked at before every event, so that an owner sending many small
    // chunks quickly is bounded as well.
    template <typename Matches>
    static bool waitForWindowEvent (::Display* display, Window window, int type, XEvent& event,
                                    const ReadDeadline& deadline, Matches&& matches)
    {
        for (;;)
        {
            if (deadline.hasPassed())
                return false;

            if (X11Symbols::getInstance()->xCheckTypedWindowEvent (display, window, type, &event))
            {
                if (matches (event))
                    return true;

                continue;
            }

            // clipboard content requesting is inherently slow on x11, it often takes 50ms or more
            Thread::sleep (4);
        }
    }

    enum class PropertyRead { text, incr, failed };

    // Appends a text property (8-bit items) to sel.bytes in pieces. Reads one
    // unit more than the room left, so that a longer value shows without being
    // read. A property that holds nothing adds nothing, whatever its type and
    // format: the empty chunk that ends an INCR transfer may carry any. Bytes
    // must be 8-bit items of the text's type, the type of the first piece that
    // held any; an INCR transfer's later chunks cannot change how it decodes.
    static PropertyRead appendTextProperty (::Display* display, Window window, Atom atom, BoundedSelection& sel,
                                            bool mayAnnounceIncr, unsigned long& incrClaim)
    {
        const auto incr = X11Symbols::getInstance()->xInternAtom (display, "INCR", false);

        for (long offset = 0;;)
        {
            const auto room = sel.maxBytes - sel.bytes.getSize();
            const auto units = (long) jmin ((size_t) 65536, room / 4 + 1);
            XWindowSystemUtilities::GetXProperty prop (display, window, atom, offset, units, false, AnyPropertyType);

            if (! prop.success)
                return PropertyRead::failed;

            if (mayAnnounceIncr && offset == 0 && prop.actualType == incr && prop.actualFormat == 32)
            {
                // A lower bound of the size to come (32-bit items arrive as
                // longs); some owners (xclip) announce none.
                incrClaim = prop.numItems > 0 ? (unsigned long) unalignedPointerCast<const long*> (prop.data)[0] & 0xffffffffUL : 0;
                return PropertyRead::incr;
            }

            if (prop.numItems == 0)
                return PropertyRead::text;

            sel.sentBytes = true;

            if (prop.actualFormat != 8 || (sel.type != None && prop.actualType != sel.type))
                return PropertyRead::failed;

            if (prop.numItems > room || prop.bytesLeft > room - prop.numItems)
            {
                sel.tooLarge = true;
                return PropertyRead::failed;
            }

            sel.type = prop.actualType;
            sel.bytes.append (prop.data, prop.numItems);

            if (prop.bytesLeft == 0)
                return PropertyRead::text;

            offset += (long) (prop.numItems / 4);
        }
    }

    // INCR (ICCCM 2.7.2): the owner writes the text in chunks, each after the
    // requestor deleted the last one, and ends with an empty chunk. A transfer
    // given up is left as it stands: the owner waits on a property of its own
    // that no later request reads.
    static void readIncrementally (::Display* display, Window window, Atom atom, unsigned long claim, BoundedSelection& sel)
    {
        if (claim > sel.maxBytes)
        {
            sel.tooLarge = true;
            return;
        }

        auto* x = X11Symbols::getInstance();
        x->xSelectInput (display, window, PropertyChangeMask);
        x->xDeleteProperty (display, window, atom);
        x->xFlush (display);

        for (;;)
        {
            XEvent event;
            const auto newValue = [atom] (const XEvent& e) { return e.xproperty.atom == atom && e.xproperty.state == PropertyNewValue; };

            if (! waitForWindowEvent (display, window, PropertyNotify, event, sel.deadline, newValue))
            {
                sel.cutShort = true;
                break;
            }

            const auto before = sel.bytes.getSize();
            unsigned long ignoredClaim = 0;

            if (appendTextProperty (display, window, atom, sel, false, ignoredClaim) != PropertyRead::text)
                break;

            x->xDeleteProperty (display, window, atom);
            x->xFlush (display);

            if (sel.bytes.getSize() == before)
            {
                sel.complete = true;
                break;
            }
        }

        x->xSelectInput (display, window, NoEventMask);
    }

    static void readSelectionProperty (::Display* display, Window window, Atom atom, BoundedSelection& sel)
    {
        unsigned long incrClaim = 0;
        const auto read = appendTextProperty (display, window, atom, sel, true, incrClaim);

        if (read == PropertyRead::incr)
        {
            readIncrementally (display, window, atom, incrClaim, sel);
            return;
        }

        sel.complete = (read == PropertyRead::text);
        X11Symbols::getInstance()->xDeleteProperty (display, window, atom);
    }

    // The text of a complete selection: UTF8_STRING as UTF-8, STRING as Latin-1.
    static String selectionText (const BoundedSelection& sel)
    {
        if (! sel.complete || sel.bytes.isEmpty())
            return {};

        auto* data = static_cast<const char*> (sel.bytes.getData());

        if (sel.type == XWindowSystem::getInstance()->getAtoms().utf8String)
            return String::fromUTF8 (data, (int) sel.bytes.getSize());

        if (sel.type == XA_STRING)
            return String (data, sel.bytes.getSize());

        return {};
    }

    //==============================================================================
    // Asks the selection's owner for its content in requestedFormat and reads
    // it into sel; false when the owner refused that format. An owner that
    // does not answer before the deadline leaves sel cut short.
    static bool requestSelectionContent (::Display* display, BoundedSelection& sel, Atom selection, Atom requestedFormat)
    {
        // A property of its own for each request: an owner still waiting in an
        // INCR transfer that was given up writes into its old one, never into
        // the text read now.
        static uint32 requestNumber = 0;
        const auto propertyName = "JUCE_SEL_" + String (++requestNumber);
        auto property_name = X11Symbols::getInstance()->xInternAtom (display, propertyName.toRawUTF8(), false);

        // The selection owner will be asked to set the JUCE_SEL property on the
        // juce_messageWindowHandle with the selection content
        X11Symbols::getInstance()->xConvertSelection (display, selection, requestedFormat, property_name,
                                                      juce_messageWindowHandle, CurrentTime);

        // The answer to this request: a late answer to one given up names
        // that request's property, or refuses another selection or format.
        // A late refusal of the same selection and format cannot be told
        // apart: it names no property, and the time it echoes is JUCE's
        // CurrentTime, the same for every request.
        const auto answersThisRequest = [&] (const XEvent& e)
        {
            if (e.xselection.property == None)
                return e.xselection.selection == selection && e.xselection.target == requestedFormat;

            return e.xselection.property == property_name;
        };

        XEvent event;

        if (! waitForWindowEvent (display, juce_messageWindowHandle, SelectionNotify, event, sel.deadline, answersThisRequest))
        {
            sel.cutShort = true;
            return true;
        }

        if (event.xselection.property == None)
            return false;  // the format we asked for was denied

        readSelectionProperty (display, juce_messageWindowHandle, property_name, sel);
        return true;
    }
]==])

qvk_juce_patch(native/x11/juce_linux_XWindowSystem.cpp
[==[
String XWindowSystem::getTextFromClipboard() const
{
    /* 1) try to read from the "CLIPBOARD" selection first (the "high
       level" clipboard that is supposed to be filled by ctrl-C
       etc). When a clipboard manager is running, the content of this
       selection is preserved even when the original selection owner
       exits.

       2) and then try to read from "PRIMARY" selection (the "legacy" selection
       filled by good old x11 apps such as xterm)
    */

    auto getContentForSelection = [this] (Atom selectionAtom) -> String
    {
        auto selectionOwner = X11Symbols::getInstance()->xGetSelectionOwner (display, selectionAtom);

        if (selectionOwner == None)
            return {};

        if (selectionOwner == juce_messageWindowHandle)
            return localClipboardContent;

        String content;

        if (! ClipboardHelpers::requestSelectionContent (display, content, selectionAtom, atoms.utf8String))
            ClipboardHelpers::requestSelectionContent (display, content, selectionAtom, XA_STRING);

        return content;
    };

    auto content = getContentForSelection (atoms.clipboard);

    if (content.isEmpty())
        content = getContentForSelection (XA_PRIMARY);

    return content;
}
]==]
[==[
// Patched (cmake/juce-patches/juce_gui_basics.cmake): the clipboard's text when
// it holds at most maxBytes bytes and its owner hands it over within timeoutMs;
// otherwise nothing, and tooLarge or cutShort says why.
String getTextFromClipboardWithin (size_t maxBytes, int timeoutMs, bool& tooLarge, bool& cutShort);

String getTextFromClipboardWithin (size_t maxBytes, int timeoutMs, bool& tooLarge, bool& cutShort)
{
    /* 1) try to read from the "CLIPBOARD" selection first (the "high
       level" clipboard that is supposed to be filled by ctrl-C
       etc). When a clipboard manager is running, the content of this
       selection is preserved even when the original selection owner
       exits.

       2) and then try to read from "PRIMARY" selection (the "legacy" selection
       filled by good old x11 apps such as xterm)
    */
    tooLarge = false;
    cutShort = false;
    const ClipboardHelpers::ReadDeadline deadline (timeoutMs);
    auto* windowSystem = XWindowSystem::getInstance();
    auto* display = windowSystem->getDisplay();

    if (display == nullptr)
        return {};

    const auto& atoms = windowSystem->getAtoms();

    // The selection's text; `answered` says that its owner's answer, text or
    // not, is the clipboard's.
    auto getContentForSelection = [&] (Atom selectionAtom, bool& answered) -> String
    {
        auto selectionOwner = X11Symbols::getInstance()->xGetSelectionOwner (display, selectionAtom);

        if (selectionOwner == None)
            return {};

        if (selectionOwner == juce_messageWindowHandle)
        {
            auto local = windowSystem->getLocalClipboardContent();
            tooLarge = local.getNumBytesAsUTF8() > maxBytes;
            return tooLarge ? String() : local;
        }

        for (const auto format : { atoms.utf8String, (Atom) XA_STRING })
        {
            ClipboardHelpers::BoundedSelection sel (maxBytes, deadline);

            if (ClipboardHelpers::requestSelectionContent (display, sel, selectionAtom, format))
            {
                tooLarge = sel.tooLarge;
                cutShort = sel.cutShort;
                answered = sel.tooLarge || sel.cutShort || sel.sentBytes;
                return ClipboardHelpers::selectionText (sel);
            }
        }

        return {};
    };

    // An owner of CLIPBOARD that sent bytes is the answer, even when they are
    // refused (too large, cut short, not text in their type): PRIMARY (often
    // an older copy of the plug-in's own) stands in only when CLIPBOARD
    // offers no text at all, as in JUCE.
    bool answered = false;
    auto content = getContentForSelection (atoms.clipboard, answered);

    if (content.isEmpty() && ! tooLarge && ! answered)
        content = getContentForSelection (XA_PRIMARY, answered);

    return content;
}

String XWindowSystem::getTextFromClipboard() const
{
    bool tooLarge = false, cutShort = false;
    return getTextFromClipboardWithin (ClipboardHelpers::defaultMaxTextBytes, ClipboardHelpers::defaultReadMs, tooLarge, cutShort);
}
]==])
