// The head of every binary container (documents, templates and the clip,
// library, playback and settings files): a header of at least 512 bytes
// with three application stamps, then a chain of typed blocks, each with a
// 6-byte block header (16-bit type, 32-bit length including the header).
// Files are written little-endian; a big-endian file says so in bit 0 of
// its first flag byte and its numbers are reversed when read.
//
// Kept here: reading and writing the header, stamping it, the copy of the
// header each document keeps as its header record (other tag 157: cmper 1 the
// fixed fields, cmper 2 the description), and the block framing.
//
// Where the blocks start is the header length stored in the file, which a
// reader takes as it stands (GetStoredHeaderLength); the length a writer
// computes from the description (GetFirstBlockOffset) may differ from it in a
// file written elsewhere.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/docfile/byte_order.h"

class VELMARFILE;

// File versions and the release that writes them.
constexpr uint32_t kCurrentFileVersion = 0x1000021E;
constexpr uint32_t kCurrentApplicationVersion = 0x10000402;
constexpr int32_t kDocumentHeaderMinLength = 512;
// The creator text of a document: a length byte and up to 255 characters and a terminator.
constexpr int32_t kCreatorTextSize = 257;
constexpr int32_t kDocumentBlockHeaderSize = 6;
constexpr uint16_t kDocumentEndBlock = 0xFFFF;
// A damaged container: a header length below the header's own 512 bytes, a
// block length below the block header's own size, a block beyond the end of
// the file.
constexpr int32_t kFileErrorBadBlock = -23;

// The header record of a document.
constexpr uint16_t kHeaderRecordTag = 157;
constexpr uint16_t kHeaderRecordFixedCmper = 1;
constexpr uint16_t kHeaderRecordDescriptionCmper = 2;
// The fixed fields in memory order and four bytes of no meaning.
constexpr int32_t kHeaderRecordImageSize = 378;
// The longest description a header length of 16 bits can carry.
constexpr int32_t kMaxHeaderDescriptionLength = 0xFFFF - 377;

enum : uint8_t {
    kHeaderFlagBigEndian = 0x01,  // flag byte 0
    kHeaderFlagStamped = 0x02,    // flag byte 0
    kHeaderFlagHasTextEncoding = 0x04,  // flag byte 0
    kHeaderFlagTextEncodingValue = 0x01,  // flag byte 1
};

#pragma pack(push, 1)
struct ApplicationStamp {
    // The three-character code; texts shorter than three are zero-padded.
    void GetCode(char* out4) const;
    void SetCode(const char* text);
    void Clear();

    uint8_t year = 0;  // - 1900; a zero date means no date
    uint8_t month = 0;
    uint8_t day = 0;
    char code[3] = {};
    uint32_t versionWord = 0;
    char applicationCode[4] = {};
    char platformCode[4] = {};
    uint32_t applicationVersion = 0;
    uint32_t fileVersion = 0;
    uint8_t regionCode = 0;
    uint8_t reserved[11] = {};
};
#pragma pack(pop)

static_assert(sizeof(ApplicationStamp) == 38, "an application stamp is 38 bytes in the header");

class DocumentFileHeader {
public:
    // Every field zero, no description.
    DocumentFileHeader();

    // Reads a header from offset 0 and leaves the file at the first block;
    // sets the file's byte-swap flag, version and creator codes. The first
    // failing read or seek status, -23 for a stored header length below 512,
    // else 0.
    int32_t Read(VELMARFILE& file);
    // Writes the header at offset 0; the first failing status, else 0.
    int32_t Write(VELMARFILE& file) const;
    // An empty header stamped (creation and last save) for a binary file,
    // the last-save stamp carrying `fileVersion`, written at offset 0.
    int32_t WriteNew(VELMARFILE& file, uint32_t fileVersion);
    // Stamps the creation stamp (first) or the last-save stamp for a file
    // kind: kind text, banner, flag byte 0 bits 0 and 1, and the stamp's
    // versions, date, region and creator codes. The three-character code,
    // the reserved bytes and the other stamps are left alone.
    void Stamp(bool first, int32_t fileKind);

    // The header record of the current document. A document without one
    // loads a fresh creation stamp for a binary file and keeps the header's
    // text-encoding flag.
    void LoadFromDocument();
    void SaveToDocument() const;
    void DeleteFromDocument() const;

    // The text-encoding flag: -1 not recorded, else 0 or 1. Setting any other
    // value than 0 or 1 makes it not recorded.
    int32_t GetOptionFlag() const;
    void SetOptionFlag(int32_t value);

    // The program, version and platform that wrote stamp 0 to 2, as one line.
    char* DescribeCreator(char* buffer, int32_t size, int32_t stampIndex) const;

    // 512 for a description shorter than 136 characters, else its length + 377:
    // the header length a writer gives this header.
    int32_t GetFirstBlockOffset() const;
    // The header length the file held when this header was read: the offset
    // of its first block; 0 for a header not read from a file.
    int32_t GetStoredHeaderLength() const { return storedLength; }
    int32_t GetDescriptionLength() const;
    // Null removes the description; the header keeps its own copy (at most
    // kMaxHeaderDescriptionLength characters).
    void SetDescription(const char* text);
    const char* GetDescription() const { return hasDescription ? description.c_str() : nullptr; }
    // The texts are filled from the document's file information by
    // SetHeaderTextsFromFileInfo (text/file_info_strings.h).

    // 1 for this program family's application code, -1 when unknown.
    int32_t GetApplicationCode(int32_t stampIndex) const;
    // 2 for the little-endian platform, 1 for the big-endian one, -1 unknown.
    int32_t GetPlatformCode(int32_t stampIndex) const;

    char kindText[32];
    char banner[64];
    uint8_t flags[4];
    ApplicationStamp stamps[3];
    char title[64];
    char composer[32];
    char copyright[64];

private:
    std::string description;
    bool hasDescription = false;
    int32_t storedLength = 0;
};

// The date-format flag asking for the long form, as the system's date formatter has it.
constexpr uint32_t kDateFormatLong = 0x2;
// The current document's last-save date as a localized date text; its
// length, 0 when the date is empty.
int32_t FormatDocumentModificationDate(char* buffer, int32_t size, uint32_t dateFlags);
// The date kept with the document's file information in a date format of
// the date inserts (0 short, 1 and 2 long); its length, 0 when there is none.
int32_t FormatFileInfoDate(char* buffer, int32_t size, int32_t dateFormat);

// The numbered header fields that the text transport file lists (1 to 30):
// 1 banner, 2 the four flag bytes, 3 to 26 eight fields per stamp (date,
// three-character code, version word, application code, platform code,
// application version, file version, region code with the reserved bytes),
// 27 title, 28 composer, 29 copyright, 30 description. Stamp index (0-2) of
// field f is (f - 3) / 8.
constexpr int32_t kHeaderFieldCount = 30;
constexpr int32_t kHeaderStampFieldsFirst = 3;
constexpr int32_t kHeaderStampFieldsLast = 26;
constexpr int32_t kHeaderFieldsPerStamp = 8;

// The descriptor of field `number` in the byte-order descriptor form, its
// count the number of items: characters are one text (first code 0, the
// count its length), single bytes code 1 each, 32-bit numbers code 4. The
// description's descriptor is empty (count 0); null outside 1-30.
const SwapLayout* GetHeaderFieldLayout(int32_t number);
// Where field `number` lives in the header and its size in bytes; null (size
// 0) for the description and outside 1-30. The description is an owned text
// and is reached through its own accessors.
uint8_t* GetHeaderFieldData(DocumentFileHeader& header, int32_t number, int32_t* size);
const uint8_t* GetHeaderFieldData(const DocumentFileHeader& header, int32_t number, int32_t* size);

// Reads 6 bytes at the current position, reversing both numbers in a
// big-endian file. The read status.
int32_t ReadDocumentBlockHeader(VELMARFILE& file, uint16_t* type, int32_t* length);
// Walks the blocks from the header's end. 0 with the data length and the
// file at the block's data when found; an absent block answers 0 with data
// length 0 and the file at 0; a failing read or seek answers its status
// and a block shorter than its header -23, both with the file at 0.
int32_t FindDocumentBlock(VELMARFILE& file, uint16_t type, int32_t* dataLength);
// Writes a block header (length = dataLength + 6) at the absolute offset,
// little-endian, and puts the position back when asked. 0 or the status.
int32_t WriteDocumentBlockHeader(VELMARFILE& file, int32_t offset, uint16_t type, int32_t dataLength,
                                 bool returnToPosition);

// Kinds 11 and 12: true. Others: the current document's file header version is
// below the current version.
bool IsDocumentFileOlderThanCurrent(int16_t document);
