/*
 * Creates, clears, aligns and resets the repeat marks of measures. A mark lives in two places that
 * have to agree: flag bits in the measure's MSPEC, and records stored under the measure number,
 * such as RepeatBack, RepeatEndingStart and the text repeat assignments. The selection commands
 * get their measures through SelectionRange, while AddRepeatItem is given a code and measures and
 * passes them to a helper for that mark. The commands change the document inside a RepeatUndoStep
 * and refresh the views and playback after the step has closed.
 */
#include "stv/measuretools/repeat_commands.h"

#include <algorithm>
#include <cstring>

#include "stv/dialogs/repeat_dialogs.h"
#include "stv/measuretools/repeat_chooser.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/util/engine_math.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/records/repeat_records.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/view/selection_handles.h"

namespace {

// A step of its own in the undo list, closed on every path.
class RepeatUndoStep {
public:
    explicit RepeatUndoStep(int32_t text) { StartUndoEdit(text, 0, 0, nullptr, 0, nullptr); }
    ~RepeatUndoStep() { EndUndoEdit(0, 0); }
    // A copy would end the same edit a second time in its destructor.
    RepeatUndoStep(const RepeatUndoStep&) = delete;
    RepeatUndoStep& operator=(const RepeatUndoStep&) = delete;
};

// The selection's measures; the callers walk them counting in 32 bits, as
// a 16-bit count would wrap past measure 32767 and never end.
bool SelectionRange(int16_t* first, int16_t* last)
{
    if (IsCurERegionEmpty())
        return false;
    EREGION region;
    GetCurERegion(&region, false);
    *first = region.GetStartMeas();
    *last = region.GetEndMeas();
    // The outputs may be used only after true, which promises measure numbers from 1 up and in
    // order.
    return *first > 0 && *last >= *first;
}

// Call this when the undo step has closed; that is why the Create commands hold their step in an
// inner block.
void RedrawAndRefresh()
{
    UpdateDocumentViews(0);
    RefreshAfterPlaybackDataChange(0);
}

// Changes the loaded record alone; the document sees it after spec.Save.
void SetMeflagBit(MSPEC& spec, uint16_t bit, bool on)
{
    spec.record.meflag = on ? uint16_t(spec.record.meflag | bit) : uint16_t(spec.record.meflag & ~bit);
}

// With several bits in the mask, one of them set is enough.
bool HasBit(const MSPEC& spec, uint16_t bit)
{
    return (spec.record.meflag & bit) != 0;
}

// A backward repeat jumping to the nearest forward repeat, `count` times in
// the pass mode, on every staff.
RepeatBack NewRepeatBack(int16_t target, int32_t passMode)
{
    RepeatBack back;
    back.SetActuate(2);
    back.SetFlagField10to11(passMode);
    back.SetFlagField4to6(kRepeatTargetNone);
    back.SetTarget(target);
    return back;
}

// An ending's pass list (its leading non-zero entries) and text.
void SaveEndingCompanions(int16_t measure, const int16_t* passes, int32_t count, const char* text)
{
    // The list ends at the first zero: passes 1, 2, 0, 3 give n = 2 and 4 bytes saved. A null text
    // is stored as an empty string.
    int32_t n = 0;
    while (n < count && n < kEndingPassCapacity && passes[n] != 0)
        ++n;
    SaveOtherArrayData(kRepeatEndingPassesTag, uint16_t(measure), 0, passes, n * 2, true);
    SaveOtherString(kRepeatEndingTextTag, uint16_t(measure), 0, text ? text : "");
}

// Builds the record in memory, with its text at the default offsets. The caller saves it, sets the
// measure's ending bit and writes the pass list and text.
RepeatEndingStart NewEnding(int16_t nextEnd, int32_t kind)
{
    RepeatEndingStart ending;
    ending.SetNextEnd(nextEnd);
    ending.SetFlagField10to11(kRepeatPassNumber);
    ending.SetFlagField4to6(kind);
    ending.SetTextPos(kEndingTextOffsetDefault);
    ending.SetTextLine(kEndingTextOffsetDefault);
    return ending;
}

void CreateSecondEnding(int16_t measure)
{
    MSPEC spec;
    // A measure that cannot be loaded gets no ending record either, which keeps flag and record
    // together.
    if (!spec.Load(measure))
        return;
    SetMeflagBit(spec, kMeflagRepeatEnding, true);
    spec.Save();
    NewEnding(0, kRepeatTargetNextEnding).Save(uint16_t(measure));
    const int16_t passes[] = {2};
    SaveEndingCompanions(measure, passes, 1, "");
}

bool AddEnding(int16_t first, int16_t last, bool clearFirst)
{
    MSPEC spec;
    if (!spec.Load(first))
        return false;
    RepeatEndingStart existing;
    const bool hasEnding = existing.Load(uint16_t(first));
    // An ending counts as present when both its flag and its record are there. With one of them
    // missing, or when the old repeats are to be cleared, the work goes on.
    if (HasBit(spec, kMeflagRepeatEnding) && hasEnding && !clearFirst)
        return false;
    EndingDialogData data;
    data.record = NewEnding(0, kRepeatTargetNone);
    // The dialog starts with the next pass number: two endings since the last forward repeat
    // propose pass 3.
    data.passes[0] = int16_t(CountEndingsSinceForwardRepeat(first) + 1);
    data.firstMeasure = first;
    data.lastMeasure = last;
    data.isNew = !hasEnding;
    data.addBackwardRepeat = true;
    // The dialog runs before the undo step opens, so Cancel leaves no step behind.
    if (!RunEndingDialog(data))
        return false;
    RepeatUndoStep step(kUndoAddRepeatItem);
    if (clearFirst) {
        ClearRepeatsInSelection();
        // Clearing has saved this measure without its repeat flags. The copy loaded earlier still
        // carries them, and saving it would bring them back.
        spec.Load(first);
    }
    SetMeflagBit(spec, kMeflagRepeatEnding, true);
    spec.Save();
    data.record.SetTextLine(kEndingTextOffsetDefault);
    data.record.Save(uint16_t(first));
    SaveEndingCompanions(first, data.passes, kEndingPassCapacity, data.text);
    // The last measure is loaded after the first has been saved. When both are the same measure,
    // this copy already holds the ending bit and saving it loses nothing.
    MSPEC lastSpec;
    if (data.addBackwardRepeat && lastSpec.Load(last)) {
        if (!lastSpec.HasBackwardRepeat()) {
            SetMeflagBit(lastSpec, kMeflagRepeatEnding, true);
            lastSpec.SetBackwardRepeat(true);
            lastSpec.Save();
        }
        RepeatBack back;
        // An existing backward repeat record is kept with its settings. A new one takes flag 2 and
        // the staff list from the ending, so that both appear on the same staves.
        if (!back.Load(uint16_t(last))) {
            back = NewRepeatBack(FindForwardRepeatAtOrBefore(last), kRepeatPassCount);
            if (data.record.TestFlag1())
                back.SetIndividualPlacement(true, uint16_t(last), false);
            back.SetFlag2(data.record.TestFlag2());
            back.SetStaffList(data.record.GetStaffList());
            back.Save(uint16_t(last));
        }
    }
    return true;
}

// On a measure that already has the backward barline this adds the bracket flag and asks nothing.
// Otherwise the dialog edits a new record, and the flags and record are saved once it is accepted.
bool AddBackwardWithBracket(int16_t last)
{
    MSPEC spec;
    if (!spec.Load(last))
        return false;
    if (spec.HasBackwardRepeat()) {
        RepeatUndoStep step(kUndoAddRepeatItem);
        SetMeflagBit(spec, kMeflagRepeatEnding, true);
        spec.Save();
        return true;
    }
    RepeatBack back = NewRepeatBack(FindForwardRepeatAtOrBefore(last), kRepeatPassCount);
    RepeatUndoStep step(kUndoAddRepeatItem);
    if (!RunBackwardRepeatDialog(nullptr, back, last, true))
        return false;
    spec.SetBackwardRepeat(true);
    SetMeflagBit(spec, kMeflagRepeatEnding, true);
    spec.Save();
    back.Save(uint16_t(last));
    return true;
}

// Adds a plain backward barline, or turns a bracketed one into a plain one. It refuses when the
// barline has no bracket, or when the bracket bit belongs to an ending that starts in this same
// measure.
bool AddBackwardBarline(int16_t last)
{
    MSPEC spec;
    if (!spec.Load(last))
        return false;
    if (spec.HasBackwardRepeat()) {
        RepeatEndingStart ending;
        if (!HasBit(spec, kMeflagRepeatEnding) || ending.Load(uint16_t(last)))
            return false;
        // The bracket goes, the barline stays.
        RepeatUndoStep step(kUndoAddRepeatItem);
        SetMeflagBit(spec, kMeflagRepeatEnding, false);
        spec.Save();
        return true;
    }
    const RepeatBack back = NewRepeatBack(FindForwardRepeatAtOrBefore(last), kRepeatPassCount);
    RepeatUndoStep step(kUndoAddRepeatItem);
    spec.SetBackwardRepeat(true);
    spec.Save();
    back.Save(uint16_t(last));
    return true;
}

bool AddForward(int16_t first)
{
    MSPEC spec;
    if (!spec.Load(first) || spec.HasForwardRepeat())
        return false;
    RepeatUndoStep step(kUndoAddRepeatItem);
    spec.SetForwardRepeat(true);
    spec.Save();
    // The backward repeat that follows now jumps back to this one.
    const int16_t after = FindMeasureAfterNextBackwardRepeat(first);
    // Zero means that no backward repeat follows before another forward repeat. Otherwise the
    // backward repeat is one measure before the result.
    if (after > 0) {
        const int16_t measure = int16_t(after - 1);
        RepeatBack back;
        if (back.Load(uint16_t(measure)) && back.GetFlagField4to6() != kRepeatTargetNoContinuation) {
            // The target is stored as a distance or as a measure number, depending on its kind. A
            // forward repeat added at 5 with the backward one at 8 stores 5 - 8 = -3 for
            // kRepeatTargetBack, else 5. The kind without continuation was skipped above.
            back.SetTarget(back.GetFlagField4to6() == kRepeatTargetBack ? int16_t(first - measure) : first);
            back.Save(uint16_t(measure));
        }
    }
    return true;
}

// A text repeat of the definition on the cell's measure and staff: placed
// where the click was from the definition's anchor in the cell, else at the
// default height above the cell.
bool AddTextRepeat(int16_t definition, int32_t cellIndex, const POINT* click)
{
    IMTRACKER cell;
    if (!GetTrackerAt(cellIndex, &cell))
        return false;
    MSPEC spec;
    if (!spec.Load(cell.measure))
        return false;
    TextRepeatAssign assign;
    assign.SetRepnum(definition);
    assign.SetFlagField10to11(kRepeatPassAlways);
    assign.SetFlagField4to6(kRepeatTargetMeasure);
    TextRepeatDef def;
    if (def.Load(uint16_t(definition))) {
        // Set up before the conversions below, which turn device distances into units at this
        // staff's scale.
        const StGStateScales scales(cell.staffScale);
        const int32_t anchorKind = def.GetFlagField0to1();
        const int32_t left = cell.GetDeviceLeftX();
        const int32_t right = cell.GetDeviceRightX();
        // Kind 1 anchors at the cell's right edge, 2 at its middle and others at the left: a cell
        // from 100 to 300 gives 300, 200 or 100.
        const int32_t anchorX = anchorKind == 1 ? right : (anchorKind == 2 ? (left + right) / 2 : left);
        if (click) {
            // The click and the cell are both in the view's device units,
            // the scroll origin already in the cell's position.
            EHRECT r;
            cell.GetSpanDeviceRect(&r, 0, kTrackerSpanEnd);
            // Device y grows downwards, so a click above the cell's top gives a positive height.
            assign.SetVertPos(int16_t(GlobalGState.DevToVvpuY(r.top - click->y)));
            const int32_t horizontal = GlobalGState.DevToVvpuX(click->x - anchorX);
            // A stored size of 0 or less (a damaged file) counts as full size.
            int32_t percent = GetStaffPercentInSystem(cell.system, cell.staff);
            if (percent <= 0)
                percent = 100;
            // The offset is stored as for a full-size staff: 30 units on a staff at 75 percent
            // become 30 * 100 / 75 = 40.
            assign.SetHorzPos(int16_t(RoundHalfAwayToInt32(double(horizontal) * 100.0 / double(percent))));
        } else {
            assign.SetHorzPos(0);
            assign.SetVertPos(kTextRepeatDefaultHeight);
        }
    }
    // This runs after the fields above are set, so its actuate and pass mode are the values saved.
    PresetTextRepeatAssign(nullptr, assign, nullptr, cell.measure);
    RepeatUndoStep step(kUndoAddRepeatItem);
    // The measure's text repeat bit is set along with the assignment; SelectionHasRepeats looks at
    // the bit alone.
    SetMeflagBit(spec, kMeflagTextRepeats, true);
    spec.Save();
    assign.Save(uint16_t(cell.measure), -1);
    return true;
}

}  // namespace

// Replaces the repeats in the selection with one pair: measures 3 to 6 get a forward repeat on 3
// and a backward one on 6.
void CreateSimpleRepeat()
{
    int16_t s = 0;
    int16_t e = 0;
    if (!SelectionRange(&s, &e))
        return;
    {
        RepeatUndoStep step(kUndoSimpleRepeat);
        ClearRepeatsInSelection();
        MSPEC spec;
        if (spec.Load(s)) {
            spec.SetForwardRepeat(true);
            spec.Save();
        }
        // Loading again after the first save matters when one measure is selected: the fresh copy
        // holds the forward repeat, and both flags survive.
        if (spec.Load(e)) {
            spec.SetBackwardRepeat(true);
            spec.Save();
        }
        NewRepeatBack(0, kRepeatPassCount).Save(uint16_t(e));
    }
    RedrawAndRefresh();
}

// Sets the flag on the first selected measure and leaves the other repeats in the selection in
// place.
void CreateForwardRepeat()
{
    int16_t s = 0;
    int16_t e = 0;
    if (!SelectionRange(&s, &e))
        return;
    {
        RepeatUndoStep step(kUndoForwardRepeat);
        MSPEC spec;
        if (spec.Load(s)) {
            spec.SetForwardRepeat(true);
            spec.Save();
        }
    }
    RedrawAndRefresh();
}

// Marks the last selected measure and stores a new record under it, without clearing the
// selection's other repeats.
void CreateBackwardRepeat()
{
    int16_t s = 0;
    int16_t e = 0;
    if (!SelectionRange(&s, &e))
        return;
    {
        RepeatUndoStep step(kUndoBackwardRepeat);
        MSPEC spec;
        if (spec.Load(e)) {
            spec.SetBackwardRepeat(true);
            spec.Save();
        }
        NewRepeatBack(0, kRepeatPassCount).Save(uint16_t(e));
    }
    RedrawAndRefresh();
}

// With measures 3 to 4 selected out of 10, the first ending starts on 3 for pass 1 with next end
// 5, the backward repeat goes on 4, and the second ending starts on 5 for pass 2.
void CreateFirstAndSecondEndings()
{
    int16_t s = 0;
    int16_t e = 0;
    if (!SelectionRange(&s, &e))
        return;
    {
        RepeatUndoStep step(kUndoFirstAndSecondEndings);
        ClearRepeatsInSelection();
        const int16_t count = GetMeasureCount();
        MSPEC spec;
        if (spec.Load(s)) {
            SetMeflagBit(spec, kMeflagRepeatEnding, true);
            spec.Save();
        }
        // In the last measure there is nothing to continue to, so the ending gets -1 and the kind
        // without continuation.
        const RepeatEndingStart first = e < count ? NewEnding(int16_t(e + 1), kRepeatTargetNone)
                                                  : NewEnding(-1, kRepeatTargetNoContinuation);
        first.Save(uint16_t(s));
        const int16_t passes[] = {1};
        SaveEndingCompanions(s, passes, 1, "");
        if (spec.Load(e)) {
            spec.SetBackwardRepeat(true);
            SetMeflagBit(spec, kMeflagRepeatEnding, true);
            spec.Save();
        }
        NewRepeatBack(0, kRepeatPassAlways).Save(uint16_t(e));
        // The second ending lies just after the selection, where there may be no measure.
        if (IsValidMeasure(e + 1))
            CreateSecondEnding(int16_t(e + 1));
    }
    RedrawAndRefresh();
}

// The cell index 0 is a filler, since an ending goes by measures alone. The final true clears the
// selection's old repeats once the dialog is accepted.
void CreateEndingFromDialog()
{
    int16_t s = 0;
    int16_t e = 0;
    if (SelectionRange(&s, &e))
        AddRepeatItem(kRepeatCodeEnding, 0, s, e, nullptr, true);
}

// Opens no undo step of its own, so that it can form part of a larger one; the callers here open
// theirs first. The result tells whether a repeat flag was set in the selection.
bool ClearRepeatsInSelection()
{
    int16_t s = 0;
    int16_t e = 0;
    if (!SelectionRange(&s, &e))
        return false;
    EraseSelections();
    bool changed = false;
    for (int32_t at = s; at <= e; ++at) {
        const int16_t m = int16_t(at);
        MSPEC spec;
        if (!spec.Load(m))
            continue;
        // The flags are read before the lines below clear them.
        if (HasBit(spec, kMeflagForwardRepeat | kMeflagBackwardRepeat | kMeflagRepeatEnding))
            changed = true;
        spec.SetForwardRepeat(false);
        spec.SetBackwardRepeat(false);
        SetMeflagBit(spec, kMeflagRepeatEnding, false);
        // The records are deleted whatever the flags said, so none is left behind under a measure
        // whose flag was already off.
        DeleteRepeatBack(uint16_t(m));
        DeleteRepeatEndingStart(uint16_t(m));
        if (HasBit(spec, kMeflagTextRepeats)) {
            changed = true;
            SetMeflagBit(spec, kMeflagTextRepeats, false);
        }
        spec.Save();
        DeleteAllTextRepeatAssigns(uint16_t(m));
    }
    return changed;
}

// Resets a copy of each record and saves it only if it differs from the original. Records already
// at their defaults are not written, and if none differed the result is false.
bool ResetRepeatPositionsInSelection()
{
    int16_t s = 0;
    int16_t e = 0;
    if (!SelectionRange(&s, &e))
        return false;
    bool saved = false;
    for (int32_t at = s; at <= e; ++at) {
        const int16_t m = int16_t(at);
        RepeatBack back;
        if (back.Load(uint16_t(m))) {
            RepeatBack reset = back;
            reset.SetPos1(0);
            reset.SetLine1(0);
            reset.SetPos2(0);
            reset.SetLine2(0);
            if (!reset.Equals(back)) {
                reset.Save(uint16_t(m));
                saved = true;
            }
        }
        RepeatEndingStart ending;
        if (ending.Load(uint16_t(m))) {
            RepeatEndingStart reset = ending;
            reset.SetTextPos(kEndingTextOffsetDefault);
            reset.SetPos(0);
            reset.SetLine(0);
            reset.SetEndLine(0);
            reset.SetTextLine(kEndingTextOffsetDefault);
            reset.SetPos2(0);
            reset.SetLine2(0);
            if (!reset.Equals(ending)) {
                reset.Save(uint16_t(m));
                saved = true;
            }
        }
    }
    return saved;
}

void ResetRepeatPositionsCommand()
{
    if (IsCurERegionEmpty())
        return;
    bool changed = false;
    {
        RepeatUndoStep step(kUndoResetRepeats);
        changed = ResetRepeatPositionsInSelection();
    }
    // Positions do not affect playback, so redrawing the views is enough.
    if (changed)
        UpdateDocumentViews(0);
}

// The first mark found in measure order sets the reference and later ones take its values: if the
// first bracket's height is 40, the following brackets get 40. Endings and backward repeats share
// one bracket reference, while the text and hook values come from endings alone.
void AlignRepeatItemsInSelection()
{
    int16_t s = 0;
    int16_t e = 0;
    if (!SelectionRange(&s, &e))
        return;
    bool saved = false;
    {
        RepeatUndoStep step(kUndoAlignRepeats);
        bool bracketSet = false;
        int16_t left = 0, leftHeight = 0, rightHeight = 0;
        bool textSet = false;
        int16_t textPos = 0, textHeight = 0, hookHeight = 0;
        for (int32_t at = s; at <= e; ++at) {
            const int16_t m = int16_t(at);
            MSPEC spec;
            if (!spec.Load(m))
                continue;
            RepeatEndingStart ending;
            if (HasBit(spec, kMeflagRepeatEnding) && ending.Load(uint16_t(m))) {
                const RepeatEndingStart before = ending;
                if (!bracketSet) {
                    left = ending.GetPos();
                    leftHeight = ending.GetLine();
                    rightHeight = ending.GetLine2();
                    bracketSet = true;
                } else {
                    ending.SetPos(left);
                    ending.SetLine(leftHeight);
                    ending.SetLine2(rightHeight);
                }
                if (!textSet) {
                    textPos = ending.GetTextPos();
                    textHeight = ending.GetTextLine();
                    hookHeight = ending.GetEndLine();
                    textSet = true;
                } else {
                    ending.SetTextPos(textPos);
                    ending.SetTextLine(textHeight);
                    ending.SetEndLine(hookHeight);
                }
                if (!ending.Equals(before)) {
                    ending.Save(uint16_t(m));
                    saved = true;
                }
            }
            // In a measure that has both, the ending is handled first, so the backward repeat
            // there is already aligned to the reference.
            RepeatBack back;
            if (spec.HasBackwardRepeat() && back.Load(uint16_t(m))) {
                const RepeatBack before = back;
                if (!bracketSet) {
                    left = back.GetPos1();
                    leftHeight = back.GetLine1();
                    rightHeight = back.GetLine2();
                    bracketSet = true;
                } else {
                    back.SetPos1(left);
                    back.SetLine1(leftHeight);
                    back.SetLine2(rightHeight);
                }
                if (!back.Equals(before)) {
                    back.Save(uint16_t(m));
                    saved = true;
                }
            }
        }
    }
    if (saved)
        UpdateDocumentViews(0);
}

// Each helper checks its own conditions and opens its own undo step, which has closed by the time
// the refresh runs. The clearFirst flag reaches endings alone, and the cell and click matter just
// for text repeats.
bool AddRepeatItem(int16_t code, int32_t cellIndex, int16_t first, int16_t last, const POINT* click, bool clearFirst)
{
    bool changed = false;
    switch (code) {
    case kRepeatCodeEnding:
        changed = AddEnding(first, last, clearFirst);
        break;
    case kRepeatCodeBackwardBracket:
        changed = AddBackwardWithBracket(last);
        break;
    case kRepeatCodeBackward:
        changed = AddBackwardBarline(last);
        break;
    case kRepeatCodeForward:
        changed = AddForward(first);
        break;
    default:
        // Positive codes are text repeat definition ids. Zero and unknown negative codes change
        // nothing and return false.
        if (code > 0)
            changed = AddTextRepeat(code, cellIndex, click);
        break;
    }
    if (changed)
        RedrawAndRefresh();
    return changed;
}

bool SelectionHasRepeats()
{
    int16_t s = 0;
    int16_t e = 0;
    if (!SelectionRange(&s, &e))
        return false;
    for (int32_t at = s; at <= e; ++at) {
        const int16_t m = int16_t(at);
        MSPEC spec;
        if (spec.Load(m) &&
            HasBit(spec, kMeflagTextRepeats | kMeflagRepeatEnding | kMeflagBackwardRepeat | kMeflagForwardRepeat))
            return true;
    }
    return false;
}

// The search includes the measure itself. With no forward repeat found it returns 1, as if the
// piece began with one.
int16_t FindForwardRepeatAtOrBefore(int16_t measure)
{
    for (int16_t m = measure; m >= 1; --m) {
        MSPEC spec;
        if (spec.Load(m) && spec.HasForwardRepeat())
            return m;
    }
    return 1;
}

// Starting at 5 with a backward repeat on 8 gives 9, but a forward repeat on 7 ends the search
// with 0. The start measure's own forward repeat is ignored, as AddForward has just set it. The
// test i >= 1 also ends the loop should the 16-bit counter wrap.
int16_t FindMeasureAfterNextBackwardRepeat(int16_t measure)
{
    const int16_t count = GetMeasureCount();
    for (int16_t i = measure; i >= 1 && i <= count; ++i) {
        MSPEC spec;
        if (!spec.Load(i))
            continue;
        if (i != measure && spec.HasForwardRepeat())
            return 0;
        if (spec.HasBackwardRepeat())
            return int16_t(i + 1);
    }
    return 0;
}

// Walks back from the measure, itself included. With a forward repeat on 1 and endings on 5 and 7,
// the count at 9 is 2. The forward check comes first, so an ending that starts in the forward
// repeat's own measure is not counted.
int16_t CountEndingsSinceForwardRepeat(int16_t measure)
{
    int16_t count = 0;
    for (int16_t i = measure; i >= 1; --i) {
        MSPEC spec;
        if (!spec.Load(i))
            continue;
        if (spec.HasForwardRepeat())
            break;
        RepeatEndingStart ending;
        if (HasBit(spec, kMeflagRepeatEnding) && ending.Load(uint16_t(i)))
            ++count;
    }
    return count;
}

int32_t ShowRepeatContextMenu(HWND owner, POINT point)
{
    ContextPopupMenu menu;
    if (!menu.Init(owner, point, kRepeatContextSubmenu))
        return 0;
    // Clearing is offered only when the selection has a repeat flag set.
    menu.EnableItemIf(kRepeatClearCommand, SelectionHasRepeats());
    return menu.Track(0);
}

// True means that the command was recognised, not that the document changed: a cancelled dialog
// still returns true. With no selection nothing runs and the result is false.
bool DoRepeatContextCommand(int32_t command)
{
    if (IsCurERegionEmpty())
        return false;
    switch (command) {
    case kRepeatSimpleCommand:
        CreateSimpleRepeat();
        return true;
    case kRepeatEndingDialogCommand:
        CreateEndingFromDialog();
        return true;
    case kRepeatFirstSecondCommand:
        CreateFirstAndSecondEndings();
        return true;
    case kRepeatForwardCommand:
        CreateForwardRepeat();
        return true;
    case kRepeatBackwardCommand:
        CreateBackwardRepeat();
        return true;
    case kRepeatAlignCommand:
        AlignRepeatItemsInSelection();
        return true;
    case kRepeatResetCommand:
        ResetRepeatPositionsCommand();
        return true;
    case kRepeatAddAtSelectionCommand:
        AddRepeatAtSelection();
        return true;
    case kRepeatClearCommand: {
        // Declared outside the block so that the result outlives the undo step and the refresh can
        // follow its closing.
        bool removed = false;
        {
            RepeatUndoStep step(kUndoClearRepeats);
            removed = ClearRepeatsInSelection();
        }
        if (removed)
            RedrawAndRefresh();
        return true;
    }
    default:
        return false;
    }
}
