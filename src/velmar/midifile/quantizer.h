// The quantiser's entry making shared by every road from played notes into
// notation (MIDI file import, real-time transcription, explode, re-bar):
// one entry from a run of transcription records. The passes themselves are
// CptrList members (cptr_record.h). UI thread only.
#pragma once

#include <cstdint>
#include "velmar/records/entry_flags.h"

class CptrList;
class TGRAF;
struct TIMESIG;

// Kinds of a made entry.
enum : int {
    kQuantEntryPlain = 0,
    kQuantEntryLaunchesVoice2 = 1,
    kQuantEntryVoice2 = 2,
};

constexpr int16_t kQuantGraceDisplayed = 512;
// A chord keeps at most this many notes.
constexpr int32_t kQuantChordNotes = 11;

// Inserts one entry made of records first .. last - 1 (none for a rest) at
// `time`; duration 0 makes a grace entry. The index after the new entry, or
// a negative value when the frame cannot grow.
int16_t AddEntryFromRecords(TGRAF& frame, CptrList* list, int16_t first, int16_t last, int32_t time,
                            int32_t duration, int kind, bool rest, const TIMESIG& timeSig);
// Forgets the beat of the last entry made and closes the open group.
void ResetQuantizerCursor();
