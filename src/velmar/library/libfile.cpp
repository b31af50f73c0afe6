/*
 * Opens and closes clip and library files and keeps the state a packet stream needs from one
 * packet to the next. OpenLibraryFile clears what an earlier stream left behind, identifies the
 * container and sets the version and conversion fields that packet reading consults. Writing goes
 * through BeginLibraryFileWrite, then the packets, then EndLibraryFileWrite with the same block
 * offset. Each LIBFILE enters itself in a shared list while it lives, so FindLibFile can lead a
 * packet from a plain file object back to its stream state.
 */
#include "velmar/library/libfile.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/library/library_record_upgrade.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

// The result points into the list's own storage, so use it before the list is changed again.
LIBRUSED* LIBRUSEDFILE::Find(uint16_t kind, uint16_t oldId)
{
    LIBRUSED* items = GetItems();
    for (int32_t i = 0; i < GetCount(); ++i)
        if (items[i].kind == kind && items[i].oldId == oldId)
            return &items[i];
    return nullptr;
}

bool LIBRUSEDFILE::CheckAndAdd(uint16_t kind, uint16_t oldId)
{
    if (Find(kind, oldId))
        return true;
    LIBRUSED item;
    item.kind = kind;
    item.oldId = oldId;
    Add(item);
    return false;
}

// newId works both ways: it brings the id to store when the pair is new and receives the stored
// one when it is known. With (50, 3) stored as 7, a call bringing 9 leaves 7 in newId and the list
// unchanged.
bool LIBRUSEDFILE::LookupOrAdd(uint16_t kind, uint16_t oldId, uint16_t* newId)
{
    if (const LIBRUSED* found = Find(kind, oldId)) {
        *newId = found->newId;
        return true;
    }
    LIBRUSED item;
    item.kind = kind;
    item.oldId = oldId;
    item.newId = *newId;
    Add(item);
    return false;
}

bool LIBRUSEDFILE::SetNewId(uint16_t kind, uint16_t oldId, uint16_t newId)
{
    LIBRUSED* found = Find(kind, oldId);
    if (!found)
        return false;
    found->newId = newId;
    return true;
}

int32_t FontSubstList::Add(const FONTSUBST& item)
{
    return Append(1, &item);
}

// The comparison stops after the 128 bytes of the name field, so a name that fills the field
// without a terminator is not read past its end.
const FONTSUBST* FontSubstList::FindName(const char* name) const
{
    const FONTSUBST* items = GetItems();
    for (int32_t i = 0; i < GetCount(); ++i)
        if (strncasecmp(items[i].name, name, sizeof items[i].name) == 0)
            return &items[i];
    return nullptr;
}

namespace {

// The clip and library files open on this thread, so that a packet handed
// a plain file object can find the stream state of its file.
std::vector<LIBFILE*>& OpenLibFiles()
{
    static std::vector<LIBFILE*> files;
    return files;
}

void Register(LIBFILE* file)
{
    OpenLibFiles().push_back(file);
}

void Unregister(LIBFILE* file)
{
    auto& files = OpenLibFiles();
    files.erase(std::remove(files.begin(), files.end(), file), files.end());
}

// A null list stays null, so a copy can tell an absent list from an empty one.
LIBRUSEDFILE* CopyList(const LIBRUSEDFILE* source)
{
    if (!source)
        return nullptr;
    auto* copy = new LIBRUSEDFILE();
    copy->AppendList(*source);
    return copy;
}

// The record fills the high half and the type the low half, so no two pairs share a key: type 50
// with record 3 gives 0x00030032.
uint32_t IncidentKey(uint16_t type, uint16_t record)
{
    return (uint32_t(record) << 16) + type;
}

}  // namespace

// Compares addresses only, so it needs no type information from the file object; null tells the
// caller to do without stream state.
LIBFILE* FindLibFile(VELMARFILE& file)
{
    for (LIBFILE* candidate : OpenLibFiles())
        if (static_cast<VELMARFILE*>(candidate) == &file)
            return candidate;
    return nullptr;
}

LIBFILE::LIBFILE() : cursor(this)
{
    Register(this);
}

LIBFILE::LIBFILE(const char* path) : VELMARFILE(path), cursor(this)
{
    Register(this);
}

// The cursor is bound to the new object instead of being copied, because a cursor reads from the
// file it points at.
LIBFILE::LIBFILE(const LIBFILE& other) : VELMARFILE(other), cursor(this)
{
    CopyLibraryFields(other);
    Register(this);
}

LIBFILE& LIBFILE::operator=(const LIBFILE& other)
{
    if (&other == this)
        return *this;
    VELMARFILE::operator=(other);
    // The old lists go before CopyLibraryFields, which overwrites both pointers without deleting
    // what they held.
    delete usedRecords;
    delete usedRecords2;
    usedRecords = usedRecords2 = nullptr;
    CopyLibraryFields(other);
    cursor.file = this;
    return *this;
}

LIBFILE::~LIBFILE()
{
    delete usedRecords;
    delete usedRecords2;
    Unregister(this);
}

// Both list pointers must be null or already freed here. The lists are copied deeply because each
// object deletes its own.
void LIBFILE::CopyLibraryFields(const LIBFILE& other)
{
    textConversion = other.textConversion;
    convertTexts = other.convertTexts;
    incidentMap = other.incidentMap;
    writerVersion = other.writerVersion;
    writerRevision = other.writerRevision;
    fontSubstitutions = other.fontSubstitutions;
    usedRecords = CopyList(other.usedRecords);
    usedRecords2 = CopyList(other.usedRecords2);
}

// emplace inserts 0 for a new pair and otherwise leaves the stored count alone, which is then
// raised by one. After ResetIncident the stored -1 becomes 0, so counting restarts as if the pair
// were new.
int16_t LIBFILE::NextIncident(uint16_t type, uint16_t record)
{
    const auto [it, added] = incidentMap.emplace(IncidentKey(type, record), int16_t(0));
    if (!added)
        it->second = int16_t(it->second + 1);
    return it->second;
}

bool LIBFILE::ResetIncident(uint16_t type, uint16_t record)
{
    const auto it = incidentMap.find(IncidentKey(type, record));
    if (it == incidentMap.end())
        return false;
    it->second = -1;
    return true;
}

namespace {

// The platform a stamp names: its code text first, then the resource
// strings the head reader compares with.
int32_t StampPlatform(const DocumentFileHeader& header, int32_t stamp)
{
    // The fifth byte stays zero and ends the text, as the four stamp bytes need not hold a
    // terminator.
    char code[5] = {};
    std::memcpy(code, header.stamps[stamp].platformCode, 4);
    if (std::strcmp(code, "WIN") == 0)
        return kWindowsPlatform;
    if (std::strcmp(code, "MAC") == 0)
        return kMacintoshPlatform;
    return header.GetPlatformCode(stamp);
}

// The text platform of a writer that did not record it: both stamps of one
// platform decide, else the user does (Yes: this platform's texts).
int32_t DecideTextPlatform(const DocumentFileHeader& header)
{
    // The answer is 1 for Macintosh texts and 0 for this platform's. Two stamps that differ, or
    // agree on neither known platform, lead to the question.
    const int32_t created = StampPlatform(header, 0);
    const int32_t saved = StampPlatform(header, 1);
    if (created == saved && created == kMacintoshPlatform)
        return 1;
    if (created == saved && created == kWindowsPlatform)
        return 0;
    const int answer = StvMessageBox(nullptr, MB_YESNO | MB_ICONQUESTION, kTextPlatformQuestionId);
    return answer == IDYES ? 0 : 1;
}

// Keeps the error that led here; the result of closing is dropped so that it cannot hide the
// cause.
int32_t CloseWith(LIBFILE& file, int32_t status)
{
    file.Close();
    return status;
}

}  // namespace

int32_t OpenLibraryFile(LIBFILE& file, int32_t expectedKind)
{
    // A run of older packets never reaches from one file into the next.
    file.olderTextExprLastId = 0;
    file.olderArticIncident = -1;
    file.olderArticCurrentId = 0;
    int32_t status = file.Open(kFileOpenRead);
    if (status != 0)
        return status;
    int32_t kind = kFileKindUnknown;
    status = DetectDocumentFileType(file, &kind);
    if (status != 0)
        return CloseWith(file, status);
    // The record upgrade and the old flag word live outside the file object, so they are restarted
    // here or values from an earlier file would reach this one.
    UpgradeLibraryOtherPacket(0, nullptr);
    ResetOldOptionFlagWord();
    file.incidentMap.clear();
    if (kind == expectedKind) {
        file.swapBytes = 0;
        DocumentFileHeader header;
        status = header.Read(file);
        if (status != 0)
            return CloseWith(file, status);
        // Reading the head moved the position; callers expect to start at 0.
        status = file.Seek(0);
        if (status != 0)
            return CloseWith(file, status);
        // Stamp 1 belongs to the last writer, whose version decides how the packets are laid out.
        const ApplicationStamp& stamp = header.stamps[1];
        file.version = stamp.fileVersion;
        file.writerVersion = stamp.versionWord;
        file.writerRevision = stamp.applicationVersion;
        file.applicationCode = int16_t(header.GetApplicationCode(1));
        file.platformCode = int16_t(StampPlatform(header, 1));
        if (file.version > kCurrentFileVersion)
            return CloseWith(file, kDocumentErrorNewerVersion);
        // The flag counts only from writers that recorded it; for older ones the stamps or the
        // user replace it, and -1 from a newer one falls back to the last writer's platform.
        int32_t textPlatform = header.GetOptionFlag();
        if (file.writerVersion < kTextPlatformRecordedVersion)
            textPlatform = DecideTextPlatform(header);
        // A head that does not record the text platform (every file this
        // program writes) holds Macintosh texts only when its last writer
        // was on that platform.
        else if (textPlatform == -1)
            textPlatform = StampPlatform(header, 1) == kMacintoshPlatform ? 1 : 0;
        file.convertTexts = 0;
        // Macintosh texts are converted only when the code page for it is installed; otherwise
        // they stay as read.
        if (textPlatform != 0 && IsMacRomanCodePageInstalled()) {
            SetEncodingChangedMarker(1);
            file.convertTexts = 1;
        }
        UpgradeLibraryOtherPacket(0, nullptr);
        return 0;
    }
    // A file without a recognised head is still accepted. Version 0 places it below every version
    // bound, so its packets are read as the oldest layout.
    if (kind == kFileKindUnknown) {
        file.version = 0;
        file.writerVersion = 0;
        file.writerRevision = 0;
        file.applicationCode = -1;
        file.platformCode = -1;
        UpgradeLibraryOtherPacket(0, nullptr);
        return 0;
    }
    return CloseWith(file, kDocumentErrorUnknownKind);
}

int32_t BeginLibraryFileWrite(LIBFILE& file, uint16_t blockType, int32_t* blockOffset)
{
    // The version fields are set as they would be after opening a file of the current layout, so
    // packet writers that consult them see current values.
    file.version = kCurrentFileVersion;
    file.writerVersion = kCurrentFileVersion;
    file.writerRevision = kCurrentApplicationVersion;
    file.applicationCode = 16;
    file.platformCode = kWindowsPlatform;
    file.swapBytes = 0;
    int32_t status = file.Open(kFileOpenWrite);
    if (status != 0)
        return status;
    DocumentFileHeader header;
    status = header.WriteNew(file, kCurrentFileVersion);
    // The offset is taken after the head and before the block header, because EndLibraryFileWrite
    // returns to it to fill in the length, written as 0 for now.
    if (status == 0)
        status = file.GetPosition(blockOffset);
    if (status == 0)
        status = WriteDocumentBlockHeader(file, *blockOffset, blockType, 0, false);
    if (status != 0)
        file.Close();
    return status;
}

int32_t EndLibraryFileWrite(LIBFILE& file, uint16_t blockType, int32_t blockOffset)
{
    // The end position must be taken before the header is rewritten. The length leaves out the
    // block header itself.
    int32_t end = 0;
    int32_t status = file.GetPosition(&end);
    if (status == 0)
        status = WriteDocumentBlockHeader(file, blockOffset, blockType, end - blockOffset - kDocumentBlockHeaderSize,
                                          false);
    // The file is closed even after a failure, and an earlier error wins over one from closing.
    const int32_t closed = file.Close();
    return status != 0 ? status : closed;
}
