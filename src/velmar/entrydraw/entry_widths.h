// Entry widths and notehead positions: which character each notehead of an
// entry uses, how wide it is at its size, where stems attach to it, and so
// where the entry's up and down stems stand; once the entry's x is known,
// each notehead's own x (the noteheads of seconds move to the other side of
// the stem). The members live on TENTRY and LTGRAF; these routines only
// measure, they draw nothing.
#pragma once

#include <cstdint>

#include "velmar/records/enote.h"
#include "velmar/records/fontspec.h"

class KeySpec;
class TENTRY;

// The last notehead measured in a pass over a frame or a group, so that
// consecutive equal noteheads are measured once and the stem-connection table
// is searched once per character and font. Created empty (all zero) by the
// caller of the pass.
struct GlyphWidthCache {
    uint16_t glyphChar = 0;       // its low byte is also the stem-connection key
    FONTSPEC glyphFont{0, 0, 0};
    int32_t glyphWidth = 0;       // 1/64 VVPU
    float glyphScale = 0.0f;      // the font scaling it was measured at
    int16_t glyphConnect[4] = {};
};

// The notehead character of a note by the entry's notation kind: the beat
// slash, the slash notehead of its duration, the shape note of its scale
// degree, its percussion note type's notehead (percussion mode), or the
// default character given.
uint16_t NoteheadCharFor(uint16_t defaultChar, int16_t step, const ENOTE& note, const TENTRY& entry,
                         const KeySpec* keySpec);
