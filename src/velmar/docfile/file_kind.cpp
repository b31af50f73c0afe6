/*
 * Works out what a file is from ever weaker evidence: leading bytes, then the blocks of a binary
 * container, then further probes and the name. DetectDocumentFileType runs that chain on an open
 * file and records the outcome in the file object, and CheckDocumentFileKind adds the open and the
 * close. RefineBinaryFileKind and FindContainerCut walk the same chain of blocks, where each
 * length leads to the next block, but the first gathers the types and the second looks for the
 * place where the data runs out.
 */
#include "velmar/docfile/file_kind.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "velmar/docfile/media_file_kind.h"
#include "velmar/docfile/notexio_commands.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/graphic_file_kind.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"

namespace {

struct HeaderText {
    const char* text;
    size_t length;  // bytes compared
    int32_t kind;
};

// After the "VELMAR " family, in this order. The worksheet text is compared
// over its first 20 characters.
constexpr HeaderText kHeaderTexts[] = {
    {"Stavio", 6, kFileKindOldFormat},
    {"MThd", 4, kFileKindMidi},
    {"[Lesson ", 8, kFileKindLesson},
    {"STAVIO WORKSHEET FILE", 20, kFileKindWorksheet},
    {"STAVIO PERFORMANCE ASSESSMENT", 29, kFileKindAssessment},
    {"STAVIO TXP", 10, kFileKindPractice},
    {"BM", 2, 64},
};

// Media kinds by extension: the program's string-table texts, tried in this
// order; the kind is the string number less 391.
constexpr int kMediaExtensionStrings[] = {424, 432, 436, 435, 434, 425, 429, 433, 428, 426, 427};
// String 424 gives kind 33 and string 436 gives kind 45; a string added to the list must keep this
// distance from its kind.
constexpr int kMediaStringToKind = 391;

// The types index the array unchecked, so they must stay below kRefinedBlockTypeLimit.
bool Has(const bool* present, std::initializer_list<int> types)
{
    for (int type : types)
        if (present[type])
            return true;
    return false;
}

// The document test comes first, so a file with document blocks and block 11 is a document, not a
// clip. One type of each group is enough: blocks 15, 16 and 18 give a document without entries,
// and block 17 added to them makes it a binary document. Without all three groups the later tests
// decide in their written order.
int32_t KindFromBlocks(const bool* present)
{
    const bool others = Has(present, {1, 15, 20, 24, 26});
    const bool details = Has(present, {2, 16, 21, 25, 27});
    const bool texts = Has(present, {4, 18, 23});
    const bool entries = Has(present, {3, 17, 22});
    if (others && details && texts)
        return entries ? kFileKindBinaryDocument : kFileKindDocumentNoEntries;
    if (present[6] && present[7] && present[8])
        return kFileKindContainer678;
    if (present[9] && present[10])
        return kFileKindContainer9And10;
    if (present[11])
        return kFileKindClip;
    if (present[12])
        return kFileKindContainer12;
    if (present[13])
        return kFileKindLibrary;
    if (present[14])
        return kFileKindContainer14;
    return kFileKindUnknown;
}

// The extension after the last "." of the name, upper-cased; empty without one.
void UpperExtension(const VELMARFILE& file, char* out, size_t size)
{
    out[0] = 0;
    const char* name = FindFileNamePart(file.GetPath());
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot)
        return;
    size_t i = 0;
    // A longer extension is cut to leave room for the ending zero: 16 bytes hold 15 characters.
    for (const char* p = dot + 1; *p && i + 1 < size; ++p)
        out[i++] = char(std::toupper(static_cast<unsigned char>(*p)));
    out[i] = 0;
}

int32_t MediaKindByExtension(const VELMARFILE& file)
{
    char extension[16];
    UpperExtension(file, extension, sizeof(extension));
    if (!extension[0])
        return kFileKindUnknown;
    for (int id : kMediaExtensionStrings) {
        char text[16];
        LoadResString(id, text, int(sizeof(text)));
        if (text[0] && std::strcmp(text, extension) == 0)
            return id - kMediaStringToKind;
    }
    return kFileKindUnknown;
}

}  // namespace

// The header must hold at least 29 bytes, the longest text compared. Null gives the unknown kind
// and its error. A header that begins with "VELMAR " but goes on with another letter stays unknown
// and is not tried against the table.
int32_t DetectFileKindFromHeader(const uint8_t* header, int32_t* kind)
{
    int32_t found = kFileKindUnknown;
    if (header) {
        if (std::memcmp(header, "VELMAR ", 7) == 0) {
            switch (header[7]) {
            case 'B': found = kFileKindBinaryDocument; break;
            case 'T': found = kFileKindTransportUpper; break;
            case 't': found = kFileKindTransport; break;
            default: break;
            }
        } else {
            for (const HeaderText& entry : kHeaderTexts) {
                if (std::memcmp(header, entry.text, entry.length) == 0) {
                    found = entry.kind;
                    break;
                }
            }
        }
    }
    if (kind)
        *kind = found;
    return found == kFileKindUnknown ? kDocumentErrorUnknownKind : 0;
}

int32_t RefineBinaryFileKind(VELMARFILE& file, int32_t* kind)
{
    // Set first, so each error return below leaves the caller with the unknown kind.
    if (kind)
        *kind = kFileKindUnknown;
    DocumentFileHeader header;
    int32_t status = header.Read(file);
    if (status != 0)
        return status;
    if (file.version > kCurrentFileVersion)
        return kDocumentErrorNewerVersion;

    int32_t size = 0;
    status = file.GetSize(&size);
    if (status != 0)
        return status;
    bool present[kRefinedBlockTypeLimit] = {};
    // The walk starts where the header read left the file: its stored length.
    int64_t offset = header.GetStoredHeaderLength();
    // Each turn reads one block header and jumps over the contents. With a stored header length of
    // 100 and blocks of 50 and 80 bytes, block headers are read at 100, 150 and 230.
    for (;;) {
        // An offset equal to the size passes: the read there meets the end of the file and closes
        // the chain. Past it, a stored length claims more bytes than the file has. The offset has
        // 64 bits, so a huge length cannot wrap around and slip through this test.
        if (offset > size) {
            status = kDocumentErrorDamaged;
            break;
        }
        status = file.Seek(int32_t(offset));
        if (status != 0)
            break;
        uint16_t type = 0;
        int32_t length = 0;
        status = ReadDocumentBlockHeader(file, &type, &length);
        if (status == kFileErrorEndOfFile) {
            status = 0;  // the end of the file ends the chain
            break;
        }
        if (status != 0)
            return status;
        if (type == kDocumentEndBlock)
            break;
        // A length of 0 would hold the walk in one place and a negative one would send it back, so
        // the loop might not end.
        if (length < kDocumentBlockHeaderSize) {
            status = kDocumentErrorDamaged;
            file.status = status;
            break;
        }
        // Higher types are stepped over without being noted, which also keeps the index inside the
        // array.
        if (type < kRefinedBlockTypeLimit)
            present[type] = true;
        offset += length;
    }
    if (status != 0)
        return status;
    // Reaching the end of the file may have left an error in the file object, though here it is a
    // normal end.
    file.status = 0;
    if (kind)
        *kind = KindFromBlocks(present);
    return file.Seek(0);
}

int32_t FindContainerCut(VELMARFILE& file)
{
    constexpr char kContainerText[] = "VELMAR B";
    constexpr int32_t kContainerTextLength = sizeof kContainerText - 1;
    int32_t size = 0;
    char text[kContainerTextLength] = {};
    // The order matters: the size is tested before the read, so a file of fewer than eight bytes
    // is turned away unread.
    if (file.GetSize(&size) != 0 || size < kContainerTextLength || file.Seek(0) != 0 ||
        file.Read(text, kContainerTextLength) != 0 || std::memcmp(text, kContainerText, kContainerTextLength) != 0) {
        file.Seek(0);
        return 0;
    }
    int32_t cut = 0;
    DocumentFileHeader header;
    file.Seek(0);
    const int32_t status = header.Read(file);
    if (status == kFileErrorEndOfFile) {
        cut = kDocumentErrorCutInHeader;
    } else if (status == 0) {
        int64_t offset = header.GetStoredHeaderLength();
        bool anyBlock = false;
        if (offset > size)
            cut = kDocumentErrorCutInHeader;
        while (cut == 0) {
            if (size - offset < kDocumentBlockHeaderSize) {
                // Nothing after the last whole block ends the chain; a part
                // of a block header is what is left of a cut block.
                if (!anyBlock)
                    cut = kDocumentErrorCutAfterHeader;
                else if (offset < size)
                    cut = kDocumentErrorCutInBlocks;
                break;
            }
            uint16_t type = 0;
            int32_t length = 0;
            if (file.Seek(int32_t(offset)) != 0 || ReadDocumentBlockHeader(file, &type, &length) != 0 ||
                type == kDocumentEndBlock || length < kDocumentBlockHeaderSize)
                break;  // an end block, or damage of another kind
            anyBlock = true;
            offset += length;
            // This holds for the first block too: from offset 100, a length of 500 in a file of
            // 300 bytes gives 600, a cut inside the blocks.
            if (offset > size)
                cut = kDocumentErrorCutInBlocks;
        }
    }
    file.Seek(0);
    return cut;
}

int32_t DetectDocumentFileType(VELMARFILE& file, int32_t* kind)
{
    // Returns before the file object is touched, so its kind, status and position stay as they
    // were.
    if (kind && IsMediaFileKind(*kind))
        return 0;
    int32_t found = kFileKindUnknown;
    if (kind)
        *kind = found;
    uint8_t header[kFileKindHeaderSize] = {};
    int32_t status = file.Seek(0);
    int32_t held = 0;
    if (status == 0)
        status = file.Read(header, kFileKindHeaderSize, &held);
    // A standard MIDI file may be shorter than the header read here (one
    // track of one note is 30 bytes): it is told by its own first bytes.
    // Any other kind shorter than that is cut short, as the read says.
    if (status == kFileErrorEndOfFile && held >= 4 && std::memcmp(header, "MThd", 4) == 0) {
        status = 0;
        file.status = 0;
    }
    if (status != 0)
        return status;

    status = DetectFileKindFromHeader(header, &found);
    if (found == kFileKindBinaryDocument) {
        status = RefineBinaryFileKind(file, &found);
    } else if (found == kFileKindUnknown) {
        // The header's status is kept because the probes below can only replace the answer
        // "unknown kind". When they find nothing, that error stands beside kind 9.
        const int32_t headerStatus = status;
        found = DetectGraphicKind(file, header);
        if (found == kFileKindUnknown)
            found = DetectXmlHeader(header);
        if (found == kFileKindUnknown)
            found = MediaKindByExtension(file);
        if (headerStatus == kDocumentErrorUnknownKind && found != kFileKindUnknown)
            status = 0;
    }
    // The rewind comes before the fields are stored, so a status left by the seek cannot replace
    // the one from the detection.
    file.Seek(0);
    file.fileKind = found;
    file.status = status;
    if (kind)
        *kind = found;
    return status;
}

int32_t CheckDocumentFileKind(VELMARFILE& file, bool expectKind, int32_t expected)
{
    int32_t status = file.Open(kFileOpenRead);
    if (status != 0)
        return status;
    // An expected media kind is handed in as already known, and the detection accepts it without
    // reading. For those files the check therefore shows just that the file can be opened.
    int32_t kind = expectKind && IsMediaFileKind(expected) ? expected : kFileKindUnknown;
    if (DetectDocumentFileType(file, &kind) != 0 || (expectKind && kind != expected))
        status = kDocumentErrorWrongKind;
    const int32_t closed = file.Close();
    // An error of the detection outranks a failure to close.
    return status == 0 ? closed : status;
}
