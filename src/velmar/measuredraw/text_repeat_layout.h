// Laying out the text a text repeat shows. The definition's text may hold
// one insert marker ("#"; "##" is a literal "#") where the jump target's
// own text, the target measure's number or the passes go, as the
// definition's insert mode says. The repeat drawing and the conversion of
// older assignments measure and draw through here.
#pragma once

#include <cstdint>

#include "velmar/records/fontspec.h"

class TextRepeatAssign;
struct TextRepeatAssignPre2K5a10;

// Target texts inserted into target texts nest at most this deep.
constexpr int32_t kTextRepeatTextMaxDepth = 9;

// Lays out the text of definition `definitionId` for the assignment from
// (x, y) page VVPU in `font`, drawing it or with `measureOnly` only
// measuring it, and answers the x where it ends. An inserted target text
// keeps `font` with `useOwnFont`, else takes its own definition's font and
// flag. `depth` is 0 from callers; at the nesting limit, for a definition
// that does not exist or without a graphics context the start x comes back.
// The caller's current font is current again afterwards.
int32_t DrawTextRepeatText(const TextRepeatAssign& assign, uint16_t definitionId, int32_t x, int32_t y,
                           const FONTSPEC& font, bool useOwnFont, bool measureOnly, int32_t depth = 0);

// Lays out an older assignment's text as DrawTextRepeatText does for the
// current form built from it; the end x.
int32_t MeasureTextRepeatTextPre2K5a10(const TextRepeatAssignPre2K5a10& old, uint16_t definitionId, int32_t x,
                                       int32_t y, const FONTSPEC& font, bool useOwnFont, bool measureOnly,
                                       int32_t depth = 0);
