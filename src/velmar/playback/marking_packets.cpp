/*
 * Turns the expressions assigned to one measure into playback packets, or into swing and
 * percussion-map changes. BuildMarkingPlayPackets gathers its arguments in a MarkingPass and walks
 * the assignments by index. MarkingPlayAssignment filters one assignment, works out its time and
 * target staves, and hands a request to QueueExpressionPlayback. Along that chain true means go
 * on, also for a marking that was skipped, and false stops the measure. MeasureRangeWindow,
 * SelectPlaySpecEntry and MarkingPlayTime hold the range, route and time rules and keep no state.
 */
#include "velmar/playback/marking_packets.h"

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/measuredraw/expression_placement.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/user_break.h"

namespace {

constexpr int kMarkingBreakContext = 0;
constexpr uint16_t kMarkingSelectorLayer1 = 0x0010;
constexpr uint16_t kMarkingSelectorPrimary = 0x0050;
constexpr uint16_t kMarkingSelectorSecondary = 0x0060;
constexpr int32_t kMarkingDataWordCount = 6;

// What one marking pass asks of every assignment.
struct MarkingPass {
    const MeasRange* range = nullptr;
    uint16_t listId = 0;
    const MSPEC* spec = nullptr;
    int16_t measure = 0;
    int32_t measureTime = 0;
    int32_t rangeStart = 0;
    int32_t outputKind = 0;
    PlayRunWindow window;
    STVLIST<SwingChange>* swingChanges = nullptr;
    STVLIST<PercussionMapChange>* mapChanges = nullptr;
    // Both lists must be given. With one alone the pass counts as the second, and swing and map
    // changes are left out.
    bool FirstPass() const { return swingChanges != nullptr && mapChanges != nullptr; }
};

// The staff whose layout places a marking: its own, or for a marking of
// every staff the first staff of the list.
int16_t MarkingLayoutStaff(uint16_t listId, int16_t staff)
{
    if (staff > 0)
        return staff;
    const IULIST slots(listId);
    for (int32_t slot = 1; slot <= slots.GetCount(); ++slot) {
        const int16_t found = slots.GetInstFromSlot(slot, kInstSlotStaff, nullptr);
        if (found > 0 && found != kInstSlotPlaceholder)
            return found;
    }
    // Staff 0 makes the two position functions below do without the laid-out measure.
    return 0;
}

// A marking that plays at its drawn place: where its placement puts it on
// the laid-out staff, at full size, as a moment of the measure. The stored
// position when the measure is not laid out.
int32_t MarkingPositionFromPage(const ExprDefWords& words, int16_t staff, int16_t measure, int32_t stored)
{
    IMTRACKER tracker;
    if (staff <= 0 || FindStaffTracker(staff, measure, &tracker) < 0)
        return stored;
    // The tracker's left and width are taken back to full size to match x: at 50 percent a left of
    // 300 becomes 600 and a width of 400 becomes 800. A percent of 0 would break the division, so
    // 0 or less counts as 100.
    int32_t percent = GetStaffPercentInSystem(tracker.system, staff);
    if (percent <= 0)
        percent = 100;
    const int32_t x = CalcXPosFromTracker(GetPlacement(words), tracker, {});
    const int32_t left = tracker.left * 100 / percent;
    const int32_t width = int32_t(tracker.width) * 100 / percent;
    return MeasPosToVdu(width, x - left, staff, measure, 0, 0);
}

// A position moved by a horizontal offset in page units: through the laid
// out measure when there is one, else through the measure's stored width.
int32_t MarkingPositionWithOffset(int16_t staff, const MSPEC& spec, int32_t position, int16_t offset)
{
    const int16_t measure = int16_t(spec.measure);
    IMTRACKER tracker;
    if (staff > 0 && FindStaffTracker(staff, measure, &tracker) >= 0) {
        // The offset is added in horizontal units and the sum turned back into a measure position,
        // since the same distance can cover a different amount of time depending on the spacing.
        const int32_t x = tracker.XOfPosition(position) + offset;
        return MeasPosToVdu(tracker.width, x, staff, measure, 0, 0);
    }
    const int32_t x = VduToMeasPos(staff, measure, position, 0, 0, 0) + offset;
    return MeasPosToVdu(spec.record.measpace, x, staff, measure, 0, 0);
}

// The staves the marking plays on.
bool MarkingCollectTargets(const MarkingPass& pass, const MEASEXPRASSIGN& assign, int16_t categoryType,
                           int16_t assignStaff, STVLIST<SC_DynamicPlayData>& targets)
{
    // Stored layers count from 1, so 0 gives -1, no layer.
    const int16_t layer = int16_t(int16_t(assign.flag & kExprAssignLayerMask) - 1);
    const IULIST slots(pass.listId);
    for (int32_t slot = 1; slot <= slots.GetCount(); ++slot) {
        INSTUSED item;
        const int16_t staff = slots.GetInstFromSlot(slot, kInstSlotStaff, &item);
        // Staff 0 has two meanings: with an inst of 0 the list ends, with another inst the slot is
        // passed over.
        if (staff == 0) {
            if (item.inst == 0)
                break;  // the end of the list's slots
            continue;
        }
        if (staff == kInstSlotPlaceholder)
            continue;
        const StaffSpec staffSpec(staff, pass.measure, 0);
        // The staff must take the marking's category for this layer, and a marking with a staff of
        // its own goes to that staff alone. A staff whose play spec does not load, or whose route
        // is negative, is left out.
        if (staffSpec.UsesStaffListForCategory(categoryType, layer) && (assignStaff == 0 || assignStaff == staff)) {
            SC_StaffPlaySpec playSpec;
            if (playSpec.Load(staff)) {
                int16_t entry = 0;
                const int16_t route = SelectPlaySpecEntry(playSpec, assign.flag & kMarkingSelectorMask, layer, &entry);
                if (route >= 0) {
                    SC_DynamicPlayData target;
                    target.staffIndex = int16_t(GetRunStaffIndex(pass.listId, slot, staff));
                    target.staff = staff;
                    // The layer field takes the play-spec entry, which can also be the primary or
                    // secondary one, not the assignment's own layer.
                    target.layer = entry;
                    target.route = route;
                    targets.Add(target);
                }
            }
        }
        if (PollUserBreak(kMarkingBreakContext, false))
            return false;
    }
    return true;
}

// One assignment; false on a user break.
bool MarkingPlayAssignment(const MarkingPass& pass, int16_t index, const MEASEXPRASSIGN& assign)
{
    // Text and shape expressions are loaded from separate definitions, so the flag has to be read
    // before the number means anything.
    const bool shapeExpression = (assign.flag & kExprAssignShape) != 0;
    const uint16_t id = uint16_t(assign.dynumber);
    ExprDefWords words;
    bool loaded = false;
    if (shapeExpression) {
        ShapeExprDef definition;
        loaded = definition.Load(id);
        words = definition.Words();
    } else {
        TextExprDef definition;
        loaded = definition.Load(id);
        words = definition.Words();
    }
    if (!loaded)
        return true;
    ExprPlaybackSettings info;
    GetPlaybackInfo(words, info);
    const int32_t kind = info.type;
    if (kind == kMarkingPlayNone)
        return true;
    const bool changeKind = kind == kMarkingPlaySwing || kind == kMarkingPlayPercussionMap;
    // A swing change (kind 14) goes on in the first pass and returns here in the second; a MIDI
    // data marking (kind 4) does the opposite.
    if (changeKind != pass.FirstPass())
        return true;
    // The kind test stands above this one so that the play list is asked about an assignment in
    // just one of the two passes. An info.pass of 0 sets no limit and skips the call.
    if (info.pass != 0 &&
        GetRunRepeatPlayList().StepItemPass(kRepeatItemMarking, pass.measure, index, 0) != info.pass)
        return true;
    const int16_t categoryType = GetExprCategoryType(words);
    const int16_t assignStaff = assign.GetStaff(pass.listId, false);

    // Without either playback flag the marking takes effect at the measure's start, or at the
    // range start when the run enters later.
    int32_t time = MarkingPlayTime(pass.measureTime, pass.rangeStart, 0, false);
    // This kind plays one unit ahead of its position. It is tested first, so it wins should both
    // flags be set.
    if (assign.flag & kExprAssignPlaybackKind1) {
        int32_t position = assign.GetMeasurePos();
        if (!ExprModeIsBeatPositioned(GetPlacement(words).horizontalMode))
            position = MarkingPositionFromPage(words, MarkingLayoutStaff(pass.listId, assignStaff), pass.measure,
                                               position);
        time = MarkingPlayTime(pass.measureTime, pass.rangeStart, position, true);
    } else if (assign.flag & kExprAssignPlaybackKind2) {
        int32_t position = assign.GetMeasurePos();
        // Without an offset the stored position serves as it is, and no layout has to be looked
        // up.
        if (assign.horzVvpuOff != 0)
            position = MarkingPositionWithOffset(MarkingLayoutStaff(pass.listId, assignStaff), *pass.spec, position,
                                                 assign.horzVvpuOff);
        time = MarkingPlayTime(pass.measureTime, pass.rangeStart, position, false);
    }

    ExecShapeRecord execShape;
    SHAPEDEF outline;
    STVLIST<int16_t> steps;
    bool hasSteps = false;
    // For an executable shape info.value is the number of the shape record, so 0 or less, or a
    // record that does not load, drops the marking. Scales and a default step of 0 are replaced
    // here, before the packet builder gets the record.
    if (info.execShape) {
        if (info.value <= 0 || !LoadExecShape(&execShape, uint16_t(info.value)))
            return true;
        if (execShape.timeScale == 0)
            execShape.timeScale = kExecShapeUnitScale;
        if (execShape.valueScale == 0)
            execShape.valueScale = kExecShapeUnitScale;
        if (execShape.defaultStep == 0)
            execShape.defaultStep = 1;
        if (execShape.shape > 0)
            outline.Load(uint16_t(execShape.shape));
        outline.Draw(0, 0, false);
        if (execShape.flags & kExecShapeHasStepList)
            hasSteps = LoadExecShapeSteps(uint16_t(info.value), steps, kMarkingMaxCurveSteps);
    }

    STVLIST<SC_DynamicPlayData> targets;
    if (!MarkingCollectTargets(pass, assign, categoryType, assignStaff, targets))
        return false;
    if (targets.GetCount() == 0)
        return true;

    // Word 0 holds a count and the words after it the data; words not filled stay 0. A stored MIDI
    // message fills all six, its count and then five values.
    int16_t dataWords[kMarkingDataWordCount] = {};
    if (kind == kMarkingPlayMidiData) {
        ExprPlaybackList list;
        if (!list.Load(shapeExpression ? kShapeExprPlayListTag : kTextExprPlayListTag, id))
            return true;  // nothing to send without the stored message
        dataWords[0] = list.count;
        for (int32_t i = 0; i < 5; ++i)
            dataWords[i + 1] = list.values[i];
    } else if (kind == kExprPlaySysEx) {
        // No fixed message words go out; the packet builder reads from word
        // 1 which definition kind holds the message text.
        dataWords[0] = 1;
        dataWords[1] = shapeExpression ? kExprSysExFromShape : kExprSysExFromText;
    } else if (info.alternateUnit) {
        dataWords[0] = 1;
        dataWords[1] = info.auxdata;
    }

    // Each target gets a change of its own. A swing change is keyed by route, a map change by
    // staff index and play-spec entry.
    if (pass.FirstPass()) {
        for (int32_t i = 0; i < targets.GetCount(); ++i) {
            const SC_DynamicPlayData& target = targets[i];
            if (kind == kMarkingPlaySwing) {
                SwingChange change;
                change.route = target.route;
                change.time = time;
                change.value = info.value;
                pass.swingChanges->Add(change);
            } else {
                PercussionMapChange change;
                change.staffIndex = target.staffIndex;
                change.layer = target.layer;
                change.time = time;
                change.mapId = int32_t(info.value);
                pass.mapChanges->Add(change);
            }
        }
    }

    // Both passes reach this request, so a swing or map change is handed on as well as collected.
    // The request points at locals such as targets, execShape and dataWords, so it is good just
    // for the call below.
    ExpressionPlayRequest request;
    request.description.kind = kind;
    request.description.value = info.value;
    request.description.secondValue = info.auxdata;
    request.description.dataWord = info.pass;
    request.description.followsShape = info.execShape;
    request.description.useBeatUnit = info.alternateUnit;
    request.execShape = info.execShape ? &execShape : nullptr;
    request.outline = info.execShape ? &outline : nullptr;
    request.steps = hasSteps ? steps.GetItems() : nullptr;
    request.targets = &targets;
    request.time = time;
    request.dataWords = dataWords;
    request.outputKind = pass.outputKind;
    request.window = pass.window;
    request.measureStart = pass.measureTime;
    request.expressionNumber = id;
    request.breakMode = kMarkingBreakContext;
    PlayBuildResumeState resume;
    return QueueExpressionPlayback(request, resume);
}

}  // namespace

// For a range from measure 5 at 1024 to measure 7 at 2048, measure 5 gets a window from 1024 with
// an open end, measure 6 one from 0 with an open end, and measure 7 one from 0 to 2048. A range
// end before the measure leaves the window's end open too.
PlayRunWindow MeasureRangeWindow(int16_t measure, const MeasRange& range)
{
    PlayRunWindow window;
    window.currentMeasure = measure;
    window.startMeasure = measure;
    window.startOffset = range.start.measure == measure ? range.start.position : 0;
    if (range.end.measure == measure) {
        window.endMeasure = measure;
        window.endOffset = range.end.position;
    } else {
        window.endMeasure = range.end.measure > measure ? range.end.measure : measure;
        window.endOffset = kPlayWindowOpenEnd;
    }
    return window;
}

int16_t SelectPlaySpecEntry(const SC_StaffPlaySpec& playSpec, uint16_t selector, int16_t layer, int16_t* entry)
{
    int16_t chosen = kStaffSelectorSecondary;
    switch (selector & kMarkingSelectorMask) {
    case kMarkingSelectorPrimary:
        chosen = kStaffSelectorPrimary;
        break;
    case kMarkingSelectorSecondary:
        chosen = kStaffSelectorSecondary;
        break;
    case 0x0000:
    case kMarkingSelectorMask:
        // A layer outside 0-3 names no layer entry, so it falls back to the secondary one.
        chosen = layer >= 0 && layer < 4 ? layer : int16_t(kStaffSelectorSecondary);
        break;
    default:
        // Selectors 0x10 to 0x40 map onto entries 0 to 3: 0x30 gives (0x30 - 0x10) >> 4 = 2.
        chosen = int16_t(((selector & kMarkingSelectorMask) - kMarkingSelectorLayer1) >> 4);
        break;
    }
    // The entry is reported even when its route is negative, so callers must test the returned
    // route before they use it.
    if (entry)
        *entry = chosen;
    return playSpec.GetRouteId(chosen);
}

int32_t MarkingPlayTime(int32_t measureTime, int32_t rangeStart, int32_t position, bool minusOne)
{
    // The step back comes before the range check, so a marking at the range start does not slip
    // out of the range: with rangeStart 1024 and position 1024, 1023 is raised to 1024 again. With
    // rangeStart 0 and position 0 the step stands, and a measure time of 4096 gives 4095.
    int32_t offset = minusOne ? position - 1 : position;
    // A run entered inside the measure starts every earlier marking at its
    // start, so that none plays late by the part it skipped.
    if (rangeStart > 0 && offset < rangeStart)
        offset = rangeStart;
    // The sum is made in 64 bits, so it cannot overflow before the floor at 0 is applied.
    const int64_t time = int64_t(measureTime) + offset;
    return time < 1 ? 0 : int32_t(time);
}

bool BuildMarkingPlayPackets(const MeasRange& range, uint16_t listId, const MSPEC& spec, int32_t measureTime,
                             int32_t /*measureDuration*/, int32_t outputKind, bool /*render*/,
                             STVLIST<SwingChange>* swingChanges, STVLIST<PercussionMapChange>* mapChanges)
{
    // Without this flag on the measure no assignment is looked up.
    if ((spec.record.meflag & kMeflagExpressions) == 0)
        return true;
    MarkingPass pass;
    pass.range = &range;
    pass.listId = listId;
    pass.spec = &spec;
    pass.measure = int16_t(spec.measure);
    pass.measureTime = measureTime;
    // rangeStart is copied from the window, so the time rule and the packet builder work from the
    // same start.
    pass.window = MeasureRangeWindow(pass.measure, range);
    pass.rangeStart = pass.window.startOffset;
    pass.outputKind = outputKind;
    pass.swingChanges = swingChanges;
    pass.mapChanges = mapChanges;
    // Assignments count from 0, and the first one that fails to load ends the walk. The index >= 0
    // test stops the loop should the 16-bit index wrap past 32767.
    for (int16_t index = 0; index >= 0; ++index) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(pass.measure, index))
            break;
        if (!MarkingPlayAssignment(pass, index, assign))
            return false;
        if (PollUserBreak(kMarkingBreakContext, false))
            return false;
    }
    return true;
}
