// Reading a document of the old single-file format: a 512-byte header that
// begins with "Stavio", then sections of other, detail and entry pages and
// two chunks of tagged text.
//
// Not built yet: the reader answers -12 (unsupported kind) for every file and
// reads nothing, so the open road refuses old-format documents with that
// code until the reader is written.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class DocumentFileHeader;
class VELMARFILE;

constexpr int32_t kOldFormatHeaderSize = 512;

#pragma pack(push, 1)
struct OldFormatHeader {
    char firstText[64];  // the file begins with "Stavio"
    char secondText[64];
    uint8_t unused;
    uint8_t oldFlags;    // handed to the upgrade
    uint8_t rest[382];
};
#pragma pack(pop)
static_assert(sizeof(OldFormatHeader) == kOldFormatHeaderSize, "the old header is 512 bytes");

// Owner window (or none), the file positioned after the old header, that
// header, the header that receives the text-encoding flag and the two
// upgrade notice flags. The status.
int32_t ReadOldFormatDocument(HWND owner, VELMARFILE& file, const OldFormatHeader& oldHeader,
                              DocumentFileHeader& header, bool showNotice, bool waitForOk);
