#include "velmar/docfile/old_format_document.h"

#include <vector>

#include "velmar/db/edoc_list.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_transfer.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/util/describe_file_creator.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/document_read_hooks.h"
#include "velmar/docfile/record_sections.h"
#include "velmar/util/velmarfile.h"
#include "velmar/settings/settings_access.h"

namespace {

constexpr int32_t kApplicationCodeOwnFamily = 1;
constexpr int16_t kPlatformBigEndian = 1;
constexpr int16_t kPlatformLittleEndian = 2;
constexpr uint16_t kEndMarkerWord = 0xFFFF;

uint16_t Word16At(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

uint32_t Word32At(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

// What is left of the file after its current position; a negative status
// when the position or size cannot be read.
int32_t BytesLeft(VELMARFILE& file, int64_t* left)
{
    int32_t size = 0;
    int32_t status = file.GetSize(&size);
    if (status != 0)
        return status;
    const int32_t position = file.Tell();
    if (position < 0)
        return file.status != 0 ? file.status : kFileErrorPosition;
    *left = int64_t(size) - position;
    return 0;
}

// Reads a section header and decides the byte order when it can: a section
// with pages whose second word is large in little-endian order comes from the
// big-endian platform, and the whole file is then read that way. The page
// count must fit in what is left of the file.
int32_t ReadSectionHeader(VELMARFILE& file, bool* bigEndian, uint32_t* pages)
{
    uint8_t header[kOldFormatSectionHeaderSize];
    int32_t status = file.Read(header, kOldFormatSectionHeaderSize);
    if (status != 0)
        return status;
    if (Word32At(header) != 0 && !*bigEndian && Word32At(header + 4) >= kOldFormatBigEndianTest)
        *bigEndian = true;
    if (*bigEndian)
        SwapSectionCounts(header);
    *pages = Word32At(header);
    int64_t left = 0;
    status = BytesLeft(file, &left);
    if (status != 0)
        return status;
    if (int64_t(*pages) * kOldFormatPageSize > left)
        return kSectionErrorDamaged;
    return 0;
}

// A store context for the item rules the old format shares with the record
// sections of containers: the byte order found so far, and version 0 for
// the byte-order layouts.
struct OldFormatStore {
    OldFormatStore(VELMARFILE& file, bool bigEndian) : context(file, header)
    {
        context.swapBytes = bigEndian;
        context.fileVersion = 0;
        context.applicationVersion = 0;
    }

    DocumentFileHeader header;
    SectionReadContext context;
};

// The item layout of one section kind: where the tag word lies, whether an
// item is the end marker, and how an item is stored.
struct ItemSectionKind {
    int32_t tagOffset;
    bool (*isEndMarker)(const uint8_t* item);
    int32_t (*store)(SectionReadContext& context, uint8_t* item);  // may reverse the item in place
};

// Other and detail items: a zero tag word is an unused slot; the end marker
// ends the section's items, although its remaining pages are still read.
int32_t ReadItemSection(VELMARFILE& file, bool* bigEndian, const ItemSectionKind& kind)
{
    uint32_t pages = 0;
    int32_t status = ReadSectionHeader(file, bigEndian, &pages);
    if (status != 0)
        return status;
    OldFormatStore store(file, *bigEndian);
    uint8_t page[kOldFormatPageSize];
    bool ended = false;
    for (uint32_t p = 0; p < pages; ++p) {
        status = file.Read(page, kOldFormatPageSize);
        if (status != 0)
            return status;
        for (int32_t i = 0; i < kOldFormatItemsPerPage && !ended; ++i) {
            uint8_t* item = page + i * kPre2007ItemSize;
            if (Word16At(item + kind.tagOffset) == 0)
                continue;
            if (kind.isEndMarker(item)) {
                ended = true;
                break;
            }
            status = kind.store(store.context, item);
            if (status != 0)
                return status;
        }
    }
    return 0;
}

// Cmper and tag both 0xFFFF (the words read the same in either byte order).
bool IsOtherEndMarker(const uint8_t* item)
{
    return Word16At(item) == kEndMarkerWord && Word16At(item + 2) == kEndMarkerWord;
}

// Cmp1, cmp2 and tag all 0xFFFF.
bool IsDetailEndMarker(const uint8_t* item)
{
    return Word16At(item) == kEndMarkerWord && Word16At(item + 2) == kEndMarkerWord &&
           Word16At(item + 4) == kEndMarkerWord;
}

int32_t ReadOtherSection(VELMARFILE& file, bool* bigEndian)
{
    static const ItemSectionKind kOther = {2, IsOtherEndMarker, StorePre2007OtherItem};
    return ReadItemSection(file, bigEndian, kOther);
}

int32_t ReadDetailSection(VELMARFILE& file, bool* bigEndian)
{
    static const ItemSectionKind kDetail = {4, IsDetailEndMarker, StorePre2007DetailItem};
    return ReadItemSection(file, bigEndian, kDetail);
}

// Entry blocks have no marker: every block, empty ones included, goes to the
// pool under a running index, which is the block's number in the pool.
int32_t ReadEntrySection(VELMARFILE& file, bool* bigEndian)
{
    uint32_t pages = 0;
    int32_t status = ReadSectionHeader(file, bigEndian, &pages);
    if (status != 0)
        return status;
    uint8_t page[kOldFormatPageSize];
    int32_t index = 0;
    for (uint32_t p = 0; p < pages; ++p) {
        status = file.Read(page, kOldFormatPageSize);
        if (status != 0)
            return status;
        for (int32_t i = 0; i < kOldFormatEntryBlocksPerPage; ++i) {
            uint8_t* block = page + i * kLegacyEntryBlockSize;
            if (*bigEndian)
                SwapLegacyEntryBlockBytes(block);
            AddLegacyEntryBlock(index++, block);
        }
    }
    return 0;
}

}  // namespace

int32_t ReadOldFormatRecords(VELMARFILE& file, bool* bigEndian)
{
    bool swap = false;
    ClearCurrentDocumentRecords();
    // Incidents of big-endian items are counted from the first item of this file.
    ResetPre2007IncidentMemory();
    int32_t status = ReadOtherSection(file, &swap);
    if (status == 0)
        status = ReadDetailSection(file, &swap);
    if (status == 0)
        status = ReadEntrySection(file, &swap);
    if (bigEndian)
        *bigEndian = swap;
    return status;
}

int32_t ReadOldFormatTexts(VELMARFILE& file, bool bigEndian)
{
    for (int chunk = 0; chunk < 2; ++chunk) {
        uint8_t lengthBytes[4];
        int32_t status = file.Read(lengthBytes, 4);
        if (status != 0)
            return status;
        uint32_t length = Word32At(lengthBytes);
        if (bigEndian)
            SwapWords32(&length);
        if (length == 0)
            continue;
        int64_t left = 0;
        status = BytesLeft(file, &left);
        if (status != 0)
            return status;
        if (int64_t(length) > left)
            return kSectionErrorDamaged;
        std::vector<char> text(size_t(length) + 1, '\0');
        status = file.Read(text.data(), int32_t(length));
        if (status != 0)
            return status;
        SaveTextsFromTaggedBlock(text.data());
    }
    return 0;
}

int32_t ReadOldFormatDocument(HWND owner, VELMARFILE& file, const OldFormatHeader& oldHeader,
                              DocumentFileHeader& header, bool showNotice, bool waitForOk)
{
    // The steps of the read that look at the same settings take them from
    // the first look.
    const SettingsLookScope settingsLook;
    bool bigEndian = false;
    int32_t status = ReadOldFormatRecords(file, &bigEndian);
    if (status != 0)
        return status;
    status = ReadOldFormatTexts(file, bigEndian);
    if (status != 0)
        return status;

    const int16_t platformCode = bigEndian ? kPlatformBigEndian : kPlatformLittleEndian;
    char fileInfo[kOldFormatFileInfoLength + 1] = {};
    DescribeFileCreator(platformCode, kApplicationCodeOwnFamily, 0, fileInfo, int(sizeof(fileInfo)));
    status = UpgradeReadDocument(owner, file, nullptr, platformCode, oldHeader.oldFlags, fileInfo, false, showNotice,
                                 waitForOk);
    if (status != 0)
        return status;

    // A file of the other platform keeps its texts in that platform's
    // character set: its fonts are checked and its texts converted, and the
    // header records the encoding the texts end in.
    CheckFontEncodingsAfterRead();
    if (platformCode == kPlatformBigEndian)
        header.SetOptionFlag(AutoConvertTextEncodingAfterRead(1, &header));
    InitStandardFontsAfterRead();
    AddFontCommandsToLyricsAfterRead();
    return 0;
}
