// The helpers of the document upgrade's conversion steps that other code
// (the library import, the tests) calls on their own.
#pragma once

#include <cstdint>

#include "velmar/records/fontspec.h"

class GFHOLD_pre98b5;
struct TextExprDefPre2K4Words;
struct TIMESIG;

// An interval in semitones as steps (low byte) and alteration (high byte).
uint16_t SemitonesToStepAlteration(int16_t semitones);
// The frame id of a holder's layer 0-3 read in the oldest holder layout.
int16_t GetHolderLayerFrameId(const GFHOLD_pre98b5& holder, int16_t layer);
// The time signature in effect for the staff in the measure, from the
// staff's own signature record where it has one, else from the measure head
// (words 0-5 of the measure's record).
void GetTimeSigForStaff(TIMESIG* out, int16_t staff, int16_t measure, const int16_t head[6]);

// Shapes: the six words of a shape header (other 214), words 2-5 top, left,
// bottom, right; a shape without instructions gets a rectangle.
void MakeDefaultRectShape(int16_t header[6]);
// Words 0, 2, 3, 4 and 5 of two shape expression definitions are equal.
bool ShapeExprDefHeadEqual(const int16_t a[6], const int16_t b[6]);
// One shape expression definition (other 235, incidence 0) converted and
// left stored under its id.
void UpgradeShapeExprDef(int16_t definition[6], uint16_t id, bool fromLibrary);

// The two horizontal offset pairs, each (0, n), that the 3.x option
// conversion sets from option 65 (or 6 without it) and that option 73's
// word 5 takes; the library import sets and reads the same pairs.
struct UpgradeHorizontalOffsetPair {
    int16_t first;
    int16_t second;
};
extern UpgradeHorizontalOffsetPair UpgradeHorizontalOffsetPairs[2];
void SetUpgradeHorizontalOffsets(int16_t n);

// Option values: x * 256 / 10000 rounded half away from zero.
int32_t ScaleOptionValue(int32_t value);
void ScaleOptionDwords(int16_t record[6]);
void ScaleOptionDwordsB(int16_t record[6]);

// A tuplet definition of two old ten-byte records (words 0-9 of the 15)
// rewritten in place into the 30-byte layout.
void ConvertOldTupletDef(int16_t words[15]);

// Puts a blank before each caret command of the text that sits between two
// printable characters.
void InsertBlankBeforeCaretCommands(uint16_t textTag, int32_t textNumber);

// The font of an older text expression definition: font number in the low
// byte of word 0, point size in the high byte, effects word 1.
FONTSPEC TextExprDefFontSpec(const TextExprDefPre2K4Words& definition);
// Builds the enclosure record (tag 242 of a text expression definition, 245
// of a text repeat definition, incidence 0 of the id) from the older
// per-definition record and the enclosure code in the definition's flag
// bits 8-11, sized by the definition's text in its font in the current
// graphics context. The definition's code is cleared (the text repeat
// definition is stored).
void MakeEnclosureFromOldFlags(uint16_t tag, uint16_t id, const int16_t old[6]);

void ConvertRecord239(int16_t words[6]);
void ConvertArticDefHead(int16_t words[6]);
void ConvertArticDefPositions(uint16_t id);

// Parts of the early option step: the fonts of option records moved into the
// default-font table, the music-font dependent options, and the symbol
// options reset when the symbol font is replaced.
void UpgradeDefaultFontsPre30();
void UpgradeMusicFontOptions();
void ResetSymbolOptions();

// Slots of the old instruments-used lists (other 184): slot n (from 1) is
// incidence n - 1, six words with the staff in word 0. Get answers the staff
// (0 when missing) and copies the slot out when `out` is given; Find answers
// the slot holding the staff, 0 when none.
int16_t GetIUListSlot(uint16_t list, int16_t slot, int16_t out[6]);
void AppendIUListSlot(uint16_t list, int16_t firstSlot, const int16_t slot[6]);
int16_t FindIUListSlot(uint16_t list, int16_t staff);

// Staff records of the oldest 36-byte layout rewritten in the 72-byte
// layout, flag bit 15 the opposite of bit 6.
void UpgradeOldestStaffRecords();
// Every staff group of the score and of every part loaded and stored again.
void ResaveAllGroupSpecs();

// Gives the playback name record (other 186) of the number the default name
// with the number when it has none.
void EnsureRecord186Name(int32_t number);

// Whether the staff reads its notes as percussion at the start of the measure.
bool IsPercussionStaffAt(int16_t staff, int16_t measure);
