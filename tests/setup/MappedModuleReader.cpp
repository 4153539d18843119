// Stands in for a host that has the installed plug-ins loaded: it maps each
// file it is given, as the loader maps a module's code, and reads every page of
// every one of them in a loop until SIGTERM.
//
//     qvk_mapped_module_reader <ready file> <module>...
//
// Once everything is mapped it creates the ready file. A page that vanished
// under it (its file truncated in place) kills it with SIGBUS, as it kills a
// host; a page whose bytes changed (its file written in place) makes it exit
// with 1. Told to stop, it exits with 0 once it has read everything at least
// once more.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
    std::atomic<bool> stopRequested { false };

    void requestStop (int) { stopRequested = true; }

    struct MappedModule
    {
        const char* path;
        const volatile unsigned char* bytes;
        std::size_t size;
        std::uint64_t digest;
    };

    // Reads every byte, so that each page's loss or change shows, a word at a
    // time, so that a loop over megabytes takes a few milliseconds.
    std::uint64_t digestOf (const MappedModule& module)
    {
        std::uint64_t digest = 14695981039346656037ull;
        std::size_t i = 0;

        for (; i + 8 <= module.size; i += 8)
        {
            std::uint64_t word = 0;
            std::memcpy (&word, const_cast<const unsigned char*> (module.bytes) + i, 8);
            digest = (digest ^ word) * 1099511628211ull;
        }

        for (; i < module.size; ++i)
            digest = (digest ^ module.bytes[i]) * 1099511628211ull;

        return digest;
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <ready file> <module>...\n", argv[0]);
        return 2;
    }

    struct sigaction action {};
    action.sa_handler = requestStop;
    sigaction (SIGTERM, &action, nullptr);

    std::vector<MappedModule> modules;

    for (int i = 2; i < argc; ++i)
    {
        const int fd = open (argv[i], O_RDONLY | O_CLOEXEC);
        struct stat status {};

        if (fd < 0 || fstat (fd, &status) != 0 || status.st_size == 0)
        {
            std::fprintf (stderr, "cannot map %s\n", argv[i]);
            return 2;
        }

        const auto size = (std::size_t) status.st_size;
        void* address = mmap (nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        close (fd);

        if (address == MAP_FAILED)
        {
            std::fprintf (stderr, "cannot map %s\n", argv[i]);
            return 2;
        }

        MappedModule module { argv[i], static_cast<const unsigned char*> (address), size, 0 };
        module.digest = digestOf (module);
        modules.push_back (module);
    }

    const int ready = open (argv[1], O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (ready < 0)
        return 2;
    close (ready);

    for (bool last = false; ! last;)
    {
        last = stopRequested;

        for (const auto& module : modules)
        {
            if (digestOf (module) != module.digest)
            {
                std::fprintf (stderr, "the bytes mapped from %s changed under it\n", module.path);
                return 1;
            }
        }
    }

    return 0;
}
