#pragma once

#include <JuceHeader.h>

#include <optional>
#include <string>

// The user's home folder, and the documents and configuration folders that
// every folder of the plug-in is derived from.
//
// JUCE takes HOME as it stands: an empty, relative or non-UTF-8 HOME gives an
// empty or working-folder home, and "~/Documents" then names "/Documents".
// Here a home is an existing folder below the root, named by an absolute UTF-8
// path, judged once ".", ".." and links are resolved ("/tmp/.." and a link to
// "/" are the root; "/.." would be the working folder to JUCE): HOME when it
// is one, else the account's home from the password database when that is
// one, else there is none (File()) and nothing is derived from it. The
// folders named in user-dirs.dirs are judged the same way.
namespace UserHome
{
    // The raw bytes of the home folder the password database gives the real
    // user, if it gives one.
    using AccountHomeLookup = std::optional<std::string> (*)();

    std::optional<std::string> accountHomeFromPasswordDatabase();

    // The home by the rule above, from HOME's bytes (null: unset).
    juce::File resolve (const char* homeVariable, AccountHomeLookup accountHome);

    // The home of this process: HOME and the current account lookup.
    juce::File current();

    // Where current() asks for the account's home (the password database
    // unless replaced, as tests do); returns the lookup it replaces.
    AccountHomeLookup setAccountHomeLookup (AccountHomeLookup lookup);

    // The documents and configuration folders below a home, found as JUCE
    // finds them below its own (XDG_DOCUMENTS_DIR or XDG_CONFIG_HOME in
    // ".config/user-dirs.dirs", else "Documents" or ".config").
    juce::File documentsFolder (const juce::File& home);
    juce::File configFolder (const juce::File& home);
}
