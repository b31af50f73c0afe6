// CPTRRECORD: one note as played, or as read back from notation, with its
// times, key and bookkeeping; CptrList: a list of them ended by a record
// whose start is INT_MAX. Times are VDU from the start of the measure.
#pragma once

#include <climits>
#include <cstdint>

#include "velmar/util/stvlist.h"

class KeySpec;
class TGRAF;
struct EarlierFrameEntries;
struct StaffSpec;
struct TIMESIG;

#pragma pack(push, 1)
struct CPTRRECORD {
    int32_t playedStart;
    int32_t playedEnd;
    uint8_t playedKey;
    uint8_t track;
    uint8_t channel;
    uint8_t velocity;
    int32_t start;  // INT_MAX in the terminator
    int32_t end;
    int16_t key;
    uint32_t noteWord;
    int32_t splitMark;
    int16_t entryIndex;
    int16_t noteId;
    int32_t sourceEntry;
    int16_t sourceNoteId;
    int16_t group;
    uint8_t hasLyric;
    int16_t lyricType;
    int16_t lyricNumber;
    int16_t syllable;

    void Clear() { *this = CPTRRECORD{}; }
    bool IsTerminator() const { return start == INT_MAX; }
    // Swaps start with end and playedStart with playedEnd.
    void SwapTimes();
    // A zero-length marker at the time: key 0, note word 0.
    void SetMarker(int32_t time);
    // The lyric attachment (hasLyric, lyricType, lyricNumber, syllable) as one block.
    void AttachLyric(const void* attachment);
    uint8_t* GetLyric() { return &hasLyric; }
    int16_t GetNoteId() const { return noteId; }
    void SetNoteId(int16_t id) { noteId = id; }
    // A copy into MainCptrList before the first record that does not start
    // earlier; dropped when the list is full.
    void InsertByStart() const;
};

// One beat of the quantiser's beat grid.
struct FQ_BEATS {
    int32_t beatStart;   // INT_MAX in the terminator
    int32_t beatLength;  // INT_MAX in the last real beat and the terminator
    uint8_t divisions;   // 255 no division fitted; 0 not analysed yet
    uint8_t notatedDivisions;
    int16_t divisionUnit;
};

// One grid point of the beat grid.
struct FQ_CHOP {
    int32_t from;  // first played time of the cell; INT_MAX in the terminator
    int32_t at;    // the grid point; INT_MAX in the terminator
    int16_t index; // within its beat, 0 on the beat
};
#pragma pack(pop)
static_assert(sizeof(CPTRRECORD) == 49);
static_assert(sizeof(FQ_BEATS) == 12);
static_assert(sizeof(FQ_CHOP) == 10);
// Bytes of the lyric attachment.
constexpr int32_t kCptrLyricBytes = 7;

// Bits of CPTRRECORD::noteWord.
constexpr uint32_t kCptrNoteBit = 0x80000000u;
constexpr uint32_t kCptrTiedForward = 0x40000000u;
constexpr uint32_t kCptrTiedFromBefore = 0x20000000u;

class CptrList : public STVLIST<CPTRRECORD> {
public:
    // The record; for an index outside the list a shared scratch record,
    // zeroed on every such call. Never null. Inline: the quantiser's passes
    // ask for records one by one, many times a staff and measure.
    CPTRRECORD* At(int32_t index)
    {
        if (index >= 0 && index < GetCount() && GetItems())
            return GetItems() + index;
        return OutsideRecord();
    }
    // A zeroed record with start and end INT_MAX appended; its index, -1
    // when the list cannot grow.
    int32_t AppendTerminator();
    // Records before the terminator (the count when there is none). The
    // passes ask for it again and again: the list is walked through one
    // pointer against one bound read once.
    int32_t CountRecords() const
    {
        const CPTRRECORD* const first = GetItems();
        const int32_t count = GetCount();
        for (int32_t i = 0; i < count; ++i)
            if (first[i].IsTerminator())
                return i;
        return count;
    }
    // Records from `first` up to the terminator by start, equal starts the
    // longest first, then by played key; only when some neighbouring pair is
    // out of order. True when it sorted.
    bool SortByStart(int32_t first);

    // Grows by one copy; the new index or -1.
    int32_t Append(const CPTRRECORD& record) { return Add(record); }
    // Grows by one zeroed record; the index or -1.
    int32_t AppendEmpty();
    // RemoveAt, then AppendEmpty: the list keeps its length.
    void DeleteRecord(int32_t index);
    // Copies count records from `from` to `to` (overlap safe; negative
    // indices clip the block), then the last record's start becomes INT_MAX.
    // False, nothing moved, when the higher block would reach the last record.
    bool MoveRecords(int32_t count, int32_t from, int32_t to);
    // Opens room at `at` by moving the rest (terminator included) up by
    // count and copies count records from `from` into it; false, nothing
    // changed, when the list has no room.
    bool DuplicateRecords(int32_t count, int32_t from, int32_t at);
    // The largest end before the terminator, stopping at a held record; 0 when empty.
    int32_t LatestEnd() const;
    // Joins each tied-forward record with the first tied-from-before record
    // of the same key that starts where it ends.
    void FuseTiedPairs();

    // The beat-grid passes (beat_grid.cpp): starts and ends snapped to the
    // beats, the grid points chosen per beat, starts and ends snapped to
    // them, and gaps before the next note filled.
    void ApplyBeatGrid(int32_t measureEnd);
    void SnapToBeats(bool starts, int32_t measureEnd);
    bool EndIsRhythmic(int32_t index, int32_t measureEnd) const;
    void BuildChops(int32_t measureEnd);
    void SnapToChops(bool starts);
    void FillBeatGaps(int32_t measureEnd);

    // ---- The quantiser (quantizer.cpp): one staff's records of one measure
    // become entries of a frame, then the saved frame. ----
    // Clean-up and alignment: short notes dropped (unless kept: a file's
    // notes of a tick or two are music, a drum hit or a touch, not the
    // glitches of playing in), the beat grid or the rounding passes, records
    // at or past the end dropped, short notes expanded or dropped, sorted.
    void PrepareMeasure(int16_t measure, int32_t measureDuration, const TIMESIG& timeSig,
                        bool keepShortNotes = false);
    // Builds entries into the emptied frame: chords, rests, graces, ties and
    // a second voice; spelled (with spell) and respelled for the key.
    void QuantizeMeasure(int16_t staff, int16_t measure, int16_t clef, TGRAF& frame, bool spell,
                         int32_t measureDuration, const TIMESIG& timeSig, const KeySpec& keySpec);
    // Performance data, the frame holder's clef, tuplets, beams, the save.
    // A frame without a note entry is not written; answers the entries saved.
    // `earlier` (may be null) is handed to each save of the frame (SaveTGF).
    // `staffSpec` (may be null) is StaffSpec(staff, measure, 0) when the
    // caller has it built already.
    int MakeEntries(TGRAF& frame, int16_t staff, int16_t measure, int16_t layer, int16_t clef,
                    int32_t measureDuration, bool keepUnsaved, int32_t limit, EarlierFrameEntries* earlier = nullptr,
                    const StaffSpec* staffSpec = nullptr);
    int DropShortNotes();
    void DropBelowResolution();
    void ExpandShortNotes();
    void DropDuplicates();
    // Two onsets of one key that the grid put on one point stay two notes:
    // the one played later moves to the next grid point when that is free
    // for the key and inside the measure; a hit played just ahead of the
    // other (before the barline, or farther from the point) stays as a
    // grace before it.
    void SeparateRepeatedOnsets(int32_t measureDuration);
    // A note played inside the measure that the grid moved onto the closing
    // barline takes the last grid point before it instead of being lost.
    void KeepNotesBeforeBarline(int32_t measureDuration);
    // Drum notation: each hit is written up to the next hit of the staff,
    // at most to the end of its beat, and nothing is tied over a barline
    // (the played lengths stay in the records for the performance data).
    void HoldHitsToNextHit(int32_t measureDuration, const TIMESIG& timeSig);
    bool SeparateOneRepeatedOnset(int32_t measureDuration);
    bool KeyStartsAt(int16_t key, int32_t at) const;
    void DropFrom(int32_t time);
    void AlignChordEnds(int32_t resolution);
    void TrimBeforeNextChord(int32_t resolution, const TIMESIG& timeSig);
    void StretchToBeat(const TIMESIG& timeSig);
    void SnapToResolution(int32_t resolution);
    void BuildEntries(TGRAF& frame, int32_t measureDuration, const TIMESIG& timeSig);
    bool FillRests(TGRAF& frame, int32_t previous, int32_t next, int32_t* pending, int32_t measureDuration,
                   const TIMESIG& timeSig);
    int32_t PlaceGroup(int32_t first, TGRAF& frame, int32_t* pending, int32_t measureDuration,
                       const TIMESIG& timeSig);
    int32_t QuantizeGroupEnd(int32_t first, int32_t blockEnd, int32_t groupEnd, int32_t nextStart,
                             int32_t measureDuration, const TIMESIG& timeSig);
    int32_t FitIntoHeldNote(int32_t first, int32_t groupEnd, int32_t pending, int32_t measureDuration,
                            const TIMESIG& timeSig);
    // Cuts the records of the group at `first` that end after t: the copies
    // start at t, tied from before. The index behind the records ending at
    // t; -1 when nothing was cut.
    int32_t SplitRecordsAt(int32_t first, int32_t t);

    // Every note of every chord gets a destination group 1..groups
    // (transcription_split.cpp); a record no group takes keeps group 0.
    void DistributeToGroups(int16_t groups, bool oneEach, int shareKind, bool reverse, const int16_t digits[8]);

private:
    // The shared scratch record, zeroed, that At answers for an index
    // outside the list.
    static CPTRRECORD* OutsideRecord();
};

// With resize the destination holds the source's records and a terminator
// slot; without it the smaller count is copied. Behind the copy every
// destination record is cleared.
void CopyCptrList(const CptrList& source, CptrList& destination, bool resize);

// The module's lists, UI thread only.
extern CptrList MainCptrList;
extern CptrList SideCptrList;
constexpr int32_t kMainCptrListRecords = 128;
// MainCptrList to 128 records, SideCptrList to 0; true in every case.
bool InitTranscriptionLists();
void ClearTranscriptionLists();
