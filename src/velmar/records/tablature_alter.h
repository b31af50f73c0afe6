// TABALTER: the string a note of a tablature staff is played on, one 10-byte
// incidence of detail record 1069 per note that has one, attached to the
// note's entry (the entry number split over the cmper pair) and found by the
// note id in its first word. The incidences of an entry are in no particular
// order.
//
// The code that stores a record also sets the entry's has-note-details flag
// (kEntryHasNoteDetails); the record operations here do not touch entries.
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"
#include "velmar/records/entry_flags.h"

constexpr uint16_t kTabAlterTag = 1069;
// What GetBottomStringNote answers for an entry without records.
constexpr int16_t kNoBottomStringNote = 0x7FFF;

// The stored payload.
struct TabAlterPayload : TypedDetailRecord<TabAlterPayload, kTabAlterTag> {
    int16_t noteId = 0;  // the note's 5-bit id within its entry
    int16_t string = 0;  // 1 = the instrument's first string
    int16_t reserved[3] = {};
};
static_assert(sizeof(TabAlterPayload) == 10);

// The payload with the entry and incident it was last loaded from or saved
// at. Entry numbers of 0 or less name no entry: loads answer false and saves
// store nothing.
class TABALTER : public TabAlterPayload {
public:
    // The incident of the entry's record for the note (left loaded), or -1
    // (record zeroed) when there is none.
    int16_t Find(int32_t entryNumber, int16_t note);
    // Remembers entry and incident and loads that incidence; false (record
    // zeroed) when it is absent.
    bool LoadIncident(int32_t entryNumber, int16_t incidentNumber);
    // Increments the incident and loads it.
    bool LoadNext(int32_t entryNumber, int16_t* incidentNumber);
    // Increments the index; false and index -1 once it reaches the entry's
    // incident count.
    static bool NextIndex(int32_t entryNumber, int16_t* index);
    // Stores over the incidence of the same note id, or appends one; the
    // incident stored at, -1 when nothing was stored.
    int16_t Save(int32_t entryNumber);
    // Stores at the incident (bit 15 appends); false when nothing was stored.
    bool SaveIncident(int32_t entryNumber, int16_t incidentNumber);
    // Stores at the remembered entry and incident; false when there is none.
    bool SaveAtOwnIncident();

    int32_t GetEntry() const { return entry; }
    int16_t GetIncident() const { return incident; }

private:
    int32_t entry = 0;
    int16_t incident = -1;
};

// The next record of the document after (entry, incident), in key order; an
// entry of 0 starts at the first. False at the end.
bool NextTabAlterInDocument(int32_t* entry, int16_t* incident);
// Deletes every incidence of the entry.
bool DeleteAllTabAlters(int32_t entry);
// Deletes the note's incidence; false when there is none.
bool DeleteTabAlter(int32_t entry, int16_t noteId);
// Deletes the incidence when it can be loaded.
bool DeleteTabAlterIncident(int32_t entry, int16_t incident);
bool EntryHasTabAlters(int32_t entry);
bool TabAlterExists(int32_t entry, int16_t noteId);

// The note on the highest string (ties: the higher note id); 0 when none.
int16_t GetTopStringNote(int32_t entry);
// The note on the lowest string (ties: the lower note id); 0x7FFF when none.
int16_t GetBottomStringNote(int32_t entry);
// The note after / before the given one in the order (string, note id); the
// given note when none follows / precedes; 1 when the given note has no
// record.
int16_t GetNextNoteByString(int32_t entry, int16_t noteId);
int16_t GetPreviousNoteByString(int32_t entry, int16_t noteId);
