/*
 * Keeps numbered file objects in an ordered map per list, and beside them one program-wide map of
 * kept paths and the documents they belong to. The recorded operations change the list, hand
 * before and after images to the history when there is one, and mark the current document changed;
 * Set, Lookup and Erase do none of that marking or recording. Erasing an entry requests no
 * deletion on disk, so an undo image can still name the file. DeleteAllFiles is where the two maps
 * meet: it deletes the listed files and forgets those that were kept.
 */
#include "velmar/db/file_list.h"

#include <cstring>
#include <string>

#include "velmar/db/current_state.h"
#include "velmar/db/graphic_list.h"
#include "velmar/db/undo_transaction_list.h"

namespace {

// Per entry: the number and the file object of the stored format; per list:
// the map itself.
constexpr int32_t kFileListEntryBytes = 286;
constexpr int32_t kFileListBytes = 36;

void DeleteFromDisk(const std::string& path)
{
    VELMARFILE file(path.c_str());
    file.Delete();  // a file that is already gone is no reason to stop
}

// The kept files by path, each with its document. The files still noted
// when the program ends go with it.
class KeptFiles {
public:
    KeptFiles() = default;
    // Copying is barred because the destructor deletes files: a second copy going away would
    // delete them while the first still lists them.
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;
    ~KeptFiles()
    {
        for (const auto& [path, document] : documents)
            DeleteFromDisk(path);
    }

    std::map<std::string, int16_t> documents;
};

KeptFiles& TheKeptFiles()
{
    // Built on the first call and destroyed at normal program end, which is when the destructor
    // deletes what is left.
    static KeptFiles kept;
    return kept;
}

}  // namespace

bool GraphicEntriesEqual(const FileListEntry& a, const FileListEntry& b)
{
    return a.number == b.number && GraphicList::FilesEqual(a.file, b.file);
}

FileList::~FileList() = default;

bool FileList::Load(uint16_t number, VELMARFILE* out) const
{
    const auto it = entries.find(number);
    if (it == entries.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

bool FileList::Exists(uint16_t number) const
{
    return entries.find(number) != entries.end();
}

VELMARFILE& FileList::Set(uint16_t number, const VELMARFILE& file)
{
    VELMARFILE& stored = entries[number];
    stored = file;
    return stored;
}

VELMARFILE& FileList::SetAndMarkDirty(uint16_t number, const VELMARFILE& file)
{
    VELMARFILE& stored = Set(number, file);
    SetCurrentDocumentDirty(kDocumentChanged);
    return stored;
}

// The reference stays good while other numbers are added or erased, since map nodes do not move;
// it ends when this entry is erased.
VELMARFILE& FileList::Lookup(uint16_t number)
{
    return entries[number];
}

bool FileList::Erase(uint16_t number)
{
    return entries.erase(number) != 0;
}

// Gaps are not reused: with 1, 2 and 7 held the answer is 8.
uint16_t FileList::GetFreeNumber() const
{
    if (entries.empty())
        return 1;
    return uint16_t(entries.rbegin()->first + 1);
}

// The number itself need not be held, so a walk can go on after erasing the entry it stands on.
// The search is strictly upwards, so an entry numbered 0 is never the answer and 0 can stand for
// the end.
uint16_t FileList::NextNumber(uint16_t number) const
{
    const auto it = entries.upper_bound(number);
    return it == entries.end() ? 0 : it->first;
}

bool FileList::Step(VELMARFILE* out, uint16_t* number) const
{
    if (!number)
        return false;
    uint16_t next = 0;
    if (*number == 0) {
        if (entries.empty() || entries.begin()->first == 0)
            return false;
        next = entries.begin()->first;
    } else {
        next = NextNumber(*number);
        if (next == 0)
            return false;
    }
    *number = next;
    const VELMARFILE& file = entries.find(next)->second;
    // The number has already moved on, so a caller can tell this false from the end, where it
    // stays unchanged, and call again to pass the entry.
    if (file.status != 0)
        return false;
    if (out)
        *out = file;
    return true;
}

uint16_t FileList::PreviousNumber(int32_t number) const
{
    if (entries.empty())
        return 0;
    if (number == -1)
        return entries.rbegin()->first;
    // Checked before the cast to 16 bits, which would turn 65537 into 1.
    if (number <= 0 || number > 0xFFFF)
        return 0;
    // Finds the first entry not below the number, then steps back one. With 2, 5 and 9 held, 7
    // lands on 9 and gives 5, while 2 lands on the first entry and gives 0.
    auto it = entries.lower_bound(uint16_t(number));
    if (it == entries.begin())
        return 0;
    --it;
    return it->first;
}

bool FileList::DeleteAllFiles()
{
    for (auto& [number, file] : entries) {
        // A kept file is forgotten as it goes, so that its name, free again,
        // is never deleted a second time for this document.
        if (!DeleteKeptFile(file.GetPath()))
            DeleteFromDisk(file.GetPath());
    }
    entries.clear();
    return true;
}

void FileList::CreateRecorded(uint16_t number, const VELMARFILE& file, UndoTransactionList* history,
                              ChangeRecorder record)
{
    const FileListEntry created{number, Set(number, file)};
    if (history)
        (history->*record)(kUndoChangeCreated, number, &created, nullptr);
    SetCurrentDocumentDirty(kDocumentChanged);
}

void FileList::SaveRecorded(uint16_t number, const VELMARFILE& file, UndoTransactionList* history,
                            ChangeRecorder record)
{
    // A number not yet held is created first; its empty file object is the
    // image before the change.
    const FileListEntry before{number, Lookup(number)};
    const FileListEntry after{number, file};
    if (history)
        (history->*record)(kUndoChangeChanged, number, &before, &after);
    Set(number, file);
    SetCurrentDocumentDirty(kDocumentChanged);
}

bool FileList::DeleteRecorded(uint16_t number, UndoTransactionList* history, ChangeRecorder record)
{
    const auto it = entries.find(number);
    if (it == entries.end())
        return false;
    // The copy must come before the erase, which destroys the stored object. The history gets a
    // pointer to this local, valid only during the call.
    const FileListEntry deleted{number, it->second};
    entries.erase(it);
    if (history)
        (history->*record)(kUndoChangeDeleted, number, &deleted, nullptr);
    SetCurrentDocumentDirty(kDocumentChanged);
    return true;
}

int32_t FileList::GetMemorySize() const
{
    // Three entries give 3 * 286 + 36 = 894.
    return GetCount() * kFileListEntryBytes + kFileListBytes;
}

int32_t FileList::CountObjects() const
{
    return GetCount() + 1;
}

int32_t FileList::CountRecords() const
{
    return GetCount();
}

int32_t FileList::GetUnusedMemory() const
{
    return 0;
}

uint16_t NextFileListNumber(const FileList& list, uint16_t number)
{
    return list.NextNumber(number);
}

bool DeleteFileListEntry(FileList& list, uint16_t number)
{
    return list.Erase(number);
}


// A path has one document at a time: noting it again moves it to the new one. Paths are compared
// as exact text.
void NoteKeptFile(const char* path, int16_t document)
{
    if (path && *path)
        TheKeptFiles().documents[path] = document;
}

bool IsKeptFile(const char* path)
{
    return path && TheKeptFiles().documents.count(path) != 0;
}

bool IsKeptFileOf(const char* path, int16_t document)
{
    if (!path)
        return false;
    const std::map<std::string, int16_t>& documents = TheKeptFiles().documents;
    const auto it = documents.find(path);
    return it != documents.end() && it->second == document;
}

// True means the path was noted, not that the disk deletion succeeded.
bool DeleteKeptFile(const char* path)
{
    if (!IsKeptFile(path))
        return false;
    TheKeptFiles().documents.erase(path);
    DeleteFromDisk(path);
    return true;
}

int32_t DeleteKeptFilesOfDocument(int16_t document)
{
    std::map<std::string, int16_t>& documents = TheKeptFiles().documents;
    int32_t deleted = 0;
    for (auto it = documents.begin(); it != documents.end();) {
        if (it->second != document) {
            ++it;
            continue;
        }
        // The path is the map's own key, so the file goes before the erase that destroys it; erase
        // then supplies the next position.
        DeleteFromDisk(it->first);
        it = documents.erase(it);
        ++deleted;
    }
    return deleted;
}
