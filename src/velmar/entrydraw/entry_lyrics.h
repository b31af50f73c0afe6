// Lyrics on entries: the syllables of an entry's lyric assignments measured,
// placed as one block at the notehead by the entry's (or the document's)
// alignment and justification, each line on its lyric baseline; hyphens to
// the next syllable of the same text and word-extension lines when they are
// not smart shapes; verse numbers left of the syllables at the first
// syllable of a text. Also the baseline sums that other drawing uses.
//
// Coordinates are VVPU, y up, x measure-relative unless said otherwise;
// drawn rectangles are 1/64 VVPU. UI thread only.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>

#include "velmar/spacing/column_info.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "resources/resource_ids.h"

class ENTREPORT;
class LTGRAF;
class Report_Object;
class TENTRY;
struct LockedLyricText;
struct LyricAssign;
struct TEXTSTYLE;
struct ViewPosition;

// The verse-number pattern; its first "#" becomes the text number.
constexpr int kVerseNumberPatternString = IDS_VERSE_NUMBER_PATTERN;
// At most this many hyphens fill one gap, whatever the options say.
constexpr int32_t kMaxHyphensInRun = 512;

// One verse number to draw, collected per entry.
struct VerseNumber {
    int16_t kind = 0;        // 1106-1108
    int16_t textNumber = 0;
    int32_t y = 0;           // VVPU
};

// ---- Baselines ----
// The baseline detail tag of a lyric kind at system level 0: 1106 1014,
// 1107 1015, 1108 1016 (the per-system records use the tag plus 81); 0 for
// any other kind.
uint16_t GetLyricBaselineTag(uint16_t kind);
// The document record's offset (replacing the fallback when stored), plus
// the staff's, plus the staff's in the system, each only when stored.
int32_t GetBaselineTotal(int32_t fallback, int16_t system, int16_t staff, uint16_t baselineTag);
// The same for one lyric line: each level takes its first incidence whose
// lyric number is the text number.
int32_t GetVerseBaselineTotal(int32_t fallback, int16_t system, int16_t staff, uint16_t kind, int16_t textNumber);
// (width, half height, 0, half height) of a rectangle, for drag feedback.
void RectToHalfHeightExtent(ERECT* out, const ERECT& rect);

// ---- Alignment ----
struct LyricAlignment {
    int16_t alignment = 0;       // 2 left at the entry, 3 right, other centred
    int16_t justification = 0;   // 2 left in the block, 3 right, other centred
    bool alignmentDefaulted = true;
    bool justificationDefaulted = true;
};
// The entry's alignment record, each value not set there taken from the
// document defaults of the first category that applies.
LyricAlignment GetLyricAlignment(int32_t entryNumber, bool firstSyllable, bool firstOfSystem, bool hasExtension);
// The left x of a syllable `width` wide in a block `widest` wide placed at
// the notehead (posX, its centre and right edge), less the measuring
// routine's leading offset.
int32_t LyricSyllableLeft(int16_t alignment, int16_t justification, int32_t centre, int32_t posX, int32_t right,
                          int32_t widest, int32_t width, int32_t leading);

// ---- Hyphens ----
// Where the hyphens of a gap from start to end go (hyphen width h), at most
// `capacity` of them into `positions`; answers how many. The hyphens are
// spread so that none lies further than maxGap from the next (a maxGap
// below 1 counts as 1, and the count is bounded, so every gap ends).
int32_t LayOutHyphenRun(int32_t start, int32_t end, int32_t h, bool noNext, bool fromStart, int32_t maxGap,
                        int32_t* positions, int32_t capacity);
// Draws the hyphens of LayOutHyphenRun in the style at y, adding the
// measure origin when asked.
void DrawHyphenRun(const TEXTSTYLE& style, bool noNext, int32_t start, int32_t end, int32_t h, int32_t y,
                   bool addOrigin, bool fromStart);

// ---- Verse numbers ----
// The pattern of string 8531 with the number in place of its first "#".
// Answers the length written (the pattern itself when it holds no "#").
int32_t FormatVerseNumber(int16_t number, char* out, int32_t size);

// What the verse numbers of one entry have used up.
struct VerseNumberState {
    uint16_t doneKinds[3] = {};
    int32_t doneCount = 0;
    std::bitset<4096> numbered[3];  // per kind, the text numbers already numbered
};
// Whether a syllable of a kind (text number, or -1 for any text of the kind)
// is the first of its text.
using FirstSyllableQuery = std::function<bool(int16_t textNumber)>;
// The verse numbers one syllable adds: forced ones, a text's first syllable,
// and under mode 1 every text of the kind at once (each on its own line:
// lyricBaseY + its baseline + that assignment's vertOff).
void CollectVerseNumbers(STVLIST<VerseNumber>& list, VerseNumberState& state, uint16_t kind,
                         const LyricAssign& assign, int32_t y, bool showForKind, int16_t mode,
                         const FirstSyllableQuery& isFirst, int32_t lyricBaseY, int16_t system, int16_t staff);

// ---- Entry-level questions ----
// The entry has no earlier entry in the frame (or the one before starts
// after a break, dispFlags 0x4000) and its measure starts the system.
bool IsFirstEntryOfSystem(const ViewPosition& position, const LTGRAF& frame, int32_t entryIndex);
// No earlier entry of the staff's layer (this frame before the entry, then
// every earlier measure) has an assignment of the kind with the text number
// (-1: any text).
bool IsFirstSyllableOfText(uint16_t kind, int16_t textNumber, int16_t staff, int16_t measure, int16_t layer,
                           int32_t entryIndex, const LTGRAF* currentFrame);
// The x of the next syllable of the text after the entry index, in this
// frame and then in the following measures of the system (whose frames are
// positioned over their tracker widths); 0 when none.
int32_t FindNextSyllableX(const ViewPosition& position, const LTGRAF& frame, int32_t firstIndex, int32_t x,
                          uint16_t kind, int16_t textNumber, int16_t vertOffset, int32_t pieceOffset, int32_t* outX,
                          int32_t* outEntry, LyricAssign* outAssign);

// ---- Drawing ----
// Draws one syllable at (x, y) in a lyric marker and a bounds frame of its
// own; appends its rectangle and bound record to the lists given (the bound
// record names the assignment by its first incidence within its kind, as
// spacing reads it). Answers its right edge (measure-relative).
int32_t DrawLyricSyllable(const LockedLyricText& text, uint16_t kind, int32_t x, int32_t y, int16_t textNumber,
                          int16_t justification, bool justificationDefaulted, int16_t alignment,
                          bool alignmentDefaulted, int16_t ordinal, int16_t assignIndex, int32_t entryNumber,
                          int16_t staff, int16_t measure, STVLIST<ERECT>* rects, STVLIST<LYRICBOUNDRECT>* bounds,
                          ENTREPORT* report, Report_Object* displayObject);
// Every syllable of the entry (flags 0x100000), its hyphens, extensions and
// verse numbers.
void DrawEntryLyrics(const LTGRAF& frame, const ViewPosition& position, const TENTRY& entry, int32_t entryIndex,
                     int32_t entryX, bool trailingSpace, STVLIST<ERECT>* rects, STVLIST<LYRICBOUNDRECT>* bounds,
                     ENTREPORT* report);
// DrawEntryLyrics when the drawing options, the entry and its staff show
// lyrics; the font is put back afterwards.
void DrawEntryLyricsIfShown(const LTGRAF& frame, const ViewPosition& position, const TENTRY& entry,
                            int32_t entryIndex, bool trailingSpace, STVLIST<ERECT>* rects,
                            STVLIST<LYRICBOUNDRECT>* bounds, ENTREPORT* report);
