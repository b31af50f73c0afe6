#include "velmar/db/file_list.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/graphic_list.h"
#include "velmar/db/undo_transaction_list.h"

namespace {

// Per entry: the number and the file object of the stored format; per list:
// the map itself.
constexpr int32_t kFileListEntryBytes = 286;
constexpr int32_t kFileListBytes = 36;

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

VELMARFILE& FileList::Lookup(uint16_t number)
{
    return entries[number];
}

bool FileList::Erase(uint16_t number)
{
    return entries.erase(number) != 0;
}

uint16_t FileList::GetFreeNumber() const
{
    if (entries.empty())
        return 1;
    return uint16_t(entries.rbegin()->first + 1);
}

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
    if (number <= 0 || number > 0xFFFF)
        return 0;
    auto it = entries.lower_bound(uint16_t(number));
    if (it == entries.begin())
        return 0;
    --it;
    return it->first;
}

bool FileList::DeleteAllFiles()
{
    for (auto& [number, file] : entries) {
        VELMARFILE copy(file);
        copy.Delete();  // a file that is already gone is no reason to stop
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
    const FileListEntry deleted{number, it->second};
    entries.erase(it);
    if (history)
        (history->*record)(kUndoChangeDeleted, number, &deleted, nullptr);
    SetCurrentDocumentDirty(kDocumentChanged);
    return true;
}

int32_t FileList::GetMemorySize() const
{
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

