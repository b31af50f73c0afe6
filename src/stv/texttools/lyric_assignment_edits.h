// Which syllable of a lyric sits under which entry: assigning the current
// syllable to a clicked entry or a run of syllables to the notes that
// follow, shifting a lyric's syllables one note along the entry chain,
// renumbering them by syllable over the whole document, copying a region's
// lyric to another place, moving every syllable of a lyric from one entry
// to another, and deleting one assignment with its word extension. None of
// them opens an undo step: the lyric tool wraps each edit in one.
#pragma once

#include <cstdint>

#include "velmar/text/lyric_assign.h"
#include "velmar/records/entry_flags.h"

struct EREGION;
struct ENTRYREC;

// A note of an entry whose note word carries this is tied to the next note.
constexpr uint32_t kLyricNoteTiedForward = 0x40000000;

// Both entries are in the second voice, or neither is.
bool IsSameVoice(const ENTRYREC& a, const ENTRYREC& b);
// The entry loads, is a valid note entry and every note up to the first
// unused one (at most twelve) carries `noteMask`.
bool NotesAllFlagged(int32_t entry, uint32_t noteMask);
// The nearest earlier entry of the same voice is a note entry whose notes
// are all tied forward; an entry that cannot be loaded counts as one.
bool IsTieContinuation(int32_t entry);
// A note entry of the voice of `start` that continues no tie.
bool IsQualifyingLyricEntry(const ENTRYREC& entry, const ENTRYREC& start);

// Assigns the current syllable of the current lyric to the entry (after
// its other assignments) and advances the current syllable; after the last
// one the current syllable becomes 1 and the answer false. With `redraw`
// the lyric tool's cell and the word extensions and hyphens are redrawn.
// False, with nothing changed, when the entry or the syllable is missing.
bool AssignCurrentSyllable(int32_t entry, bool redraw);
// The current and following syllables onto the qualifying entries of the
// current layer from the start entry on, measure after measure, until the
// syllables run out; the last measure that received one (the first measure
// when none did). The lyric tool's current measure becomes 0.
int16_t AssignSuccessiveSyllables(int16_t staff, int16_t firstMeasure, int32_t startEntry);

// Moves the lyric's syllables one qualifying entry to the right (+1) or
// left (-1), from the start entry up to the next entry without the lyric
// (or, with `toEnd`, up to the last qualifying entry of the chain). The
// entry where the shift ended; 0 when the start entry cannot be loaded.
int32_t ShiftSyllables(bool toEnd, int32_t start, uint16_t tag, int16_t lyricNumber, int32_t direction);

// What AdjustSyllableAssignments does with the assignments it walks.
enum class SyllableAdjust : int32_t {
    kRenumberUp = 0,    // syllable >= the given one: +1
    kRenumberDown = 1,  // syllable >= the given one: -1
    kDelete = 2,        // syllable == the given one: deleted
    kFind = 3,          // syllable == the given one: found
};
// Over every assignment of the lyric in the document; with `clamp` a
// renumbered syllable stays within 1 and the lyric's syllable count.
// Whether an assignment matched.
bool AdjustSyllableAssignments(uint16_t tag, int16_t lyricNumber, int16_t syllable, SyllableAdjust operation,
                               bool clamp);

// Where a region's lyric is copied to: the first staff slot of a list and a
// measure.
struct LyricCopyTarget {
    uint16_t iuList = 0;
    int16_t slot = 0;
    int16_t measure = 0;
};
// The lyric's assignments (and per-staff baselines) of the region's entries
// appended to the entries nearest the same positions at the target.
// Nothing happens when the target is the region's own first cell.
void CopyLyricsToPoint(const EREGION& region, const LyricCopyTarget& target, uint16_t tag, int16_t lyricNumber);

// Every assignment of the lyric moves from one entry to the end of the
// other's; the flags follow.
void MoveLyricAssignments(int32_t from, int32_t to, uint16_t tag, int16_t lyricNumber);

// Deletes assignment `index` of the tag on the entry, the first word
// extension starting at the entry for its lyric, and brings the line's word
// extensions and hyphens back in step (staff and measure of the entry's
// cell). The entry keeps its has-lyrics flag.
void DeleteSyllableAssignment(uint16_t tag, int32_t entry, int16_t index, const LyricAssign& assign, int16_t staff,
                              int16_t measure);

// Deletes the lyric's first word extension that starts at the entry.
void DeleteWordExtensionStartingAt(int32_t entry, int16_t lyricNumber);

// Word 4 (the extension flag) of the entry's first assignment of the lyric
// becomes 1; false when the entry has none.
bool SetAssignmentExtensionFlag(uint16_t tag, int32_t entry, int16_t lyricNumber);

// Whether the entry has an assignment of the tag for the lyric number.
bool EntryHasLyricNumber(int32_t entry, uint16_t tag, int16_t lyricNumber);
