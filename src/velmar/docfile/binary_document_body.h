// Reading the body of a binary document container (its blocks and record
// sections) into the current document, after its header was read and
// accepted.
//
// Not built yet: the reader answers -12 (unsupported kind) for every file and
// reads nothing, so the open road refuses binary documents with that code
// until the body reader is written.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class DocumentFileHeader;
class VELMARFILE;

// Owner window (or none), the file positioned anywhere, the header read by
// DocumentFileHeader::Read and the two upgrade notice flags. The status.
int32_t ReadBinaryDocumentBody(HWND owner, VELMARFILE& file, DocumentFileHeader& header, bool showNotice,
                               bool waitForOk);
