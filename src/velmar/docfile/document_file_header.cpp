/*
 * Reads, stamps and writes the fixed header of a container file, keeps a copy of it as records of
 * the current document, and walks or writes the framing of the typed blocks behind it. One ordered
 * field list drives both the file form and the record image, so the two can't drift apart. Reading
 * a header also sets the byte-swap flag, version and creator codes on the file object, and the
 * block reader depends on that flag, so a header read has to come before block reads. The closing
 * functions map the field numbers 1 to 30 to layouts and to memory inside a header.
 */
#include "velmar/docfile/document_file_header.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/util/describe_file_creator.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/util/current_date_time.h"
#include "velmar/util/locale_helpers.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"

// Numbers go to disk in the host's order, which the header declares as
// little-endian; a big-endian host would have to set flag bit 0 instead.
static_assert(std::endian::native == std::endian::little, "container files are written little-endian");

namespace {

// Also the fallback for every file kind that Stamp has no text for.
constexpr const char* kBinaryKindText = "VELMAR BINARY FILE";
constexpr const char* kBannerText = "Stavio Vistel music notation - (c) the Stavio Vistel authors";
// Sum of the fixed fields with the length word: 32 + 64 + 2 + 4 + 114 + 64 + 32 + 64 = 376.
// Changing a field's size moves this offset.
constexpr int32_t kFixedHeaderEnd = 376;      // offset of the description area
// 376 + 136 gives the 512-byte minimum header; the area holds up to 135 characters and their
// terminator.
constexpr int32_t kShortDescriptionArea = 136;
constexpr int32_t kStampsSize = 3 * int32_t(sizeof(ApplicationStamp));
// The longest description taken from the file-information text.

// Resource strings naming the application and platform codes.
constexpr int kApplicationCodeStrings[][2] = {{7463, 1}, {7464, 4}, {7473, 7}, {7475, 8}, {7486, 6}, {7485, 14}};
// Pairs of a resource string id and the code answered when a stamp's text equals that string.
constexpr int kPlatformCodeStrings[][2] = {{7469, 2}, {7468, 1}};

// Fills the whole field, so no old bytes stay behind the text. A text that doesn't fit is cut to
// size - 1 characters, which keeps the last byte zero.
void CopyText(char* field, size_t size, const char* text)
{
    std::memset(field, 0, size);
    const size_t length = std::strlen(text);
    std::memcpy(field, text, length < size ? length : size - 1);
}

// A four-byte code field compared as a zero-terminated text with a resource
// string; a missing string never matches.
bool CodeMatchesString(const char code[4], int stringId)
{
    char text[64];
    LoadResString(stringId, text, int(sizeof(text)));
    if (text[0] == '\0')
        return false;
    // The fifth byte ends the text even when all four code bytes are in use.
    char field[5] = {};
    std::memcpy(field, code, 4);
    return std::strcmp(field, text) == 0;
}

// The shift works on a promoted int, so the cast drops the bits above 16. A header length of 512
// stored big-endian is read here as 0x0002 and becomes 0x0200.
uint16_t Reverse16(uint16_t value)
{
    return uint16_t((value >> 8) | (value << 8));
}

// For example 0x1E020010 becomes 0x1000021E.
uint32_t Reverse32(uint32_t value)
{
    return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

// A const header yields const pointers, so the same template serves writing from a header and
// reading into one, and a writer can't alter the header by mistake.
template <typename Header>
using FieldBytes = std::conditional_t<std::is_const_v<Header>, const void*, void*>;

// Hands the fixed fields to `transfer(bytes, size)` in the order the file
// holds them and stops at the first non-zero status it returns. The file
// keeps the header length, which lives outside the header, between the
// banner and the flags; the header record's image has no such word (null
// `headerLength`), so one order serves the file and the record alike.
template <typename Header, typename Transfer>
int32_t TransferFixedFields(Header& header, FieldBytes<Header> headerLength, Transfer transfer)
{
    struct Field {
        FieldBytes<Header> bytes;
        int32_t size;
    };
    // This order is the on-disk format and the record format at once. Moving, adding or resizing
    // an entry makes existing files and header records unreadable and also affects kFixedHeaderEnd
    // and kHeaderRecordImageSize.
    const Field fields[] = {
        {header.kindText, int32_t(sizeof(header.kindText))}, {header.banner, int32_t(sizeof(header.banner))},
        {headerLength, headerLength ? 2 : 0},                {header.flags, int32_t(sizeof(header.flags))},
        {header.stamps, kStampsSize},                        {header.title, int32_t(sizeof(header.title))},
        {header.composer, int32_t(sizeof(header.composer))}, {header.copyright, int32_t(sizeof(header.copyright))},
    };
    for (const Field& field : fields) {
        // Drops the length word when the caller passed none, as the record image does.
        if (field.size == 0)
            continue;
        const int32_t status = transfer(field.bytes, field.size);
        if (status != 0)
            return status;
    }
    return 0;
}

}  // namespace

// The caller's buffer needs four bytes: the stored code has no terminator of its own, so one is
// added.
void ApplicationStamp::GetCode(char* out4) const
{
    std::memcpy(out4, code, 3);
    out4[3] = '\0';
}

// A null text leaves the code all zero; characters after the third are ignored.
void ApplicationStamp::SetCode(const char* text)
{
    std::memset(code, 0, sizeof(code));
    for (int i = 0; text != nullptr && i < 3 && text[i] != '\0'; ++i)
        code[i] = text[i];
}

void ApplicationStamp::Clear()
{
    *this = ApplicationStamp();
}

// The stamps zero themselves through their member initialisers, but the character arrays have
// none. They must be cleared here because whole arrays go to the file and the record, including
// the bytes after a text's end.
DocumentFileHeader::DocumentFileHeader()
{
    std::memset(kindText, 0, sizeof(kindText));
    std::memset(banner, 0, sizeof(banner));
    std::memset(flags, 0, sizeof(flags));
    std::memset(title, 0, sizeof(title));
    std::memset(composer, 0, sizeof(composer));
    std::memset(copyright, 0, sizeof(copyright));
}

int32_t DocumentFileHeader::GetDescriptionLength() const
{
    return hasDescription ? int32_t(description.size()) : 0;
}

// An empty text still counts as a description, unlike null. The cap of 65158 characters keeps the
// header length, 65158 + 377 = 65535, within its 16-bit word.
void DocumentFileHeader::SetDescription(const char* text)
{
    hasDescription = text != nullptr;
    description = text != nullptr ? text : "";
    if (description.size() > size_t(kMaxHeaderDescriptionLength))
        description.resize(size_t(kMaxHeaderDescriptionLength));
}

// The terminator decides the limit: 135 characters fill the 136-byte area exactly and give 512,
// while 136 characters need 136 + 376 + 1 = 513.
int32_t DocumentFileHeader::GetFirstBlockOffset() const
{
    const int32_t length = GetDescriptionLength();
    return length < kShortDescriptionArea ? kDocumentHeaderMinLength : length + kFixedHeaderEnd + 1;
}

// Tries the strings in table order and answers the code of the first match. An index outside 0 to
// 2 gives -1, the same as an unknown code.
int32_t DocumentFileHeader::GetApplicationCode(int32_t stampIndex) const
{
    if (stampIndex < 0 || stampIndex > 2)
        return -1;
    for (const auto& entry : kApplicationCodeStrings)
        if (CodeMatchesString(stamps[stampIndex].applicationCode, entry[0]))
            return entry[1];
    return -1;
}

int32_t DocumentFileHeader::GetPlatformCode(int32_t stampIndex) const
{
    if (stampIndex < 0 || stampIndex > 2)
        return -1;
    for (const auto& entry : kPlatformCodeStrings)
        if (CodeMatchesString(stamps[stampIndex].platformCode, entry[0]))
            return entry[1];
    return -1;
}

// Only stamps 0 and 1 can be reached from here; the third is never stamped. Description and title
// texts are untouched as well.
void DocumentFileHeader::Stamp(bool first, int32_t fileKind)
{
    const char* kind = kBinaryKindText;
    switch (fileKind) {
    case 5: kind = "VELMAR TRANSPORTABLE FILE"; break;
    case 27: kind = "STAVIO WORKSHEET FILE"; break;
    case 29: kind = "STAVIO PERFORMANCE ASSESSMENT"; break;
    case 30: kind = "STAVIO TXP"; break;
    case 31: kind = "STAVIO TXP WITH ASSESSMENT"; break;
    default: break;
    }
    CopyText(kindText, sizeof(kindText), kind);
    CopyText(banner, sizeof(banner), kBannerText);
    // Numbers are written in little-endian order, so a header that came from a big-endian file
    // must lose that bit before it is written again. The text-encoding bit in the same byte
    // survives.
    flags[0] = uint8_t((flags[0] & ~kHeaderFlagBigEndian) | kHeaderFlagStamped);

    ApplicationStamp& stamp = stamps[first ? 0 : 1];
    stamp.versionWord = kCurrentFileVersion;
    stamp.applicationVersion = kCurrentApplicationVersion;
    stamp.fileVersion = kCurrentFileVersion;
    StampDate today;
    today.SetToday();
    stamp.year = today.year;
    stamp.month = today.month;
    stamp.day = today.day;
    stamp.regionCode = GetLocaleRegionCode(false);
    std::memcpy(stamp.applicationCode, "STV", 3);
    std::memcpy(stamp.platformCode, "WIN", 3);
}

int32_t DocumentFileHeader::Write(VELMARFILE& file) const
{
    int32_t status = file.Seek(0);
    if (status != 0)
        return status;
    // The cast can't lose bits, since SetDescription caps the length.
    const uint16_t headerLength = uint16_t(GetFirstBlockOffset());
    status = TransferFixedFields(*this, &headerLength,
                                 [&file](const void* bytes, int32_t size) { return file.Write(bytes, size); });
    if (status != 0)
        return status;
    if (hasDescription) {
        status = file.Write(description.c_str(), int32_t(description.size()) + 1);
        if (status != 0)
            return status;
        // The text rarely ends where the blocks start: ten characters and the terminator end at
        // 387, yet the first block belongs at 512. The seek leaves the file at the offset stored
        // in the header.
        return file.Seek(headerLength);
    }
    // Without a description the zeros run from 376 to 512, so the file already stands at the first
    // block.
    const char zeros[kShortDescriptionArea] = {};
    return file.Write(zeros, kShortDescriptionArea);
}

// Resets this object first, so its former description, texts and stored length are gone
// afterwards.
int32_t DocumentFileHeader::WriteNew(VELMARFILE& file, uint32_t fileVersion)
{
    *this = DocumentFileHeader();
    Stamp(true, 1);
    Stamp(false, 1);
    // Has to follow the stamping, which sets the current version. Only the last-save stamp's
    // fileVersion changes; its version word and the creation stamp keep the current one.
    stamps[1].fileVersion = fileVersion;
    return Write(file);
}

// Fields are overwritten as they arrive, so a failure part-way leaves a mix of new and old values.
// With a header length that is too short, the fields and description are already taken over, but
// the file's version and creator codes are not set.
int32_t DocumentFileHeader::Read(VELMARFILE& file)
{
    // Clears what an earlier header read may have left, since the flag is only ever raised further
    // down.
    file.swapBytes = 0;
    storedLength = 0;
    int32_t status = file.Seek(0);
    if (status != 0)
        return status;
    uint16_t headerLength = 0;
    status = TransferFixedFields(*this, &headerLength,
                                 [&file](void* bytes, int32_t size) { return file.Read(bytes, size); });
    if (status != 0)
        return status;
    // The flags are single bytes, so they can be tested before the byte order is known. Dates,
    // codes and regions are bytes too; only the length word and three numbers per stamp need
    // reversing.
    if (flags[0] & kHeaderFlagBigEndian) {
        headerLength = Reverse16(headerLength);
        for (ApplicationStamp& stamp : stamps) {
            stamp.versionWord = Reverse32(stamp.versionWord);
            stamp.applicationVersion = Reverse32(stamp.applicationVersion);
            stamp.fileVersion = Reverse32(stamp.fileVersion);
        }
        file.swapBytes = 1;
    }
    // The area reaches from 376 to the stored length: a length of 600 gives 224 bytes. Lengths of
    // 512 or less read the minimum area of 136.
    const int32_t area = headerLength > kDocumentHeaderMinLength ? int32_t(headerLength) - kFixedHeaderEnd
                                                                 : kShortDescriptionArea;
    std::string bytes(size_t(area), '\0');
    status = file.Read(bytes.data(), area);
    if (status != 0)
        return status;
    // An area without a zero byte is taken whole.
    SetDescription(bytes.substr(0, bytes.find('\0')).c_str());
    // A file can't tell an empty description from none, so both end up as none.
    if (description.empty())
        SetDescription(nullptr);
    // The blocks cannot start inside the header: a shorter length would
    // read the description area as blocks.
    if (headerLength < kDocumentHeaderMinLength)
        return kFileErrorBadBlock;

    // Set only once the length is accepted. It can exceed GetFirstBlockOffset: a 700-byte header
    // with a short description has its blocks at 700, while a rewrite would place them at 512.
    storedLength = headerLength;
    // Version and creator codes describe the last save (stamp 1), not the creation (stamp 0).
    file.version = stamps[1].fileVersion;
    file.applicationCode = int16_t(GetApplicationCode(1));
    file.platformCode = int16_t(GetPlatformCode(1));
    return file.Seek(headerLength);
}

// One bit says whether the value was recorded at all, and a bit in the next byte holds it, so "not
// recorded" stays distinct from 0.
int32_t DocumentFileHeader::GetOptionFlag() const
{
    if (!(flags[0] & kHeaderFlagHasTextEncoding))
        return -1;
    return flags[1] & kHeaderFlagTextEncodingValue;
}

void DocumentFileHeader::SetOptionFlag(int32_t value)
{
    if (value == 0 || value == 1) {
        flags[0] |= kHeaderFlagHasTextEncoding;
        flags[1] = uint8_t(value ? flags[1] | kHeaderFlagTextEncodingValue : flags[1] & ~kHeaderFlagTextEncodingValue);
        return;
    }
    // The value bit is left as it is; without the recorded bit it is not looked at.
    flags[0] &= uint8_t(~kHeaderFlagHasTextEncoding);
}

// An index outside 0 to 2 is passed on as version 0 with both codes -1. A null or empty buffer
// comes back untouched.
char* DocumentFileHeader::DescribeCreator(char* buffer, int32_t size, int32_t stampIndex) const
{
    if (!buffer || size <= 0)
        return buffer;
    const uint32_t version = stampIndex >= 0 && stampIndex <= 2 ? stamps[stampIndex].applicationVersion : 0;
    return DescribeFileCreator(int16_t(GetPlatformCode(stampIndex)), int16_t(GetApplicationCode(stampIndex)),
                               version, buffer, size);
}

namespace {

// The fixed fields in memory order, as the header record holds them.
void PackHeaderImage(const DocumentFileHeader& header, uint8_t* image)
{
    // The fields take 374 of the 378 bytes, so the last four stay zero. The copy loop has no bound
    // of its own: fields growing by more than four bytes would run past the image.
    std::memset(image, 0, kHeaderRecordImageSize);
    uint8_t* p = image;
    TransferFixedFields(header, nullptr, [&p](const void* bytes, int32_t size) {
        std::memcpy(p, bytes, size_t(size));
        p += size;
        return 0;
    });
}

void UnpackHeaderImage(const uint8_t* image, DocumentFileHeader& header)
{
    const uint8_t* p = image;
    TransferFixedFields(header, nullptr, [&p](void* bytes, int32_t size) {
        std::memcpy(bytes, p, size_t(size));
        p += size;
        return 0;
    });
}

}  // namespace

// Without a header record, only the creation stamp, kind text, banner and flags are refreshed;
// everything else but the description keeps its value. In a newly built header the last-save stamp
// therefore stays zero, which the date and version functions below then see.
void DocumentFileHeader::LoadFromDocument()
{
    // Comes before either early return, so a description from an earlier load can't be taken for
    // this document's.
    SetDescription(nullptr);
    const int32_t remembered = GetOptionFlag();
    uint8_t image[kHeaderRecordImageSize];
    const int32_t loaded = LoadOtherArrayData(kHeaderRecordTag, kHeaderRecordFixedCmper, 0, image,
                                              kHeaderRecordImageSize, nullptr);
    if (loaded <= 0) {
        Stamp(true, 1);
        SetOptionFlag(remembered);
        return;
    }
    UnpackHeaderImage(image, *this);
    // The first call has no buffer and only asks for the length; the second one gets room for the
    // terminator too.
    const uint32_t length = LoadOtherString(kHeaderRecordTag, kHeaderRecordDescriptionCmper, 0, nullptr, 0, nullptr);
    if (length == 0)
        return;
    std::string text(size_t(length) + 1, '\0');
    LoadOtherString(kHeaderRecordTag, kHeaderRecordDescriptionCmper, 0, text.data(), length + 1, nullptr);
    SetDescription(text.c_str());
}

void DocumentFileHeader::SaveToDocument() const
{
    uint8_t image[kHeaderRecordImageSize];
    PackHeaderImage(*this, image);
    SaveOtherArrayData(kHeaderRecordTag, kHeaderRecordFixedCmper, 0, image, kHeaderRecordImageSize, true);
    // A removed description must also remove its record, or the next load would bring the old text
    // back. The stored header length is not part of either record.
    if (hasDescription)
        SaveOtherString(kHeaderRecordTag, kHeaderRecordDescriptionCmper, 0, description.c_str());
    else
        DeleteOtherRecords(kHeaderRecordTag, kHeaderRecordDescriptionCmper, 0, kIncidentAfterLast);
}

void DocumentFileHeader::DeleteFromDocument() const
{
    DeleteOtherRecords(kHeaderRecordTag, kHeaderRecordFixedCmper, 0, kIncidentAfterLast);
    DeleteOtherRecords(kHeaderRecordTag, kHeaderRecordDescriptionCmper, 0, kIncidentAfterLast);
}

// Loads the header record afresh on each call and uses the last-save stamp. Sizes above 32767 are
// lowered to that, as the formatter is given a 16-bit size.
int32_t FormatDocumentModificationDate(char* buffer, int32_t size, uint32_t dateFlags)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    DocumentFileHeader header;
    header.LoadFromDocument();
    StampDate date;
    date.year = header.stamps[1].year;
    date.month = header.stamps[1].month;
    date.day = header.stamps[1].day;
    const int16_t bounded = int16_t(size > INT16_MAX ? INT16_MAX : size);
    return FormatStampDate(date, buffer, bounded, (dateFlags & kDateFormatLong) != 0);
}

int32_t FormatFileInfoDate(char* buffer, int32_t size, int32_t dateFormat)
{
    return FormatDocumentModificationDate(buffer, size, dateFormat != 0 ? kDateFormatLong : 0);
}

// The length sits at offset 2, so both numbers are copied out of a byte buffer and not read
// through a cast pointer. In a swapped file the bytes 00 1C 00 00 00 0A give type 28 and length
// 10, that is four data bytes. A length with its top bit set comes out negative, so callers need a
// lower bound check.
int32_t ReadDocumentBlockHeader(VELMARFILE& file, uint16_t* type, int32_t* length)
{
    uint8_t bytes[kDocumentBlockHeaderSize];
    const int32_t status = file.Read(bytes, kDocumentBlockHeaderSize);
    if (status != 0)
        return status;
    uint16_t blockType;
    uint32_t blockLength;
    std::memcpy(&blockType, bytes, 2);
    std::memcpy(&blockLength, bytes + 2, 4);
    if (file.swapBytes) {
        blockType = Reverse16(blockType);
        blockLength = Reverse32(blockLength);
    }
    if (type != nullptr)
        *type = blockType;
    if (length != nullptr)
        *length = int32_t(blockLength);
    return 0;
}

// Starts from a full header read, which also refreshes the file's swap flag, version and creator
// codes. The first block of the type wins. A block without data answers 0 with length 0 just like
// an absent one; the file position tells them apart, as only the absent case leaves it at 0.
int32_t FindDocumentBlock(VELMARFILE& file, uint16_t type, int32_t* dataLength)
{
    if (dataLength != nullptr)
        *dataLength = 0;
    DocumentFileHeader header;
    int32_t status = header.Read(file);
    if (status != 0) {
        file.Seek(0);
        return status;
    }
    // The header read leaves the file at its own length, where blocks start.
    int64_t offset = file.Tell();
    if (offset < 0) {
        file.Seek(0);
        return kFileErrorPosition;
    }
    for (;;) {
        // The offset is kept in 64 bits so that adding block lengths can't overflow, but Seek
        // takes 32 bits, so the range is checked before the cast.
        if (offset > INT32_MAX) {
            status = kFileErrorSeek;
            break;
        }
        status = file.Seek(int32_t(offset));
        if (status != 0)
            break;
        uint16_t blockType = 0;
        int32_t blockLength = 0;
        status = ReadDocumentBlockHeader(file, &blockType, &blockLength);
        if (status != 0)
            break;
        // Tested before the length, so an end block's length doesn't matter. The status is 0 at
        // this point, which makes this the "absent" answer.
        if (blockType == kDocumentEndBlock)
            break;
        // Guards the walk's progress: a length of 0 would read the same block header forever, and
        // a negative one would step backwards.
        if (blockLength < kDocumentBlockHeaderSize) {
            status = kFileErrorBadBlock;
            break;
        }
        if (blockType == type) {
            if (dataLength != nullptr)
                *dataLength = blockLength - kDocumentBlockHeaderSize;
            return 0;
        }
        // The length includes the block header: a block at 512 with length 30 holds 24 data bytes
        // and is followed by one at 542.
        offset += blockLength;
    }
    file.Seek(0);
    return status;
}

// dataLength counts the data alone, so 0 stores a length of 6. Without returnToPosition the file
// is left at offset + 6, where the data begins. If a step fails, the old position is not restored.
int32_t WriteDocumentBlockHeader(VELMARFILE& file, int32_t offset, uint16_t type, int32_t dataLength,
                                 bool returnToPosition)
{
    int32_t previous = 0;
    if (returnToPosition) {
        const int32_t status = file.GetPosition(&previous);
        if (status != 0)
            return status;
    }
    int32_t status = file.Seek(offset);
    if (status != 0)
        return status;
    uint8_t bytes[kDocumentBlockHeaderSize];
    const uint32_t length = uint32_t(dataLength) + kDocumentBlockHeaderSize;
    std::memcpy(bytes, &type, 2);
    std::memcpy(bytes + 2, &length, 4);
    status = file.Write(bytes, kDocumentBlockHeaderSize);
    if (status != 0)
        return status;
    return returnToPosition ? file.Seek(previous) : 0;
}

namespace {

// The descriptors of the numbered header fields.
const SwapLayout kHeaderBannerField = {64, {kLayoutText}};
// Items that aren't text carry one code per item, so the count and the number of codes must agree;
// a text has a single code, with its length as the count.
const SwapLayout kHeaderFlagBytesField = {4, {kLayoutByte, kLayoutByte, kLayoutByte, kLayoutByte}};
const SwapLayout kHeaderDateField = {3, {kLayoutByte, kLayoutByte, kLayoutByte}};
const SwapLayout kHeaderThreeCharField = {3, {kLayoutText}};
const SwapLayout kHeaderNumberField = {1, {kLayoutLong}};
const SwapLayout kHeaderFourCharField = {4, {kLayoutText}};
const SwapLayout kHeaderRegionField = {12, {kLayoutByte, kLayoutByte, kLayoutByte, kLayoutByte, kLayoutByte,
                                            kLayoutByte, kLayoutByte, kLayoutByte, kLayoutByte, kLayoutByte,
                                            kLayoutByte, kLayoutByte}};
const SwapLayout kHeaderTitleField = {64, {kLayoutText}};
const SwapLayout kHeaderComposerField = {32, {kLayoutText}};
const SwapLayout kHeaderCopyrightField = {64, {kLayoutText}};
const SwapLayout kHeaderDescriptionField = {0, {}};

// Ties a field's layout to its place inside a packed stamp. The eight sizes add up to the stamp's
// 38 bytes, and the last entry covers the region code plus the 11 reserved bytes.
struct StampField {
    const SwapLayout* layout;
    int32_t offset;
    int32_t size;
};
// The eight fields of one stamp, in field-number order.
const StampField kStampFields[kHeaderFieldsPerStamp] = {
    {&kHeaderDateField, 0, 3},
    {&kHeaderThreeCharField, 3, 3},
    {&kHeaderNumberField, 6, 4},
    {&kHeaderFourCharField, 10, 4},
    {&kHeaderFourCharField, 14, 4},
    {&kHeaderNumberField, 18, 4},
    {&kHeaderNumberField, 22, 4},
    {&kHeaderRegionField, 26, 12},
};
// The table's offsets are written by hand, so a change to the stamp's members stops the build here
// until the table follows.
static_assert(offsetof(ApplicationStamp, versionWord) == 6 && offsetof(ApplicationStamp, applicationCode) == 10 &&
              offsetof(ApplicationStamp, platformCode) == 14 &&
              offsetof(ApplicationStamp, applicationVersion) == 18 && offsetof(ApplicationStamp, fileVersion) == 22 &&
              offsetof(ApplicationStamp, regionCode) == 26);

bool IsStampField(int32_t number)
{
    return number >= kHeaderStampFieldsFirst && number <= kHeaderStampFieldsLast;
}

}  // namespace

// The remainder picks the field within a stamp: number 20 gives (20 - 3) % 8 = 1, the
// three-character code.
const SwapLayout* GetHeaderFieldLayout(int32_t number)
{
    if (IsStampField(number))
        return kStampFields[(number - kHeaderStampFieldsFirst) % kHeaderFieldsPerStamp].layout;
    switch (number) {
    case 1: return &kHeaderBannerField;
    case 2: return &kHeaderFlagBytesField;
    case 27: return &kHeaderTitleField;
    case 28: return &kHeaderComposerField;
    case 29: return &kHeaderCopyrightField;
    case 30: return &kHeaderDescriptionField;
    default: return nullptr;
    }
}

// The quotient picks the stamp and the remainder the field: number 20 gives 17 / 8 = 2 and 17 % 8
// = 1, so the third stamp's code at offset 3. The pointer goes into the header itself and is valid
// only as long as the header is. Numbers in it are in host order.
const uint8_t* GetHeaderFieldData(const DocumentFileHeader& header, int32_t number, int32_t* size)
{
    const uint8_t* data = nullptr;
    int32_t bytes = 0;
    if (IsStampField(number)) {
        const StampField& field = kStampFields[(number - kHeaderStampFieldsFirst) % kHeaderFieldsPerStamp];
        const ApplicationStamp& stamp = header.stamps[(number - kHeaderStampFieldsFirst) / kHeaderFieldsPerStamp];
        data = reinterpret_cast<const uint8_t*>(&stamp) + field.offset;
        bytes = field.size;
    } else {
        switch (number) {
        case 1: data = reinterpret_cast<const uint8_t*>(header.banner); bytes = sizeof(header.banner); break;
        case 2: data = header.flags; bytes = sizeof(header.flags); break;
        case 27: data = reinterpret_cast<const uint8_t*>(header.title); bytes = sizeof(header.title); break;
        case 28: data = reinterpret_cast<const uint8_t*>(header.composer); bytes = sizeof(header.composer); break;
        case 29: data = reinterpret_cast<const uint8_t*>(header.copyright); bytes = sizeof(header.copyright); break;
        default: break;
        }
    }
    if (size)
        *size = bytes;
    return data;
}

// Casting const away is allowed because the header handed in is not const.
uint8_t* GetHeaderFieldData(DocumentFileHeader& header, int32_t number, int32_t* size)
{
    return const_cast<uint8_t*>(GetHeaderFieldData(static_cast<const DocumentFileHeader&>(header), number, size));
}

// Kinds 11 and 12 are settled before the header record is loaded. For other kinds a missing record
// leaves the version at 0, which compares as older than any non-zero current version.
bool IsDocumentFileOlderThanCurrent(int16_t document)
{
    EDOCREC row;
    GetDocumentRecord(row, document);
    if (row.file.fileKind == 11 || row.file.fileKind == 12)
        return true;
    // The last-save stamp of the header record carries the file version.
    DocumentFileHeader header;
    header.LoadFromDocument();
    return header.stamps[1].fileVersion < kCurrentDocumentFileVersion;
}
