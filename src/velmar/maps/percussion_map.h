// PercussionMap: a percussion map in memory: its id, its name and the list
// of its note types. Copies take the id, the name and every note type.
//
// A stored map (map id = cmper, ids from 1) is other record 131 (the name,
// its bytes across incidences from 0) and other record 313 (one
// PercussionNoteInfo per incidence, in list order); other record 321 names
// the map's percussion MIDI map reference in word 0.
#pragma once

#include <cstdint>

#include "velmar/maps/percussion_note_info.h"
#include "velmar/util/stvlist.h"

struct OldPercussionNoteDef;

constexpr uint16_t kPercussionMapNameTag = 131;
constexpr uint16_t kPercussionMapNotesTag = 313;
constexpr uint16_t kPercussionMapMidiRefTag = 321;

// The name holds at most 48 characters and its terminator.
constexpr int32_t kPercussionMapNameSize = 49;

class PercussionMap {
public:
    // Id 0, empty name, no note types.
    PercussionMap() = default;
    // The stored map of the id: its name and every note type of record 313
    // in incident order (empty when absent).
    explicit PercussionMap(uint16_t id);
    // The id, the name (left empty, with the overflow reported, when the
    // source's does not fit) and a copy of the note types.
    PercussionMap(const PercussionMap& other);
    // The same copy onto this map; nothing for itself.
    PercussionMap& operator=(const PercussionMap& other);
    ~PercussionMap() = default;

    // Copies the name when it fits with its terminator; otherwise reports the
    // overflow and leaves the name empty. Null counts as empty.
    void SetName(const char* text);
    const char* GetName() const { return name; }

    // Destroys the list of note types (the map then has none).
    void ReleaseNotes();

    // Replaces this map's fields by the stored map of the id; false when the
    // id has neither a name nor a note type.
    bool Load(uint16_t id);
    // Replaces the stored map of the id by this one: the name records, then
    // note type i as incident i of record 313. Record 321 is left alone.
    bool Save(uint16_t id) const;

    // Adds the note type an older note definition converts to, unless an
    // equal entry is there already; answers the note type used.
    uint16_t AddNoteInfoUnique(const OldPercussionNoteDef& definition);
    // Adds the note type an older map's entry for MIDI key `key` converts
    // to: the type the built-in default map plays on the key (the last base
    // type when it plays none), moved on to its next copies, and after the
    // last copy to 4094, 4093 and down, while a different entry uses it; an
    // identical entry is reused. Answers the note type used (0 when none is
    // left).
    uint16_t AddNoteForOldKey(uint8_t key, const OldPercussionNoteDef& definition);
    // Every later entry that repeats an earlier entry's note type gets the
    // next copy number of that type that no earlier entry uses.
    void MakeNoteTypesUnique();

    // The same note types in the same order, all six words equal; names and
    // ids are not compared.
    bool operator==(const PercussionMap& other) const;
    int32_t CountNotes() const { return notes.GetCount(); }

    uint16_t mapId = 0;
    char name[kPercussionMapNameSize] = {};
    STVLIST<PercussionNoteInfo> notes;

private:
    // The candidate's entry added under its type or the first free one of
    // its copies and fallbacks; the type used.
    uint16_t AddUniqueNote(PercussionNoteInfo candidate);
};
