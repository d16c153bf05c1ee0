#pragma once

#include <csignal>

#include <sys/resource.h>

// While alive, no file of this process may grow beyond the given size (0: no limit):
// a write past it fails as on a full disk, with the signal it raises ignored. Refused
// once, the limit goes at the first write it stops, as a full disk that gets room again.
class FileSizeLimit
{
public:
    enum Refusal { Always, Once };

    explicit FileSizeLimit(int bytes, Refusal refusal = Always)
        : active(bytes > 0)
    {
        if (!active)
            return;
        getrlimit(RLIMIT_FSIZE, &saved());
        previousHandler = std::signal(SIGXFSZ, refusal == Once ? &lift : SIG_IGN);
        rlimit limit = saved();
        limit.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        if (!active)
            return;
        setrlimit(RLIMIT_FSIZE, &saved());
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    static rlimit &saved()
    {
        static rlimit limit {};
        return limit;
    }
    static void lift(int) { setrlimit(RLIMIT_FSIZE, &saved()); }

    bool active;
    void (*previousHandler)(int) = SIG_DFL;
};
