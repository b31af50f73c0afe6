// Copying the detail records of entries onto the entries made from them.
// Whole-entry records are copied tag by tag; note-attached records note by
// note, each destination note taking the record of the source note it came
// from; smart shapes go through the deferred shape copies.
#pragma once

#include <cstdint>

#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entry/note_id_map.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/records/tablature_alter.h"

class LTGRAF;
class TENTRY;

// The note-word bit of a note drawn on another staff.
constexpr uint32_t kNoteCrossStaff = 0x10000000;

// What every per-note copy is given: the source run and entry, the
// destination frame and entry, and whether to add to the destination's
// records of the kind (else they are replaced).
struct CopyNoteDetailsArgs {
    int16_t sourceStaff = 0;
    int16_t sourceMeasure = 0;
    const TENTRY* sourceEntries = nullptr;
    int16_t sourceCount = 0;
    int16_t destStaff = 0;
    int16_t destMeasure = 0;
    LTGRAF* destFrame = nullptr;
    bool add = false;
    const TENTRY* sourceEntry = nullptr;
    TENTRY* destEntry = nullptr;
};

// The per-note copy of one note-attached kind for one entry pair.
class COPY_NOTE_DETAILS {
public:
    COPY_NOTE_DETAILS(uint16_t tag, const CopyNoteDetailsArgs& args);
    virtual ~COPY_NOTE_DETAILS();

    // Deletes every record of the tag on the destination entry.
    virtual void DeleteDestDetails();
    virtual bool LoadSourceNote(int32_t entryNumber, int16_t noteId) = 0;
    virtual void SaveDestNote(int32_t entryNumber, int16_t noteId) = 0;
    virtual void SaveDestNoteIfFound(int32_t entryNumber, int16_t noteId) = 0;
    virtual void FixDestEntry() = 0;
    // Adjusts the destination note's word for the kind; true when it changed.
    virtual bool MarkDestNote(int16_t slot, bool on);

    bool CopyNotes();

protected:
    uint16_t tag;
    CopyNoteDetailsArgs args;
    int16_t foundIndex = -1;
};

#define STV_COPY_NOTE_DETAILS_OVERRIDES                                      \
    bool LoadSourceNote(int32_t entryNumber, int16_t noteId) override;       \
    void SaveDestNote(int32_t entryNumber, int16_t noteId) override;         \
    void SaveDestNoteIfFound(int32_t entryNumber, int16_t noteId) override;  \
    void FixDestEntry() override;

class COPY_NOTE_DETAILS_NOTEALTER : public COPY_NOTE_DETAILS {
public:
    COPY_NOTE_DETAILS_NOTEALTER(const CopyNoteDetailsArgs& args, bool keepAlterFlag4, bool alterFlag4Only);
    STV_COPY_NOTE_DETAILS_OVERRIDES

private:
    NOTEALTER record;
    bool keepAlterFlag4;
    bool alterFlag4Only;
};

class COPY_NOTE_DETAILS_ACCIALTER : public COPY_NOTE_DETAILS {
public:
    explicit COPY_NOTE_DETAILS_ACCIALTER(const CopyNoteDetailsArgs& args);
    STV_COPY_NOTE_DETAILS_OVERRIDES

private:
    ACCIALTER record;
};

class COPY_NOTE_DETAILS_TABALTER : public COPY_NOTE_DETAILS {
public:
    explicit COPY_NOTE_DETAILS_TABALTER(const CopyNoteDetailsArgs& args);
    STV_COPY_NOTE_DETAILS_OVERRIDES

private:
    TABALTER record;
};

// Tag 1070 (end of a tie) or 1071 (start).
class COPY_NOTE_DETAILS_TIEALTER : public COPY_NOTE_DETAILS {
public:
    COPY_NOTE_DETAILS_TIEALTER(uint16_t tag, const CopyNoteDetailsArgs& args);
    STV_COPY_NOTE_DETAILS_OVERRIDES

private:
    TIEALTER record;
};
#undef STV_COPY_NOTE_DETAILS_OVERRIDES

// The kinds held in one 10-byte record found by the note id in its first
// word: they differ only in tag, entry flag and note mark.
class COPY_NOTE_DETAILS_RECORD10 : public COPY_NOTE_DETAILS {
public:
    COPY_NOTE_DETAILS_RECORD10(uint16_t tag, uint32_t entryFlag, const CopyNoteDetailsArgs& args);
    bool LoadSourceNote(int32_t entryNumber, int16_t noteId) override;
    void SaveDestNote(int32_t entryNumber, int16_t noteId) override;
    void SaveDestNoteIfFound(int32_t entryNumber, int16_t noteId) override;
    void FixDestEntry() override;

private:
    uint32_t entryFlag;
    int16_t record[5] = {};
};

class COPY_NOTE_DETAILS_NOTECODE : public COPY_NOTE_DETAILS_RECORD10 {
public:
    explicit COPY_NOTE_DETAILS_NOTECODE(const CopyNoteDetailsArgs& args);
};
class COPY_NOTE_DETAILS_PERFDATA : public COPY_NOTE_DETAILS_RECORD10 {
public:
    explicit COPY_NOTE_DETAILS_PERFDATA(const CopyNoteDetailsArgs& args);
};
class COPY_NOTE_DETAILS_DOTOFFSET : public COPY_NOTE_DETAILS_RECORD10 {
public:
    explicit COPY_NOTE_DETAILS_DOTOFFSET(const CopyNoteDetailsArgs& args);
};
// Also sets or clears the note word's cross-staff bit.
class COPY_NOTE_DETAILS_CROSSSTAFF : public COPY_NOTE_DETAILS_RECORD10 {
public:
    explicit COPY_NOTE_DETAILS_CROSSSTAFF(const CopyNoteDetailsArgs& args);
    bool MarkDestNote(int16_t slot, bool on) override;
};

// The map in effect during one CopyNoteDetails call; null outside one.
const NoteIdMap* GetCurrentNoteIdMap();

// Copies the detail records of the source entries whose position lies in
// [from, to] onto their counterparts in the destination frame (matched by
// position plus offset, grace and voice-2 bits and occurrence). True when any
// record was copied or any entry or note was marked.
bool CopyNoteDetails(int16_t sourceStaff, int16_t sourceMeasure, const TENTRY* sourceEntries, int16_t sourceCount,
                     int32_t from, int32_t to, int16_t destStaff, int16_t destMeasure, LTGRAF& destFrame,
                     int32_t offset, const EntryDetailKind* kinds, bool copyTuplets, bool add, bool keepAlterFlag4,
                     const NoteIdMap* noteIdMap);
