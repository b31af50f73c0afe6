// What the lyrics tools hold while they work that drawing code consults: the
// lyric assignment being typed (not yet stored), and whether the lyric
// smart-shape update is re-evaluating word extensions and hyphens.
#pragma once

#include "velmar/text/lyric_assign.h"

// Set while UpdateLyricSmartShapes runs: a lyric end that cannot be placed
// on its syllable is then placed as an entry end.
extern bool LyricShapeUpdateFlag;

// Copies the assignment the lyrics tool holds pending; false when there is
// none (its first word is 0).
bool GetPendingLyricAssign(LyricAssign* out);
// The tool's pending assignment; null (or one whose first word is 0) clears it.
void SetPendingLyricAssign(const LyricAssign* assign);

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
