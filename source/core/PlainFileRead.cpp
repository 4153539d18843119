/*
 * Reads one regular file of at most maxBytes whole into memory; an unopenable, non-regular,
 * oversized or failed read gives nothing.
 */
#include "core/PlainFileRead.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<juce::MemoryBlock> readPlainFile (const juce::File& file, std::size_t maxBytes)
{
    // Non-blocking, so that opening a pipe with no writer does not hang; fstat below then judges
    // this descriptor, not the path.
    const int fd = open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;

    std::optional<juce::MemoryBlock> content;
    struct stat status {};

    if (fstat (fd, &status) == 0 && S_ISREG (status.st_mode) && status.st_size >= 0
        && (std::uint64_t) status.st_size <= maxBytes)
    {
        // The file may have grown since: one byte past the bound tells.
        juce::MemoryBlock bytes (maxBytes + 1);
        std::size_t size = 0;
        bool failed = false;

        // Reads until end of file or the buffer is full, retrying on EINTR; with maxBytes 100 and
        // a file grown to 150, 101 bytes arrive and are refused.
        while (size < bytes.getSize())
        {
            const auto got = read (fd, static_cast<char*> (bytes.getData()) + size, bytes.getSize() - size);

            if (got > 0)
                size += (std::size_t) got;
            else if (got == 0 || errno != EINTR)
            {
                failed = got < 0;
                break;
            }
        }

        if (! failed && size <= maxBytes)
        {
            bytes.setSize (size);
            content = std::move (bytes);
        }
    }

    close (fd);
    return content;
}
