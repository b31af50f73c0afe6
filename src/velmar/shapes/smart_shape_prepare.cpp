/*
 * Makes the drawing context of one smart shape for one system and fills it with what is known
 * about the shape's two ends. One switch over the type picks the context class and a second fills
 * it, with a check of the context's kind before the cast. Measure-attached shapes leave early with
 * just a direction. Entry-attached ones fetch the reports of their end entries, either by direct
 * look-up or by a walk over a range of measures with a callback and a shared state, or leave the
 * analysis of the ends to the slur context. The answer says whether the context could be filled.
 */
#include "velmar/shapes/smart_shape_prepare.h"

#include <new>

#include "velmar/options/lyric_options.h"
#include "velmar/reports/entry_report_queries.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/duration_dots.h"
#include "velmar/records/staff_spec.h"

namespace {

constexpr int16_t kPrepareLayers = 4;

// Compares staff, measure and entry number but not the note, so two notes of one chord count as
// the same entry. The glissando case adds its own test of the note IDs for that reason.
bool PrepareSameEntry(const SsEndPt& a, const SsEndPt& b)
{
    return a.inst == b.inst && a.meas == b.meas && a.davOrEntry == b.davOrEntry;
}

// The direction a measure-attached shape takes from its type.
int32_t PrepareMeasureDirection(int16_t type)
{
    // The sign goes against the hooks these types are drawn with: brackets whose hooks point up,
    // such as 19 and 23, and the octave types below the notes, 4 and 20, give -1, while their
    // opposites give 1. Types 34 to 37, whose two hooks point in opposite directions, fall to 0.
    switch (type) {
    case 0: case 4: case 6: case 8: case 13: case 19: case 20: case 23: case 30: case 32:
        return -1;
    case 1: case 5: case 7: case 9: case 12: case 18: case 21: case 22: case 31: case 33:
        return 1;
    default:
        return 0;
    }
}

// The state of a walk for the end reports of a slide or a curved bend.
struct PrepareEndWalk {
    int32_t startEntry = 0;
    int32_t endEntry = 0;
    bool wantStart = true;  // false: only the end is looked for
    bool needNotes = false;  // curved bends: the end and the entry before it are notes
    bool startFound = false;
    bool endFound = false;
    bool previousIsNote = false;
    bool startFromPage = false;
    bool endFromPage = false;
    // Both reports belong to the caller. The walk copies a found report into them and leaves them
    // untouched for an end it does not meet.
    ENTREPORT* startReport = nullptr;
    ENTREPORT* endReport = nullptr;
};

// Takes one report of the range at a time; true goes on, false stops. Until the start is found the
// other entries are passed over, so an end lying before the start is not seen. With start 10 and
// end 12, the reports 9, 10, 11, 12 are skipped, copied as start, remembered as the previous
// entry, and copied as end.
bool PrepareEndWalkStep(const ENTREPORT& report, int16_t, int16_t, const float[2], bool fromPage, int32_t,
                        void* state)
{
    PrepareEndWalk& walk = *static_cast<PrepareEndWalk*>(state);
    bool startNow = false;
    if (walk.wantStart && !walk.startFound) {
        if (report.entryNumber != walk.startEntry)
            return true;
        walk.startFound = true;
        walk.startFromPage = fromPage;
        *walk.startReport = report;
        startNow = true;
    }
    if (report.entryNumber == walk.endEntry) {
        // A bend whose two ends are one entry is taken on its own note test.
        const bool before = startNow && walk.startEntry == walk.endEntry ? true : walk.previousIsNote;
        if (!walk.needNotes || (report.IsNoteEntry() && before)) {
            walk.endFound = true;
            walk.endFromPage = fromPage;
            *walk.endReport = report;
        }
        // The end entry stops the walk even when the note test refuses it. endFound then stays
        // false, and PrepareDrawContext gives the shape up.
        return false;
    }
    // The start entry comes through here too, so when the end follows it directly, the start's own
    // kind is what the note test sees.
    walk.previousIsNote = report.IsNoteEntry();
    return true;
}

// Finds the start and end reports of a slide or curved bend; false when an
// end's layer is not found. The off-page flags: a report built for the walk
// or not found.
bool PrepareFindEndReports(const SMARTSHAPE& shape, bool includeHidden, bool needNotes, ENTREPORT& startReport,
                           ENTREPORT& endReport, uint8_t flags[2], bool* endFound)
{
    const SsEndPt& left = shape.GetLeftEnd();
    const SsEndPt& right = shape.GetRightEnd();
    int16_t leftLayer = 0;
    int16_t rightLayer = 0;
    bool leftVoice2 = false;
    bool rightVoice2 = false;
    if (!FindEntryLayer(left, &leftLayer, &leftVoice2) || !FindEntryLayer(right, &rightLayer, &rightVoice2))
        return false;
    PrepareEndWalk walk;
    walk.startEntry = left.davOrEntry;
    walk.endEntry = right.davOrEntry;
    walk.needNotes = needNotes;
    walk.startReport = &startReport;
    walk.endReport = &endReport;
    // Ends sharing staff, layer and voice lie on one run of entries, so a single walk from the
    // first measure to the last meets both in order. Otherwise two walks are made, one in each
    // end's own measure.
    if (left.inst == right.inst && leftLayer == rightLayer && leftVoice2 == rightVoice2) {
        ForEachEntryReportInRange(left.inst, left.meas, right.meas, leftLayer, leftVoice2, includeHidden, true,
                                  PrepareEndWalkStep, &walk);
    } else {
        // Without an end number to meet, this walk runs on past the start. previousIsNote is then
        // left at the kind of a later entry, which is why it is set again before the second walk.
        walk.endEntry = -1;  // only the start in its own measure
        ForEachEntryReportInRange(left.inst, left.meas, left.meas, leftLayer, leftVoice2, includeHidden, true,
                                  PrepareEndWalkStep, &walk);
        walk.endFound = false;
        walk.endEntry = right.davOrEntry;
        // Switches the start phase off, so the callback looks for the end from the first report
        // on.
        walk.wantStart = false;
        // In the end's own measure the entry before the end is the start.
        walk.previousIsNote = walk.startFound && startReport.IsNoteEntry();
        // The value set above counts when the end is the first entry walked; entries passed before
        // the end replace it.
        ForEachEntryReportInRange(right.inst, right.meas, right.meas, rightLayer, rightVoice2, includeHidden, true,
                                  PrepareEndWalkStep, &walk);
    }
    flags[0] = (walk.startFound && walk.startFromPage) ? 0 : 1;
    flags[1] = (walk.endFound && walk.endFromPage) ? 0 : 1;
    *endFound = walk.endFound;
    // True even when an end was not met. The flags and endFound carry that, so a caller has to
    // look at them as well.
    return true;
}

// The end connection of a word extension.
int32_t PrepareWordExtensionEnd(const SMARTSHAPE& shape)
{
    // The first test that holds decides, so their order is part of the rule: the numbers -1 and -2
    // win before the ends are compared, and the option and the stored adjustments are asked before
    // the dots of the end entry.
    if (shape.endLyricNum == -1 || shape.endLyricNum == -2)
        return 7;
    const SsEndPt& left = shape.GetLeftEnd();
    const SsEndPt& right = shape.GetRightEnd();
    if (PrepareSameEntry(left, right))
        return shape.endLyricNum == 0 ? 8 : 6;
    if (!GetWordExtensionEndOption())
        return 5;
    if (shape.HasAdjustments())
        return 8;
    // The end names its entry but not the layer, so the layers are tried in turn until one holds
    // it. A dotted entry gives 4, an undotted one 1, and so does an entry found in no layer.
    for (int16_t layer = 0; layer < kPrepareLayers; ++layer) {
        TGRAF frame;
        if (frame.LoadLayerFrame(uint16_t(right.inst), uint16_t(right.meas), layer, true, nullptr, false, true,
                                 nullptr) == 0)
            continue;
        if (const TENTRY* entry = frame.FindEntryByNumber(right.davOrEntry))
            return CountDurationDots(entry->notatedDuration) > 0 ? 4 : 1;
    }
    return 1;
}

}  // namespace

int32_t GetTrackerEntryReport(const SsEndPt& end, ENTREPORT* out)
{
    return GetEntryReportAnywhere(end.inst, end.meas, end.davOrEntry, out);
}

// The caller owns the context; null means that memory ran out. The class made here must be of the
// kind PrepareDrawContext tests for the same type, so a new entry-attached type needs its case in
// both.
SSDRAWCONTEXT* SMARTSHAPE::MakeDrawContext() const
{
    const int16_t type = GetShapeType();
    switch (type) {
    case kSmartShapeGlissando:
        return new (std::nothrow) SSDRAWCONTEXT_GLISSANDO();
    case kSmartShapeTabSlide:
        return new (std::nothrow) SSDRAWCONTEXT_TABSLIDE();
    // An angled bend shares the slur's context; PrepareDrawContext tells them apart by asking for
    // the bend's direction instead of the slur's.
    case kSmartShapeBendAngled:
        return new (std::nothrow) SSDRAWCONTEXT_SLUR();
    case kSmartShapeBendCurved:
        return new (std::nothrow) SSDRAWCONTEXT_BENDCURVE();
    case kSmartShapeLyricHyphen:
        return new (std::nothrow) SSDRAWCONTEXT_HYPHEN();
    case kSmartShapeWordExtension:
        return new (std::nothrow) SSDRAWCONTEXT_WORDEXT();
    default:
        if (IsSlurType(type))
            return new (std::nothrow) SSDRAWCONTEXT_SLUR();
        // The base context can be filled for a measure-attached shape. For an entry-attached one
        // PrepareDrawContext runs to its last line and answers false.
        return new (std::nothrow) SSDRAWCONTEXT();
    }
}

bool SMARTSHAPE::PrepareDrawContext(SSDRAWCONTEXT& context, const SmartShapeSystemSpan& span,
                                    const StaffSpec& startSpec, const StaffSpec& endSpec) const
{
    const int16_t type = GetShapeType();
    // A negative type is let through here as well: it gets direction 0 and the answer is still
    // true.
    if (CheckAttachFlags() || type < 0) {
        context.direction = PrepareMeasureDirection(type);
        return true;
    }
    const SsEndPt& left = GetLeftEnd();
    const SsEndPt& right = GetRightEnd();
    switch (type) {
    case kSmartShapeGlissando: {
        if (context.kind != kSsContextGlissando)
            return false;
        auto& gliss = static_cast<SSDRAWCONTEXT_GLISSANDO&>(context);
        gliss.Reset();
        gliss.startConnection = 0;
        gliss.endConnection = 1;
        const int32_t startAnswer = GetTrackerEntryReport(left, &gliss.startReport);
        int32_t endAnswer = startAnswer;
        // The start's report serves for both ends only if the note agrees too. Two different notes
        // of one chord are looked up separately.
        if (PrepareSameEntry(left, right) && startNoteID == endNoteID)
            gliss.endReport = gliss.startReport;
        else
            endAnswer = GetTrackerEntryReport(right, &gliss.endReport);
        // Answer 1 alone clears a flag; a report built off the page (2) and no report (0) both set
        // it. A start on the page and an end off it give flags 0 and 1, and the context is still
        // accepted.
        gliss.flags[0] = startAnswer != 1 ? 1 : 0;
        gliss.flags[1] = endAnswer != 1 ? 1 : 0;
        return !(gliss.flags[0] && gliss.flags[1]);
    }
    case kSmartShapeTabSlide: {
        if (context.kind != kSsContextTabSlide)
            return false;
        auto& slide = static_cast<SSDRAWCONTEXT_TABSLIDE&>(context);
        slide.Reset();
        slide.resolvedDirection = kSsTabSlideDecide;
        bool endFound = false;
        if (!PrepareFindEndReports(*this, false, false, slide.startReport, slide.endReport, slide.flags,
                                   &endFound))
            return false;
        // One end on the drawn page is enough. endFound is tested apart because flags[1] is also 1
        // for an end that was found but built off the page.
        if ((slide.flags[0] && slide.flags[1]) || !endFound)
            return false;
        return slide.ChooseConnections(startNoteID, endNoteID, kSsTabSlideDecide, left, right, startSpec, endSpec);
    }
    case kSmartShapeBendAngled: {
        if (context.kind != kSsContextSlur)
            return false;
        auto& slur = static_cast<SSDRAWCONTEXT_SLUR&>(context);
        int32_t direction = 0;
        GetBendDirection(&direction);
        slur.startStaffSpec = startSpec;
        slur.endStaffSpec = endSpec;
        return slur.Analyze(direction, *this, span.system);
    }
    case kSmartShapeBendCurved: {
        if (context.kind != kSsContextBendCurve)
            return false;
        auto& bend = static_cast<SSDRAWCONTEXT_BENDCURVE&>(context);
        bend.Reset();
        bool endFound = false;
        // Unlike a tab slide, a curved bend walks hidden entries too, and its end is accepted only
        // on a note that follows a note.
        if (!PrepareFindEndReports(*this, true, true, bend.startReport, bend.endReport, bend.flags, &endFound))
            return false;
        if ((bend.flags[0] && bend.flags[1]) || !endFound)
            return false;
        bend.ChooseBendKinds(startNoteID, endNoteID, left, right, startSpec, endSpec, PrepareSameEntry(left, right));
        return true;
    }
    case kSmartShapeLyricHyphen: {
        if (context.kind != kSsContextHyphen)
            return false;
        auto& hyphen = static_cast<SSDRAWCONTEXT_HYPHEN&>(context);
        hyphen.Reset();
        hyphen.startConnection = 0;
        hyphen.endConnection = 1;
        // Entry number 0 means there is no entry to look up. The report then stays as Reset left
        // it and the context still counts as prepared.
        if (right.davOrEntry != 0)
            GetTrackerEntryReport(right, &hyphen.report);
        return true;
    }
    case kSmartShapeWordExtension: {
        if (context.kind != kSsContextWordExt)
            return false;
        auto& extension = static_cast<SSDRAWCONTEXT_WORDEXT&>(context);
        extension.Reset();
        extension.startConnection = 0;
        if (right.davOrEntry != 0)
            GetTrackerEntryReport(right, &extension.report);
        extension.endConnection = PrepareWordExtensionEnd(*this);
        return true;
    }
    default:
        break;
    }
    if (IsSlurType(type)) {
        if (context.kind != kSsContextSlur)
            return false;
        auto& slur = static_cast<SSDRAWCONTEXT_SLUR&>(context);
        int32_t direction = 0;
        GetSlurDirection(&direction);
        slur.startStaffSpec = startSpec;
        slur.endStaffSpec = endSpec;
        return slur.Analyze(direction, *this, span.system);
    }
    return false;
}

SSDRAWCONTEXT* SMARTSHAPE::MakePreparedDrawContext(const SmartShapeSystemSpan& span, bool* prepared,
                                                   const StaffSpec& startSpec, const StaffSpec& endSpec) const
{
    // Cleared first, so the answer is also false when no context could be made.
    if (prepared)
        *prepared = false;
    SSDRAWCONTEXT* context = MakeDrawContext();
    if (!context)
        return nullptr;
    const bool ok = PrepareDrawContext(*context, span, startSpec, endSpec);
    if (prepared)
        *prepared = ok;
    // The context is handed back even when it could not be filled. The caller must look at
    // *prepared before using it and must free it in both cases.
    return context;
}

// A non-null answer here says that a context was made, not that it was filled; a caller who needs
// to know uses the form with `prepared`.
SSDRAWCONTEXT* SMARTSHAPE::MakePreparedDrawContext(const SmartShapeSystemSpan& span, const StaffSpec& startSpec,
                                                   const StaffSpec& endSpec) const
{
    return MakePreparedDrawContext(span, nullptr, startSpec, endSpec);
}
