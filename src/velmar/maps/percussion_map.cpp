/*
 * Keeps a percussion map in memory, moves it to and from its stored records, and converts older
 * note definitions into its entries. Load and Save treat list position and incident number as the
 * same thing. Both conversions build a candidate entry and pass it to AddUniqueNote, which reuses
 * an identical entry or looks for a free note type.
 */
#include "velmar/maps/percussion_map.h"

#include <cstring>

#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/old_percussion_note_def.h"
#include "velmar/util/bounded_copy.h"

PercussionMap::PercussionMap(const PercussionMap& other) : mapId(other.mapId), notes(other.notes)
{
    SetName(other.name);
}

PercussionMap& PercussionMap::operator=(const PercussionMap& other)
{
    // Without this check SetName would copy the name buffer onto itself, which memcpy does not
    // allow.
    if (&other == this)
        return *this;
    mapId = other.mapId;
    SetName(other.name);
    notes.Assign(other.notes);
    return *this;
}

void PercussionMap::SetName(const char* text)
{
    const char* source = text ? text : "";
    // The source may be another map's buffer without a terminator: look no
    // further than one byte past what fits.
    const size_t length = strnlen(source, kPercussionMapNameSize);
    // A name of 48 characters passes and 49 bytes are copied with the terminator; a length of 49
    // means no terminator was found in time.
    if (length >= size_t(kPercussionMapNameSize)) {
        ReportStringOverflow();
        name[0] = '\0';
        return;
    }
    std::memcpy(name, source, length + 1);
}

void PercussionMap::ReleaseNotes()
{
    // Assigning an empty list also gives back a block that an empty list may
    // still hold.
    notes.Assign(STVLIST<PercussionNoteInfo>());
}

PercussionMap::PercussionMap(uint16_t id)
{
    Load(id);
}

bool PercussionMap::Load(uint16_t id)
{
    mapId = id;
    name[0] = '\0';
    ReleaseNotes();
    char stored[kPercussionMapNameSize] = {};
    LoadOtherString(kPercussionMapNameTag, id, 0, stored, uint32_t(sizeof(stored)), nullptr);
    SetName(stored);
    PercussionNoteInfo info;
    // Reading stops at the first missing incident, so the note records must lie without gaps from
    // 0.
    for (int16_t incident = 0; LoadOtherRecord(kPercussionMapNotesTag, id, incident, &info, nullptr); ++incident) {
        if (notes.Add(info) < 0)
            break;
        if (incident == kIncidentAfterLast - 1)
            break;
    }
    // A name record that reads as empty still makes the map count as stored.
    return stored[0] != '\0' || notes.GetCount() > 0 || OtherRecordExists(kPercussionMapNameTag, id, 0);
}

bool PercussionMap::Save(uint16_t id) const
{
    DeleteOtherRecords(kPercussionMapNameTag, id, 0, kIncidentAfterLast);
    if (name[0] != '\0')
        SaveOtherString(kPercussionMapNameTag, id, 0, name);
    // Old records go first: if 10 were stored and 7 are saved now, incidents 7 to 9 would
    // otherwise come back at the next Load.
    DeleteOtherRecords(kPercussionMapNotesTag, id, 0, kIncidentAfterLast);
    bool saved = true;
    for (int32_t i = 0; i < notes.GetCount(); ++i) {
        PercussionNoteInfo info;
        notes.GetAt(i, &info);
        // The save stands before the && so that one failure does not keep the later entries from
        // being written.
        saved = SaveOtherRecord(kPercussionMapNotesTag, id, int16_t(i), &info) && saved;
    }
    return saved;
}

namespace {

// Keys without a MIDI map line, and definitions without a key, meet at the
// last base type.
constexpr uint16_t kNoKeyNoteType = PercussionNoteTypeMax;
constexpr uint16_t kMidiKeyCount = 128;

// The old definition has one open notehead, which serves the half, whole and double whole notes
// alike.
PercussionNoteInfo NoteFromOldDefinition(uint16_t noteType, const OldPercussionNoteDef& definition)
{
    PercussionNoteInfo candidate;
    candidate.percNoteType = noteType;
    candidate.hLev = definition.staffPos;
    candidate.closedNoteHead = definition.closedNotehead;
    candidate.halfNoteHead = definition.openNotehead;
    candidate.wholeNoteHead = definition.openNotehead;
    candidate.dWholeNoteHead = definition.openNotehead;
    return candidate;
}

}  // namespace

// A MIDI note of 128 or more has no key to look up and takes the last base type.
uint16_t PercussionMap::AddNoteInfoUnique(const OldPercussionNoteDef& definition)
{
    const uint16_t noteType = definition.midiNote < kMidiKeyCount
                                  ? GetLibraryNoteTypeForKey(0, uint8_t(definition.midiNote))
                                  : kNoKeyNoteType;
    return AddUniqueNote(NoteFromOldDefinition(noteType, definition));
}

// The key comes from the caller; the definition's own midiNote is not consulted.
uint16_t PercussionMap::AddNoteForOldKey(uint8_t key, const OldPercussionNoteDef& definition)
{
    // A key the default map plays nothing on must still get a type of its
    // own: type 0 would mean "no note type" and lose the key's notes.
    uint16_t noteType = key < kMidiKeyCount ? GetLibraryNoteTypeForKey(0, key) : uint16_t(0);
    if (noteType == 0)
        noteType = kNoKeyNoteType;
    return AddUniqueNote(NoteFromOldDefinition(noteType, definition));
}

// Each change of type starts the search over, because the new type may be taken as well. The loop
// ends with a free type, an identical entry or no fallback left.
uint16_t PercussionMap::AddUniqueNote(PercussionNoteInfo candidate)
{
    // When the copies of a type run out, the types below the last base type
    // are taken from the top down.
    uint16_t fallback = PercussionNoteTypeMax - 1;
    for (;;) {
        const PercussionNoteInfo* same = nullptr;
        for (int32_t i = 0; i < notes.GetCount(); ++i) {
            if (notes[i].percNoteType == candidate.percNoteType) {
                same = &notes[i];
                break;
            }
        }
        if (!same)
            break;
        // The comparison uses the type tried at the moment, so adding the same definition again
        // finds the copy it was given the first time.
        if (*same == candidate)
            return candidate.percNoteType;
        if (!NextPercussionNoteTypeCopy(&candidate.percNoteType)) {
            if (fallback == 0)
                return 0;
            // A fallback type is tried with its own copies too: 4094 and its copies come before
            // 4093. At 0 nothing is added.
            candidate.percNoteType = fallback--;
        }
    }
    notes.Add(candidate);
    return candidate.percNoteType;
}

// Entries before i are settled and only entry i changes. With the same type three times, the
// second takes the first copy; the third finds that copy taken and moves on to the next.
void PercussionMap::MakeNoteTypesUnique()
{
    for (int32_t i = 1; i < notes.GetCount(); ++i) {
        bool repeated = true;
        while (repeated) {
            repeated = false;
            for (int32_t j = 0; j < i; ++j) {
                if (notes[j].percNoteType == notes[i].percNoteType) {
                    repeated = true;
                    break;
                }
            }
            if (repeated && !NextPercussionNoteTypeCopy(&notes[i].percNoteType))
                break;
        }
    }
}

bool PercussionMap::operator==(const PercussionMap& other) const
{
    // Order counts: types 36, 38 and types 38, 36 make different maps.
    if (notes.GetCount() != other.notes.GetCount())
        return false;
    for (int32_t i = 0; i < notes.GetCount(); ++i) {
        PercussionNoteInfo a;
        PercussionNoteInfo b;
        notes.GetAt(i, &a);
        other.notes.GetAt(i, &b);
        if (!(a == b))
            return false;
    }
    return true;
}
