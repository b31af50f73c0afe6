// A cell measured without a page, and positions inside the piece of a
// measure that a cell shows when its system breaks the measure.
#include "velmar/reports/staff_tracker.h"

#include <algorithm>
#include <cmath>

#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/reports/layer_frames.h"

// Set only while MeasureCell runs. StoreEntryReport tests it to keep the reports of a measurement
// away from the current tracker list.
IMTRACKER* MeasuringTracker = nullptr;

namespace {

// Borrowed from the caller of MeasureCell, and null when that caller wants no reports.
EntryReportList* measuringReports = nullptr;
MeasureCellLayerObserver layerObserver;

// What a split cell needs of its measure: front and back space, positioning
// mode and the usable width; false when the measure cannot be loaded.
struct SplitMeasure {
    // Kept after loading because the callers build their TIMESIG from the same record.
    MSPEC spec;
    int32_t front = 0;
    int32_t back = 0;
    int16_t mode = 0;
    int32_t usable = 0;
};

bool LoadSplitMeasure(int16_t measure, SplitMeasure* out)
{
    if (!out->spec.Load(measure))
        return false;
    const MeasSpacingOpts& opts = GetMeasSpacingOpts();
    out->front = opts.GetFrontSpaceOfMSPEC(out->spec.record);
    out->back = opts.GetBackSpaceOfMSPEC(out->spec.record);
    out->mode = int16_t(out->spec.record.auxflag & kAuxflagModeMask);
    // Only the room between front and back space carries music: 600 wide with 24 in front and 12
    // behind leaves 564.
    out->usable = out->spec.record.measpace - (out->front + out->back);
    return true;
}

}  // namespace

EntryReportList* GetMeasuringEntryReports()
{
    return MeasuringTracker ? measuringReports : nullptr;
}

// Stays in place for later MeasureCell calls until another observer replaces it.
void SetMeasureCellLayerObserver(MeasureCellLayerObserver observer)
{
    layerObserver = std::move(observer);
}

// Takes one of three ways: a continued cell goes through XOfPosition, an unsplit one through
// VduToMeasPos, and a split one is worked out here. The split path returns 0 when the measure
// cannot be loaded or has no duration.
int32_t IMTRACKER::VduToX(int32_t vdu, bool applyStaff, int32_t minimumDuration) const
{
    const int16_t timeStaff = applyStaff ? staff : int16_t(0);
    if (splitStart == 0 && splitEnd == 0) {
        // The system walk still records a continued measure by its offset
        // and split width; such a cell counts from where it starts.
        if (continuedOffset != 0 || (flags & 0x0001) != 0)
            return XOfPosition(vdu);
        return VduToMeasPos(timeStaff, measure, vdu, system, 0, minimumDuration);
    }
    SplitMeasure split;
    if (!LoadSplitMeasure(measure, &split))
        return 0;
    // The minimum can only lengthen the measure, never shorten it.
    const int32_t duration = std::max(TIMESIG(timeStaff, measure, split.spec).GetMeasureDuration(), minimumDuration);
    if (duration == 0)
        return 0;
    // The position counts from the start of the music area. With x 400, front 24, splitStart 300
    // and stretch 50, 276 is taken off and the remaining 124 gives 62. With splitStart 0 the 400
    // gives 200, and the front space is added unstretched, making 224.
    double x = VduToMeasPosCore(measure, vdu, split.mode, split.usable, duration, split.front, kMeasPosMusicArea);
    if (splitStart != 0)
        x -= double(splitStart - split.front);
    int32_t result = int32_t(std::lround(double(stretch) * x / 100.0));
    if (splitStart == 0)
        result += split.front;
    return result;
}

// The split point counts from the measure's left edge, so the front space comes off before it is
// turned into a time.
int32_t IMTRACKER::GetStartVdu() const
{
    if (splitStart == 0)
        return GetFirstPosition();
    SplitMeasure split;
    if (!LoadSplitMeasure(measure, &split))
        return 0;
    return MeasPosToVdu(split.usable, splitStart - split.front, staff, measure, kMeasPosMusicArea, 0);
}

int32_t IMTRACKER::GetEndVdu() const
{
    if (splitEnd == 0 && splitStart == 0)
        return GetLastPosition();
    SplitMeasure split;
    if (!LoadSplitMeasure(measure, &split))
        return 0;
    if (splitEnd != 0)
        return MeasPosToVdu(split.usable, splitEnd - split.front, staff, measure, kMeasPosMusicArea, 0);
    // Reached when only splitStart is set: the last piece runs to the end of the measure.
    return TIMESIG(staff, measure, split.spec).GetMeasureDuration();
}

// Lays the cell out at 100 percent with this tracker as the measuring one, so that
// StoreEntryReport fills `reports`. A negative layer measures layers 0 to 3, any other just that
// one.
void IMTRACKER::MeasureCell(int16_t cellStaff, int16_t cellMeasure, int16_t layer, EntryReportList* reports)
{
    StDrawContext guard;
    staff = cellStaff;
    measure = cellMeasure;
    systemScale = 100.0f;
    staffScale = 100.0f;

    // Whatever happens in the layout, the cursor, the horizontal offset,
    // the percussion mode and the measuring pointer are put back.
    struct Restore {
        // The initializers read the values in force, so this must be built before the layout
        // changes them. Both measuring pointers go to null, not to earlier values, so one
        // measurement has to end before the next begins.
        int32_t cursor = GetCursorStaffVPos();
        int32_t xOffset = GlobalGState.pageXOffset;
        bool percussion = IsPercussionStaffMode();
        ~Restore()
        {
            SetCursorStaffVPos(cursor);
            GlobalGState.pageXOffset = xOffset;
            SetPercussionStaffMode(percussion);
            MeasuringTracker = nullptr;
            measuringReports = nullptr;
        }
    } restore;
    MeasuringTracker = this;
    measuringReports = reports;

    const int16_t first = layer < 0 ? 0 : layer;
    const int16_t last = layer < 0 ? 3 : layer;
    MSPEC spec;
    spec.Load(cellMeasure);
    KeySpec keySpec;
    const StaffSpec staffSpec(cellStaff, cellMeasure, 0);
    int16_t shift = 0;
    int16_t chromatic = 0;
    // Also fills shift and chromatic, which the layout of each layer needs below.
    keySpec.LoadForStaffMeas(cellStaff, cellMeasure, true, &shift, &spec, &staffSpec, &chromatic);
    TIMESIG timeSig;
    timeSig.SetForStaffMeas(cellStaff, cellMeasure, spec, staffSpec);

    // One set of frames for the whole loop, so the layers loaded earlier are still there when a
    // later one is measured.
    LAYERFRAMES frames;
    for (int16_t current = first; current <= last; ++current) {
        if (layerObserver)
            layerObserver(current);
        const bool percussion = CellNotationKind(staffSpec.record.flagsA) == 2;
        // A result of 0 skips the layer, though the observer has already been told of it.
        if (frames.frames[current].LoadLayerFrame(uint16_t(cellStaff), uint16_t(cellMeasure), current, true, nullptr,
                                                  percussion, true, nullptr) == 0)
            continue;
        frames.currentLayer = current;
        frames.MeasureStaffMeasure(uint16_t(cellStaff), uint16_t(cellMeasure), current, 0, spec, keySpec, timeSig,
                                   uint16_t(shift), uint8_t(chromatic != 0), 0, 0);
    }
}
