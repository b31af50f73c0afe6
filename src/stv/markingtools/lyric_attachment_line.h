// LyricAttachmentLine: the thin line from a selected lyric syllable to the
// entry it hangs on, ending in a dot at the entry. Drawn straight onto the
// screen like the other attachment lines; it belongs to the marked lyric
// handles of the lyric tool.
#pragma once

#include <cstdint>

#include "stv/markingtools/attachment_line.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class LyricAttachmentLine : public EntryAttachmentLine {
public:
    // The lines of the marked lyric handles (verse, chorus and section
    // syllables).
    void DrawLines(STVLIST<ERECT>* list, bool draw) override;
    bool HasItems() const override;
    // The line from the syllable (its line start at a device point) to its
    // entry: the entry's report in the tracker of the staff measure and the
    // syllable's report are looked up, the syllable's drawing scales applied
    // while the line is worked out. False when the entry or the syllable is
    // not on screen.
    virtual bool DrawLine(int16_t staff, int16_t measure, int32_t entry, uint16_t lyricKind, int16_t lyricNumber,
                          POINT start, STVLIST<ERECT>* list, bool draw);
};

// The line of one syllable; false when its entry is not on screen.
bool DrawLyricAttachmentLineAt(int16_t staff, int16_t measure, int32_t entry, uint16_t lyricKind,
                               int16_t lyricNumber, POINT start, STVLIST<ERECT>* list, bool draw);
