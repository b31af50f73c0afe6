// While an object of this kind lives, no file of the process may grow past
// the given size: a write beyond it fails (EFBIG) instead of stopping the
// process. Tests use it to make a write fail part-way.
#pragma once

#include <signal.h>
#include <sys/resource.h>

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &previous_) == 0) {
            struct rlimit limited = previous_;
            limited.rlim_cur = bytes;
            active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
        }
    }
    ~ScopedFileSizeLimit()
    {
        if (active_)
            setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    // Whether the limit is in force.
    bool Active() const { return active_; }

private:
    struct rlimit previous_ {};
    sighandler_t previousHandler_ = SIG_DFL;
    bool active_ = false;
};
