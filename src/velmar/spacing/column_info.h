// The working data of column spacing: one column per measured entry of a
// staff layer (and one at the end of each run), the rectangles entry
// measuring fills for an entry, and the list of a measure's columns with the
// alignment and lyric passes that work on it. Nothing here is stored.
#pragma once

#include <climits>
#include <cstdint>

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

struct MSPEC;

// An empty rectangle has left INT_MAX, top INT_MIN, right INT_MIN, bottom
// INT_MAX (1/64 VVPU, page coordinates, y up).
ERECT MakeEmptyRect();
bool IsEmptyRect(const ERECT& rect);
// The smallest rectangle holding both; an empty one adds nothing.
ERECT UniteRects(const ERECT& a, const ERECT& b);
// 1/64 VVPU to VVPU, half away from zero; the empty edges pass unchanged.
int32_t Vvpu64ToVvpu(int32_t value);

// One syllable drawn for an entry.
struct LYRICBOUNDRECT {
    int16_t kind = 0;    // detail tag of the lyric assignment: 1106, 1107 or 1108
    int16_t number = 0;  // the assignment's incidence
    ERECT rect = MakeEmptyRect();
    uint8_t movable = 0;  // spacing may shift the syllable
};

constexpr int32_t kEntryBoundsSlots = 12;

// The rectangles entry measuring fills for one entry (1/64 VVPU); the same
// set serves the columns of spacing and the bounds of drawn entries.
struct EntryBoundsSet {
    ERECT noteheads[kEntryBoundsSlots];
    ERECT notehead;       // the notehead rectangle of the entry (a rest: the rest)
    ERECT noteheadsDrawn; // drawn bounds of the noteheads (a rest: the rest)
    ERECT accidentals[kEntryBoundsSlots];
    ERECT accidentalBounds;
    ERECT dots[kEntryBoundsSlots];
    ERECT dotBounds;
    ERECT whole;          // the whole entry as drawn
    ERECT lyricBounds;
    ERECT articulationBounds;
    STVLIST<LYRICBOUNDRECT> syllables;

    EntryBoundsSet();
    EntryBoundsSet(const EntryBoundsSet& other);
    EntryBoundsSet& operator=(const EntryBoundsSet& other);
    // Every rectangle empty, the syllable list empty.
    void Clear();
    // Item `index`, or a default item outside the list.
    LYRICBOUNDRECT GetSyllable(int32_t index) const;
    // Every rectangle times 100 / scale (a drawing scale in percent).
    void ScaleToFull(float scale);
    // Every rectangle, the syllables' included, scaled from old to new
    // percent as ERECT::Scale does.
    void Scale(float newScale, float oldScale);
};
// A byte move leaves the syllable list's block with its one owner.
STV_LIST_RELOCATABLE(EntryBoundsSet);
using COLBOUNDRECTS = EntryBoundsSet;
using EntryDrawBounds = EntryBoundsSet;

// One column: a measured entry of one staff layer, or the end of a run.
struct COLINFO {
    int16_t staff = 0;
    int16_t layer = 0;
    int16_t entryIndex = -1;   // -1 for an end column
    int32_t entryNumber = -1;  // -1 for an end column
    int16_t percent = 100;     // staff size in the system
    uint8_t voice2 = 0;        // the voice-2 run of its layer
    uint8_t end = 0;           // the end column of its run
    uint8_t anchored = 1;
    uint8_t rest = 0;
    int32_t vdu = 0;           // in the measure's time; an end column: the frame's duration
    int32_t duration = 0;
    int16_t x = 0;             // x24: in the current layout; an end column: the reference width
    int16_t tightX = 0;        // x26
    int16_t accidentalCount = 0;  // c28
    int16_t left = 0;          // c30: left extent relative to x (grace notes before included)
    int16_t right = 0;         // c32: right extent, the distance after included
    int16_t after = 0;         // c34: the distance required after the entry
    int16_t noteheadWidth = 0; // c36
    int16_t dotWidth = 0;      // c38
    int16_t dotGap = 0;        // c40
    int16_t accidentalWidth = 0;  // c42
    EntryBoundsSet bounds;
};
STV_LIST_RELOCATABLE(COLINFO);

// Sorted moment of a column: its VDU position and its index in the list.
struct DURINFO {
    int32_t vdu = 0;
    int16_t column = 0;
};

class ColInfoList : public STVLIST<COLINFO> {
public:
    ColInfoList(int16_t measureNumber, MSPEC& measureSpec, int32_t entrySpace)
        : measure(measureNumber), spec(measureSpec), minEntrySpace(entrySpace)
    {
    }

    COLINFO& At(int32_t i) { return GetItems()[i]; }
    const COLINFO& At(int32_t i) const { return GetItems()[i]; }

    // ---- Alignment and chart widths (the cached chart of the measure) ----
    void AlignColumnsByDuration(int16_t measureNumber);
    bool AlignColumnsByBeats(int16_t measureNumber);
    bool SetChartFullWidth(int16_t measureNumber);
    // The free space after column c: to the left edge of the next column.
    int32_t GetGap(int32_t c) const;
    // One item per column sorted by VDU, ties by column index.
    void BuildDurInfo(STVLIST<DURINFO>& out) const;

    // ---- Lyric spacing ----
    void FitLyrics();
    bool GetLyricExcess(int32_t column, int32_t shift, int32_t* left, int32_t* right);
    void LyricRoomLeft(int32_t column, int32_t syllable, int32_t* overhang) const;
    void LyricRoomRight(int32_t column, int32_t syllable, int32_t shift, int32_t* overhang, bool wantsRoom,
                        int32_t* spare) const;
    void MoveSyllable(int32_t dx, int32_t entryNumber, EntryBoundsSet& bounds, int32_t syllable);
    // Whether b follows a in one run.
    bool SameRun(int32_t a, int32_t b) const;

    int16_t measure;
    MSPEC& spec;
    int32_t minEntrySpace;
};

// A syllable of `bounds` level with `syllable`: the leftmost (or the one
// reaching furthest right) among several.
bool FindOverlappingSyllable(const LYRICBOUNDRECT& syllable, const EntryBoundsSet& bounds, bool preferLeftmost,
                             int32_t* index);
