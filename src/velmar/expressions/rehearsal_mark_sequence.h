// The sequence number of a rehearsal mark, counted from the marks of the
// same expression earlier in the document.
#pragma once

#include <cstdint>

// The number the mark `expressionId` shows at `measure` in `style`: one more
// for each earlier measure carrying the mark, counted back to the start of
// the document or to the nearest assignment whose `rehearsalMarkOffset`
// restarts the sequence (that assignment reads the offset itself). Shape
// assignments and other expressions do not count; a mark assigned twice in
// one measure counts once. The measure-number style answers the measure;
// measure 0 answers 0; otherwise at least 1.
int32_t RehearsalMarkSequence(int16_t style, int16_t measure, int16_t expressionId);
