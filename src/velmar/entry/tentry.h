// TENTRY: one entry (a note, a chord or a rest) of an entry frame. Besides
// the stored fields it carries what the frame derives from its neighbours,
// the caches that layout and drawing fill in, a reference copy of its notes
// and up to four owned per-note buffers.
//
// Entries live in STVLIST<TENTRY> and move there as raw bytes: the buffers
// are held through plain owning pointers, which survive such a move, and no
// field points into the entry itself.
#pragma once

#include "velmar/util/stvlist_relocatable.h"

#include <cstdint>

#include <map>
#include <set>
#include <utility>

#include "velmar/maps/percussion_transpose_info.h"
#include "velmar/records/enote.h"
#include "velmar/db/detail_record20.h"
#include "velmar/records/fontspec.h"
#include "velmar/records/entry_flags.h"

class ACCIALTER;
class FretInstrument;
class KeySpec;
class NOTEALTER;
struct GlyphWidthCache;
class PitchContext;
struct ENTRYREC;
struct StaffSpec;

// One transposition of an entry's notes (TENTRY::TransposeEntryNotes).
struct EntryTransposeRequest {
    int16_t steps = 0;
    int16_t alteration = 0;  // chromatic only: semitones added to the steps' interval
    bool chromatic = false;
    const KeySpec* sortKey = nullptr;
    const KeySpec* pitchKey = nullptr;
    bool keyFlag = false;
    bool add = false;
    bool restore = false;
};

// The note id of a rest's placeholder slot.
constexpr int16_t kRestNoteId = 31;
// Bits of `staffFlags` written by the note operations.
constexpr uint32_t kStaffFlagsStemMode2 = 0x20;
constexpr uint32_t kStaffFlagsStemMode3 = 0x40;
constexpr uint32_t kStaffFlagsEnharmonicApplied = 0x2000;

// The program's note selection: the notes of one entry, by entry number.
struct NoteSelection {
    int32_t entryNumber = 0;  // 0 = none
    uint32_t mask = 0;        // bit N: note N; bit 31: the whole entry
    int32_t end = 0;          // VDU end of the entry most recently selected into
};
constexpr uint32_t kSelectWholeEntry = 0x80000000;
NoteSelection& GetNoteSelection();

// Gives a loose copy of a stored note the id its stored entry assigns it:
// false (note unchanged) when the entry is missing or no id was assigned.
bool AssignStoredNoteId(int32_t entryNumber, ENOTE* note, const KeySpec* keySpec);

// Construction values.
constexpr uint16_t kEntryDefaultLayoutFlags = 0x001D;
constexpr int32_t kEntryDefaultStaffSpace = 1536;  // 24 VVPU in 1/64 VVPU
constexpr uint32_t kEntryDefaultStaffFlags = 0x101F;
// Entry of the default-font table that gives an entry's music font. Until
// the program keeps that table, construction leaves `font` zero.
constexpr int32_t kEntryDefaultFontEntry = 24;

constexpr int32_t kEntryExtentCount = 4;
constexpr int32_t kEntryLayoutAuxCount = 2;
constexpr int32_t kEntryStaffMetricCount = 6;
// The staff values in TENTRY::staffMetrics, 1/64 VVPU: the fixed stem
// offsets of a staff with fixed stem ends (start and end, up and down) and
// the two stem-attachment offsets.
enum : int32_t {
    kStaffMetricStemStartUp = 0,
    kStaffMetricStemStartDown = 1,
    kStaffMetricStemEndUp = 2,
    kStaffMetricStemEndDown = 3,
    kStaffMetricStemAttachUp = 4,
    kStaffMetricStemAttachDown = 5,
};

// NOTELAYOUT: one layout item per note slot, filled when the entry is
// measured (TENTRY::CalcWidths). The two alteration records are owned
// (defaults: size 100, the rest 0).
struct NOTELAYOUT {
    int16_t pitchStep = 0;         // displacement in the entry's pitch context
    int16_t pitchAlter = 0;        // alteration in that context
    uint16_t noteheadChar = 0;     // after the note alteration's character
    int16_t defaultChar = 0;       // the entry's default character for its duration
    int16_t noteAlterIndex = 0;    // -1: the note has no note alteration
    NOTEALTER* noteAlter = nullptr;
    int16_t acciAlterIndex = 0;    // -1: the note has no accidental alteration
    ACCIALTER* acciAlter = nullptr;
    int16_t noteheadWidth = 0;     // advance width at the notehead's size, 1/64 VVPU
    int16_t noteheadPercent = 0;   // notehead size percent
    int16_t noteheadX = 0;         // VVPU, from TENTRY::CalcNoteheadPositions
    int16_t stemConnect[4] = {};   // 1/64 VVPU at the notehead's size: [2] up-stem x from the
                                   // right edge, [3] down-stem x from the left edge
    uint16_t tieFlags = 0;         // written by tie marking
    uint8_t stemSide = 0;          // 1: placed for the up-stem side

    // Zeros, with two fresh alteration records (none when the heap refuses).
    NOTELAYOUT();
    // New copies of both alteration records, each with its tenth word cleared.
    NOTELAYOUT(const NOTELAYOUT& other);
    // Unless to itself: the words, and the records copied into this item's
    // own ones (tenth word cleared).
    NOTELAYOUT& operator=(const NOTELAYOUT& other);
    ~NOTELAYOUT();

    // Zeros, with both alteration records back to their default.
    void Reset();
};

#pragma pack(push, 1)

// Where each note came from: twelve source note ids, then twelve source
// entry numbers.
struct NoteOrigins {
    int16_t noteIds[kMaxEntryNotes] = {};
    int32_t entryNumbers[kMaxEntryNotes] = {};
};
static_assert(sizeof(NoteOrigins) == 72);

// Tablature data of one note.
struct TabNoteItem {
    uint16_t string = 0;  // 1-based
    uint16_t fret = 0;
    uint8_t flag = 0;
    uint8_t slideEndMark = 0;   // set by layout preparation
    uint8_t slideEndMark2 = 0;  // set by layout preparation
};
static_assert(sizeof(TabNoteItem) == 7);

#pragma pack(pop)

// The details of one note carried over from a split source. Not packed: the
// alteration record inside is a record of 16-bit words, and is used only
// where they are aligned.
struct CarriedNoteDetail {
    uint8_t hasPercussionCode = 0;
    int16_t percussionCode = 0;
    int16_t tabValue = int16_t(0x8000);  // 0x8000 = none
    DetailRecord20 alteration;           // alteration record, size 100 by default

    CarriedNoteDetail() { alteration.words[1] = kAlterationDefaultSize; }
};
static_assert(sizeof(CarriedNoteDetail) == 26);

#pragma pack(push, 1)

// The four places one note of an entry is spread over, gathered so that the
// note can move to another entry with its reference spelling and its
// enharmonic state.
struct NoteSnapshot {
    ENOTE note;              // the slot of `notes`
    ENOTE referenceNote;     // the same slot of `refNotes`
    uint8_t enharmonic = 0;  // the note's bit of `enharmonicBits`
    uint8_t enharmonicMemo = 0;
};
static_assert(sizeof(NoteSnapshot) == 14);

#pragma pack(pop)

class TENTRY {
public:
    // ---- Column spacing ----
    // Some used note slot of entry `index` has the tie-start (tie-end) flag
    // in its note word; the slots are examined from the last to the first.
    static bool AnyNoteHasTieStart(const TENTRY* entries, int32_t index);
    static bool AnyNoteHasTieEnd(const TENTRY* entries, int32_t index);

    // Every field zero except the construction values above; bounds empty;
    // no buffers.
    TENTRY();
    // Every field; each buffer the source has is copied deeply into a new
    // block of max(note count, 1) items (twelve origins). A buffer that the
    // heap refuses is left out.
    TENTRY(const TENTRY& other);
    // Unless to itself: every plain field but layoutAux2; buffers follow the
    // source's (freed when it has none, reused when large enough).
    TENTRY& operator=(const TENTRY& other);
    // Frees the four buffers.
    ~TENTRY();

    // Sets (true) or clears (false) `bits` in the second flag word.
    void SetFlags(bool set, uint16_t bits);

    // ---- Building from a stored entry ----
    // Every cached and derived field back to its construction value (the
    // staff reference position kept, the buffers freed), the stored fields
    // taken and the notes copied into both arrays up to and including the
    // first slot without a note.
    void InitFromStored(const ENTRYREC& stored);
    // A new entry built the same way, the stored offset taken as the
    // horizontal position instead.
    static TENTRY InitFromStoredEntry(const ENTRYREC& stored);
    // Construction values, no notes, no buffers; layoutAux2 kept.
    void Reset();

    // ---- Notes ----
    // Sets the note count (clamped to 0-12): new slots hold an empty note,
    // slots past the count are cleared; the per-note buffers grow with it.
    void SetNoteCount(int16_t n);
    void CopyNoteFrom(int16_t index, const TENTRY& source, int16_t sourceIndex);
    void CopyNoteWithin(int16_t index, int16_t sourceIndex);
    // Gives every note without an id the lowest free id 1-12 (with update,
    // only a note matched in the stored entry, which is saved with it); a
    // rest's slots get 31. True when a note got a new id.
    bool AssignNoteIds(bool update, const KeySpec* keySpec);
    // The first note below the count with the id; -1 when none.
    int16_t FindNoteById(int16_t noteId) const { return IndexOfNoteId(noteId); }
    bool AllNotesHaveIds() const;
    // An empty note with a fresh id at the index (clamped to the count), the
    // later notes moving up; nothing for a full entry. The note count.
    int16_t InsertNote(int16_t index);
    // The note of a key value (as SetPitchWordFromMidiKey takes it, with the
    // alteration; for percussion the note type, which may hold 0 and is
    // written back) added to the entry: a rest becomes a one-note entry with
    // note id 1, a chord takes it in pitch order. False, nothing changed,
    // when the pitch (or percussion note type) is already there or the entry
    // holds 12 notes. The note's index after sorting goes to *noteIndex.
    bool AddNoteByMidiKey(int16_t midiKey, int16_t alteration, const KeySpec* keySpec,
                          uint16_t* percussionNoteType, int16_t* noteIndex);
    // The first note whose key value (displacement in a context built once
    // for the entry, respectively anew for each note) equals `keyValue`, and
    // its index; null and -1 when none or for a rest.
    ENOTE* FindNoteByPitch(int16_t keyValue, const KeySpec* keySpec, int16_t* index);
    ENOTE* FindNoteWithPitch(int16_t keyValue, const KeySpec* keySpec, int16_t* index);
    // The note named by the first of the entry's tablature alterations on
    // `string` whose note the entry holds.
    ENOTE* FindNoteByTabValue(int16_t string, int16_t* index);
    // The first note whose percussion note code names `noteType`.
    ENOTE* FindNoteByPercCode(uint16_t noteType, int16_t* index);
    // The first slot without a note; 12 when all hold one.
    int16_t FirstClearNoteSlot() const;
    // The first note with the id; -1 when none.
    int16_t IndexOfNoteId(int16_t noteId) const;
    // Ascending pitch in the context; the notes' other slots and bits follow
    // them by note id. True when the order changed.
    bool SortNotes(const PitchContext& context);
    // Every neighbouring pair in order in a context built for the entry.
    bool AreNotesSorted(const KeySpec* keySpec) const;
    // Normal, grace, slashed grace (short notes), normal.
    void CycleGrace(bool graceCycleOption = false);

    // ---- Per-note values (indices outside the notes do nothing) ----
    int16_t SetNoteY(int16_t index, int32_t y, int16_t step);
    int32_t GetNoteLayoutBits(int16_t index) const;
    void SetNoteLayoutBits(int16_t index, int32_t value);
    bool IsNoteLayout0(int16_t index) const { return GetNoteLayoutBits(index) == 0; }
    bool IsNoteLayout1(int16_t index) const { return GetNoteLayoutBits(index) == 1; }
    bool IsNoteLayout2(int16_t index) const { return GetNoteLayoutBits(index) == 2; }
    bool IsNoteLayout3(int16_t index) const { return GetNoteLayoutBits(index) == 3; }
    bool IsNoteLayout0or2(int16_t index) const { return IsNoteLayout0(index) || IsNoteLayout2(index); }
    bool IsNoteLayout0or1(int16_t index) const { return GetNoteLayoutBits(index) <= 1; }
    bool IsNoteLayout2or3(int16_t index) const { return GetNoteLayoutBits(index) >= 2; }
    void SetNoteOrigin(int16_t index, int16_t noteId, int32_t entryNumber);
    bool GetNoteOrigin(int16_t index, int16_t* noteId, int32_t* entryNumber) const;
    void SetElapsed(int32_t value) { elapsed = value; }
    void SetSplitSource(int32_t value) { splitSource = value; }
    void SetRefLineOffset(int32_t value) { refLineOffset = value; }
    void SetClefBaseStep(int16_t value) { clefBaseStep = value; }
    void SetStemMode2Flag(bool on);
    void SetStemMode3Flag(bool on);

    // ---- Spelling bits (indices outside 0-11 do nothing) ----
    bool IsNoteEnharmonic(int16_t index) const;
    void SetNoteEnharmonic(int16_t index, bool on);
    void SetNoteEnharmonicMemo(int16_t index, bool on);
    bool GetNoteEnharmonicMemo(int16_t index) const;

    // ---- Note snapshots (indices outside 0-11 read and write nothing; the
    // note count and the note order are the caller's) ----
    void GetNoteInfo(int16_t index, NoteSnapshot* out) const;
    void SetNoteInfo(int16_t index, const NoteSnapshot& snapshot);

    // ---- Automatic layout flags ----
    void ResetAutoFlags();
    void ResetAutoFlagsForRest(bool staffKeepsFlags);

    // ---- Note selection ----
    bool IsNoteSelected(int16_t index) const;
    bool IsEntrySelected() const;
    bool AreAllNotesSelected() const;
    int16_t CountSelectedNotes() const;
    bool HasSelection() const;
    void SelectNote(int16_t index, bool on);
    void SelectWholeEntry(bool on);
    void SelectAllNotes(bool on);

    // ---- Stored enharmonic spellings (tentry_enharmonics.cpp) ----
    // With `stored`: the entry has notes and note details and the stored
    // alteration record of the note's id asks for the other spelling;
    // without it, the frame's spelling bit.
    bool IsNoteEnharmonic(int16_t index, bool stored) const;
    // With `stored`: flips the enharmonic bit of the note's alteration record
    // (deleted once default in score and every part, else saved, the option
    // passed on as the score-and-parts flag) and takes the stored state into
    // the frame's bits; without it, flips the frame's bit only.
    void ToggleNoteEnharmonic(int16_t noteId, bool stored, bool option);
    // Toggles the note off when it is enharmonic; true when it was.
    bool ClearNoteEnharmonic(int16_t index, bool stored);
    // Clears the note's stored enharmonic choice in the score and every part.
    void ClearNoteEnharmonicAllParts(int16_t index);

    // ---- Deleting notes and making rests (tentry_rests.cpp) ----
    // Removes note `index` (a rest is left alone); with deleteDetails its
    // stored records go too and entry flags whose kind lost its last record
    // are cleared; with keepSelection the selection follows the moved notes.
    void DeleteNote(int16_t index, bool deleteDetails, bool keepSelection);
    // A note entry's stored enharmonic choices cleared everywhere, then the
    // entry flagged as a rest; the note slots stay.
    void MakeRest();
    // A note entry becomes a rest: a voice-2 launcher keeps one placeholder
    // slot (id 31), any other entry loses its notes and is placed by the
    // layer settings.
    void ConvertToRest();
    // The carried details of `source`'s notes: read from its stored records
    // when it has an entry number, else copied from its carried details.
    void LoadCarriedDetails(const TENTRY& source);

    // ---- Tablature pitch (tentry_tab_pitch.cpp) ----
    // Note N sounds the fret of its tablature item's string: the item's fret
    // plus the offset, respectively the fret given (with appendDigit the
    // item's fret times 10 plus it), above the capo. In 0..127 the key is
    // spelled in the key signature, stored as the note's pitch and its string
    // saved as its tablature alteration; otherwise, or without the tablature
    // buffer, nothing changes. The first answers whether the key was in range.
    bool SetTabNotePitchOffset(int16_t index, int16_t fretOffset, FretInstrument& instrument,
                               const KeySpec* keySpec, uint16_t capo);
    void SetTabNoteFret(int16_t index, int16_t fret, uint8_t appendDigit, FretInstrument& instrument,
                        const KeySpec* keySpec, uint16_t capo);

    // ---- Default notes (tentry_default_note.cpp) ----
    // A new note at the displacement and alteration (spelled in the key;
    // on a percussion staff the note type in *percCode, 0 asking for the
    // first type at that level and getting it back), kept in pitch order
    // with the others. Its index, -1 when the entry holds twelve notes.
    int16_t AddNoteByDisplacement(int16_t displacement, int16_t alteration, const KeySpec* keySpec,
                                  uint16_t* percCode);
    // A rest becomes a note entry with one note on the staff's reference
    // step: on a tablature staff the capo fret of its middle string, else
    // the reference line under the clef in effect there. Nothing for a note
    // entry.
    void RestToDefaultNote(uint16_t staff, uint16_t measure, int32_t vdu, const KeySpec* keySpec);

    // Items a buffer was allocated with (0 for none).
    int32_t GetNoteLayoutCapacity() const;
    int32_t GetTabNoteCapacity() const;
    int32_t GetCarriedDetailCapacity() const;
    // Creates a buffer of max(note count, 1) default items, or resets the
    // items of the one held; false when the heap refuses.
    bool EnsureNoteLayouts();
    bool EnsureNoteOrigins();
    bool EnsureTabNotes();
    bool EnsureCarriedDetails();
    void FreeNoteLayouts();
    void FreeNoteOrigins();
    void FreeTabNotes();
    void FreeCarriedDetails();
    // Frees all four buffers.
    void FreeBuffers();

    // ---- Layout preparation (frame_layout_prep.cpp) ----
    // The staff flags 0x0001, 0x0002, 0x0008, 0x0010, 0x1000 and 0x4000 from
    // the staff's words 44 and 10; 0x0001 stays while 0x0800 is set.
    void ApplyStaffFlags(const StaffSpec& staffSpec);
    // One step of counting entries at one position: the count goes up when
    // the entry's position, grace and voice-2 bits equal the running values,
    // otherwise those become the entry's and the count 0.
    void CountIfSamePosition(int32_t* position, bool* grace, bool* voice2, int16_t* count) const;
    // A rest goes where the staff puts rests of its duration, `base` steps
    // off: one placeholder slot (note id 31) holds the position under the
    // clef and key. Without a staff spec the staff's own at the measure and
    // the entry's position is loaded. The entry loses its to-be-placed flag;
    // without `keep` it is marked as placed. Nothing for a note entry.
    void PlaceRestAtDefaultPosition(int16_t clef, uint16_t staff, uint16_t measure, const KeySpec* keySpec,
                                    const StaffSpec* staffSpec, int16_t base, bool keep);

    // ---- Transposition (entrydraw/entry_transpose.cpp) ----
    // Every note of a note entry moved: diatonically `steps` staff steps in
    // the pitch key, its alteration kept; chromatically so that it sits
    // `steps` away and sounds the steps' major-scale semitones plus
    // `alteration` away. With `add` the untransposed notes stay beside the
    // moved ones (at most 12; equal pitches then go and the chord is sorted
    // for the sorting key). With key flag and `restore` a note respelled for
    // display whose saved spelling moved back lands on it takes that
    // spelling again. Only pitch words change; note words keep ids and ties.
    // The entry's raw-pitch byte becomes !keyFlag. True when a note's pitch
    // changed or a stored enharmonic choice was dropped.
    bool TransposeEntryNotes(const EntryTransposeRequest& request);
    bool TransposeNotes(int16_t steps, const KeySpec* sortKey, const KeySpec* pitchKey, bool keyFlag, bool add,
                        bool restore);
    void TransposeChromatic(int16_t steps, int16_t alteration, bool add, const KeySpec* sortKey,
                            const KeySpec* pitchKey, bool keyFlag, bool restore);
    // Clears (true) or sets (false) bit 0x0400 of the second flag word.
    void SetFlag0400(bool clear);
    // Entry flags 0x00700000 and bit 0x0020 of the second flag word cleared
    // (measuredraw/alt_notation_draw.cpp).
    void ClearNotationFlags();

    // ---- Stem ends (entrydraw/entry_stem_ends.cpp) ----
    // Where an up stem (down stem) leaves the notes, VVPU: the top (bottom)
    // note, the upper (lower) part of a split stem, or, for a stem standing
    // at the other side, the far note moved by the reversed-stem allowance.
    int32_t StemTopY() const;
    int32_t StemBottomY() const;
    // Every note is a cross-staff note placed on its target staff (true for
    // an entry without notes); false while cross-staff notation is off.
    bool AllNotesCrossStaff() const;
    // The direction and both stem ends of an entry drawn outside a beamed
    // group: stores `stemTopEnd` and `stemBottomEnd` and answers stems up.
    bool CalcStemEnds();

    // ---- Note positions on the staff (entrydraw/note_positions.cpp) ----
    // The vertical position (VVPU) of note `index` on the staff whose top line
    // lies at referenceY, with its staff step and position class (0 on a line
    // inside the staff, 1 on a ledger-line position, 2 in a space inside, 3 in
    // a space outside) into the outputs that are given. A negative index asks
    // for a neutral note; an index at or past the note count for the staff's
    // reference line. A rest flagged for its default position sits at the
    // staff's rest step for its duration. Cross-staff notes sit on their
    // target staff in the instruments-used list (listId) of the system.
    int32_t CalcLayout(uint16_t listId, int16_t system, int16_t staff, int16_t measure, int16_t index,
                       int32_t referenceY, const StaffSpec& staffSpec, const KeySpec* keySpec, int16_t* step,
                       int32_t* positionClass);

    // ---- Widths and notehead positions (entrydraw/entry_widths.cpp) ----
    // The default notehead (note entry) or rest character of the notated
    // duration.
    uint16_t GetDefaultGlyphChar() const;
    // Fills the NOTELAYOUT items: each note's notehead character, its note
    // and accidental alterations, its width and stem connections at its size.
    void CalcNoteLayouts(const KeySpec* keySpec, GlyphWidthCache& cache);
    // Prepares the NOTELAYOUT items, CalcNoteLayouts, then the stem offsets
    // upStemX and downStemX.
    void CalcWidths(const KeySpec* keySpec, GlyphWidthCache& cache);
    // Each notehead's x (noteheads of seconds on the other side of the stem)
    // and side, and the entry's leftmost and rightmost notehead edges; the
    // rightmost edge. Needs xPos and the stem offsets; nothing without items.
    int32_t CalcNoteheadPositions();

    // ---- Chord order and seconds (entrydraw/accidentals_shown.cpp) ----
    // The notes in pitch order in the entry's context (or the plain one),
    // note ids assigned, then the seconds of the chord flagged.
    void SortNotesForKey(const KeySpec* keySpec, bool entryContext);

    // ---- Note maps (entrydraw/note_map.cpp) ----
    // A copy of note `index` inserted at `position` (the note count when the
    // caller's loop began), with a fresh id and copies of its details; false
    // for a full entry.
    bool DuplicateNote(int16_t position, int16_t index);
    // Every later note that reads as the same pitch in the key is deleted
    // with its details.
    void RemoveDuplicatePitches(const KeySpec* keySpec);
    // Each note the map names replaced (with `add`, beside a copy of the old
    // note; duplicates then go and the notes are sorted for the key).
    void ApplyNoteMap(const std::map<PercussionNoteKey, PercussionNoteKey>& map,
                      std::set<std::pair<PercussionNoteKey, PercussionNoteKey>>& results, bool add,
                      const KeySpec* sortKey, const KeySpec* pitchKey, bool keyFlag);

    // The highest and lowest staff step of the notes in the context; -2047
    // and 2047 without notes (entrydraw/frame_events.cpp).
    void GetStepRange(int16_t* highest, int16_t* lowest, const PitchContext& context) const;

    // ---- Rests (entrydraw/entry_rests.cpp) ----
    // Draws (or, while the graphics state measures, measures) the rest of a
    // rest entry with its dots; y is the rest's reference position (VVPU).
    void DrawRestEntry(int32_t y);

    // ---- Stored entry (stored_entries.cpp) ----
    // Writes this entry into stored entry `entryNumber` (0 creates one)
    // linked between `prevEntry` and `nextEntry` (0 = none; a missing entry
    // counts as none). The entry number, 0 when it cannot be created or is
    // missing.
    int32_t StoreEntry(int32_t entryNumber, int32_t prevEntry, int32_t nextEntry) const;

    int32_t entryNumber = 0;
    int32_t splitSource = 0;
    int32_t elapsed = 0;         // VDU
    int32_t actualDuration = 0;  // VDU
    int16_t posOffset = 0;
    uint16_t layoutFlags = kEntryDefaultLayoutFlags;
    int16_t notatedDuration = 0;  // VDU
    int16_t xPos = 0;             // VVPU
    uint32_t flags = 0;
    uint16_t flags2 = 0;
    int16_t noteCount = 0;
    ENOTE refNotes[kMaxEntryNotes] = {};
    ENOTE notes[kMaxEntryNotes] = {};
    int32_t staffRefY = 0;  // VVPU: the staff's reference position
    int32_t noteY[kMaxEntryNotes] = {};
    int16_t noteStep[kMaxEntryNotes] = {};
    int16_t clef = 0;
    int32_t extents[kEntryExtentCount] = {};
    int16_t layoutAux[kEntryLayoutAuxCount] = {};
    uint32_t noteLayoutBits = 0;
    int32_t layoutState = 0;
    int32_t staffValue = 0;
    uint8_t staffFlagA = 0;
    uint8_t staffFlagB = 0;
    FONTSPEC font = {};
    int16_t layoutAux2 = 0;
    int32_t refLineOffset = 0;
    int16_t clefBaseStep = 0;
    NOTELAYOUT* noteLayouts = nullptr;
    NoteOrigins* noteOrigins = nullptr;
    TabNoteItem* tabNotes = nullptr;
    CarriedNoteDetail* carriedDetails = nullptr;
    int32_t bounds[4] = {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};  // left, top, right, bottom; empty
    int32_t staffSpace = kEntryDefaultStaffSpace;
    int32_t staffMetrics[kEntryStaffMetricCount] = {};
    int32_t topLineY = 0;
    int32_t bottomLineY = 0;
    uint32_t staffFlags = kEntryDefaultStaffFlags;
    uint16_t enharmonicBits = 0;
    uint16_t enharmonicMemo = 0;
    uint8_t rawPitch = 0;
    uint8_t rawPitchMemo = 0;
    // Stem geometry read and written by entry drawing.
    int32_t middleY = 0;        // VVPU: the staff's middle line
    int32_t upStemX = 0;        // 1/64 VVPU from xPos: where an up stem stands
    int32_t downStemX = 0;      // 1/64 VVPU from xPos: where a down stem stands
    int32_t notationKind = 0;   // 0 ordinary, 1 tablature, 2 slash noteheads, 3 beat slashes, 4 shape notes, 5 percussion
    int32_t stemTopEnd = 0;     // VVPU: the free end of an up stem
    int32_t stemBottomEnd = 0;  // VVPU: the free end of a down stem
    int16_t noteheadLeft = 0;   // VVPU: the outer notehead edges
    int16_t noteheadRight = 0;
    int16_t dotStartX = 0;      // VVPU, measure-relative: where the dots start; 0 until layout sets it
    int32_t stemAdjustUp = 0;   // 1/64 VVPU: horizontal stem adjustments kept with the entry
    int32_t stemAdjustDown = 0;
    // Beam marks of the drawn group: bit n - 1 of the low byte, beam level n
    // continues to the next entry; of the high byte, it comes from the previous one.
    uint16_t beamBits = 0;
    // VVPU: where the entry's lyric lines are measured from (entry drawing).
    int32_t lyricBaseY = 0;

private:
    void CopyPlainFields(const TENTRY& other);
    // The stored fields and notes of a stored entry.
    void TakeStored(const ENTRYREC& stored);
    // Grows the per-note buffers held to n items, keeping their first ones.
    void GrowBuffers(int32_t n);
    bool IsSelectedEntry() const;
    // Moves note `from` to slot `to` with its reference slot and spelling bits.
    void MoveNote(int16_t to, int16_t from);
    // Items each per-note buffer needs for the current note count.
    int32_t BufferItemsFor() const;
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(TENTRY);

// A rebuilt entry takes the identity of the old entry it replaces: its entry
// number and every flag but the valid, note, launch and voice-2 bits (which
// it keeps and gains from the old one), its own 0x01000000 and bits 15 and 0.
void ResetEntryFlags(TENTRY& rebuilt, const TENTRY& old);
