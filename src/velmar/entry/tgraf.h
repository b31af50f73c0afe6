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

#include "velmar/entry/tentry.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/util/stvlist.h"

class GFHOLD;
class KeySpec;
struct ReduceRequest;
struct TIMESIG;
struct ENTRYREC;
struct FrameRecord;

// Bits of TENTRY::flags2 that frame loading and the elapsed walk read.
enum : uint16_t {
    kEntryFlags2RecalcAccidentals = 0x0004,  // the frame's accidentals are recomputed after loading
    kEntryFlags2TupletScaled = 0x0008,       // the actual duration was scaled by a tuplet
    kEntryFlags2KeepNoteOrder = 0x0080,      // a non-percussion entry keeps its note order on loading
};

// Bits of TENTRY::flags that the frame itself tests.
enum : uint32_t {
    kEntryGrace = 0x00800000,
};

// One tuplet of a frame, derived from the definitions on its first entry.
struct TupletRec {
    int16_t firstEntry = 0;  // index of the entry that starts it
    int16_t lastEntry = 0;   // index of the entry it ends on; 0 for grace notes
    int16_t tupletNumber = 0;
    int32_t actualSpan = 0;  // VDU; 0 for grace notes
    TupletDef def;
    // Drawing state, owned by entry drawing.
    uint8_t layoutFilled = 0;
    uint8_t drawOption = 0;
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

    // Real entries, without the end entry.
    int32_t GetEntryCount() const;
    TENTRY* GetEntry(int32_t index);
    const TENTRY* GetEntry(int32_t index) const;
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
    // Removes entry `index`: with fixVoice2 a launching entry's voice-2 run
    // becomes voice 1 first; with deleteStored its stored entry is unlinked
    // and deleted (with its details under deleteDetails) unless the deletion
    // is deferred. The slot at the index afterwards (the next entry or the end
    // entry); null for an index outside the entries.
    TENTRY* DeleteEntry(int32_t index, bool deleteStored, bool deleteDetails, bool fixVoice2);
    // Removes entries from the list only; false outside the entries.
    bool RemoveEntries(int32_t index, int32_t count);
    // Drops every real entry.
    void Empty();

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
    bool Transpose(int16_t interval, bool chromatic, const KeySpec* source, const KeySpec* destination,
                   bool downward, bool option);
    bool TransposeRange(int32_t from, int32_t to, int16_t interval, bool chromatic, const KeySpec* source,
                        const KeySpec* destination, bool downward, bool option);
    // Moves the notes of the entries starting in the range by staff steps
    // (and, chromatically, by an alteration as well).
    void TransposeDiatonic(int32_t from, int32_t to, int16_t steps, const KeySpec* source,
                           const KeySpec* destination, bool option);
    void TransposeChromatic(int32_t from, int32_t to, int16_t steps, int16_t alteration, bool option,
                            const KeySpec* source, const KeySpec* destination);

    // Tuplet `index` of the list; false outside it.
    bool GetTuplet(int32_t index, TupletRec* out) const;
    int32_t GetTupletCount() const { return tuplets.GetCount(); }
    // The last entry index of the first tuplet starting at the entry with
    // that tuplet number; -1 when none.
    int32_t FindTupletEnd(int32_t firstEntry, int16_t tupletNumber) const;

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
    // Accidentals and enharmonic respelling in a key. Without a key held by
    // the engine both leave the notes as stored; RespellMarkedNotes answers
    // whether any note changed.
    void CalcAccidentals(const KeySpec* keySpec);
    bool RespellMarkedNotes(const KeySpec* keySpec);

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

    // ---- Saving ----
    // Stores every valid entry, chained from `prev` through the frame to
    // `next`; false when the frame is empty or a store failed.
    bool StoreEntries(int32_t prev, int32_t next);
    // Cuts the frame's stored run out of its chain; false for an empty frame.
    bool DetachStoredRun();
    void RebuildPlaceholderFrame(int16_t measure, uint16_t frameId, bool trim);
    bool AllDurationsLegal() const;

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

    // The staff and measure the frame was last loaded for.
    uint16_t staff = 0;
    uint16_t measure = 0;
    int16_t layer = 0;

private:
    bool LoadFrameEntries(uint16_t frameId, bool percussion, bool finish, bool respell, const KeySpec* keySpec);
};
