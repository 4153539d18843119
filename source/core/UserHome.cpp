#include "core/UserHome.h"
#include "core/PlainFileRead.h"
#include "text/Utf8Check.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    // A real user-dirs.dirs holds a few hundred bytes; a larger file is not
    // read at all, so its size decides no allocation.
    constexpr std::size_t maxUserDirsBytes = 64 * 1024;

    // The password database's answer grows past the suggested buffer only
    // for absurd entries.
    constexpr std::size_t maxPasswordBufferBytes = 1024 * 1024;

    std::atomic<UserHome::AccountHomeLookup> accountHomeLookup { &UserHome::accountHomeFromPasswordDatabase };

    // True when a path holds a "." or ".." component. JUCE folds those away
    // by their text, and one that climbs above the root leaves a relative
    // path, which then names the host's working folder.
    bool hasDotComponent (const std::string& path)
    {
        for (std::size_t start = 0; start <= path.size();)
        {
            const auto end = std::min (path.find ('/', start), path.size());
            const auto length = end - start;

            if ((length == 1 && path[start] == '.') || (length == 2 && path.compare (start, 2, "..") == 0))
                return true;

            start = end + 1;
        }

        return false;
    }

    // The folder an absolute path of UTF-8 bytes names once ".", ".." and
    // links are resolved, when that is an existing folder other than the
    // system's root (a home of "/", as containers often set, would put the
    // plug-in's folders at the root). A path without "." or ".." keeps its
    // own text, links and all, as JUCE would have taken it.
    juce::File existingFolderBelowRoot (const char* bytes)
    {
        if (bytes == nullptr || bytes[0] != '/')
            return {};

        const auto length = strnlen (bytes, PATH_MAX);
        if (length >= PATH_MAX || ! isValidUtf8 (bytes, length))
            return {};

        char resolvedBytes[PATH_MAX];
        if (realpath (bytes, resolvedBytes) == nullptr)
            return {};

        const std::string resolved (resolvedBytes);
        struct stat status {};

        if (resolved == "/" || stat (resolved.c_str(), &status) != 0 || ! S_ISDIR (status.st_mode)
            || ! isValidUtf8 (resolved.data(), resolved.size()))
            return {};

        const std::string path (bytes, length);
        const auto& named = hasDotComponent (path) ? resolved : path;
        return juce::File (juce::String::fromUTF8 (named.data(), (int) named.size()));
    }

    // The lines of a user-dirs.dirs that is a plain file of UTF-8 text within
    // the bound; none otherwise.
    juce::StringArray userDirsLines (const juce::File& file)
    {
        const auto bytes = readPlainFile (file, maxUserDirsBytes);

        if (! bytes.has_value() || ! isValidUtf8 (static_cast<const char*> (bytes->getData()), bytes->getSize()))
            return {};

        juce::StringArray lines;
        lines.addLines (bytes->toString());
        return lines;
    }

    // A folder named in user-dirs.dirs, with "$HOME" already replaced: an
    // absolute path, or "~" for the home. A relative name would depend on the
    // host's working folder, so it names nothing.
    juce::File namedFolder (const juce::String& path, const juce::File& home)
    {
        if (path.startsWithChar ('/'))
            return existingFolderBelowRoot (path.toRawUTF8());

        if (path == "~" || path.startsWith ("~/"))
            return existingFolderBelowRoot ((home.getFullPathName() + path.substring (1)).toRawUTF8());

        return {};
    }

    // JUCE's rule for its XDG folders, below the given home: the first line of
    // ".config/user-dirs.dirs" that starts with `key` and names an existing
    // folder, else `fallback` below the home.
    juce::File xdgFolder (const juce::File& home, const char* key, const char* fallback)
    {
        if (home == juce::File())
            return {};

        for (const auto& entry : userDirsLines (home.getChildFile (".config/user-dirs.dirs")))
        {
            const auto line = entry.trimStart();
            if (! line.startsWith (key))
                continue;

            const auto path = line.replace ("$HOME", home.getFullPathName())
                                  .fromFirstOccurrenceOf ("=", false, false)
                                  .trim()
                                  .unquoted();

            if (const auto folder = namedFolder (path, home); folder != juce::File())
                return folder;
        }

        return home.getChildFile (fallback);
    }
}

std::optional<std::string> UserHome::accountHomeFromPasswordDatabase()
{
    const auto suggested = sysconf (_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer (suggested > 0 ? (std::size_t) suggested : 1024);

    for (;;)
    {
        passwd entry {};
        passwd* found = nullptr;
        const auto error = getpwuid_r (getuid(), &entry, buffer.data(), buffer.size(), &found);

        if (error == ERANGE && buffer.size() < maxPasswordBufferBytes)
        {
            buffer.resize (buffer.size() * 2);
            continue;
        }

        if (error != 0 || found == nullptr || entry.pw_dir == nullptr)
            return std::nullopt;

        return std::string (entry.pw_dir);
    }
}

juce::File UserHome::resolve (const char* homeVariable, AccountHomeLookup accountHome)
{
    if (const auto fromVariable = existingFolderBelowRoot (homeVariable); fromVariable != juce::File())
        return fromVariable;

    if (accountHome == nullptr)
        return {};

    const auto fromAccount = accountHome();
    return fromAccount.has_value() ? existingFolderBelowRoot (fromAccount->c_str()) : juce::File();
}

juce::File UserHome::current()
{
    return resolve (std::getenv ("HOME"), accountHomeLookup.load());
}

UserHome::AccountHomeLookup UserHome::setAccountHomeLookup (AccountHomeLookup lookup)
{
    return accountHomeLookup.exchange (lookup);
}

juce::File UserHome::documentsFolder (const juce::File& home)
{
    return xdgFolder (home, "XDG_DOCUMENTS_DIR", "Documents");
}

juce::File UserHome::configFolder (const juce::File& home)
{
    return xdgFolder (home, "XDG_CONFIG_HOME", ".config");
}
