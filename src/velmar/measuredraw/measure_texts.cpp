/*
 * Draws the texts, ossias and lyrics attached to a staff measure and files reports with their
 * bounds in the tracker list. Texts and ossias follow one pattern: leave early unless the
 * measure's flag is set and the tracker exists, walk the assignments by number, skip hidden ones,
 * draw inside a bounds frame, then add the report under the tracker's index. Items of entries go
 * through DrawFrameAttachedItems instead, where GroupSizeScope changes the font scaling per beam
 * group. Changed fonts and scalings are put back before each function returns.
 */
#include "velmar/measuredraw/measure_texts.h"

#include "velmar/reports/meas_attached_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/view_position.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_lyrics.h"
#include "velmar/reports/entry_report.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/mspec.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/measuredraw/ossia_draw.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/measure_number_placement.h"
#include "velmar/text/page_text_draw.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr uint16_t kMeasureItemsTexts = 0x0100;
constexpr uint16_t kMeasureItemsOssias = 0x0200;
// Upper bound of a staff measure's text assignments before the loader
// answers the real count.
constexpr int16_t kMeasureItemsTextLimit = 0x7FFF;
constexpr int32_t kMeasureItemsOssiaBoundsKind = 4;
constexpr uint16_t kMeasureItemsGroupSizeTag = 1008;
// Entry flags.
constexpr uint32_t kAttachedItemsHasArticulations = 0x00200000u;

// While null, DrawFrameAttachedItems draws lyrics itself; an installed drawer replaces that path
// and does not add to it.
FrameAttachedItemDrawer attachedItemDrawer = nullptr;

// Reports are added by list and index after drawing, so both are checked before anything is drawn.
bool MeasureItemsTrackerValid(const MeasureItemTracker& tracker)
{
    return tracker.list && tracker.list->GetTracker(tracker.index) != nullptr;
}

// Puts back the scale and the font scaling of the graphics state.
class MeasureItemsScaleKeeper {
public:
    MeasureItemsScaleKeeper() : scale(GlobalGState.GetScale()), fontScaling(GlobalGState.GetFontScaling()) {}
    // Undoes the two settings in the reverse of the order in which DrawMeasureTextBlocks makes
    // them.
    ~MeasureItemsScaleKeeper()
    {
        GlobalGState.SetFontScaling(fontScaling, false);
        GlobalGState.SetScale(scale, false, true);
    }
    MeasureItemsScaleKeeper(const MeasureItemsScaleKeeper&) = delete;
    MeasureItemsScaleKeeper& operator=(const MeasureItemsScaleKeeper&) = delete;

private:
    float scale;
    float fontScaling;
};

// The zero font is only a filler for a missing context; callers test the context again before they
// set the saved font.
FONTSPEC MeasureItemsCurrentFont()
{
    const EGraphicsContext* context = GlobalGState.GetCurrentContext();
    return context ? context->fontState.font : FONTSPEC{0, 0, 0};
}

}  // namespace

void DrawMeasureTextBlocks(const MeasureItemTracker& tracker, const MSPEC& mspec, int16_t staff, int16_t measure,
                           int16_t page, int16_t systemId, const MeasurePiece& piece, float unscaledScale,
                           float staffPercent, int32_t staffY)
{
    if (!(mspec.record.meflag & kMeasureItemsTexts) || !MeasureItemsTrackerValid(tracker))
        return;
    int16_t count = kMeasureItemsTextLimit;
    // The loader receives the address of count, so the bound is read anew each round once it holds
    // the real number. A failed load ends the walk as well.
    for (int16_t n = 0; n < count; ++n) {
        MeasTextAssign assign;
        if (!LoadMeasTextAssign(&assign, uint16_t(staff), uint16_t(measure), n, &count))
            break;
        if (assign.IsHidden() && !GlobalGState.ShowsHidden())
            continue;
        const int32_t x = VduToMeasPos(staff, measure, assign.xdisp, systemId, kMeasPosBeforeMusic, 0);
        // The piece is half open, so a text exactly on a split shows once: with pieces 0 to 500
        // and 500 to 900, x = 500 belongs to the second.
        if (piece.split && !(piece.start <= x && x < piece.end))
            continue;

        Meas_Att_Text_Object report;
        report.staff = staff;
        report.measure = measure;
        report.textIncident = n;
        // The marker holds the report's address, so the report is declared first and, being
        // destroyed in reverse order, outlives it.
        StObjectMarker marker(kObjectMarkerMeasText, &report);
        DrawBounds frame;
        {
            MeasureItemsScaleKeeper kept;
            // A text keeps its size whatever the system's scale; the staff's
            // size reaches it through the font.
            const float scale = unscaledScale != 0.0f ? unscaledScale : 100.0f;
            GlobalGState.SetScale(scale, true, true);
            // The staff's percentage is folded into the font scaling: 75 percent at scale 80 gives
            // 60.
            GlobalGState.SetFontScaling(staffPercent * scale / 100.0f, false);
            // The origin and the staff's y are in the staff's reduced coordinates, while drawing
            // now runs at the unreduced scale, so they shrink by the staff's percentage: an origin
            // of 1000 at 75 percent becomes 750. The offset x is added as it is.
            const int32_t ox = RoundHalfAwayToInt32(double(staffPercent) * GlobalGState.measureOrigin / 100.0);
            const int32_t oy = RoundHalfAwayToInt32(double(staffPercent) * (staffY + assign.ydisp) / 100.0);
            frame.Begin(0);
            const bool unlinked =
                MeasTextAssign::CompareWithParts(uint16_t(staff), uint16_t(measure), n) != kLinkStateLinked;
            DrawPageText(assign.block, x + ox, oy, false, staff, page, assign.GetHorizontalAlignment(),
                         assign.GetVerticalAlignment(), nullptr, assign.IsHidden(), unlinked);
            // Taken inside the block, while the text's own scale is still set; the keeper restores
            // the old one at the closing brace.
            report.SetBoundsFromFixedRect(frame.GetRect());
            tracker.list->AddMeasTextReport(tracker.index, report);
        }
        EndDrawBounds(frame, true);
    }
}

void DrawMeasureOssias(const MeasureItemTracker& tracker, const MSPEC& mspec, int16_t staff, int16_t measure,
                       int32_t staffY, int32_t measureWidth, int32_t contentWidth)
{
    if (!(mspec.record.meflag & kMeasureItemsOssias) || !MeasureItemsTrackerValid(tracker))
        return;
    MeasOssiaAssign assign;
    // No count is available here: the walk ends at the first number that does not load, so ossias
    // are reached only while their numbers run on from 0 without a gap.
    for (int16_t n = 0; LoadMeasOssiaAssign(&assign, uint16_t(staff), uint16_t(measure), n); ++n) {
        if (assign.IsHidden() && !GlobalGState.ShowsHidden())
            continue;
        Meas_Att_Ossia_Object report;
        report.staff = staff;
        report.measure = measure;
        report.ossiaNumber = n;
        StObjectMarker marker(kObjectMarkerMeasOssia, &report);
        DrawBounds frame;
        frame.Begin(kMeasureItemsOssiaBoundsKind);
        const bool unlinked =
            CompareMeasOssiaAssignWithParts(uint16_t(staff), uint16_t(measure), n) != kLinkStateLinked;
        DrawOssia(assign.arbnum, staffY + assign.topadd, assign.leftadd, measureWidth, mspec.record.measpace,
                  contentWidth, false, assign.IsHidden(), unlinked);
        EndDrawBounds(frame, true);
        // The bounds frame is closed before its rectangle goes into the report.
        report.SetBoundsFromFixedRect(frame.GetRect());
        tracker.list->AddMeasOssiaReport(tracker.index, report);
    }
}

// The index returned is that of the group's last entry, inclusive; EnterEntry relies on this when
// it compares later indices with it.
int32_t AttachedItemsBeamGroupEnd(const LTGRAF& frame, int32_t start)
{
    return frame.FindBeamGroupEnd(start, nullptr);
}

// Expects rising indices. If a beam group spans entries 3 to 6, entering 3 sets lastIndex to 6,
// entries 4 to 6 return at once under the same scaling, and 7 closes the group and looks for its
// own record.
void GroupSizeScope::EnterEntry(int32_t index)
{
    if (index <= lastIndex)
        return;
    // The previous group is closed first, so the values saved below are those from outside any
    // group and not the last group's size.
    End();
    lastIndex = AttachedItemsBeamGroupEnd(*frame, index);
    const TENTRY* entry = frame->GetEntry(index);
    if (!entry || !(entry->flags & kEntryHasNoteDetails))
        return;
    int16_t size[5] = {};
    // Without a record the scaling stays as it is, and since lastIndex has already moved on, the
    // rest of the group is not looked up again.
    if (!LoadEntryDetailRecord(kMeasureItemsGroupSizeTag, entry->entryNumber, 0, size, nullptr))
        return;
    savedFont = MeasureItemsCurrentFont();
    savedFontScaling = GlobalGState.GetFontScaling();
    // The second value of the record is a percentage of the current scale: 75 at scale 80 gives a
    // font scaling of 60.
    GlobalGState.SetFontScaling(float(size[1]) * GlobalGState.GetScale() / 100.0f, false);
    active = true;
}

void GroupSizeScope::End()
{
    // Makes the call harmless when no group is active, as EnterEntry calls it before each new
    // group and DrawFrameAttachedItems once more after its loop.
    if (!active)
        return;
    GlobalGState.SetFontScaling(savedFontScaling, false);
    // Set after the scaling, so that the font is selected with the outer scaling back in force.
    if (GlobalGState.GetCurrentContext())
        SetDrawFont(savedFont);
    active = false;
}

void SetFrameAttachedItemDrawer(FrameAttachedItemDrawer drawer)
{
    attachedItemDrawer = drawer;
}

namespace {

// The lyrics of one frame entry on the page, added to the entry's stored
// report so that hit tests find its syllables; an entry without a stored
// report still draws them (its syllables keep their own reports).
void DrawStoredEntryLyrics(const ViewPosition& position, const LTGRAF& frame, int32_t index, int32_t trackerIndex)
{
    const TENTRY* entry = frame.GetEntry(index);
    if (!entry)
        return;
    IMTREPORTLIST* list = GetCurrentTrackerList();
    const IMTRACKER* cell = list ? list->GetTracker(trackerIndex) : nullptr;
    // Each lookup depends on the one before; a missing list, cell or report all end in the same
    // fallback without a report.
    const ENTREPORT* stored = cell ? list->FindEntryReport(cell->staff, cell->measure, entry->entryNumber) : nullptr;
    if (!stored) {
        DrawEntryLyricsIfShown(frame, position, *entry, index, false, nullptr, nullptr, nullptr);
        return;
    }
    // Drawing extends a copy, because the stored report is read-only here; AddEntryReport then
    // hands the extended one back to the list.
    ENTREPORT report = *stored;
    DrawEntryLyricsIfShown(frame, position, *entry, index, false, nullptr, nullptr, &report);
    list->AddEntryReport(position.systemId, cell->staff, cell->measure, report);
}

}  // namespace

void DrawFrameAttachedItems(const ViewPosition& position, LTGRAF& frame, const MeasurePiece& piece,
                            const KeySpec& keySpec, int32_t trackerIndex)
{
    const int32_t count = frame.GetEntryCount();
    if (count <= 0)
        return;
    const FONTSPEC savedFont = MeasureItemsCurrentFont();
    const struct {
        uint16_t mask;
        uint32_t entryFlag;
    } passes[] = {
        // Articulations are drawn with their entries; this pass stays off.
        {0, kAttachedItemsHasArticulations},
        {kAttachedItemsLyrics, kEntryHasLyrics},
    };
    for (const auto& pass : passes) {
        // A zero mask switches a pass off without removing its row.
        if (pass.mask == 0)
            continue;
        // One scope per pass: its lastIndex only moves forward, so a scope reused from an earlier
        // pass would take the first groups as already entered.
        GroupSizeScope scope(frame);
        for (int32_t i = 0; i < count; ++i) {
            TENTRY* entry = frame.GetEntry(i);
            // An entry without the valid flag marks the end of the frame, so the loop stops here
            // and does not step over it.
            if (!entry || !(entry->flags & kEntryValid))
                break;
            if (!(entry->flags & pass.entryFlag))
                continue;
            // The entry counts as a point, so its x is passed as both ends of the span.
            if (piece.split &&
                !ItemInDrawnPiece(position.measure, entry->xPos, entry->xPos, piece.start, piece.end, 0))
                continue;
            // Comes after the skips, so size records are looked up only for entries that get
            // drawn.
            scope.EnterEntry(i);
            if (attachedItemDrawer)
                attachedItemDrawer(position, *entry, trackerIndex, pass.mask, keySpec);
            else if (pass.mask & kAttachedItemsLyrics)
                DrawStoredEntryLyrics(position, frame, i, trackerIndex);
        }
        // Closes a group that is still open when the loop runs out or breaks off, before the next
        // pass or the final font restore.
        scope.End();
    }
    if (GlobalGState.GetCurrentContext())
        SetDrawFont(savedFont);
}
