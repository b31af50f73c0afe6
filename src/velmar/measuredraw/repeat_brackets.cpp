/*
 * Draws the repeat endings, back brackets and text repeats of one measure on one staff, described
 * by a RepeatItemPlace. The measure flags choose the item kinds, and each item then takes the same
 * path: load its record, test the staff, add the staff's own offsets, then drop it if it is hidden
 * or outside the drawn piece. Only an item that passes all of this opens a RepeatItemDrawing,
 * which sets pen, colour and scale and on leaving scope restores them and reports the drawn
 * bounds. Horizontal positions stay offsets from the measure's ends until that object exists,
 * because its ScaleX must run before leftX or rightX is added.
 */
#include "velmar/measuredraw/repeat_brackets.h"

#include <initializer_list>
#include <optional>

#include "velmar/options/repeat_bar_options.h"
#include "velmar/reports/repeat_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/output_progress_hook.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/entry/first_staff_slot.h"
#include "velmar/entry/separates.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/records/enclosure.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/repeat_ending_text.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/measuredraw/text_repeat_layout.h"
#include "velmar/text/measure_number_placement.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/stvlist.h"

namespace {

constexpr int32_t kRepeatBracketColour = 10;
constexpr int32_t kRepeatEndingFontKind = 6;
// Which end of an item's span is handed to ItemInDrawnPiece as its reference: endings use the left
// one, back brackets the right one.
constexpr int32_t kRepeatBracketRefLeft = 0;
constexpr int32_t kRepeatBracketRefRight = 1;
constexpr int32_t kRepeatItemBoundsKind = 51;
// The text position options are given 24 VVPU from where the text starts.
constexpr int32_t kRepeatEndingTextBase = 24;
// The placeholder staff never shows repeat items.
constexpr int16_t kRepeatItemPlaceholderStaff = 0x7FFF;
// The item kind handed to the output progress hook.
constexpr int32_t kRepeatItemProgressKind = 8;
// Staff display word: the staff reads the second pair of staff-list views.
constexpr uint16_t kRepeatItemAlternateViews = 0x0200;
// The staff-list views of repeat items: score and part, then the pair a
// staff with the alternate-view flag reads.
constexpr uint16_t kRepeatItemScoreView = 228;
constexpr uint16_t kRepeatItemPartView = 226;
constexpr uint16_t kRepeatItemAlternateScoreView = 229;
constexpr uint16_t kRepeatItemAlternatePartView = 227;
// The view-specific instruments-used lists, whose slot 1 holds no staff.
constexpr uint16_t kRepeatItemFirstViewList = 65400;
constexpr uint16_t kRepeatItemLastViewList = 65408;
// Text repeat justification.
constexpr int32_t kTextRepeatJustifyRight = 1;
// Any other justification value leaves the text starting at its left offset.
constexpr int32_t kTextRepeatJustifyCentre = 2;

// Whether a repeat item shows on the place's staff: only on its top staff,
// on the staves of its staff list, or (without a list) on every staff that
// does not read the alternate views.
bool RepeatItemShowsOnStaff(int16_t staffListId, bool topStaffOnly, bool textRepeat, const RepeatItemPlace& place)
{
    // Slots without a real staff are turned away first, so neither the progress hook nor the
    // StaffSpec load sees them.
    if (place.staff == 0 || place.staff == kRepeatItemPlaceholderStaff || place.nonStaffSlot)
        return false;
    // The hook is optional. It is called before the staff-list tests, so it also hears of items
    // that turn out not to show.
    if (OutputProgressHook)
        OutputProgressHook(kRepeatItemProgressKind, 0, 0, place.staff, place.measure);
    if (topStaffOnly) {
        // Endings and back brackets ask GetFirstStaffSlot for the top slot, while text repeats
        // work it out from the list number alone: list 65403 lies in the view range and gives slot
        // 2, list 3 gives slot 1.
        if (!textRepeat)
            return place.slot == GetFirstStaffSlot(place.listId);
        const bool viewList = place.listId >= kRepeatItemFirstViewList && place.listId <= kRepeatItemLastViewList;
        return place.slot == (viewList ? 2 : 1);
    }
    const StaffSpec spec(place.staff, place.measure, 0);
    const bool alternate = (spec.record.flagsB & kRepeatItemAlternateViews) != 0;
    // List id 0 means the item has no staff list. The staff's alternate-view flag alone then
    // decides, and no list is loaded.
    if (staffListId == 0)
        return !alternate;
    const ShowStaffList list(SL_TYPE_REPEAT_PRE2K9, staffListId, false);
    return alternate ? list.ShowsStaff(place.staff, kRepeatItemAlternateScoreView, kRepeatItemAlternatePartView,
                                       place.listId, place.slot)
                     : list.ShowsStaff(place.staff, kRepeatItemScoreView, kRepeatItemPartView, place.listId,
                                       place.slot);
}

// What drawing one repeat item opens: its marker, the drawn-bounds frame,
// the pen of endings and back brackets, the element colour (lighter when
// hidden) and the staff's scale; all closed or put back when it ends, and
// the item reported to its tracker when something was drawn.
class RepeatItemDrawing {
public:
    // Saves the state before changing it: the bounds frame and marker open first, then pen, colour
    // and font are kept, and only then are the new pen and colour set. A text repeat passes
    // withPen false and keeps the current pen.
    RepeatItemDrawing(const RepeatItemPlace& place, int32_t markerKind, bool hidden, bool withPen,
                      Repeat_Object itemReport)
        : place(place), report(itemReport)
    {
        context = GlobalGState.GetCurrentContext();
        frame.Begin(kRepeatItemBoundsKind);
        marker.emplace(markerKind, &report);
        pen.SaveCurrent();
        context->GetColor(&colour);
        font = context->fontState.font;
        // The option is in 1/64 units, so a stored width of 96 gives a pen of 1.5.
        if (withPen)
            context->SetPen(kPenScalesWithUniform, float(GetRepeatEndingOptions().endingLineWidth) / 64.0f, 0.0f,
                            kPenGapSolid, 0);
        SetElementColor(kRepeatBracketColour, hidden, 0);
        // The scale is pushed only when the staff's size is neither unset nor 100 percent. ScaleX
        // tests the same condition, so the two must stay in step.
        if (StaffScaled()) {
            scales.emplace();
            GlobalGState.SetScale(float(double(place.staffPercent) * place.baseScale / 100.0), false, true);
        }
    }
    // The order matters: the scale goes first, then font, colour and pen return to what the
    // constructor found, and the marker closes while the report it points to is still alive. The
    // bounds are read only after the frame has ended. Nothing is reported without a tracker list,
    // with a negative trackerIndex or with empty bounds.
    ~RepeatItemDrawing()
    {
        scales.reset();
        SetDrawFont(font);
        context->SetColor(colour);
        pen.RestoreCurrent();
        marker.reset();
        EndDrawBounds(frame, true);
        const ERECT bounds = frame.GetRect();
        report.SetBoundsFromFixedRect(bounds);
        IMTREPORTLIST* list = GetCurrentTrackerList();
        if (list && place.trackerIndex >= 0 && !report.HasEmptyBounds())
            list->AddRepeatReport(place.trackerIndex, report);
    }
    // A copy would restore the state and report the item a second time.
    RepeatItemDrawing(const RepeatItemDrawing&) = delete;
    RepeatItemDrawing& operator=(const RepeatItemDrawing&) = delete;

    // Zero or a negative percentage counts as no scaling, which also keeps ScaleX from dividing by
    // zero.
    bool StaffScaled() const { return place.staffPercent > 0 && place.staffPercent != 100; }
    // An offset from a measure end, stretched with the system and brought
    // into the staff's scale.
    int32_t ScaleX(int32_t x) const
    {
        // First the system's stretch, then the inverse of the staff size, since the graphics scale
        // will shrink the result again. With 150 percent stretch and a 75 percent staff, 200
        // becomes 300 and then 400, which the staff's scale draws as 300. Each step rounds on its
        // own.
        x = RoundHalfAwayToInt32(double(x) * place.horizontalPercent / 100.0);
        if (StaffScaled())
            x = RoundHalfAwayToInt32(double(x) * 100.0 / place.staffPercent);
        return x;
    }
    EGraphicsContext* Context() const { return context; }

private:
    // Held by reference, so the place must outlive the drawing object.
    const RepeatItemPlace& place;
    // The marker is given this member's address, so it must stay declared before the marker.
    Repeat_Object report;
    EGraphicsContext* context = nullptr;
    DrawBounds frame;
    // Optional, like the scales, so that the destructor can close it at a chosen point rather than
    // in member order.
    std::optional<StObjectMarker> marker;
    EPEN pen;
    COLORREF colour = 0;
    FONTSPEC font{0, 0, 0};
    std::optional<StGStateScales> scales;
};

void RepeatBracketPolyline(EGraphicsContext* context, std::initializer_list<DPOINT> points)
{
    STVLIST<DPOINT> list;
    for (const DPOINT& p : points)
        list.Add(p);
    context->Polyline(list);
}

FONTSPEC TextRepeatFontOf(const TextRepeatDef& def)
{
    return FONTSPEC{def.font, def.size, def.efx};
}

}  // namespace

// Draws the bracket and text of the ending that starts in this measure. Answers false, with
// nothing drawn, when there is no context or record, or when the item does not show on this staff,
// is hidden or lies outside the drawn piece.
bool DrawRepeatEnding(const RepeatItemPlace& place)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return false;
    RepeatEndingStart ending;
    if (!ending.Load(uint16_t(place.measure)))
        return false;
    if (!RepeatItemShowsOnStaff(ending.GetStaffList(), ending.TestFlag2(), false, place))
        return false;
    const RepeatEndingOptions& options = GetRepeatEndingOptions();
    bool hidden = ending.IsHidden();
    // The bracket is a left hook end (x1, y1), a top line from (x1, y2) to (x2, y2) and a right
    // hook end (x2, y3). y grows upward, so a hook length is subtracted from the height: with
    // lines at 0, height 100 and hook 30, y1 is 70 and y2 is 100.
    int32_t x1 = ending.GetPos() + options.bracketLeftInset;
    int32_t x2 = ending.GetPos2() - options.bracketRightInset;
    int32_t y1 = ending.GetLine() + options.endingBracketHeight - options.endingLeftHookLength;
    int32_t y2 = ending.GetLine2() + options.endingBracketHeight;
    int32_t y3 = ending.GetEndLine() + options.endingBracketHeight - options.endingRightHookLength;
    // Text offsets count from the lower end of the left hook. With a stored position of 0 and an
    // option of 24, tx is 0 and the text starts right at x1.
    int32_t tx = ending.GetTextPos() + options.endingTextX - kRepeatEndingTextBase;
    int32_t ty = ending.GetTextLine() + options.endingTextY - kRepeatEndingTextBase;
    // This flag says that staves may have their own adjustments. Line and text are looked up
    // separately, and a negative result leaves the values as they are.
    if (ending.TestFlag1()) {
        SEPARATES_RepeatEndingLine line;
        if (line.FindOrInitForStaff(uint16_t(place.measure), place.staff, -1) >= 0) {
            // The staff's record can hide the bracket but cannot show one that the ending itself
            // hides.
            hidden = hidden || (line.words[1] & 1) != 0;
            x1 += line.words[2];
            y1 += line.words[3];
            x2 += line.words[4];
            y2 += line.words[5];
        }
        SEPARATES_RepeatEndingText text;
        if (text.FindOrInitForStaff(uint16_t(place.measure), place.staff, -1) >= 0) {
            tx += text.words[2];
            ty += text.words[3];
            // The right hook's end moves with the text record, not the line record, so a staff
            // that has only a line record keeps y3 unchanged.
            y3 += text.words[5];
        }
    }
    if (hidden && !GlobalGState.ShowsHidden())
        return false;
    // Tested with the offsets still relative to the measure, before ScaleX and the measure's ends
    // are applied.
    if (place.split &&
        !ItemInDrawnPiece(place.measure, x1, x2, place.pieceStart, place.pieceEnd, kRepeatBracketRefLeft))
        return false;
    RepeatItemDrawing drawing(place, kObjectMarkerRepeatBracket, hidden, true,
                              Repeat_Object(place.staff, place.measure, kRepeatReportEnding, 0,
                                            ending.TestFlag1() ? 1 : 0));
    x1 = drawing.ScaleX(x1) + place.leftX;
    x2 = drawing.ScaleX(x2) + place.rightX;
    // Only scaled, with no leftX added, because it is added to x1, which already holds it.
    tx = drawing.ScaleX(tx);
    y1 += place.staffTop;
    y2 += place.staffTop;
    y3 += place.staffTop;
    RepeatBracketPolyline(context, {DPOINT{double(x1), double(y1)}, DPOINT{double(x1), double(y2)},
                                    DPOINT{double(x2), double(y2)}, DPOINT{double(x2), double(y3)}});
    SetDrawFontOfKind(kRepeatEndingFontKind);
    DrawRepeatEndingText(x1 + tx, y1 + ty, uint16_t(place.measure), options.endingNumberPeriod, false);
    return true;
}

// Draws the bracket that closes an ending at a backward repeat: one hook at the right, then a line
// running left, with no hook at its left end. It fails in the same cases as DrawRepeatEnding.
bool DrawRepeatBackBracket(const RepeatItemPlace& place)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return false;
    RepeatBack back;
    if (!back.Load(uint16_t(place.measure)))
        return false;
    if (!RepeatItemShowsOnStaff(back.GetStaffList(), back.TestFlag2(), false, place))
        return false;
    const RepeatEndingOptions& options = GetRepeatEndingOptions();
    bool hidden = back.IsHidden();
    // The first stored position belongs to the right side and the second to the left. The insets
    // are therefore the reverse of the ending's, and hookX is later added to rightX and leftEnd to
    // leftX.
    int32_t hookX = back.GetPos1() - options.bracketRightInset;
    int32_t leftEnd = back.GetPos2() + options.bracketLeftInset;
    int32_t hookBottom = back.GetLine1() + options.endingBracketHeight - options.endingLeftHookLength;
    int32_t top = back.GetLine2() + options.endingBracketHeight;
    if (back.TestFlag1()) {
        SEPARATES_RepeatBack own;
        if (own.FindOrInitForStaff(uint16_t(place.measure), place.staff, -1) >= 0) {
            hidden = hidden || (own.words[1] & 1) != 0;
            hookX += own.words[2];
            hookBottom += own.words[3];
            leftEnd += own.words[4];
            top += own.words[5];
        }
    }
    if (hidden && !GlobalGState.ShowsHidden())
        return false;
    // The span is passed from left to right, although the record stores the hook first.
    if (place.split &&
        !ItemInDrawnPiece(place.measure, leftEnd, hookX, place.pieceStart, place.pieceEnd, kRepeatBracketRefRight))
        return false;
    RepeatItemDrawing drawing(place, kObjectMarkerRepeatBracket, hidden, true,
                              Repeat_Object(place.staff, place.measure, kRepeatReportBackBracket, 0,
                                            back.TestFlag1() ? 1 : 0));
    hookX = drawing.ScaleX(hookX) + place.rightX;
    leftEnd = drawing.ScaleX(leftEnd) + place.leftX;
    hookBottom += place.staffTop;
    top += place.staffTop;
    RepeatBracketPolyline(context, {DPOINT{double(hookX), double(hookBottom)}, DPOINT{double(hookX), double(top)},
                                    DPOINT{double(leftEnd), double(top)}});
    return true;
}

// Draws the text repeat with this index in the measure. The assignment gives position and staves,
// and the definition it names gives font, justification and enclosure. A negative index, a missing
// assignment or a definition number of 0 or less answers false.
bool DrawTextRepeat(const RepeatItemPlace& place, int16_t index)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || index < 0)
        return false;
    TextRepeatAssign assign;
    if (!assign.Load(uint16_t(place.measure), index))
        return false;
    if (!RepeatItemShowsOnStaff(assign.GetStaffList(), assign.TestFlag2(), true, place))
        return false;
    const int16_t definitionId = assign.GetRepnum();
    TextRepeatDef def;
    if (definitionId <= 0 || !def.Load(uint16_t(definitionId)))
        return false;
    bool hidden = assign.IsHidden();
    int32_t left = assign.GetHorzPos();
    // Both start from the same offset, but left is later counted from the measure's left end and
    // right from its right end, so the two together span the room the text is justified in.
    int32_t right = left;
    int32_t y = assign.GetVertPos();
    if (assign.TestFlag1()) {
        SEPARATES_TextRepeat own;
        // Unlike the bracket records, this one is looked up by definition and staff with the
        // measure as the last argument, so two measures using one definition can differ.
        if (own.FindOrInitForStaff(uint16_t(definitionId), place.staff, place.measure) >= 0) {
            // The staff's bit replaces the assignment's hidden state here, so it can also show a
            // text that the assignment hides. In the bracket functions either one hides.
            hidden = (own.words[5] & 1) != 0;
            // Both ends move by the same amount, so the shift is the same whatever the
            // justification.
            left += own.words[2];
            right += own.words[2];
            y += own.words[3];
        }
    }
    if (hidden && !GlobalGState.ShowsHidden())
        return false;
    const int32_t justification = def.GetFlagField0to1();
    if (place.split && !ItemInDrawnPiece(place.measure, left, right, place.pieceStart, place.pieceEnd,
                                         justification == kTextRepeatJustifyRight ? 1 : justification))
        return false;
    Repeat_Object report(place.staff, place.measure, kRepeatReportTextRepeat, definitionId,
                         assign.TestFlag1() ? 1 : 0);
    report.assignmentIndex = index;
    RepeatItemDrawing drawing(place, kObjectMarkerTextRepeat, hidden, false, report);
    left = drawing.ScaleX(left) + place.leftX;
    right = drawing.ScaleX(right) + place.rightX;
    y += place.staffTop;
    const FONTSPEC font = TextRepeatFontOf(def);
    const bool ownFont = def.TestFlag0x20();
    // The first call only measures, at x 0, because right and centred text and the enclosure need
    // the width before anything is drawn.
    const int32_t width = DrawTextRepeatText(assign, uint16_t(definitionId), 0, y, font, ownFont, true);
    int32_t x = left;
    if (justification == kTextRepeatJustifyRight)
        x = right - width;
    else if (justification == kTextRepeatJustifyCentre)
        x = x + (right - x - width) / 2;
    if (def.TestFlag0x800()) {
        // Around the text and the font's vertical extent at its baseline; a
        // definition without its own enclosure record takes the default one.
        Enclosure enclosure;
        if (!enclosure.LoadForTextRepeat(uint16_t(definitionId)))
            enclosure.Init();
        int32_t ascent = 0;
        int32_t descent = 0;
        if (EGraphicsContext* context = GlobalGState.GetCurrentContext()) {
            const FONTSPEC kept = context->fontState.font;
            // The metrics come from the font currently set, so the definition's font is set for
            // the query and the former one put back. Without metrics both extents stay 0 and the
            // enclosure has no height beyond the baseline.
            SetDrawFont(font);
            if (const REALISEDFONTMETRICS* metrics = context->GetRealizedFont()) {
                ascent = metrics->ascent;
                descent = metrics->descent;
            }
            SetDrawFont(kept);
        }
        enclosure.Draw(x, y + ascent, x + width, y - descent, nullptr, true);
    }
    DrawTextRepeatText(assign, uint16_t(definitionId), x, y, font, ownFont, false);
    return true;
}

// Draws one text repeat, or every one of the measure for a negative index. Answers whether at
// least one was drawn.
bool DrawMeasureTextRepeats(const RepeatItemPlace& place, int16_t index)
{
    if (index >= 0)
        return DrawTextRepeat(place, index);
    bool any = false;
    // Indexes run from 0 without gaps up to the first missing assignment; the i >= 0 test ends the
    // loop if the 16-bit index wraps.
    for (int16_t i = 0; i >= 0 && TextRepeatAssignExists(uint16_t(place.measure), i); ++i)
        any = DrawTextRepeat(place, i) || any;
    return any;
}

// Draws what the flags of the place's first and last measure call for. The ending comes from the
// first measure and the back bracket from the last, while text repeats come from both. spec must
// belong to place.measure and lastSpec to lastMeasure.
void DrawMeasureRepeatItems(const RepeatItemPlace& place, int16_t lastMeasure, const MSPEC& spec,
                            const MSPEC& lastSpec)
{
    if (spec.record.meflag & kMeflagRepeatEnding)
        DrawRepeatEnding(place);
    const uint16_t backBracket = kMeflagRepeatEnding | kMeflagBackwardRepeat;
    // Both bits must be set: a backward repeat without an ending flag gets no bracket.
    if ((lastSpec.record.meflag & backBracket) == backBracket) {
        // Only the measure number changes in the copy. The ends, staff and piece stay those of the
        // place, so the item is set against the same left and right edges.
        RepeatItemPlace last = place;
        last.measure = lastMeasure;
        DrawRepeatBackBracket(last);
    }
    if (spec.record.meflag & kMeflagTextRepeats)
        DrawMeasureTextRepeats(place, -1);
    // When the place is a single measure its text repeats are already drawn above, and the
    // inequality keeps them from being drawn twice.
    if (lastMeasure != place.measure && (lastSpec.record.meflag & kMeflagTextRepeats)) {
        RepeatItemPlace last = place;
        last.measure = lastMeasure;
        DrawMeasureTextRepeats(last, -1);
    }
}
