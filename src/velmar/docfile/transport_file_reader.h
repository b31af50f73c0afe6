// Reading a text transport file (the whole document as 8-bit text) into the
// current document.
//
// Not built yet: the reader answers -12 (unsupported kind) for every file and
// reads nothing, so the open road refuses transport files with that code
// until the reader is written.
#pragma once

#include <cstdint>

class VELMARFILE;

// The file open for reading and the two upgrade notice flags. 0 or a
// negative status.
int32_t ReadTransportFile(VELMARFILE& file, bool showNotice, bool waitForOk);
