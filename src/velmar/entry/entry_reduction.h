// Reducing a frame's entries to their simplest notation and setting beam
// breaks from the beats. The members live on LTGRAF (tgraf.h).
#pragma once

#include <cstdint>

#include "velmar/records/timesig.h"
#include "velmar/records/tablature_alter.h"  // kEntryHasNoteDetails

class KeySpec;
class LTGRAF;
class TENTRY;

// Bits of the entry flag word read by reduction.
enum : uint32_t {
    kEntryCopiedToPieces = 0x00008000,
    kEntryBeamBreak = 0x00000800,
    kEntryHasBeamExtension = 0x00000400,
    // Every detail kind but note details (tuplets included), and with them.
    kEntryAttachmentKinds = 0x003A54C0,
    kEntryAllDetailKinds = 0x007A54C0,
};
// Bits of the second flag word.
enum : uint16_t {
    kEntryFlags2BeamBreakLocked = 0x1000,
    kEntryFlags2BlocksMerging = 0x0020,
    kEntryFlags2CopiedToPieces = 0x0800 | 0x0400 | 0x0010 | 0x0002,
};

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
