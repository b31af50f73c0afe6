// The runtime library's low-level file calls: see io.h.
#include "win32/io.h"

#include <unistd.h>

#include <cerrno>

extern "C" {

int _chsize(int descriptor, long size)
{
    if (size < 0) {
        errno = EINVAL;
        return -1;
    }
    while (ftruncate(descriptor, off_t(size)) != 0) {
        if (errno != EINTR)
            return -1;
    }
    return 0;
}

int _fileno(FILE* stream)
{
    return stream ? fileno(stream) : -1;
}

}  // extern "C"
