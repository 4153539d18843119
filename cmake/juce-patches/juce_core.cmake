# Fixes to JUCE 7.0.5's juce_core, applied by cmake/PatchedJuce.cmake.
#
# File names on Linux are bytes, not text. juce::String's constructors from
# UTF-8 bytes (String (CharPointer_UTF8), String (StringRef), and so
# `String s = someCharPointer`) size the new buffer by decoding the bytes and
# then copy the raw bytes: for bytes that are not UTF-8 (a Latin-1 "à" = 0xE0
# before ASCII, an overlong C1 81) fewer bytes are counted than copied, and the
# copy writes past the buffer. String (start, end), behind String::fromUTF8,
# MemoryBlock::toString and URL::removeEscapeChars, copies such bytes in
# unchecked, and a String holding them is later read past its end (trim,
# substring step over the terminating zero). DirectoryIterator (findChildFiles,
# RangedDirectoryIterator, the file browser of the choosers) reaches the first
# with every name it reads, a file dropped on a window (the X11 drop handling)
# and pasted text reach the second.
#
# 1. A String made from bytes that are not well-formed UTF-8 (RFC 3629) is
#    empty: the text is refused whole, as the plug-in's own readers of outside
#    text refuse it. A replacement character would make a name or path that
#    names another file, and text that reads as something it is not.
#    Well-formed text is copied as before, byte for byte.
# 2. DirectoryIterator leaves out names that are not UTF-8: no String can name
#    such a file, so a listing could only offer a file that is not there.

qvk_juce_patch(text/juce_String.cpp
[==[
//==============================================================================
String::String() noexcept  : text (emptyString.text)
{
}
]==]
[==[
//==============================================================================
// Patched (cmake/juce-patches/juce_core.cmake): a String made from bytes that
// are not well-formed UTF-8 is empty.
static_assert (std::is_same<String::CharPointerType, CharPointer_UTF8>::value,
               "the UTF-8 patch expects JUCE_STRING_UTF_TYPE 8");

struct StrictUTF8
{
    // RFC 3629: no overlong forms, surrogates, code points past U+10FFFF or
    // sequences cut short.
    static bool isWellFormed (const char* start, const char* end) noexcept
    {
        auto* p = reinterpret_cast<const uint8*> (start);
        auto* last = reinterpret_cast<const uint8*> (end);

        while (p < last)
        {
            const auto lead = *p++;

            if (lead < 0x80)
                continue;

            int extra = 0;
            uint8 low = 0x80, high = 0xbf;   // the range of the first continuation byte

            if (lead >= 0xc2 && lead <= 0xdf)      extra = 1;
            else if (lead == 0xe0)                 { extra = 2; low = 0xa0; }
            else if (lead == 0xed)                 { extra = 2; high = 0x9f; }
            else if (lead >= 0xe1 && lead <= 0xef) extra = 2;
            else if (lead == 0xf0)                 { extra = 3; low = 0x90; }
            else if (lead >= 0xf1 && lead <= 0xf3) extra = 3;
            else if (lead == 0xf4)                 { extra = 3; high = 0x8f; }
            else                                   return false;

            if (last - p < extra || p[0] < low || p[0] > high)
                return false;

            for (int i = 1; i < extra; ++i)
                if ((p[i] & 0xc0) != 0x80)
                    return false;

            p += extra;
        }

        return true;
    }

    // The bytes up to `end` or the first NUL, where the text ends anyway.
    static String::CharPointerType createString (const char* start, const char* end)
    {
        if (start == nullptr || end <= start)
            return String::CharPointerType (emptyString.text);

        if (auto* nul = static_cast<const char*> (std::memchr (start, 0, (size_t) (end - start))))
            end = nul;

        if (! isWellFormed (start, end))
            return String::CharPointerType (emptyString.text);

        return StringHolderUtils::createFromCharPointer (String::CharPointerType (start), String::CharPointerType (end));
    }

    static String::CharPointerType createString (const char* text)
    {
        return createString (text, text != nullptr ? text + strlen (text) : nullptr);
    }
};

//==============================================================================
String::String() noexcept  : text (emptyString.text)
{
}
]==])

qvk_juce_patch(text/juce_String.cpp
[==[
String::String (const CharPointer_UTF8  t)   : text (StringHolderUtils::createFromCharPointer (t)) {}
]==]
[==[
String::String (const CharPointer_UTF8  t)   : text (StrictUTF8::createString (t.getAddress())) {}
]==])

qvk_juce_patch(text/juce_String.cpp
[==[
String::String (CharPointer_UTF8  start, CharPointer_UTF8  end)  : text (StringHolderUtils::createFromCharPointer (start, end)) {}
]==]
[==[
String::String (CharPointer_UTF8  start, CharPointer_UTF8  end)  : text (StrictUTF8::createString (start.getAddress(), end.getAddress())) {}
]==])

qvk_juce_patch(text/juce_String.cpp
[==[
String::String (StringRef s)          : text (StringHolderUtils::createFromCharPointer (s.text)) {}
]==]
[==[
String::String (StringRef s)          : text (StrictUTF8::createString (s.text.getAddress())) {}
]==])

qvk_juce_patch(text/juce_String.cpp
[==[
String& String::operator+= (const char* t)
{
    appendCharPointer (CharPointer_UTF8 (t)); // (using UTF8 here triggers a faster code-path than ascii)
    return *this;
}
]==]
[==[
String& String::operator+= (const char* t)
{
    // Patched: bytes that are not UTF-8 add nothing.
    if (StrictUTF8::isWellFormed (t, t + strlen (t)))
        appendCharPointer (CharPointer_UTF8 (t)); // (using UTF8 here triggers a faster code-path than ascii)

    return *this;
}
]==])

qvk_juce_patch(native/juce_linux_CommonFile.cpp
[==[
                if (fnmatch (wildcardUTF8, de->d_name, FNM_CASEFOLD) == 0)
                {
]==]
[==[
                // Patched (cmake/juce-patches/juce_core.cmake): a name that is
                // not UTF-8 is left out, as no String can name that file.
                if (fnmatch (wildcardUTF8, de->d_name, FNM_CASEFOLD) == 0
                     && StrictUTF8::isWellFormed (de->d_name, de->d_name + strlen (de->d_name)))
                {
]==])

# XmlElement's single-line text (TextFormat::singleLine, which has no line
# break) writes an element that follows a text as if indented, with the line
# break it does not have: strlen of a null pointer, a crash, for any element
# such as <a>t<b><c/></b></a>. JUCE's settings loader keeps a value held as an
# element as exactly that text, and the plug-in checks the settings file's
# values the same way before the loader sees them.
#
# 3. Single-line text stays single-line all the way down; indented text is
#    written as before.
qvk_juce_patch(xml/juce_XmlElement.cpp
[==[
                    child->writeElementAsText (outputStream,
                                               lastWasTextNode ? 0 : (indentationLevel + (indentationLevel >= 0 ? 2 : 0)), lineWrapLength,
                                               newLineChars);
]==]
[==[
                    // Patched (cmake/juce-patches/juce_core.cmake): single-line text stays single-line.
                    child->writeElementAsText (outputStream,
                                               indentationLevel < 0 ? -1 : (lastWasTextNode ? 0 : indentationLevel + 2), lineWrapLength,
                                               newLineChars);
]==])
