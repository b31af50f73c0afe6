/*
 * Each of the two region functions opens an undo edit, runs a walk whose Entry override handles
 * one entry at a time, then closes the edit or, when Run returns false, cancels it. The walk
 * raises its changed flag as it saves, and the region function reads that flag afterwards to
 * decide whether anything on screen has to follow. The articulation path also holds the screen
 * device context during the walk and the respacing. The command functions at the end fetch the
 * current selection and pass it to one of these two paths.
 */
#include "stv/dialogs/selection_utilities.h"

#include "stv/measuretools/place_articulation.h"
#include "stv/tools/articulation_tool.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/artic_assign_refs.h"
#include "velmar/maps/notation_styles.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/services/view_services.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/view/busy_progress.h"
#include "velmar/view/current_selection.h"
#include "velmar/view/cell_redraw.h"

namespace {

constexpr uint32_t kNoteMarked = 0x40000000;
constexpr uint32_t kNoteSecondKind = 0x20000000;
// This value contains the 0x0040 bit of the downwards one, so the two can be told apart only by
// comparing the whole masked field, not by testing a single bit.
constexpr uint16_t kSymbolRepeatedSideways = 0x0060;
constexpr uint16_t kSymbolRepeatedDownwards = 0x0040;
constexpr int16_t kRepeatExtent = 24;
constexpr uint32_t kRespacedViewsHint = 4104;
constexpr uint32_t kLayoutViewsHint = 16;

// The screen's device context, at scale 100, on the current graphics
// context while the articulations are placed: their placement measures
// characters on it.
class ScreenDeviceScope {
public:
    // The context is remembered here, so the release goes to the one that acquired, even if the
    // current context changes in between. With no context, or a failed acquire, acquired stays
    // false and the destructor does nothing.
    ScreenDeviceScope() : context(GlobalGState.GetCurrentContext())
    {
        acquired = context && context->AcquireScreenDC(100.0f);
    }
    ~ScreenDeviceScope()
    {
        if (acquired)
            context->ReleaseScreenDC();
    }
    // A copy would release the same device context a second time.
    ScreenDeviceScope(const ScreenDeviceScope&) = delete;
    ScreenDeviceScope& operator=(const ScreenDeviceScope&) = delete;

private:
    EGraphicsContext* context;
    bool acquired = false;
};

// Keeps references to the application and the definition, so both must outlive the walk.
class ArticulationWalk : public IterateEntries {
public:
    ArticulationWalk(const EREGION& region, BUSYPROGRESS* progress, const ArticulationApplication& application,
                     const ArticDef& definition)
        : IterateEntries(region, progress), application(application), definition(definition)
    {
    }
    bool changed = false;

protected:
    void Entry(TENTRY& current) override
    {
        if (!(current.flags & kEntryIsNote) || current.entryNumber == 0)
            return;
        // Both limits are inclusive; with the default shortest of 1, an entry of duration 0 is
        // passed over.
        const int32_t duration = current.notatedDuration;
        if (duration < application.shortest || duration > application.longest)
            return;
        const int16_t count = current.noteCount < kMaxEntryNotes ? current.noteCount : int16_t(kMaxEntryNotes);
        int32_t marked = 0;
        int32_t markedSecond = 0;
        int32_t second = 0;
        for (int16_t n = 0; n < count; ++n) {
            const uint32_t word = current.notes[n].noteWord;
            if (word & kNoteMarked) {
                ++marked;
                if (word & kNoteSecondKind)
                    ++markedSecond;
            }
            if (word & kNoteSecondKind)
                ++second;
        }
        // For example, with two marked notes of which one is of the second kind, marked is 2 and
        // markedSecond 1, so the entry is skipped. An entry without marked notes passes this test.
        if (application.takeMarkedNotes == 0 && marked > 0 && markedSecond < marked)
            return;
        // Without the count test an entry with no notes would match as 0 == 0 and be skipped.
        if (application.takeSecondKindOnly == 0 && count > 0 && second == count)
            return;
        // Loaded before anything is created, so an entry whose record can't be read gets no
        // assignment.
        ENTRYREC record;
        if (!LoadEntry(current.entryNumber, &record))
            return;
        ArticAssign assign;
        assign.imrkdef = application.definition;
        const KeySpec key(staff, measure);
        PlaceArticulation(current, assign, 0, 0, application.offsetX, application.offsetY, key);
        const uint16_t repeat = definition.flag & kSymbolRepeatedSideways;
        assign.posadder = repeat == kSymbolRepeatedSideways ? kRepeatExtent : int16_t(0);
        // Uses noteadd, so it has to come after the placement: a noteadd of 10 gives a lonoadd of
        // 10 - 24 = -14.
        assign.lonoadd = repeat == kSymbolRepeatedDownwards ? int16_t(assign.noteadd - kRepeatExtent) : int16_t(0);
        if (assign.Create(current.entryNumber) < 0)
            return;
        // The flag goes on the stored record and on the walk's own entry, so the two agree for the
        // rest of the run. It is set only once the assignment exists.
        record.flags |= kEntryHasArticulations;
        current.flags |= kEntryHasArticulations;
        SaveEntry(&record);
        changed = true;
    }

private:
    const ArticulationApplication& application;
    const ArticDef& definition;
};

class SmartShapeResetWalk : public IterateEntries {
public:
    SmartShapeResetWalk(const EREGION& region, BUSYPROGRESS* progress) : IterateEntries(region, progress) {}
    bool changed = false;

protected:
    void Entry(TENTRY& current) override
    {
        if (current.entryNumber == 0)
            return;
        SmartShapeEntMark mark;
        // Incidents are tried from 0 upwards until one fails to load. A shape that can't be loaded
        // or isn't attached to entries is skipped without ending this loop, so later marks are
        // still reached.
        for (int16_t incident = 0; mark.Load(current.entryNumber, incident); ++incident) {
            SMARTSHAPE shape;
            if (!shape.Load(uint16_t(mark.shapeNum)) || !shape.IsEntryAttached())
                continue;
            if (shape.ResetAdjustments() && shape.Save(uint16_t(mark.shapeNum), false, 0))
                changed = true;
        }
    }
};

}  // namespace

bool ResetSmartShapeAdjustmentsInRegion(const EREGION& region)
{
    BUSYPROGRESS progress;
    StartUndoEdit(kResetSmartShapesUndoText, 0, 0, nullptr, 0, nullptr);
    SmartShapeResetWalk walk(region, &progress);
    if (!walk.Run()) {
        CancelUndoEdit();
        return false;
    }
    // EndUndoEdit stands first in the condition because the edit must be closed even when nothing
    // changed.
    if (EndUndoEdit(0, 0) && walk.changed)
        UpdateDocumentViews(0);
    return true;
}

bool ApplyArticulationToRegion(const EREGION& region, const ArticulationApplication& application)
{
    ArticDef definition;
    // Zero and negative numbers are refused before the cast, which would turn -1 into 65535. No
    // edit is open yet, so this return has nothing to cancel.
    if (application.definition <= 0 || !definition.Load(uint16_t(application.definition)))
        return false;
    BUSYPROGRESS progress;
    StartUndoEdit(kApplyArticulationUndoText, 0, 0, nullptr, 0, nullptr);
    bool changed = false;
    uint16_t spaced = 0;
    {
        ScreenDeviceScope screen;
        ArticulationWalk walk(region, &progress, application, definition);
        if (!walk.Run()) {
            // Nothing of a broken-off run stays.
            CancelUndoEdit();
            return false;
        }
        changed = walk.changed;
        // Respacing happens before the edit is closed, so one undo takes back the articulations
        // and the new spacing together. The block's end then releases the screen context before
        // the views are updated.
        spaced = changed ? AutoRespaceRegion(region) : uint16_t(0);
    }
    if (EndUndoEdit(0, 0) && changed) {
        if (spaced != 0) {
            UpdateDocumentViews(kRespacedViewsHint);
            UpdateDocumentViews(kLayoutViewsHint);
        } else {
            RedrawRegionCells(region);
        }
    }
    return true;
}

void ApplyArticulationToSelection(const EREGION& region)
{
    int16_t chosen = 0;
    bool edited = false;
    if (!DoArticSelectDialog(nullptr, 0, &chosen, &edited) || chosen <= 0)
        return;
    // The other fields keep their defaults: no offsets, durations from 1 up, and entries made up
    // wholly of second-kind notes passed over.
    ArticulationApplication application;
    application.definition = chosen;
    ApplyArticulationToRegion(region, application);
}

bool CanRunSelectionUtility(uint32_t command)
{
    if (command != kCommandApplyArticulation && command != kCommandResetSmartShapes)
        return false;
    EREGION region;
    GetCurERegion(&region, false);
    return !region.IsVelmarRegionEmpty();
}

bool RunSelectionUtility(uint32_t command)
{
    if (!CanRunSelectionUtility(command))
        return false;
    EREGION region;
    GetCurERegion(&region, false);
    if (command == kCommandApplyArticulation)
        ApplyArticulationToSelection(region);
    else
        ResetSmartShapeAdjustmentsInRegion(region);
    // True means the command was run, not that it changed something: a cancelled dialog or a user
    // break also ends here.
    return true;
}
