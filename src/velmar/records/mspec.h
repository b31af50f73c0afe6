// A measure's layout record paired with its measure number: how the engine
// reads and writes measure specs.
//
// Every change of a measure's time signature, repeats or whole record tells
// playback first (PlaybackDataChanged): what it derived from the measures is
// stale from then on.
#pragma once

#include <cstdint>

#include "velmar/records/meas_spec_data.h"
#include "velmar/records/meas_spec_flags.h"

class MeasSpecListMgr;
struct TIMESIG;

// Barline kinds (meflag bits 4-7, newflag bits 4-7).
enum : int16_t {
    kBarlineNone = 0,
    kBarlineSingle = 1,
    kBarlineDouble = 2,
    kBarlineThick = 4,
    kBarlineFinal = 5,
    kBarlineCustom = 14,
    kBarlinePreviousClosing = 15,  // left barline: the previous measure's closing one
};

// Key and time signature display modes.
enum : int16_t {
    kSigDisplayOff = 0,      // the system-start drawing draws nothing
    kSigDisplayOn = 1,
    kSigDisplayDefault = 2,
};

constexpr int16_t kDefaultMeasureWidth = 600;
constexpr int16_t kDefaultPositioningMode = 4;

struct MSPEC {
    uint16_t measure = 0;  // 0 when nothing is loaded
    MeasSpecData record;

    MSPEC() = default;
    explicit MSPEC(const MeasSpecData& data, uint16_t measureNumber = 0) : measure(measureNumber), record(data) {}

    // Reverses the byte order of each of the record's 13 words.
    static void SwapBytes(MeasSpecData* data);

    // The time signature: beats, beat duration and the two composite flags,
    // then the document's common and cut time rule. Setting it tells playback
    // when beats, duration or a composite flag change.
    void GetTimeSig(TIMESIG* out) const;
    void SetTimeSig(const TIMESIG& value);
    // The displayed time signature, with its symbol flag (only when neither
    // part is composite) and its two-bit display value; no change signal.
    void GetDisplayTimeSig(TIMESIG* out) const;
    void SetDisplayTimeSig(const TIMESIG& value);
    // Delete the composite lists of the (displayed) time signature; the
    // composite parts fall back to 4 beats of 1024.
    void DeleteTimeSigComposites();
    void DeleteDisplayTimeSigComposites();
    // Delete this measure's composite lists, then take a copy of the other's
    // (displayed) time signature with its composite lists duplicated.
    void CopyTimeSigFrom(const MSPEC& other);
    void CopyDisplayTimeSigFrom(const MSPEC& other);
    // Every byte of the other's record, each time signature with composite
    // lists of its own; tells playback. Nothing when other is this record.
    void CopyDataFrom(const MSPEC& other);

    // Stores the record under its measure number; nothing for a number at or
    // past the list bound or without a document.
    bool Save() const;
    // Sets the measure number and stores the record there, the list growing
    // as needed; tells playback first.
    bool SaveAsMeasure(int32_t measureNumber);
    // Appends the record as a new last measure and takes its number (0
    // without a document); tells playback first.
    int32_t Append();

    // The record of a new measure as the measure tools make it: width 600,
    // mode 4, 4 beats of 1024, single closing barline, left barline taken
    // from the previous measure, key 0, no repeats, breaks or extra space.
    void ResetToDefaults();

    // Repeats; each tells playback when the value changes.
    void SetForwardRepeat(bool on);
    void SetBackwardRepeat(bool on);
    bool HasForwardRepeat() const { return (record.meflag & kMeflagForwardRepeat) != 0; }
    bool HasBackwardRepeat() const { return (record.meflag & kMeflagBackwardRepeat) != 0; }

    int16_t GetPositioningMode() const;
    void SetPositioningMode(int16_t mode);
    int16_t GetBarlineKind() const { return int16_t((record.meflag & kMeflagBarlineMask) >> kBarlineKindShift); }
    void SetBarlineKind(int16_t kind);
    // The closing barline with the bits that go with its kind: a double,
    // final or thick barline also ends a multimeasure rest, runs through
    // every staff group and carries the heavy-barline bit a backward repeat
    // sets too; the other kinds clear the three, a backward repeat keeping
    // its bit.
    void SetClosingBarline(int16_t kind);
    static bool IsHeavyBarlineKind(int16_t kind);
    int16_t GetLeftBarlineKind() const { return int16_t((record.newflag & kNewflagLeftBarlineMask) >> kBarlineKindShift); }
    void SetLeftBarlineKind(int16_t kind);
    // Display modes kSigDisplayOff, kSigDisplayOn, kSigDisplayDefault.
    int16_t GetKeyDisplayMode() const;
    void SetKeyDisplayMode(int16_t mode);
    int16_t GetTimeDisplayMode() const;
    void SetTimeDisplayMode(int16_t mode);

    // Loads a measure of the current document as the current part sees it.
    // True, with the measure number set, when the measure exists; otherwise
    // the record becomes a new record, the measure number 0, and false.
    bool Load(int32_t measureNumber);
    // The same through a given manager (null: no document).
    bool LoadWithMgr(int32_t measureNumber, const MeasSpecListMgr* mgr);

    // The measure's length in VDU: with `actual`, the document's pickup when
    // it has one for this measure (measure 1 only); otherwise the length of
    // the record's time signature.
    int32_t GetDuration(int32_t measureNumber, bool actual) const;
};
static_assert(sizeof(MSPEC) == 28);

// Tells playback that the measures it plays from are about to change.
void SignalPlaybackChange();

// The stored record of a measure, or null for measures below 1 or without a
// manager (the current document's when none is given).
MeasSpecData* GetMeasureSpecRecord(int32_t measureNumber, MeasSpecListMgr* mgr = nullptr);
// 1 <= measure < the list bound of the current document.
bool IsValidMeasure(int32_t measureNumber);
// The record-layout version the manager keeps for its measure specs; 0
// without a document.
uint32_t GetMeasSpecVersion();
void SetMeasSpecVersion(uint32_t version);
// Removes a measure (later measures move down) with the composite lists of
// its time signatures; tells playback. False for measures that do not load.
bool DeleteMeasureSpec(int32_t measureNumber);
// Copies a measure's record over another (growing the list), composite lists
// duplicated; tells playback.
bool CopyMeasureSpec(int32_t from, int32_t to);
// The measure has a backward repeat with a repeat bracket.
bool MeasureHasRepeatBackBracket(int32_t measureNumber);

// The current document's measure-spec manager, made on first use; null
// without a document.
MeasSpecListMgr* GetMeasSpecListMgr();
// The number of measures of the current document; 0 without a document.
int16_t GetMeasSpecCount();
int16_t GetMeasureCount();
