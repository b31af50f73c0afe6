// FileList: the store that the graphic list and the preset list of a document
// share. Each entry ties a 16-bit number to a file object that names a file
// on disk, normally a temporary file that the document reader wrote; the
// entries are kept in ascending number order.
#pragma once

#include <cstdint>
#include <map>

#include "velmar/util/velmarfile.h"

class UndoTransactionList;

// One entry as the undo images keep it: its number and a copy of its file
// object.
struct FileListEntry {
    uint16_t number = 0;
    VELMARFILE file;
};

// Two entries are equal when their numbers are and their files are equal by
// GraphicList::FilesEqual (used for preset entries too).
bool GraphicEntriesEqual(const FileListEntry& a, const FileListEntry& b);

class FileList {
public:
    FileList() = default;
    // Copies every entry; both lists then name the same files on disk.
    FileList(const FileList& other) = default;
    FileList& operator=(const FileList& other) = default;
    virtual ~FileList();

    // True, with the entry's file object copied into `out` when given, when
    // the number is held.
    bool Load(uint16_t number, VELMARFILE* out) const;
    bool Exists(uint16_t number) const;
    // Creates or replaces the entry; no undo, no dirty mark. Answers the
    // stored object.
    VELMARFILE& Set(uint16_t number, const VELMARFILE& file);
    // As Set, then marks the current document changed.
    VELMARFILE& SetAndMarkDirty(uint16_t number, const VELMARFILE& file);
    // The stored object of the number; an entry holding an empty file object
    // is added when the number is not held.
    VELMARFILE& Lookup(uint16_t number);
    // Removes the entry without recording anything; true when it was held.
    bool Erase(uint16_t number);

    // The largest number in use + 1 (16-bit), 1 for an empty list.
    uint16_t GetFreeNumber() const;
    // The first number above `number` in the list, 0 when none.
    uint16_t NextNumber(uint16_t number) const;
    // The entry after *number (the first one for 0): the number is written
    // back and the file object copied out. False at the end, for a first
    // entry numbered 0, and (number written, nothing copied) for an entry
    // whose file object carries a nonzero status.
    bool Step(VELMARFILE* out, uint16_t* number) const;
    // The number before `number`, or the last number for -1; 0 when none.
    uint16_t PreviousNumber(int32_t number) const;
    // Deletes every entry's file from disk (errors ignored), then empties
    // the list; true.
    bool DeleteAllFiles();

    int32_t GetCount() const { return int32_t(entries.size()); }

    // Memory statistics, counted as the stored format counts them.
    int32_t GetMemorySize() const;
    int32_t CountObjects() const;
    int32_t CountRecords() const;
    int32_t GetUnusedMemory() const;

protected:
    // The history operation that files a change of this list's entries.
    using ChangeRecorder = bool (UndoTransactionList::*)(int32_t kind, uint16_t number, const FileListEntry* first,
                                                         const FileListEntry* second);
    // The undoable operations both lists share; each records into the
    // history when one is given, ignores its answer and marks the current
    // document changed.
    void CreateRecorded(uint16_t number, const VELMARFILE& file, UndoTransactionList* history,
                        ChangeRecorder record);
    void SaveRecorded(uint16_t number, const VELMARFILE& file, UndoTransactionList* history, ChangeRecorder record);
    bool DeleteRecorded(uint16_t number, UndoTransactionList* history, ChangeRecorder record);

    std::map<uint16_t, VELMARFILE> entries;
};

// The graphic or preset list forms of the record-database services.
uint16_t NextFileListNumber(const FileList& list, uint16_t number);
bool DeleteFileListEntry(FileList& list, uint16_t number);

// ---- Kept files ------------------------------------------------------------------
// The copies the document lists make for themselves in the temporary folder
// (each graphic and preset read with a document or added to it). Each is
// noted with the document it was made for: clearing or closing that document
// deletes them, those that only its undo history still names included, and
// whatever is left when the program ends is deleted then. Files the lists
// merely name (a caller's own) are never deleted here.
void NoteKeptFile(const char* path, int16_t document);
bool IsKeptFile(const char* path);
// Whether the path is a kept file noted with that document, so that closing
// the document deletes it.
bool IsKeptFileOf(const char* path, int16_t document);
// Deletes a kept file from disk and forgets it; false, nothing deleted, for a
// path that is not a kept file.
bool DeleteKeptFile(const char* path);
// Deletes every kept file of the document; answers how many there were.
int32_t DeleteKeptFilesOfDocument(int16_t document);

