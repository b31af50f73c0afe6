// The staff spec in effect at a point of the score: the staff's own record
// with the styles assigned over the point laid on it, and the range over
// which that holds, so that a spec walked along the score reloads only where
// an assignment starts or ends.
#include "velmar/options/note_shape_options.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/layout/staff_style_walk.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/notehead_shapes.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/records/staff_flags.h"

namespace {


MeasRange StaffStyleWholeScore()
{
    return StaffStyleWholeScoreRange();
}

// Measure 0 with position 0 stands for no point at all, so the functions below test for it before
// any style walk.
bool IsNullStylePoint(const MeasPos& point)
{
    return point.measure == 0 && point.position == 0;
}

bool StylePointBefore(const MeasPos& a, const MeasPos& b)
{
    return CompareMeasPos(&a, &b) < 0;
}

// The line layout, or all zeros when the staff is not shown.
StaffLineLayout ShownStaffLineLayout(const StaffSpec& spec)
{
    // Two hidden stretches compare equal whatever lines they have, so a line change on a hidden
    // staff does not split a range. The answer follows the current view and part, since
    // IsStaffHidden does.
    return spec.IsStaffHidden() ? StaffLineLayout{} : spec.GetLineLayout();
}

// GetLineLayout fills either lineCount or customMask and leaves the other at its default, so both
// can be compared whichever kind the layouts are.
bool SameStaffLineLayout(const StaffLineLayout& a, const StaffLineLayout& b)
{
    return a.custom == b.custom && a.lineCount == b.lineCount && a.customMask == b.customMask &&
           a.lineSpacing == b.lineSpacing;
}

}  // namespace

bool StaffSpec::LoadAt(int16_t staff, int16_t measure, int32_t vdu, uint32_t version)
{
    return LoadAtPoint(staff, MeasPos(measure, vdu), version);
}

// Fails only when the staff's own record cannot be loaded. The result of ApplyStylesAt is ignored,
// so a null point still returns true, with the plain staff record and no styles.
bool StaffSpec::LoadAtPoint(int16_t staff, const MeasPos& point, uint32_t version)
{
    if (!LoadStaff(staff))
        return false;
    ApplyStylesAt(staff, point, version);
    return true;
}

// The range opens to the whole score and is then handed to the walk along with the point. Without
// the has-assignments flag no walk is made and the whole score stands.
bool StaffSpec::ApplyStylesAt(int16_t staff, const MeasPos& point, uint32_t version)
{
    if (IsNullStylePoint(point))
        return false;
    validRange = StaffStyleWholeScore();
    if ((record.flagsA & kStaffAHasStyleAssigns) == 0)
        return true;
    // Each style is laid on the spec as the styles before it left it, so the order of the walk
    // matters.
    WalkStyleAssignsAt(staff, point, validRange, [&](uint16_t styleId) {
        const StaffStyleRecord style(styleId);
        style.ApplyTo(styleId, *this, version);
        // Marks the record as no longer the staff's own; UpdateAtPoint reads this to know that it
        // must load afresh.
        stylesApplied = 1;
    });
    return true;
}

// Moves a loaded spec to another point with as little work as it can: nothing inside the valid
// range, a style walk when the record is still plain, and a full load otherwise.
bool StaffSpec::UpdateAtPoint(int16_t measure, int32_t vdu)
{
    if ((record.flagsA & kStaffAHasStyleAssigns) == 0) {
        validRange = StaffStyleWholeScore();
        return true;
    }
    const MeasPos point(measure, vdu);
    if (IsNullStylePoint(point)) {
        // With no point there are no styles to show, so a styled record goes back to the stored
        // staff, while a plain one only drops its range.
        if (stylesApplied)
            return LoadStaff(int16_t(staffId));
        validRange = MeasRange{};
        return true;
    }
    // Both ends of the range belong to it: a point equal to start or end needs no reload.
    if (!StylePointBefore(point, validRange.start) && !StylePointBefore(validRange.end, point))
        return true;
    // Applied styles cannot be taken off again, so the staff record is loaded anew before those of
    // the new point go on.
    if (stylesApplied)
        return LoadAtPoint(int16_t(staffId), point, kStaffVersionWord);
    ApplyStylesAt(int16_t(staffId), point, kStaffVersionWord);
    return true;
}

// Steps a copy of the range's end to the next point and loads there. Staff 0 or a failed step
// returns false with the spec unchanged, which is what ends the walks below.
bool StaffSpec::ReloadAfterPoint()
{
    MeasPos next = validRange.end;
    return staffId != 0 && next.StepForward() && LoadAtPoint(int16_t(staffId), next, kStaffVersionWord);
}

bool StaffSpec::ReloadBeforePoint()
{
    MeasPos previous = validRange.start;
    return staffId != 0 && previous.StepBack() && LoadAtPoint(int16_t(staffId), previous, kStaffVersionWord);
}

StaffLineLayout StaffSpec::GetLineLayout() const
{
    StaffLineLayout layout;
    layout.custom = IsCustomLines() ? 1 : 0;
    if (layout.custom)
        layout.customMask = GetCustomLineMask();
    else
        layout.lineCount = int16_t(CountStaffLines());
    layout.lineSpacing = GetLineSpacing64();
    return layout;
}

void StaffSpec::SetLineLayout(const StaffLineLayout& layout)
{
    if (layout.custom)
        SetCustomLineMask(layout.customMask);
    else
        SetLineCount(layout.lineCount);
    // The layout's spacing is in 64ths, but only the quantised whole value times 64 is stored, so
    // reading the layout back may give a slightly different spacing.
    record.lineSpacing = QuantiseLineSpacing(layout.lineSpacing) * 64;
}

// A null query start returns true with layout and found unwritten, so callers should set them
// beforehand. Either pointer may be null.
bool FindLineLayoutRange(int16_t staff, const MeasRange& query, StaffLineLayout* layout, MeasRange* found)
{
    if (IsNullStylePoint(query.start))
        return true;
    StaffSpec spec;
    if (!spec.LoadAtPoint(staff, query.start, kStaffVersionWord))
        return false;
    const StaffLineLayout first = ShownStaffLineLayout(spec);
    MeasRange stretch = spec.validRange;
    // The stretch takes in each following range of the same layout, at least
    // one beyond the first when it has the same layout, until it reaches the
    // query's end.
    while (spec.ReloadAfterPoint() && SameStaffLineLayout(ShownStaffLineLayout(spec), first)) {
        stretch.end = spec.validRange.end;
        if (!StylePointBefore(stretch.end, query.end))
            break;
    }
    if (layout)
        *layout = first;
    if (found)
        *found = stretch;
    return true;
}

// Unlike the line layout search, this widens the range both ways from the point, with no query end
// to stop it. A null point returns true and writes nothing.
bool FindNotationInfoRange(int16_t staff, const MeasPos& point, StaffAttrMask* info, MeasRange* found)
{
    if (IsNullStylePoint(point))
        return true;
    StaffSpec spec;
    if (!spec.LoadAtPoint(staff, point, kStaffVersionWord))
        return false;
    const StaffAttrMask here = spec.GetNotationInfo();
    MeasRange stretch = spec.validRange;
    // Reloading moves a spec, so the backward walk gets its own copy and the forward walk still
    // sets out from the point.
    StaffSpec back = spec;
    while (back.ReloadBeforePoint() && NotationInfoEqual(back.GetNotationInfo(), here))
        stretch.start = back.validRange.start;
    while (spec.ReloadAfterPoint() && NotationInfoEqual(spec.GetNotationInfo(), here))
        stretch.end = spec.validRange.end;
    if (info)
        *info = here;
    if (found)
        *found = stretch;
    return true;
}

bool FindNotationInfoRange(int16_t staff, int16_t measure, int32_t vdu, StaffAttrMask* info, MeasRange* found)
{
    return FindNotationInfoRange(staff, MeasPos(measure, vdu), info, found);
}

// The first flag that matches wins: percussion over tablature, and tablature over note shapes.
// PrepareNoteShapes relies on 3 meaning note shapes.
int16_t StaffSpec::GetNotationStyle() const
{
    if (record.flagsA & kStaffFlagPercussion)
        return kPercussionStyle;
    if (record.flagsA & kStaffFlagTablature)
        return kTablatureStyle;
    if (record.flagsA & kStaffFlagNoteShapes)
        return 3;
    return 1;
}

// The reference line step counts half spaces. With a step of -4 and a spacing of 24 the value
// moves by -4 * 24 / 2 = -48; multiplying first keeps the half of an odd spacing until the end.
int32_t StaffSpec::OffsetByRefLine(int32_t value) const
{
    return value + int32_t(record.refLineStep) * GetLineSpacing() / 2;
}

// The staff's own shapes come before the document's. False means nothing was loaded, and the
// shared table still holds whatever the last load put there.
bool StaffSpec::PrepareNoteShapes() const
{
    if (GetNotationStyle() == 3) {
        GetCurrentNoteShapes().Load(noteShapeKey.tag, noteShapeKey.id);
        return true;
    }
    if (!UseNoteShapes)
        return false;
    // The document's own shapes: the staff set kept under id 0.
    GetCurrentNoteShapes().Load(kStaffNoteShapeTag, 0);
    return true;
}

void StaffSpec::PreparePercussionMap() const
{
    ::PreparePercussionMap(*this);
}

// One table serves all callers and is built on the first call, so a reference kept across another
// PrepareNoteShapes sees that staff's shapes.
NOTESHAPES_LIST& GetCurrentNoteShapes()
{
    static NOTESHAPES_LIST table;
    return table;
}
