// The music spacing settings of the current document, held in one global
// object with the two spacing procedures: by note durations and by beats.
// Both hand each measure to column spacing when the settings ask for it.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "velmar/records/entry_flags.h"

struct EREGION;
class LTGRAF;
class TGRAF;
struct MSPEC;
class ColInfoList;
class EntryDrawCtx;
class KeySpec;
struct TIMESIG;

// The duration-width table: other tag 134, cmper = the duration in VDU,
// incident 0, the first word of the payload its width in VVPU. Cmper 0 holds
// the width of every duration the table does not list.
constexpr uint16_t kDurationWidthTag = 134;

// The music spacing option records (cmper -2): 108 of 34 bytes, and the
// 26-byte form 103 of older documents.
constexpr uint16_t kMusicSpacingOptionsTag = 108;
constexpr uint16_t kOldMusicSpacingOptionsTag = 103;
constexpr int32_t kMusicSpacingOptionsSize = 34;
constexpr int32_t kOldMusicSpacingOptionsSize = 26;

// Bits of `spacingFlags`.
enum : uint16_t {
    kSpacingColumns = 0x0001,
    kSpacingLyrics = 0x0002,
    kSpacingChords = 0x0004,
    kSpacingArticulations = 0x0008,
    kSpacingClefs = 0x0020,
    kSpacingLayerSeconds = 0x0040,
    kSpacingUnisonsMode2 = 0x0080,
    kSpacingNoColumnsSet = 0x0100,
    kSpacingUnisonsMode1 = 0x0200,
    kSpacingSkipFlagged = 0x0800,
    kSpacingPrinterDC = 0x1000,
    kSpacingOffsetMode2 = 0x2000,
    kSpacingInterpolateTable = 0x4000,
    kSpacingResetManualOffsets = 0x8000,
};

// Result bits of the spacing procedures.
enum : uint16_t {
    kSpacedWidthChanged = 0x1,
    kSpacedChartChanged = 0x2,
};

// One moment of a measure as spacing by durations collects it.
// A staff's own duration scaled to the measure's: value x measureDur /
// staffDur, half away from zero (value unchanged for staffDur 0).
int32_t ScaleToMeasure(int32_t value, int32_t measureDur, int32_t staffDur);

struct DURATIONS {
    int32_t start = 0;     // VDU, in the measure's time
    int32_t duration = 0;  // VDU
    int16_t width = 0;     // VVPU: the room this duration claims
    int16_t x = 0;         // VVPU: the position found for the start
};

// Start ascending, then duration ascending.
int CompareDurationItems(const DURATIONS& a, const DURATIONS& b);

struct MusicSpacer {
    int32_t spacingMethod = 0;     // 1 by beats, 2 by note durations, 3 reset to linear
    int32_t minMeasureWidth = 0;   // VVPU
    int32_t maxMeasureWidth = 0;   // VVPU
    int32_t minEntrySpace = 0;     // VVPU, the first column-spacing distance
    int32_t minEntrySpaceB = 0;    // VVPU, the second: after notes that start ties
    uint16_t spacingFlags = 0;
    uint8_t useWidthTable = 0;     // 1: widths from the duration-width table
    int32_t referenceDuration = 1024;  // VDU whose width is referenceWidth
    int32_t referenceWidth = 84;       // VVPU
    float spacingRatio = 1.618f;       // width factor per doubling of the duration
    int32_t graceEntrySpace = 12;      // VVPU, the third: after grace notes
    int16_t tableDefaultWidth = 84;    // VVPU, for durations the table lacks
    int32_t graceNoteMode = 2;         // not 1: grace notes lose their manual offsets

    // The width these settings give a duration (VVPU): the ratio formula, or
    // the duration-width table when `useWidthTable` is set.
    int32_t DurationWidth(int32_t duration, bool interpolate) const;

    // Every field from the 34-byte option record; fields 1 to 9 from the
    // 26-byte record of older documents (the rest keep their values).
    void SetFromOptions(const uint8_t record[kMusicSpacingOptionsSize]);
    void SetFromOldOptions(const uint8_t record[kOldMusicSpacingOptionsSize]);
    // The 34-byte record these settings store as.
    void GetOptions(uint8_t record[kMusicSpacingOptionsSize]) const;

    // True when any column-spacing option is set, or 0x0100 is clear.
    bool WantsColumnSpacing() const;

    // Spaces every measure of the region by note durations (by beats);
    // answers kSpacedWidthChanged and kSpacedChartChanged.
    uint16_t SpaceRegion(const EREGION& region);
    uint16_t SpaceRegionByBeats(const EREGION& region);

    // ---- Steps of spacing by durations, on one measure ----
    // Adds the frame's entries to the list: start and duration scaled from
    // the staff's duration S to the measure's T (unchanged when S is 0), a
    // duration already listed lending its width.
    void CollectFrameDurations(const LTGRAF& frame, int32_t measureDur, int32_t staffDur,
                               STVLIST<DURATIONS>& list) const;
    // The width of a measure held to the limits, scaled for a pickup of
    // `pickup` VDU in a measure of T.
    int32_t ClampWidth(int32_t width, int32_t pickup, int32_t measureDur) const;
    // Spacing by beats, one positioned frame: widens the beat of each entry
    // whose width passes the distance to the next entry, by the need scaled
    // from the entry's duration to the beat's, at most `maxMeasureWidth`.
    // Answers the new music width.
    // ---- Column spacing ----
    // Measures one staff of the measure and appends its columns.
    void CollectStaff(EntryDrawCtx& frames, int16_t staff, int16_t measure, ColInfoList& list, MSPEC& spec,
                      int32_t measureDur, int32_t staffDur, int16_t system) const;
    // Measures the current layer's entries of one voice and appends one run
    // of columns with its end column; answers the columns built (the end
    // column not counted). Voice-2 entries seen in the voice-1 pass are
    // counted in voice2Counter when given.
    int32_t BuildColumns(EntryDrawCtx& frames, int16_t staff, int16_t measure, int16_t layer, bool voice2Pass,
                         ColInfoList& list, int32_t referenceWidth, int32_t* voice2Counter, int32_t measureDur,
                         int32_t staffDur, int32_t percent, bool skipFlagged, const KeySpec& keySpec,
                         const TIMESIG& timeSig) const;

    int32_t WidenBeatsForFrame(TGRAF& frame, int16_t measure, const TIMESIG& measureTime, int32_t measureDur,
                               int32_t staffDur, int32_t musicWidth, const TIMESIG& staffTime, MSPEC& spec,
                               int32_t extra, bool interpolate) const;
};

// Sorts, appends the end item, lets every item push the items that start
// during it, and drops later items of one start. Answers the end x.
int16_t PlaceDurations(STVLIST<DURATIONS>& list);
// Rewrites the measure's chart from placed durations: header {T, end x} and
// one point per start before T.
void StoreDurationChart(int16_t measure, int32_t measureDur, const STVLIST<DURATIONS>& list);

// Appends filler rests of at most 16384 VDU until the frame lasts the
// staff's duration; the filler is never saved. True when any was added.
bool PadFrameWithFillerRests(TGRAF& frame, int32_t staffDur, uint16_t frameId);

// Document options read by spacing: the size of grace notes (percent) and
// the spacing of grace notes before their main entry in placement mode 2
// (VVPU). Neutral until the option pages load them.
extern int16_t GraceNoteSizePercent;
extern int16_t GraceNoteSpacing;

// The settings of the current document.
extern MusicSpacer GlobalMusicSpacer;

// The width the global settings give a duration.
int32_t DurationWidth(int32_t duration, bool interpolate);

