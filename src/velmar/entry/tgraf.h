// Entry frames: the entries of one staff, measure and layer, loaded from the
// stored entry chain into TENTRY records that editing, spacing, drawing and
// playback work on. The list always ends with one end entry after the real
// entries.
//
// So far what loading a layer's frame needs: the entry list, the elapsed
// positions computed from the frame record and the finishing steps that
// need no key (the accidental and respelling steps keep the frame as it is
// until key signatures are held).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmar/entry/beam_group.h"
#include "velmar/entry/note_id_map.h"
#include "velmar/entry/tentry.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/util/stvlist.h"
#include "velmar/records/entry_flags.h"

class CptrList;
class GFHOLD;
struct GlyphWidthCache;
class KeySpec;
class PercussionTransposeInfo;
class PercussionTransposeResults;
struct AltNotationInfo;
struct LayerPrefs;
struct MSPEC;
struct ReduceRequest;
struct ScratchBeatTail;
struct StaffSpec;
struct TIMESIG;
struct tagPOINT;
struct ENTRYREC;
struct FrameRecord;
struct FrameOptionsRecord;

// One tuplet of a frame, derived from the definitions on its first entry.
struct TupletRec {
    int16_t firstEntry = 0;  // index of the entry that starts it
    int16_t lastEntry = 0;   // index of the entry it ends on; 0 for grace notes
    int16_t tupletNumber = 0;
    int32_t actualSpan = 0;  // VDU; 0 for grace notes
    TupletDef def;
    // Drawing state, written by entry drawing: the beamed group of the first
    // entry as drawn, whether that copy is valid, and whether the pass reports.
    BeamGroup beamGroup;
    uint8_t beamGroupValid = 0;
    uint8_t report = 0;
};

// One open tuplet during the elapsed walk.
struct TupletLevel {
    TupletDef def;
    int32_t referenceSpan = 0;  // VDU
    int32_t nominalSpan = 0;    // VDU
    int32_t actualSpan = 0;     // 1/64 VDU, with the enclosing tuplets applied
    int32_t notated = 0;        // VDU: entries directly inside, plus closed inner tuplets' nominal spans
    int32_t scaled = 0;         // 1/64 VDU: every entry inside at any depth
    int32_t start = 0;          // VDU
    int32_t entryNumber = 0;
    int16_t tupletNumber = 0;
    int16_t firstEntry = 0;
};

// Tuplets open at once in one voice.
constexpr int32_t kMaxTupletDepth = 8;

// Pushes the entry's tuplet definitions onto the stack from `depth`, the
// widest first, repairing a stored note count of 0 to 1; the new depth.
int32_t CollectEntryTuplets(int32_t depth, int32_t entryNumber, TupletLevel* stack, int32_t start,
                            int16_t entryIndex);
// The entry's tuplet numbers (up to eight definitions), the widest first;
// the first min(found, max) are written into `out`, which is cleared first.
// The number of definitions found.
int32_t GetTupletNumbersByWidth(int32_t entryNumber, int16_t out[kMaxTupletDepth], int32_t max);

// Stored entries that a frame made for its own use. Frame copies share one
// list, so each entry is deleted exactly once: with its tuplet definitions,
// when the last frame holding the list goes away.
class TemporaryEntries {
public:
    TemporaryEntries() = default;
    TemporaryEntries(const TemporaryEntries&) = delete;
    TemporaryEntries& operator=(const TemporaryEntries&) = delete;
    ~TemporaryEntries();

    STVLIST<int32_t> numbers;
};

class LTGRAF {
public:
    // Holds only the end entry.
    LTGRAF();
    virtual ~LTGRAF() = default;
    // Deep copies of the entries and tuplets; the temporary entries are shared.
    LTGRAF(const LTGRAF&) = default;
    LTGRAF& operator=(const LTGRAF&) = default;
    LTGRAF& Assign(const LTGRAF& other) { return *this = other; }

    // Real entries, without the end entry. Inline: every pass over a frame
    // asks for them entry by entry.
    int32_t GetEntryCount() const
    {
        const int32_t n = entries.GetCount();
        return n > 0 ? n - 1 : 0;
    }
    TENTRY* GetEntry(int32_t index)
    {
        return index >= 0 && index < GetEntryCount() ? entries.GetItems() + index : nullptr;
    }
    const TENTRY* GetEntry(int32_t index) const
    {
        return index >= 0 && index < GetEntryCount() ? entries.GetItems() + index : nullptr;
    }
    // The index of one of the frame's own entries; -1 for any other.
    int32_t IndexOfEntry(const TENTRY* entry) const;
    // N real entries plus a fresh end entry; false when the list cannot grow.
    bool SetEntryCount(int32_t n);
    // A copy of the entry before the end entry; its index, -1 when the list
    // cannot grow.
    int32_t AppendEntryCopy(const TENTRY& entry);
    // An empty entry, or a copy of `entry`, inserted at the index (an index
    // past the entries leaves a gap of empty entries); null when the index is
    // negative or the list cannot grow.
    TENTRY* InsertEntryAt(int32_t index);
    TENTRY* InsertEntryCopyAt(int32_t index, const TENTRY& entry);
    // `count` empty entries inserted at once at the index, as that many
    // insertions of one at the index would leave them, moving the entries
    // after them once; the first of them, null as InsertEntryAt.
    TENTRY* InsertEntriesAt(int32_t index, int32_t count);
    // Removes entry `index`: with fixVoice2 a launching entry's voice-2 run
    // becomes voice 1 first; with deleteStored its stored entry is unlinked
    // and deleted (with its details under deleteDetails) unless the deletion
    // is deferred. The slot at the index afterwards (the next entry or the end
    // entry); null for an index outside the entries.
    TENTRY* DeleteEntry(int32_t index, bool deleteStored, bool deleteDetails, bool fixVoice2);
    // As DeleteEntry (no voice fix) on each entry `chosen` names, from the
    // last to the first, with the entries left closing up once for them all.
    void DeleteChosenEntries(const std::vector<bool>& chosen, bool deleteStored, bool deleteDetails);
    // Removes entries from the list only; false outside the entries.
    bool RemoveEntries(int32_t index, int32_t count);
    // Drops every real entry.
    void Empty();
    // Back to the state of a new frame (only the end entry, no tuplets, no
    // temporary stored entries, neither flag set), keeping the entry list's
    // block: a loop that made a new frame for every turn keeps one and
    // renews it where the turn's frame went out of scope. Releasing the
    // temporary entries here is what destroying the frame would have done.
    void Renew();

    // The first entry before the end entry with that number, valid or not.
    TENTRY* FindEntryByNumber(int32_t entryNumber);
    // The entry before the end entry; null without entries.
    TENTRY* GetLastEntry();
    // Every valid entry is saved as a new one.
    void ClearEntryNumbers();
    // Clears the note id of every note of every valid entry.
    void ClearNoteIds();
    // TENTRY::AssignNoteIds for each entry from the first while valid; true
    // when any entry got a new id.
    bool AssignNoteIds(bool update, const KeySpec* keySpec);

    // Transposition of the whole frame or of the entries starting in an
    // inclusive VDU range. Interval 0 does nothing and answers false.
    // Diatonic: interval steps (negated downward), answer false. Chromatic:
    // low byte steps and high byte alteration, both signed, answer true.
    // The option flag is both the key flag and the restore flag of the
    // transposition below (a displayed transposition gives notes respelled
    // for display their saved spelling back); nothing is added.
    bool Transpose(int16_t interval, bool chromatic, const KeySpec* source, const KeySpec* destination,
                   bool downward, bool option);
    bool TransposeRange(int32_t from, int32_t to, int16_t interval, bool chromatic, const KeySpec* source,
                        const KeySpec* destination, bool downward, bool option);
    // TENTRY::TransposeNotes (TransposeChromatic) for the note entries whose
    // elapsed position lies in [first, last], from the first entry and
    // stopping at the first entry not in the frame (entrydraw/frame_transpose.cpp).
    // Steps 0 (and alteration 0) do nothing; diatonic answers whether any
    // note changed or lost a stored enharmonic choice.
    bool TransposeDiatonic(int32_t first, int32_t last, int16_t steps, const KeySpec* sortKey,
                           const KeySpec* pitchKey, bool keyFlag, bool restore);
    void TransposeChromatic(int32_t first, int32_t last, int16_t steps, int16_t alteration, bool add,
                            const KeySpec* sortKey, const KeySpec* pitchKey, bool keyFlag, bool restore);

    // Tuplet `index` of the list; false outside it.
    bool GetTuplet(int32_t index, TupletRec* out) const;
    int32_t GetTupletCount() const { return tuplets.GetCount(); }
    void ClearTuplets() { tuplets.SetCount(0); }
    // The last entry index of the first tuplet starting at the entry with
    // that tuplet number; -1 when none.
    int32_t FindTupletEnd(int32_t firstEntry, int16_t tupletNumber) const;

    // ---- Drawing units and tuplets (entrydraw/entry_draw_frame.cpp, entry_tuplets.cpp) ----
    // The last index of the beamed group that starts at `start` (the start
    // itself for an entry drawn alone) and whether it is a run of grace notes.
    int32_t FindBeamGroupEnd(int32_t start, bool* graceGroup) const;
    // The entry-level tuplets starting at entry `index`, drawn with the
    // entry's beamed group (null when drawn alone).
    void DrawTupletsStartingAt(int16_t system, int16_t staff, int16_t measure, int32_t noteheadWidth, int32_t index,
                               const BeamGroup* group, bool report);
    // The frame-level tuplets, after every entry of the frame is drawn.
    void DrawFrameLevelTuplets(int16_t system, int16_t staff, int16_t measure);

    // Navigation over the entry indices: the neighbouring valid entry, and
    // the neighbouring entry of the same voice; -1 when none.
    int32_t NextValidEntryIndex(int32_t index) const;
    int32_t PrevValidEntryIndex(int32_t index) const;
    int32_t NextEntryIndex(int32_t index) const;
    int32_t PrevEntryIndex(int32_t index) const;

    // Records a stored entry made for this frame's lifetime only; the frame
    // becomes scratch and is never saved. False when the list cannot grow.
    bool AddTemporaryEntry(int32_t entryNumber);
    const STVLIST<int32_t>* GetTemporaryEntries() const;

    bool scratch = false;          // holds temporary stored entries
    bool hasSplitSources = false;  // some entry inherits details at saving

    // Elapsed positions and actual durations of the entries of both voices
    // from the start position (VDU), through nested tuplets; rebuilds the
    // tuplet list.
    void CalcElapsedAndDurations(int32_t start);
    // From the header's start position when the record is a header (flag
    // 0x800) and useHeader is set, from 0 otherwise.
    void CalcElapsedFromFrameRecord(const FrameRecord& first, bool useHeader = true);
    // From the frame's stored record; start 0 when it is missing.
    void CalcElapsedForFrame(uint16_t frameId);
    // A tuplet list element for the level, ending on `lastEntry`.
    void AppendTupletRec(const TupletLevel& level, int16_t lastEntry);
    // Orders the tuplet list by first entry, the wider first.
    int32_t SortTuplets();
    // Copies of the tuplets starting at the entry, in list order; their count.
    int32_t CollectTupletsAt(int32_t firstEntry, STVLIST<TupletRec>& out) const;
    // The last entry index of the widest tuplet starting on the stored entry;
    // 0 when none.
    int16_t FindWidestTupletEnd(int32_t entryNumber) const;
    // The largest elapsed position plus duration of the entries.
    int32_t GetDuration() const;
    // Which notes show an accidental (entrydraw/accidentals_shown.cpp): an
    // alteration shows once per displacement and measure until another
    // alteration on the same displacement replaces it; tie ends never gain
    // one, frozen notes keep theirs, and a note that respelling marked always
    // shows it. Without a KeySpec the key in effect for (staff, measure) is
    // built; keepShownNaturals gives a natural that showed before its sign
    // back; entryContexts converts in each entry's pitch context (else the
    // pitch words as they stand). The short form keeps shown naturals and
    // uses entry contexts, with the key given (none: no sharps or flats).
    void CalcAccidentals(uint16_t staff, uint16_t measure, bool keepShownNaturals, const KeySpec* keySpec,
                         bool entryContexts);
    void CalcAccidentals(const KeySpec* keySpec);
    // RespellMarkedNotes is ApplyStoredEnharmonics, the step of frame loading
    // that shows stored spellings.
    bool RespellMarkedNotes(const KeySpec* keySpec);

    // ---- Layout preparation and entry lookup (frame_layout_prep.cpp) ----
    // Range passes touch the entries with from <= elapsed <= to and stop at
    // the first entry without the valid flag.
    // The clef in effect: the staff's transposition clef when it shows it,
    // else the holder's clef list, else the holder's clef.
    void ApplyClef(const StaffSpec& staffSpec, const GFHOLD& holder, int32_t from, int32_t to);
    void SetClefInRange(int16_t clef, int32_t from, int32_t to);
    // Each change of the list, in order, gives its clef to the entries at or
    // after its position: the last change at or before an entry wins.
    void ApplyClefList(uint16_t clefListId, int32_t from, int32_t to);
    void SetFontInRange(const FONTSPEC& font, int32_t from, int32_t to);
    void ApplyStaffFontInRange(const StaffSpec& staffSpec, int32_t from, int32_t to);
    // The layer's options: frozen stems with the layer's entry marks, and
    // floating rests placed at the layer's rest offset under the clef shown
    // there; false when the options leave the frame alone.
    bool ApplyLayerSettings(uint16_t staff, uint16_t measure, int16_t layer, int32_t from, int32_t to,
                            const StaffSpec& staffSpec, const GFHOLD& holder, const LayerPrefs layerPrefs[4],
                            const KeySpec* keySpec, bool includeHidden);
    void MarkEntriesForRelayout(int32_t from, int32_t to);   // layoutState 4
    void InvalidateEntriesInRange(int32_t from, int32_t to);  // layoutState 5
    void SetLayoutBitsInRange(uint16_t mask, int32_t from, int32_t to);
    void SetAutoLayoutBitsInRange(int32_t from, int32_t to);
    // The last entry changed; null for mask 0 (nothing changes) or none.
    TENTRY* ClearLayoutBitsInRange(uint16_t mask, int32_t from, int32_t to);
    void ClearCachedLayoutInRange(int32_t from, int32_t to);
    // TENTRY::ResetAutoFlags for the entries with entry flag 0x8000.
    void ResetAutoFlagsInRange(int32_t from, int32_t to);
    // Some entry before the end entry, valid or not, lacks entry flag 0x8000.
    bool AnyUnflaggedEntryInRange(int32_t from, int32_t to) const;
    // ---- Music spacing ----
    // Clears the manual horizontal offsets of the non-grace and/or grace
    // entries; true when any was cleared.
    bool ResetManualOffsets(bool nonGrace, bool grace);
    // The entry is the frame's first, or follows one with layout bit 0x4000,
    // and the measure is the first of its staff system (the given one, else
    // the system that holds the measure).
    bool EntryBeginsSystem(int16_t system, int16_t measure, int32_t index) const;
    // Valid entries left of xFrom, or (unless open-ended) at or right of xTo,
    // are marked as outside the window (layout bit 14, bits 0 and 2-5 off).
    void MarkEntriesOutsideWindow(int32_t xFrom, int32_t xTo, bool openEnded);

    // The first tuplet of the list holding the entry index; its first entry
    // index into `firstOut` when given.
    bool FindTupletContaining(int32_t index, int16_t* firstOut) const;
    // The valid entry closest to the position (grace entries only when asked);
    // -1 unless it lies within 1 VDU.
    int16_t FindEntryNearVdu(int32_t vdu, bool includeGrace) const;
    // Entry `occurrence` (from 0) of a run of entries at one position within
    // 1 VDU of `vdu` with the given voice-2 and grace bits; null when none.
    TENTRY* FindEntryAt(int32_t vdu, bool voice2, bool grace, int16_t occurrence);
    int16_t FindVoice2Partner(int32_t index) const;
    int16_t FindVoice1Partner(int32_t index) const;
    int16_t FindLastEntryByPosition() const;
    // The alteration of the nearest earlier note of that pitch (searching
    // back from entry position - 1, from the last entry when negative); 0
    // for position 0 or when none.
    int16_t FindPrecedingNoteValue(int32_t position, int16_t pitch, const KeySpec* keySpec);
    // The entry under a device point of the current drawing state: an entry
    // is hit when x lies within the cached notehead width from its left edge
    // (its x plus the measure origin); of a voice-1 and a voice-2 entry both
    // hit, the voice-2 one when the point lies below the voice-1 entry's
    // reference line. Nothing hit: `missed` set and the nearest voice-1 entry
    // to the right (or -1). With `useReports`, on a loaded layer frame, the
    // drawn entry report of the staff measure (current tracker list) nearest
    // to the point, within the notehead width, names the entry first.
    int16_t HitTestEntries(int32_t x, int32_t y, bool* missed, bool useReports);
    int16_t HitTestEntriesAtPoint(const tagPOINT& point, bool* missed, bool useReports);

    // ---- Frame and entry options (frame_options.cpp) ----
    // The frame's options record (other record 145): with transposeOnly its
    // options apply only when they transpose; otherwise its reset, stem and
    // transposition options, then fresh accidentals and notes sorted for
    // the key.
    void ApplyFrameOptions(uint16_t frameId, uint16_t staff, uint16_t measure, const TIMESIG* timeSig,
                           const KeySpec* keySpec, bool transposeOnly);
    // Option flags on every entry up to the first invalid one: 0x8000 keeps
    // only the mask's entry flags (and bits 31 and 15), 0x1000 freezes the
    // stem (up with 0x0008), 0x4000 transposes by `steps` (diatonically, or
    // with 0x0002 chromatically: low byte steps, high byte alteration); the
    // accidentals are recomputed when a note moved.
    void ApplyEntryOptions(uint16_t staff, uint16_t measure, uint32_t entryFlagMask, int16_t steps,
                           uint16_t optionFlags, const KeySpec* sortingKey, const KeySpec* pitchKey, bool restore);
    // Every entry's notes in pitch order for the key, with note ids and the
    // seconds of each chord flagged (TENTRY::SortNotesForKey).
    void SortAllNotesForKey(const KeySpec* keySpec);

    // Staff values entry layout reads (frame_layout_ranges.cpp), over the
    // entries whose elapsed positions lie in [from, to]. Preparation
    // also works out each entry's strings and frets on the staff's fret
    // instrument and marks the tablature slides that end at it.
    void PrepareEntriesForLayout(const StaffSpec& spec, const KeySpec* keySpec, int16_t measure, int32_t from,
                                 int32_t to);
    void ApplyStaffSpecToEntries(int16_t measure, const StaffSpec& spec, int32_t referencePos, int32_t from,
                                 int32_t to);
    void CalcEntryLayouts(int16_t position1, int16_t position2, int16_t staff, int16_t measure,
                          const StaffSpec& spec, const KeySpec* keySpec, int32_t referencePos, int32_t from,
                          int32_t to);
    // ApplyStaffSpecToEntries, then CalcEntryLayouts, over the range.
    void CalcEntryStaffLayout(int16_t position1, int16_t position2, int16_t staff, int16_t measure,
                              const KeySpec* keySpec, const StaffSpec& spec, int32_t referencePos, int32_t from,
                              int32_t to);
    // The note-list and rebeaming options of a frame's options record
    // (frame_note_list.cpp): only the listed notes are kept, an entry left
    // without notes becomes a rest (hidden, on a given pitch or at the
    // staff's rest position, as the options say), and the frame is rebeamed
    // to the time signature or at the stored break positions.
    void ApplyFrameNoteList(uint16_t staff, uint16_t measure, uint16_t frameId, const FrameOptionsRecord& options,
                            const TIMESIG& timeSig);

    // ---- Measuring services of entry and measure drawing ----
    // TENTRY::CalcWidths for every entry (entrydraw/entry_widths.cpp): with
    // one fresh glyph cache, respectively for entries first..last inclusive
    // with the caller's cache.
    void CalcEntryWidths(const KeySpec* keySpec);
    void CalcEntryWidthsRange(int32_t first, int32_t last, const KeySpec* keySpec, GlyphWidthCache& cache);
    // ANDs both flag words of every entry with the masks.
    void MaskEntryFlags(uint32_t flagsMask, uint16_t flags2Mask);
    // Alternate notation (measuredraw/alt_notation_draw.cpp). Applies the
    // notation to this layer frame over [from, to] (kEndOfMeasure: to the
    // end): display bits, slash noteheads, rests, and beat slashes appended
    // to `second` when given; on another layer than the notation's, hides
    // the entries unless the notation keeps the other layers. Answers the
    // kind (3 or 4) when a repeat sign replaces the layer, else 0.
    int16_t ApplyAltNotation(LTGRAF* second, int32_t from, int32_t to, const AltNotationInfo& info, int16_t staff,
                             int16_t measure, int16_t layer, const MSPEC& spec, const StaffSpec& staffSpec,
                             const KeySpec* keySpec, const TIMESIG& timeSig);
    // The notation of every staff-style range of the measure applied to the
    // layer; false when a repeat sign replaces it somewhere.
    bool ApplyAltNotationAtMeasure(int16_t staff, int16_t measure, int16_t layer, const MSPEC& spec,
                                   const KeySpec* keySpec, const TIMESIG& timeSig);
    // The note entries in the range become one slash notehead each.
    void MakeSlashNoteheads(int32_t from, int32_t to, bool slashFlag, const StaffSpec& staffSpec,
                            const KeySpec* keySpec);
    // Grace entries in the range are removed, every other entry becomes a rest.
    void RestoreRestsForNotation(int32_t from, int32_t to, bool anyShowFlag);
    // Each entry's xPos from the start of the measure's content
    // (measuredraw/position_entries.cpp). Positions are found for the
    // unscaled content width `contentRaw` in the positioning mode (0 manual,
    // 1 by time, 2 by the beat chart, 4 and 6 the same plus the manual
    // offset, 5 the manual offset alone, 3 and 7 kept), then brought to the
    // drawn width; grace notes move left of their note and, when asked, a
    // lone whole rest is centred. The duration is the frame's own with
    // useFrameDuration, else the time signature's. A front or back space of
    // 0x7FFFFFFF means the measure's own; measure 0 places by time behind a
    // front of 36. Answers the entries placed (0 when nothing was done).
    int32_t PositionEntries(int32_t contentRaw, int32_t contentWidth, const TIMESIG& timeSig, bool useFrameDuration,
                            int16_t mode, int16_t measure, int32_t front, int32_t back, bool centreWholeRest);

    // Stored enharmonic spellings (tentry_enharmonics.cpp). Apply: every
    // entry's pitch words marked as carrying their spellings, and each note
    // whose alteration record asks for it respelled in the key (null: the key
    // without sharps or flats); the entries sorted again and the accidentals
    // recomputed. Revert: the spellings taken back from the reference notes
    // and the mark cleared. Each answers whether any note changed.
    bool ApplyStoredEnharmonics(const KeySpec* keySpec);
    bool RevertEnharmonics(uint16_t staff, uint16_t measure);

    // ---- Ties across entries and measures ----
    // Recomputes the tie ends of the first entries from the previous
    // measure's last stored entry, sets the tie ends the frame's tie starts
    // call for (options kTieLookIntoNext, kTieDropUnpartnered); true when the
    // caller should recompute the accidentals.
    bool UpdateTies(int32_t prevLast, int32_t nextFirst, int16_t staff, int16_t measure, int32_t duration,
                    uint16_t options);

    // ---- Splitting at a position ----
    // Gives every voice an entry boundary at the position (VDU); the index of
    // the first entry at or after it that is not a marked grace note, -1 when
    // none, 0 for position 0.
    int16_t SplitEntriesAt(int32_t pos, bool tie, bool store, int32_t start, bool cutTies, bool noPadding);
    void SplitVoiceAt(int32_t pos, int32_t start, bool tie, bool store, bool cutTies);
    // Cuts tuplet `which` of those starting on entry `first` after `span` VDU
    // of its actual span; the index of the last entry of the first part.
    int16_t SplitTuplet(int32_t first, bool tie, bool store, int16_t which, int32_t span, int32_t pos,
                        int32_t* firstActual, int32_t* secondActual, int16_t* newTuplet);
    // The entry keeps `length` of its notated duration, a new stored entry
    // after it the rest; that entry's number, 0 when nothing was split.
    int32_t SplitEntryInTwo(int32_t index, int32_t length, bool tie, bool startsTuplet);
    // Moves the voice-2 entries, as voice 1, into `voice2`; their count.
    int32_t ExtractVoice2(LTGRAF& voice2, int32_t start);
    // What ExtractVoice2 does to a frame without voice-2 entries: positions
    // and durations set from `start`, no entry marked as launching a voice.
    void ClearVoice2Launches(int32_t start);
    void FillVoiceGaps();
    void DeleteFillerRests();
    bool InsertFillerEntry(int32_t index, int32_t position, int32_t duration, bool voice2);
    void InsertEntryCopies(int32_t index, int32_t position, const LTGRAF& source, int32_t first, int32_t end,
                           bool voice2, bool noPadding);
    void InsertVoice2After(int32_t index, const LTGRAF& source, int32_t first, int32_t end, bool noPadding);
    void PadForVoice2(LTGRAF& voice2, int32_t pos, bool noPadding);
    // Puts the entries of `voice2` back as the frame's second voice.
    void MergeVoice2(LTGRAF& voice2, int32_t pos, bool noPadding);

    // ---- Reduction to legal durations and rebeaming ----
    void ReduceEntries(bool deleteStored, uint16_t frameId, const TIMESIG& timeSig, bool notesToo, bool merge,
                       bool dropTupletRecords, const KeySpec* key, int16_t staff, int16_t measure, int32_t from,
                       int32_t to, bool anyRest, bool mergeVoice2Flag);
    // Beam breaks from the beats of the time signature.
    void RebeamToTimeSig(const TIMESIG& timeSig, int32_t from, int32_t to, bool deleteBeamDetails,
                         bool overrideLocks);
    void ReduceEntriesPass(const ReduceRequest& request);
    int32_t CollapseTuplet(uint16_t frameId, bool deleteStored, bool dropTupletRecords, int32_t first,
                           int16_t tuplet, int32_t* referenceLength, bool* allRests, bool* changed);
    int32_t NextVoiceEntry(int32_t index) const;
    void DropTrailingTieRests(bool deleteStored, bool markedOnly);
    bool HasNoteEntry() const;

    // ---- Respelling for a key (key_respelling.cpp) ----
    // First pass: every note of the note entries, read in the key, becomes
    // its MIDI key with a spelling hint (ENOTE::RespellInKey); the frame must
    // not be drawn or saved in that form.
    void RespellNotesInKey(const KeySpec* keySpec);
    // Second pass: every note spelled in the key from its MIDI key and hint
    // (RespellNoteForKey), then the notes put in pitch order for the key.
    void RespellNotesForKey(const KeySpec* keySpec);

    // ---- Percussion remapping (entrydraw/entry_transpose.cpp) ----
    // Each note of the note entries starting in [from, to] whose percussion
    // note type (else whose MIDI key in the key) the mapping names takes the
    // mapping's target: a note type becomes the note's percussion note code,
    // a MIDI key its pitch. Every pair used is added once to the results.
    // True when a note changed.
    bool RemapPercussionNotes(int32_t from, int32_t to, const PercussionTransposeInfo& info,
                              PercussionTransposeResults& results, uint8_t option, const KeySpec* keySpec);

    // ---- Note maps (entrydraw/note_map.cpp) ----
    // TENTRY::ApplyNoteMap for every note entry starting in [first, last].
    void ApplyNoteMap(int32_t first, int32_t last, const std::map<PercussionNoteKey, PercussionNoteKey>& map,
                      std::set<std::pair<PercussionNoteKey, PercussionNoteKey>>& results, bool add,
                      const KeySpec* sortKey, const KeySpec* pitchKey, bool keyFlag);

    // ---- Tie repair ----
    // ANDs the note word of every note of every valid entry with the mask.
    void MaskNoteFlags(uint32_t noteWordMask);

    // ---- Saving ----
    // Stores every valid entry, chained from `prev` through the frame to
    // `next`; false when the frame is empty or a store failed.
    bool StoreEntries(int32_t prev, int32_t next);
    // The same, the tail's beats (may be null) stored after the frame's
    // entries as if the frame held them; each takes its number in the tail.
    bool StoreEntries(int32_t prev, int32_t next, ScratchBeatTail* tail);
    // Cuts the frame's stored run out of its chain; false for an empty frame.
    bool DetachStoredRun();
    void RebuildPlaceholderFrame(int16_t measure, uint16_t frameId, bool trim);
    bool AllDurationsLegal() const;

    // ---- Frame copy and reconciliation with the old entries ----
    // Copies `count` entries of the source from index `from` over this
    // frame's entries from index `to`, growing the frame as needed; nothing
    // for a negative index or count. Positions are not recalculated.
    void CopyEntriesFrom(const LTGRAF& source, int32_t from, int32_t to, int32_t count);
    // After a rebuild and save: each rebuilt entry takes over the old entry at
    // its position (and grace flag), old entries that none took over before
    // the last rebuilt position are deleted, and the note details of notes
    // whose ids changed follow them; each change is added to the map.
    void ReconcileWithOriginal(const LTGRAF& original, NoteIdMap* map);

protected:
    STVLIST<TENTRY> entries;  // the real entries, then the end entry
    STVLIST<TupletRec> tuplets;
    std::shared_ptr<TemporaryEntries> temporaries;

private:
    bool IsValid(int32_t index) const;
    bool IsVoice2(int32_t index) const;
};

class TGRAF : public LTGRAF {
public:
    TGRAF() = default;
    ~TGRAF() override = default;

    // LTGRAF::Renew, and the staff, measure and layer of a new frame.
    void Renew();

    // ---- Performed notes (entrydraw/frame_events.cpp) ----
    // One record per note of the note entries from record `first` on (an
    // entry whose notes do not fit is left out whole), then the terminator
    // and the list sorted by start. With `performance` the notes' velocity,
    // performance offsets and string channels are added and the entries'
    // tablature alterations deleted. The terminator's index, -1 (nothing
    // terminated) when the list has no room for it.
    int32_t FrameToEvents(CptrList& list, int32_t first, bool performance, int32_t timeBase, const KeySpec* keySpec);
    // From time 0 without performance data; with `append` from the list's
    // terminator, else from record 0.
    void EntriesToEvents(CptrList& list, bool append, const KeySpec* keySpec);
    void EntriesToPerformedEvents(CptrList& list, bool append, int32_t timeBase, const KeySpec* keySpec);

    // N more real entries before the end entry; the index of the first new
    // one, negative when the list cannot grow.
    int32_t InsertEntries(int32_t n);
    // The first entry holding part of the note selection, and its index;
    // null and -1 when none.
    TENTRY* FindSelectedEntry(int32_t* index);

    // Loading a layer's stored entries (defined with the layer frames).
    // Empties the frame; frame id 0 fails; otherwise loads the frame's
    // entries and finishes them.
    bool LoadFrameById(uint16_t staff, uint16_t measure, int16_t layer, uint16_t frameId, bool percussion,
                       bool respell, const KeySpec* keySpec);
    // The layer's frame from the staff measure's holder, the staff's
    // percussion state at the measure start, respelling on, no key.
    bool LoadLayer(uint16_t staff, uint16_t measure, int16_t layer);
    // The layer's entries without the finishing step; false when the layer
    // has no frame.
    bool LoadLayerEntries(uint16_t staff, uint16_t measure, int16_t layer);
    // Loads the holder (copied to `holderOut` when given, in every case);
    // a hidden holder gives 0 unless hidden ones are included. The frame id
    // loaded, 0 otherwise.
    uint16_t LoadLayerFrame(uint16_t staff, uint16_t measure, int16_t layer, bool includeHidden, GFHOLD* holderOut,
                            bool percussion, bool respell, const KeySpec* keySpec);

    // Ties or unties the note of the pitch value (every note when the entry
    // has none) of entry `index` with the next (direction 1) or previous (-1)
    // entry of its voice; at the frame's edge the tie continues across the
    // barline. True when anything was toggled (entry/tie_toggle.cpp).
    bool ToggleTie(int32_t index, int16_t direction, int16_t pitch, const KeySpec* keySpec, int16_t staff,
                   int16_t measure);

    // The staff and measure the frame was last loaded for.
    uint16_t staff = 0;
    uint16_t measure = 0;
    int16_t layer = 0;

private:
    bool LoadFrameEntries(uint16_t frameId, bool percussion, bool finish, bool respell, const KeySpec* keySpec);
};

// Renews the frame when it goes out of scope: declared at the top of a loop
// body, it stands for a frame constructed there, the frame's block kept.
class RenewAtScopeEnd {
public:
    explicit RenewAtScopeEnd(TGRAF& renewed) : frame(renewed) {}
    ~RenewAtScopeEnd() { frame.Renew(); }
    RenewAtScopeEnd(const RenewAtScopeEnd&) = delete;
    RenewAtScopeEnd& operator=(const RenewAtScopeEnd&) = delete;

private:
    TGRAF& frame;
};

// The staff space entry layout uses for a line spacing (1/64 VVPU): rounded
// to whole VVPU, then up to an even number of at least 2, times 64.
int32_t StaffSpaceForLineSpacing(int32_t lineSpacing);
