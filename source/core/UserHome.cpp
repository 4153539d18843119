#include "core/UserHome.h"
#include "text/Utf8Check.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace
{
    // A real user-dirs.dirs holds a few hundred bytes; a larger file is not
    // read at all, so its size decides no allocation.
    constexpr juce::int64 maxUserDirsBytes = 64 * 1024;

    // The password database's answer grows past the suggested buffer only
    // for absurd entries.
    constexpr std::size_t maxPasswordBufferBytes = 1024 * 1024;

    std::atomic<UserHome::AccountHomeLookup> accountHomeLookup { &UserHome::accountHomeFromPasswordDatabase };

    // An absolute path of UTF-8 bytes that names an existing folder other
    // than the system's root (a home of "/", as a container may set, would put
    // the plug-in's folders at the root).
    juce::File existingHomeFolder (const char* bytes)
    {
        if (bytes == nullptr || bytes[0] != '/')
            return {};

        const auto length = strnlen (bytes, PATH_MAX);
        if (length >= PATH_MAX || ! isValidUtf8 (bytes, length))
            return {};

        const juce::File folder (juce::String::fromUTF8 (bytes, (int) length));
        return folder.isDirectory() && ! folder.isRoot() ? folder : juce::File();
    }

    // A folder named in user-dirs.dirs, with "$HOME" already replaced: an
    // absolute path, or "~" for the home. A relative name would depend on the
    // host's working folder, so it names nothing.
    juce::File namedFolder (const juce::String& path, const juce::File& home)
    {
        if (path.startsWithChar ('/'))
            return juce::File (path);

        if (path == "~" || path.startsWith ("~/"))
            return juce::File (home.getFullPathName() + path.substring (1));

        return {};
    }

    // JUCE's rule for its XDG folders, below the given home: the first line of
    // ".config/user-dirs.dirs" that starts with `key` and names an existing
    // folder, else `fallback` below the home.
    juce::File xdgFolder (const juce::File& home, const char* key, const char* fallback)
    {
        if (home == juce::File())
            return {};

        const auto list = home.getChildFile (".config/user-dirs.dirs");

        if (list.getSize() <= maxUserDirsBytes)
        {
            juce::StringArray lines;
            list.readLines (lines);

            for (const auto& entry : lines)
            {
                const auto line = entry.trimStart();
                if (! line.startsWith (key))
                    continue;

                const auto path = line.replace ("$HOME", home.getFullPathName())
                                      .fromFirstOccurrenceOf ("=", false, false)
                                      .trim()
                                      .unquoted();

                const auto folder = namedFolder (path, home);
                if (folder.isDirectory())
                    return folder;
            }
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
    if (const auto fromVariable = existingHomeFolder (homeVariable); fromVariable != juce::File())
        return fromVariable;

    if (accountHome == nullptr)
        return {};

    const auto fromAccount = accountHome();
    return fromAccount.has_value() ? existingHomeFolder (fromAccount->c_str()) : juce::File();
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
