/*
 * Lists a preset folder's matching files and sub-folders through the POSIX directory calls, within
 * the bounds set in the header. One Walk serves one scan: run reads the top folder, then
 * walkSubFolders recurses depth first, and every read shares the entry and file counters. A set of
 * resolved link targets stops the walk from going round in loops. All sub-folders are sorted
 * together at the end, and any bound that cuts the listing short sets truncated.
 */
#include "core/PresetFolderScan.h"
#include "text/Utf8Check.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include <dirent.h>
#include <sys/stat.h>

namespace PresetFolderScan
{
namespace
{
    class Walk
    {
    public:
        Walk (const juce::String& filePattern, PathOrder pathOrder) : pattern (filePattern), order (pathOrder) {}

        Listing run (const juce::File& folder)
        {
            // The root's own target is recorded first, so a link inside it that leads back to the
            // root is listed but not walked.
            descended.insert (linkTarget (folder));

            juce::Array<juce::File> subFolders;
            listing.topPresets = read (folder, false, subFolders);
            walkSubFolders (subFolders, 1);

            // The walk appends depth first; this one sort orders every depth by full path, so
            // "a/x" falls between "a" and "b".
            std::sort (listing.subFolders.begin(), listing.subFolders.end(),
                       [this] (const SubFolder& a, const SubFolder& b) { return precedes (a.folder, b.folder); });
            return std::move (listing);
        }

    private:
        static juce::String linkTarget (const juce::File& folder)
        {
            return folder.getLinkedTarget().getFullPathName();
        }

        bool precedes (const juce::File& a, const juce::File& b) const
        {
            if (order == PathOrder::ignoringCase)
                return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;

            return a < b;
        }

        void sort (juce::Array<juce::File>& files) const
        {
            std::sort (files.begin(), files.end(), [this] (const juce::File& a, const juce::File& b) { return precedes (a, b); });
        }

        // One folder's preset files, sorted and within what is left of the
        // file bound; its visible sub-folders go to `subFolders`. The entry
        // types come from the folder itself: only links and entries of an
        // unknown type cost a look at the file.
        juce::Array<juce::File> read (const juce::File& folder, bool includeHiddenFiles, juce::Array<juce::File>& subFolders)
        {
            juce::Array<juce::File> presets;
            const auto parent = juce::File::addTrailingSeparator (folder.getFullPathName());
            // closedir runs on every exit; a folder that cannot be opened gives null, the loop
            // never runs and the list is empty.
            std::unique_ptr<DIR, int (*) (DIR*)> dir (opendir (parent.toRawUTF8()), closedir);

            while (dir != nullptr)
            {
                const auto* entry = readdir (dir.get());
                if (entry == nullptr)
                    break;

                const auto* rawName = entry->d_name;
                if (std::strcmp (rawName, ".") == 0 || std::strcmp (rawName, "..") == 0)
                    continue;

                // The count spans the whole walk: after 20,000 entries each later read stops at
                // its first entry and marks the listing truncated.
                if (entriesRead >= maxEntriesRead)
                {
                    listing.truncated = true;
                    break;
                }

                ++entriesRead;

                // A name is bytes: one that is not UTF-8 (a Latin-1 name copied
                // from an old archive or a FAT stick) cannot become a String or
                // a File that names the entry, so it is left out.
                const auto nameBytes = std::strlen (rawName);
                if (! isValidUtf8 (rawName, nameBytes))
                    continue;

                const auto name = juce::String::fromUTF8 (rawName, (int) nameBytes);
                const bool hidden = name.startsWithChar ('.');
                const auto path = parent + name;
                bool isFolder = entry->d_type == DT_DIR;

                // stat follows a link, so a link to a folder counts as a folder; a broken link
                // fails stat and is treated as a file.
                if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                {
                    struct stat info;
                    isFolder = stat (path.toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
                }

                if (isFolder)
                {
                    if (! hidden)
                        subFolders.add (juce::File (path));
                }
                else if ((includeHiddenFiles || ! hidden) && name.matchesWildcard (pattern, true))
                {
                    presets.add (juce::File (path));
                }
            }

            // Sorting before the cut keeps the earliest names: with room for 5 and 8 matches, the
            // last 3 in order are dropped.
            sort (presets);

            const auto room = maxPresetFiles - presetsListed;
            if (presets.size() > room)
            {
                presets.removeRange (room, presets.size() - room);
                listing.truncated = true;
            }

            presetsListed += presets.size();
            return presets;
        }

        void walkSubFolders (juce::Array<juce::File>& subFolders, int depth)
        {
            sort (subFolders);

            for (const auto& sub : subFolders)
            {
                if ((int) listing.subFolders.size() >= maxSubFolders)
                {
                    listing.truncated = true;
                    return;
                }

                // A link back to a folder already read is listed, not followed round.
                const bool descend = depth < maxFolderDepth && descended.insert (linkTarget (sub)).second;

                juce::Array<juce::File> inner;
                listing.subFolders.push_back ({ sub, read (sub, true, inner) });

                if (descend)
                    walkSubFolders (inner, depth + 1);
                else if (depth >= maxFolderDepth && ! inner.isEmpty())
                    listing.truncated = true;
            }
        }

        const juce::String pattern;
        const PathOrder order;
        Listing listing;
        // The counters and the set belong to the Walk, so each scan starts its bounds afresh.
        int entriesRead = 0;
        int presetsListed = 0;
        std::set<juce::String> descended;
    };
}

Listing scan (const juce::File& folder, const juce::String& pattern, PathOrder order)
{
    // A path that is not a folder gives an empty listing with truncated left false.
    if (! folder.isDirectory())
        return {};

    return Walk (pattern, order).run (folder);
}
}
