// What the engine asks of the marking tools when it redraws a reported item:
// the thin line from an expression, a chord symbol or a lyric syllable to
// the beat or entry it is attached to, drawn highlighted (the item is
// selected) or only measured so that the area under it can be repainted
// plain. The application installs its line drawers at start-up; with
// nothing installed (the headless program) no line is drawn and no
// rectangle is added.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class UpdateRectList;

struct AttachmentLineServices {
    // The line of expression assignment `inci` of the measure; staffWord is
    // the assignment's staff word.
    void (*drawExpressionLine)(int16_t staffWord, int16_t measure, int16_t inci, UpdateRectList* list,
                               bool highlight);
    // The line of chord `inci` of the staff measure.
    void (*drawChordLine)(int16_t staff, int16_t measure, int16_t inci, UpdateRectList* list, bool highlight);
    // The line from a lyric syllable (its start at a device point) to its
    // entry; false when the entry is not on screen.
    bool (*drawLyricLine)(int16_t staff, int16_t measure, int32_t entry, uint16_t lyricKind, int16_t lyricNumber,
                          POINT start, UpdateRectList* list, bool highlight);
};
// Null restores the headless services; so does a table entry left null.
void SetAttachmentLineServices(const AttachmentLineServices* services);
const AttachmentLineServices& GetAttachmentLineServices();

// The calls the reports make, each through the installed services. The
// device rectangles of the lines are added to the list when one is given.
void DrawExpressionAttachmentLine(int16_t staffWord, int16_t measure, int16_t inci, UpdateRectList* list,
                                  bool highlight);
void DrawChordAttachmentLine(int16_t staff, int16_t measure, int16_t inci, UpdateRectList* list, bool highlight);
bool DrawLyricAttachmentLine(int16_t staff, int16_t measure, int32_t entry, uint16_t lyricKind, int16_t lyricNumber,
                             POINT start, UpdateRectList* list, bool highlight);
