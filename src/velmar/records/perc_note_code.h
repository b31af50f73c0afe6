// PercNoteCode: the percussion note type of one note (detail record 1105,
// attached to the note's entry, one 10-byte incidence per note that has a
// code, found by the note id in its first word).
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"

constexpr uint16_t kPercNoteCodeTag = 1105;
// An incident argument that asks a save to append.
constexpr int16_t kPercNoteCodeCreate = int16_t(0x8000);

struct PercNoteCode : TypedDetailRecord<PercNoteCode, kPercNoteCodeTag> {
    uint16_t noteID = 0;
    uint16_t noteType = 0;
    uint16_t reserved[3] = {};

    PercNoteCode() = default;
    // The note's record, loaded; (note id, 0, ...) when it has none.
    PercNoteCode(int32_t entry, uint16_t noteId);
    explicit PercNoteCode(uint16_t noteId) { Reset(noteId); }

    // The incident found, or a negative value with the record reset to the
    // note id.
    int16_t Load(int32_t entry, uint16_t noteId);
    // One incident; false (record zeroed) when absent.
    bool LoadByIncident(int32_t entry, int16_t incident);
    // One incident; when absent the record is reset to note id 0.
    bool LoadOrReset(int32_t entry, int16_t incident);
    void Reset(uint16_t noteId);
    bool IsEmpty() const { return noteType == 0; }
};
static_assert(sizeof(PercNoteCode) == 10);

// Stores over the incident of the record's note, or appends; the incident,
// negative on failure.
int16_t SavePercNoteCode(const PercNoteCode& record, int32_t entry);
// Stores at the incident, or appends for kPercNoteCodeCreate (any incident
// with bit 15 set).
int16_t SavePercNoteCodeAt(const PercNoteCode& record, int32_t entry, int16_t incident);
// Sets the note id, then SavePercNoteCode.
int16_t SavePercNoteCodeForNote(PercNoteCode& record, int32_t entry, uint16_t noteId);
bool PercNoteCodeExists(int32_t entry);
bool NoteHasPercNoteCode(int32_t entry, uint16_t noteId);
bool DeleteAllPercNoteCodes(int32_t entry);
// False when the note has no code.
bool DeletePercNoteCode(int32_t entry, uint16_t noteId);
// False when the incident does not exist.
bool DeletePercNoteCodeAt(int32_t entry, int16_t incident);
// index + 1 while that is below the entry's incident count; else index -1
// and false.
bool NextPercNoteCodeIncident(int32_t entry, int16_t* index);
// The next note code of the document after (entry, incident); an entry of 0
// starts at the first. False at the end.
bool NextPercNoteCode(int32_t* entry, int16_t* incident);
bool CopyPercNoteCodes(int32_t fromEntry, int32_t toEntry);
bool ReplacePercNoteCodes(int32_t fromEntry, int32_t toEntry);
bool MovePercNoteCodes(int32_t fromEntry, int32_t toEntry);
bool MovePercNoteCodesReplacing(int32_t fromEntry, int32_t toEntry);
