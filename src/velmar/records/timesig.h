// A time signature value: beats over a beat duration in VDU, where either
// word may instead be the id of a composite list (other records 238 and 237).
//
// Every part of the program reads time signatures through it: filled from a
// measure's spec, from a staff's independent signature or from a preset, it
// answers how long the measure is, how many beats it has, where each beat
// starts and how long it lasts, for simple and composite values alike. A
// composite value whose lists are missing is read as a simple one from its
// two words.
#pragma once

#include <cstdint>
#include <vector>

struct MSPEC;
struct MeasSpecData;
struct StaffSpec;

// Flags of a time signature.
enum : uint16_t {
    kTimeSigCompositeTop = 0x80,     // beats is the id of an upper list (238)
    kTimeSigCompositeBottom = 0x40,  // beat duration is the id of a lower list (237)
    kTimeSigSymbol = 0x02,           // shown as common or cut time
    kTimeSigDisplayValueMask = 0x300,
};

constexpr int16_t kDefaultTimeSigBeats = 4;
constexpr int16_t kDefaultTimeSigBeatDuration = 1024;

// The seventeen presets of the time signature tools. Presets 2 and 5 hold
// the same value as 0 and 4; they differ once the symbol flag is set.
enum class TimeSigPreset : int16_t {
    kTwoTwo = 0,
    kTwoFour = 1,
    kCutTime = 2,
    kThreeFour = 3,
    kFourFour = 4,
    kCommonTime = 5,
    kFiveFour = 6,
    kThreeEight = 7,
    kTwoPlusThreeEight = 8,
    kThreePlusTwoEight = 9,
    kSixEight = 10,
    kTwoTwoThreeEight = 11,
    kThreeTwoTwoEight = 12,
    kNineEight = 13,
    kTwelveEight = 14,
    kFourFourShownTwoTwo = 15,
    kFourFourShownCut = 16,
};
// What GetPresetIndex answers for a value that is no preset.
// The longest measure a score needs: 128 breves (a free cadenza of 99 whole
// notes fits four times over). Positions inside it, in 1/64 VDU, stay within
// 32 bits.
constexpr int32_t kLongestMeasureDuration = 128 * 0x4000;
constexpr int16_t kNoTimeSigPreset = 17;
constexpr int16_t kLastTimeSigPreset = 16;

struct TIMESIG {
    int16_t beats = 0;
    int16_t beatDuration = 0;
    uint16_t flags = 0;

    // ---- Construction (each starts from all zeros) ----
    TIMESIG() = default;
    // The measure's own time signature (LoadForMeasure).
    explicit TIMESIG(int16_t measure);
    explicit TIMESIG(const MSPEC& spec);
    explicit TIMESIG(const MeasSpecData& record);
    // The time signature in effect for a staff in a measure; staff 0 means
    // the measure's own.
    TIMESIG(int16_t staff, int16_t measure);
    TIMESIG(int16_t staff, int16_t measure, const MSPEC& spec);
    TIMESIG(int16_t staff, int16_t measure, const MeasSpecData& record);
    TIMESIG(int16_t staff, int16_t measure, const StaffSpec& staffSpec);
    TIMESIG(int16_t staff, int16_t measure, const MSPEC& spec, const StaffSpec& staffSpec);
    TIMESIG(int16_t staff, int16_t measure, const MeasSpecData& record, const StaffSpec& staffSpec);
    explicit TIMESIG(TimeSigPreset preset);

    // 4 beats of 1024, no flags.
    static void SetDefault(TIMESIG* out);

    // ---- Loading the actual time signature ----
    // False, the value unchanged, when the measure does not exist.
    bool LoadForMeasure(int16_t measure);
    void SetFromMSPEC(const MSPEC& spec);
    void SetFromMeasSpecData(const MeasSpecData& record);
    // Staff 0: the measure's; else as LoadForStaff with the staff's spec at
    // the start of the measure (its staff styles applied).
    bool SetForStaffMeasure(int16_t staff, int16_t measure);
    void SetForStaffMeasure(int16_t staff, int16_t measure, const MSPEC& spec);
    void SetForStaffMeasure(int16_t staff, int16_t measure, const MeasSpecData& record);
    // The staff's own independent time signature when its spec allows them
    // and it has one in the measure; otherwise the measure's (loaded, or the
    // one of the given spec or record).
    bool LoadForStaff(int16_t staff, int16_t measure, const StaffSpec& staffSpec);
    void SetForStaffMeas(int16_t staff, int16_t measure, const MSPEC& spec, const StaffSpec& staffSpec);
    void SetForStaffMeas(int16_t staff, int16_t measure, const MeasSpecData& record, const StaffSpec& staffSpec);
    // An index above 16 leaves the value unchanged. A composite preset
    // stores a new upper list each time.
    void SetPreset(int16_t index);

    // ---- Loading the displayed time signature ----
    // The measure's separate displayed time signature when it shows one,
    // else its actual one.
    void SetDisplayedFromMSPEC(const MSPEC& spec);
    bool LoadDisplayedForMeasure(int16_t measure);
    bool LoadDisplayedForStaffMeasure(int16_t staff, int16_t measure);
    // The staff's own displayed (else own actual) time signature where its
    // spec allows independent ones and it has one; otherwise the measure's.
    bool LoadDisplayedForStaff(int16_t staff, int16_t measure, const StaffSpec& staffSpec);
    bool LoadDisplayedForStaff(int16_t staff, int16_t measure, const MSPEC& spec, const StaffSpec& staffSpec);
    void SetDisplayedForStaffMeasure(int16_t staff, int16_t measure, const MSPEC& spec);

    // ---- Setters and record upkeep ----
    // Beats and duration; flags become exactly the two composite bits asked for.
    void Set(int16_t beats, int16_t beatDuration, bool compositeTop, bool compositeBottom);
    // As Set, plus the symbol flag and the two-bit display value.
    void SetDisplayed(int16_t beats, int16_t beatDuration, bool compositeTop, bool compositeBottom, bool symbol,
                      int32_t displayValue);
    // The value shown for a preset: (2+3)/8 and (3+2)/8 show 5/8, the two
    // 7/8 presets show 7/8, 15 shows 2/2 and 16 the cut-time symbol.
    void SetDisplayPreset(int16_t index);
    // 0..16, or kNoTimeSigPreset.
    int16_t GetPresetIndex() const;
    // Clears the symbol flag, then sets it for a plain 4/4 (2/2) when the
    // document abbreviates common (cut) time; true when it was set.
    bool ApplyAbbreviation();
    // The same rule under the name the dialogs use: the symbol flag follows
    // the document's common- and cut-time options.
    void SetAbbreviationFromOptions() { ApplyAbbreviation(); }
    // True for a plain 4/4 (2/2) whose symbol flag is not what the
    // document's common-time (cut-time) option would give it.
    bool AbbreviationDiffersFromDefault() const;
    // A plain 4/4 or 2/2: the two values that can be shown as a symbol.
    bool CanBeAbbreviated() const;
    // Deletes the composite lists the value refers to and falls back to 4
    // beats (top) or a beat of 1024 (bottom) for the composite parts.
    void DeleteComposites();
    // Becomes a copy of source whose composite lists are duplicated under new
    // ids, so that the two values own separate lists.
    void CopyWithComposites(const TIMESIG& source);

    bool IsCompositeTop() const { return (flags & kTimeSigCompositeTop) != 0; }
    bool IsCompositeBottom() const { return (flags & kTimeSigCompositeBottom) != 0; }
    bool IsComposite() const { return IsCompositeTop() || IsCompositeBottom(); }

    // ---- Queries ----
    // The same value: the composite and symbol flags agree, and either both
    // composite lists hold the same elements or beats and beat duration
    // agree. The display value bits are not compared.
    bool IsEqual(const TIMESIG& other) const;
    bool NotEqual(const TIMESIG& other) const { return !IsEqual(other); }

    // The length of a measure in VDU (held inside the 32-bit range).
    int32_t GetMeasureDuration() const;
    // Whether the measure is no longer than any a score needs (see
    // kLongestMeasureDuration): what a file gives beyond it is damage.
    bool HasSaneLength() const { return GetMeasureDuration() <= kLongestMeasureDuration; }
    int16_t GetBeatCount() const;
    // A simple value answers its beat duration for every n; a composite one
    // answers 0 past its last beat.
    int32_t GetBeatDuration(int32_t n) const;
    // Where beat n starts: the durations of beats 0 .. n-1; 0 for n <= 0.
    int32_t GetVduOfBeat(int32_t n) const;
    // GetVduOfBeat of 0 .. count (count + 1 values) from one walk over the
    // signature, where a call per beat walks a composite one each time.
    std::vector<int32_t> GetBeatStarts(int32_t count) const;
    // The 0-based beat holding position v; the beat count at or past the
    // measure's end.
    int32_t GetBeatAtVdu(int32_t v) const;
    // How many parts beat n divides into (1 for simple values).
    int32_t GetBeatPartCount(int32_t n) const;
    // The length of the first m of the p parts of beat n: where part m
    // starts, counted from the beat's start.
    int32_t GetBeatPartDuration(int32_t n, int32_t m, int32_t p) const;
    // The 0-based part of beat n that holds an offset from the beat's start.
    int32_t GetBeatPartAtVdu(int32_t n, int32_t offset) const;
    // Whether some beat lasts a dotted value.
    bool HasDottedBeats() const;
    // The written fraction (2 beats of 1536 are 6/8); false for composite values.
    bool GetFraction(int32_t* numerator, int32_t* denominator) const;
    // A count of equal units that spans the measure (both 0 when there is no
    // unit to take).
    void GetSimpleEquivalent(int32_t* count, int32_t* unit) const;

    // Tempo is VDU per playback-clock tick in 16.16 fixed point; rates go by
    // beat 0. A beat 0 of no duration makes the rates from a tempo 0.
    int32_t TempoToBeatRate(int32_t tempo) const;         // hundredths of beats per minute
    int32_t BeatRateToTempo(int32_t rate) const;
    int32_t BeatsPerMinuteToTempo(int32_t bpm) const;
    double TempoToBeatsPerMinute(int32_t tempo) const;

    // ---- Drawing (measuredraw/timesig_draw.cpp) ----
    // Draws (measureOnly clear) or measures the signature after its space
    // before, at x on a staff whose top line is at y (VVPU) with `lineSpacing`
    // VVPU between lines, at `percent` size: the common or cut time symbol
    // for an abbreviated 4/4 or 2/2, the groups of a composite signature, else
    // two numbers. Answers the x after it and its space after. Drawing
    // brackets it with a time-signature marker and, when staff and measure
    // are not 0 and the tracker index names a tracker of the current list,
    // hands that tracker a report. `extent` (may be null) gets its extent in
    // 1/64 VVPU.
    int32_t Draw(int16_t staff, int16_t measure, bool previousMeasure, int32_t x, int32_t y, bool measureOnly,
                 int32_t percent, int32_t lineSpacing, int32_t trackerIndex, struct ERECT* extent) const;
};
static_assert(sizeof(TIMESIG) == 6);

// The numerator of a written fraction: a x b.
int32_t TimeSigNumerator(int16_t a, int16_t b);
// The denominator written for a beat duration (4 for 1024, 8 for 1536; 0 when
// the duration has none) and the multiplier (1, 3, 7, ...) that turns a dotted
// beat into plain ones.
int32_t TimeSigDenominator(int32_t duration, int32_t* multiplier);

// Both time signatures of `from` (a measure or a staff's own signatures) into
// `to`, their composite lists duplicated so that `to` owns its own.
template <typename SigHolder>
void CopyTimeSigsWithComposites(const SigHolder& from, SigHolder* to)
{
    TIMESIG source;
    TIMESIG copy;
    from.GetTimeSig(&source);
    copy.CopyWithComposites(source);
    to->SetTimeSig(copy);
    from.GetDisplayTimeSig(&source);
    copy.CopyWithComposites(source);
    to->SetDisplayTimeSig(copy);
}

// How far a measure's displayed-value flag bits sit above a time
// signature's.
constexpr int kDisplayValueShift = 4;
