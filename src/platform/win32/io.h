// The runtime library's low-level file calls that the stream file backend
// uses on a stream's descriptor.
#pragma once

#include "win32/wintypes.h"

#include <cstdio>

extern "C" {

// Sets the length of the open file (grown with zero bytes); 0 on success,
// -1 with errno set on failure. The file position is not moved.
STVPLATFORM_API int _chsize(int descriptor, long size);
// The descriptor of a stream; -1 for null.
STVPLATFORM_API int _fileno(FILE* stream);

}  // extern "C"
