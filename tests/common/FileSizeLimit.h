#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testhelpers
{
    // While alive, no file of this process may grow past `bytes`: writes
    // beyond it come back short (and SIGXFSZ is ignored), which makes a full
    // disk reproducible even for root, whom file permissions do not stop.
    struct ScopedFileSizeLimit
    {
        explicit ScopedFileSizeLimit (rlim_t bytes)
        {
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            getrlimit (RLIMIT_FSIZE, &previous);

            auto limited = previous;
            limited.rlim_cur = bytes;
            active = setrlimit (RLIMIT_FSIZE, &limited) == 0;
        }

        ~ScopedFileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        bool active = false;

    private:
        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };
}
