// Redrawing one reported item on the music view without laying the page
// out: its records are replayed from the screen display list, inside a clip
// around the item, or, for an item without records of its own, its
// rectangle is painted in the redraw kind.
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/rect_highlighter.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/lyric_report.h"
#include "velmar/reports/report_objects.h"
#include "velmar/services/attachment_line_services.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace {

// The clip of a redraw reaches this far (VVPU) around the item.
constexpr int32_t kRedrawClipMargin = 5;
// The colour of a redrawn item: the score-element kind of report highlights.
constexpr int32_t kReportHighlightElement = 18;
// The stem of an entry is painted this much wider (1/64 VVPU) on each side.
constexpr int32_t kStemRedrawMargin = 256;

// The clip rectangle (whole VVPU) around an item's grown rectangle.
ERECT RedrawClip(const Report_Object& report)
{
    ERECT clip = report.GetDeviceRect(true).FromVvpu64();
    clip.left -= kRedrawClipMargin;
    clip.right += kRedrawClipMargin;
    clip.top += kRedrawClipMargin;
    clip.bottom -= kRedrawClipMargin;
    return clip;
}

// Kind 3: the screen display list repainted into the music view at the
// view's zoom; the clip keeps the repaint to the item's surroundings.
void RepaintViewAround(const ERECT& clip)
{
    HWND view = GetMusicWindowItem(kMusicViewItem);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!view || !context)
        return;
    HDC dc = GetDC(view);
    if (!dc)
        return;
    const float percent = GlobalGState.GetViewScale();
    if (context->AttachWindowDC(dc, percent)) {
        context->ClipSet(clip);
        PlayScreenDisplayList(kPlayAll, false, percent, nullptr, true);
        context->ClipRestore();
        context->ReleaseScreenDC();
    }
    ReleaseDC(view, dc);
}

// Kinds 0 to 2: only the item's records replayed in the highlight colour
// (left selected for kind 2), then its rectangle framed in that colour.
void ReplayItem(const Report_Object& report, int32_t kind, const ERECT& clip, const ERECT& grown)
{
    const bool keptColourOutput = GetColorDisplay();
    if (kind == kHighlightSelected)
        SetPostScriptColorMode(true, true);
    COLORREF colour = 0;
    GetElementColor(&colour, kReportHighlightElement, false, 0);
    {
        const StDrawContext device;
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        if (context)
            context->ClipSet(clip);
        if (DISPLIST* screen = GetScreenDisplayList()) {
            screen->PlayObject(GlobalGState.GetViewScale(), report.displayObjectId, true, colour);
            if (kind != kHighlightSelected)
                screen->DeselectObject(report.displayObjectId);
        }
        if (context)
            context->ClipRestore();
    }
    grown.Highlight(kHighlightFrame, &colour, nullptr);
    if (kind == kHighlightSelected)
        SetPostScriptColorMode(keptColourOutput, true);
}

}  // namespace

void Report_Object::Redraw(int32_t kind) const
{
    const ERECT grown = GetDeviceRect(true);
    if (displayObjectId == 0) {
        grown.Highlight(kind, nullptr, nullptr);
        return;
    }
    // Replays run at 100 percent; the scales come back on every path.
    const StGStateScales scales(100.0f, false);
    const ERECT clip = RedrawClip(*this);
    if (kind == kHighlightNormal)
        RepaintViewAround(clip);
    else
        ReplayItem(*this, kind, clip, grown);
}

void IMT_Attached_Report_Obj::Redraw(int32_t kind) const
{
    UpdateRectList lines;
    if (kind == kHighlightSelected || kind == kHighlightNormal)
        DrawAttachmentLine(kind == kHighlightSelected, &lines, measure != 0 ? measure : int16_t(1));
    EHRECT first;
    if (kind == kHighlightNormal && lines.GetAt16(0, &first)) {
        ERECT area;
        area.FromDevice(ERECT(first.left, first.top, first.right, first.bottom));
        area.Union(GetDeviceRect(false));
        OnDrawnRect(kHighlightNormal, area);
        return;
    }
    Report_Object::Redraw(kind);
}

void IMT_Attached_Report_Obj::OnDrawnRect(int32_t, const ERECT&) const {}

void IMT_Attached_Report_Obj::DrawAttachmentLine(bool, UpdateRectList*, int16_t) const {}

void Expression_Object::DrawAttachmentLine(bool highlight, UpdateRectList* list, int16_t measureNumber) const
{
    DrawExpressionAttachmentLine(staffWord, measureNumber, assignmentInci, list, highlight);
}

void Chord_Object::DrawAttachmentLine(bool highlight, UpdateRectList* list, int16_t measureNumber) const
{
    DrawChordAttachmentLine(staff, measureNumber, assignmentInci, list, highlight);
}

POINT Lyric_Object::GetLineStart() const
{
    const float x0 = float(syllableLeft) / 64.0f;
    const float w = syllableRight - x0;
    float x = x0;
    if (justification == kLyricJustifyCentre)
        x = x0 + w / 2.0f;
    else if (justification == kLyricJustifyRight)
        x = x0 + w;
    const int32_t x64 = RoundHalfAwayToInt32(double(x) * 64.0);
    POINT start;
    start.x = GlobalGState.Vvpu64ToDevX(x64);
    start.y = GlobalGState.GetDeviceYBase() - GlobalGState.Vvpu64ToDevY(syllableBaseline);
    return start;
}

void Lyric_Object::DrawAttachmentLine(bool highlight, UpdateRectList* list, int16_t measureNumber) const
{
    // The line is placed at the scales the syllable was drawn at.
    const StGStateScales kept;
    scales.Restore();
    DrawLyricAttachmentLine(staff, measureNumber, entry, lyricTag, lyricNumber, GetLineStart(), list, highlight);
}

void ENTREPORT::RedrawPart(int32_t part, int32_t kind, UpdateRectList* list) const
{
    ERECT area;
    switch (part) {
    case kEntryPartWhole:
        area = GetRectCopy();
        break;
    case kEntryPartHeads:
        area = Report_Object::GetRectCopy();
        break;
    case kEntryPartStem:
        if (reportFlags & kEntryReportHasStem) {
            area = stemRect;
            area.left -= kStemRedrawMargin;
            area.right += kStemRedrawMargin;
        }
        break;
    case kEntryPartNotes:
        RedrawNotes(kind, 0);
        return;
    default:
        break;
    }
    area.Highlight(kind, nullptr, list);
}

void ENTREPORT::RedrawNotes(int32_t kind, int16_t noteId) const
{
    for (const NOTEREPORT& note : noteTable)
        if (noteId == 0 || note.noteId == noteId)
            note.Redraw(kind);
}
