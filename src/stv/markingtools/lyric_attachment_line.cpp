#include "stv/markingtools/lyric_attachment_line.h"

#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/reports/lyric_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/view/selection_list.h"

namespace {

// The handle kinds of lyric syllables: chorus, section and verse.
constexpr uint16_t kLyricHandleKindFirst = 1106;
constexpr uint16_t kLyricHandleKindLast = 1108;
// The lyric number sits in the low twelve bits of the handle's number word.
constexpr uint16_t kLyricNumberMask = 0x0FFF;

bool IsLyricHandle(const SELECTIONS& item)
{
    return item.itemKind >= kLyricHandleKindFirst && item.itemKind <= kLyricHandleKindLast;
}

}  // namespace

void LyricAttachmentLine::DrawLines(STVLIST<ERECT>* list, bool draw)
{
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS& item = *GetSelectionAt(i);
        if (!IsLyricHandle(item))
            continue;
        // The handle keeps the syllable's staff and measure, the entry in its
        // key words and the lyric number in its position word.
        const int32_t entry = int32_t((uint32_t(item.keyHigh) << 16) | item.keyLow);
        const int16_t number = int16_t(uint16_t(item.position) & kLyricNumberMask);
        DrawLine(item.staff, item.measure, entry, item.itemKind, number, item.point, list, draw);
    }
}

bool LyricAttachmentLine::HasItems() const
{
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true))
        if (IsLyricHandle(*GetSelectionAt(i)))
            return true;
    return false;
}

bool LyricAttachmentLine::DrawLine(int16_t staff, int16_t measure, int32_t entry, uint16_t lyricKind,
                                   int16_t lyricNumber, POINT start, STVLIST<ERECT>* list, bool draw)
{
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    IMTRACKER tracker;
    if (!trackers || FindStaffTracker(staff, measure, &tracker) < 0)
        return false;
    const ENTREPORT* entryReport = trackers->FindEntryReport(staff, measure, entry);
    if (!entryReport)
        return false;
    const Lyric_Object* syllable = trackers->FindLyricReport(staff, measure, entry, lyricNumber, lyricKind);
    if (!syllable)
        return false;
    StDrawContext device;
    const StGStateScales kept;
    syllable->scales.Restore();
    // The device point back in 1/64 VVPU: the mirror of the syllable's line start.
    const int32_t x = GlobalGState.DevToVvpu64X(start.x);
    const int32_t y = GlobalGState.DevToVvpu64Y(GlobalGState.GetDeviceYBase() - start.y);
    DrawLineToEntry(tracker, *entryReport, x, y, draw, list);
    return true;
}

bool DrawLyricAttachmentLineAt(int16_t staff, int16_t measure, int32_t entry, uint16_t lyricKind,
                               int16_t lyricNumber, POINT start, STVLIST<ERECT>* list, bool draw)
{
    LyricAttachmentLine line;
    return line.DrawLine(staff, measure, entry, lyricKind, lyricNumber, start, list, draw);
}
