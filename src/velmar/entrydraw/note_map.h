// Note maps: replacing notes by other notes without moving them in time. A
// note is known by its percussion note code when it has one, as (255, code),
// else by the MIDI key it sounds in the sorting key, as (key, 0); it becomes
// a percussion note of another code, or a plain note of another MIDI key.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "velmar/maps/percussion_transpose_info.h"

class KeySpec;
class PitchContext;
class TENTRY;
struct ENOTE;

// Kind byte (255 for a note code, else the MIDI key) and value (the code, 0
// for a key). The replacement has the same shape: a non-zero code makes a
// percussion note of that code, a code of 0 a plain note of the key.
using NoteMapKey = PercussionNoteKey;
using NoteMap = std::map<NoteMapKey, NoteMapKey>;
// The replacements made, each once, ordered by old kind, old value, new key,
// new code.
using NoteMapResults = std::set<std::pair<NoteMapKey, NoteMapKey>>;

// The map key of a note of the entry: its code when it has one, else its
// MIDI key in the sorting key.
NoteMapKey NoteMapKeyOfNote(const ENOTE& note, int32_t entryNumber, const KeySpec* sortKey,
                            const PitchContext& context);

// Replaces one note of the entry by the map. True when the note became a
// percussion note of a new code (the pair is then added to the results); a
// note made a plain key loses its code record and answers false.
bool ApplyNoteMapToNote(ENOTE& note, int32_t entryNumber, const NoteMap& map, NoteMapResults& results,
                        const KeySpec* sortKey, const PitchContext& context);

// Every note-attached record of note `noteId` of the entry saved again under
// `newId`; the old records stay.
void CopyNoteDetailsToNoteId(int32_t entryNumber, int16_t noteId, int16_t newId);
