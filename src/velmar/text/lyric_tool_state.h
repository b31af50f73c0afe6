// What the lyrics tools hold while they work: the lyric assignment being
// typed (not yet stored), which drawing code consults, whether the lyric
// smart-shape update is re-evaluating word extensions and hyphens, and the
// lyric tool's mode and current place (staff, measure, entry, word
// extension), shared by its modes and the lyric window. All start at 0.
#pragma once

#include "velmar/text/lyric_assign.h"

// Set while UpdateLyricSmartShapes runs: a lyric end that cannot be placed
// on its syllable is then placed as an entry end.
extern bool LyricShapeUpdateFlag;

// Copies the assignment with which a syllable being typed on the score will
// be stored; false while nothing is typed (its first word is 0).
bool GetLyricTypingTemplate(LyricAssign* out);
// Null (or one whose first word is 0) says that nothing is typed.
void SetLyricTypingTemplate(const LyricAssign* assign);

// The lyric tool's mode: 0 assign by clicking, 1 type on the score, 2 copy a
// region's lyrics, 3 select and move syllables, 4 word extensions, 5 shift
// syllables along the entries.
int32_t GetLyricToolMode();
void SetLyricToolMode(int32_t mode);
int16_t GetLyricStaff();
void SetLyricStaff(int16_t staff);
int16_t GetLyricMeasure();
void SetLyricMeasure(int16_t measure);
int32_t GetLyricEntry();
void SetLyricEntry(int32_t entry);
// The word extension last clicked in mode 4.
int16_t GetCurrentLyricShapeId();
void SetCurrentLyricShapeId(int16_t shapeId);
// Set while a click of mode 4 is passed on to the smart-shape tool.
bool IsForwardingToShapeTool();
void SetForwardingToShapeTool(bool forwarding);
// How mode 5 shifts: 0 to the next gap, 1 to the end of the entry chain, 2
// renumbers the syllables; and whether to the right (else to the left).
int32_t GetShiftLyricsMethod();
bool IsShiftLyricsRight();
void SetShiftLyricsOptions(int32_t method, bool right);
// Every value above back to its start.
void ResetLyricToolState();

// Sets the update flag for its lifetime and puts the former value back.
class LyricShapeUpdateScope {
public:
    LyricShapeUpdateScope() : kept(LyricShapeUpdateFlag) { LyricShapeUpdateFlag = true; }
    ~LyricShapeUpdateScope() { LyricShapeUpdateFlag = kept; }
    LyricShapeUpdateScope(const LyricShapeUpdateScope&) = delete;
    LyricShapeUpdateScope& operator=(const LyricShapeUpdateScope&) = delete;

private:
    bool kept;
};
