// The plain stored-entry record through which entries are loaded and saved:
// a 24-byte head and twelve note slots, 96 bytes, the same on the plug-in
// interface. A new record is all zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/records/enote.h"
#include "velmar/records/entry_flags.h"

class KeySpec;
class PitchContext;

struct ENTRYREC;

// A run of n new entries numbered first, first + 1, ..., each `model` but
// for its number, its links (the entry before and the one after, `before`
// for the first and `after` for the last) and its notated duration
// (durations[k] for entry first + k): the beats of a long measure as one
// description instead of a record each.
struct EntryRun {
    const ENTRYREC* model = nullptr;
    int32_t first = 0;
    int32_t n = 0;
    int32_t before = 0;
    int32_t after = 0;
    const int16_t* durations = nullptr;

    // The record of entry first + k (0 <= k < n).
    void RecordAt(int32_t k, ENTRYREC* record) const;
};

struct ENTRYREC {
    int32_t entryNumber = 0;
    int32_t prevEntry = 0;        // 0 = none
    int32_t nextEntry = 0;        // 0 = none
    int16_t notatedDuration = 0;  // VDU
    int16_t posOffset = 0;        // manual horizontal offset, VVPU
    uint32_t flags = 0;
    uint16_t flags2 = 0;
    int16_t noteCount = 0;
    ENOTE notes[kMaxEntryNotes] = {};

    // The first note below the count with the id; -1 when none.
    int16_t FindNoteById(int16_t noteId) const;
    // The first note whose pitch word in the context equals `pitchWord`.
    const ENOTE* FindNoteByPitchWord(uint16_t pitchWord, const PitchContext& context) const;
    // The first stored note whose MIDI key in the key (respectively whose key
    // value), once a copy is moved by the interval, equals the value: the
    // stored note itself, unmoved; null when none. Chromatic intervals hold
    // signed steps in the low byte and a signed alteration in the high byte;
    // other intervals are semitones.
    const ENOTE* FindNoteByMidiKey(int16_t midiKey, const KeySpec* keySpec, int16_t interval, bool chromatic) const;
    const ENOTE* FindNoteByKeyValue(int16_t keyValue, const KeySpec* keySpec, int16_t interval,
                                    bool chromatic) const;
    // Every note loses its tie end; the second flag word records the change.
    void ClearTieEnds();
    // No note sorts after the one that follows it (key value, then key value
    // plus alteration).
    bool NotesInOrder(const KeySpec* keySpec) const;
    // Entry number, head fields and all 12 note slots.
    bool IsEqual(const ENTRYREC& other) const;
    bool IsNotEqual(const ENTRYREC& other) const { return !IsEqual(other); }

    // Joins the stored neighbours around this entry (each saved when its link
    // pointed back here) and clears this entry's own links in memory only;
    // true when it had a link (stored_entries.cpp).
    bool Unlink();
};
static_assert(sizeof(ENTRYREC) == 96);

// An entry record loaded by number on the caller's stack. When the entry does
// not exist the record stays all zero but its number, so a caller that must
// know asks EntryExists first or looks at the loaded fields.
struct EntryRecord : ENTRYREC {
    explicit EntryRecord(int32_t number);
};
static_assert(sizeof(EntryRecord) == sizeof(ENTRYREC));
static_assert(offsetof(ENTRYREC, flags) == 16);
static_assert(offsetof(ENTRYREC, noteCount) == 22);
static_assert(offsetof(ENTRYREC, notes) == 24);

