// Reducing a frame's entries to their simplest notation and setting beam
// breaks from the beats. The members live on LTGRAF (tgraf.h).
#pragma once

#include <cstdint>

#include "velmar/records/timesig.h"
#include "velmar/records/tablature_alter.h"  // kEntryHasNoteDetails
#include "velmar/records/entry_flags.h"

class KeySpec;
class LTGRAF;
class TENTRY;

// Everything LTGRAF::ReduceEntries is asked.
struct ReduceRequest {
    bool deleteStored = false;
    uint16_t frameId = 0;
    TIMESIG timeSig;
    bool notesToo = false;
    bool merge = false;
    bool dropTupletRecords = false;
    const KeySpec* key = nullptr;
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t from = 0;
    int32_t to = 0x7FFFFFFF;
    bool anyRest = false;
    bool mergeVoice2Flag = false;
};

// The alterations, percussion note types and tablature values of two
// entries' notes form equal multisets. Entries are compared through the
// values they carry for their notes.
bool SameNoteAlterations(const TENTRY& a, const TENTRY& b);
bool SamePercussionNoteTypes(const TENTRY& a, const TENTRY& b);
bool SameTabAlterations(const TENTRY& a, const TENTRY& b);

// In 4/4 with the document's four-eighths option: joins two beats of eighths
// at the first entry and at the one on beat 3.
void ApplyFourEighthsRule(LTGRAF& frame, const TIMESIG& timeSig);
void JoinEighthsAt(LTGRAF& frame, int32_t index);
