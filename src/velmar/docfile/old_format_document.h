// Reading a document of the old single-file format: a 512-byte header that
// begins with "Stavio", then three sections (other records, detail records,
// entry blocks), each an 8-byte section header and its 512-byte pages, and
// two chunks of tagged text. Numbers are little-endian, or big-endian in a
// file from the other platform, which the section headers reveal. There is
// no writer for this format.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class DocumentFileHeader;
class VELMARFILE;

constexpr int32_t kOldFormatHeaderSize = 512;
constexpr int32_t kOldFormatPageSize = 512;
constexpr int32_t kOldFormatSectionHeaderSize = 8;
constexpr int32_t kOldFormatItemsPerPage = 32;         // other and detail pages: 16-byte items
constexpr int32_t kOldFormatEntryBlocksPerPage = 16;   // entry pages: 32-byte blocks
// A section header whose second word reads this or more in little-endian
// order comes from the big-endian platform.
constexpr uint32_t kOldFormatBigEndianTest = 0x10000;
// The longest origin text handed to the upgrade.
constexpr int32_t kOldFormatFileInfoLength = 256;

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
// upgrade notice flags. Empties the current document, reads the records and
// texts, upgrades the document and sets up its standard fonts. The status:
// 0; -23 for a section or text that claims more bytes than the file holds;
// -13 when the record store refuses a record; the file's read failure (-4
// for a file that ends early); the upgrade's refusal. Records stored before
// a failure stay in the document.
int32_t ReadOldFormatDocument(HWND owner, VELMARFILE& file, const OldFormatHeader& oldHeader,
                              DocumentFileHeader& header, bool showNotice, bool waitForOk);

// The first part of that read: empties the current document and stores the
// other, detail and entry sections from the file positioned after the old
// header (entry blocks go to the entry store's legacy pool, to be rebuilt by
// the upgrade). `bigEndian` tells whether a section header revealed the
// big-endian platform. The status as above.
int32_t ReadOldFormatRecords(VELMARFILE& file, bool* bigEndian);

// The two chunks of tagged text after the sections: each a 4-byte length L
// (in the file's byte order) and L bytes, imported into the current
// document's texts when L is not 0. The status as above.
int32_t ReadOldFormatTexts(VELMARFILE& file, bool bigEndian);
