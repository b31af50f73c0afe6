#include "velmar/measuredraw/draw_clef.h"

#include <optional>

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/reports/clef_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/staff_spec.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"

namespace {

// The document font kind of clefs.
constexpr int32_t kClefFontKind = 2;
// The drawn-bounds frame kind of a clef.
constexpr int32_t kClefBoundsKind = 32;
// A standard staff: 24 VVPU between lines.
constexpr int32_t kClefStandardSpacing = 24;
// The staff height (line spaces x spacing in 1/64 VVPU) a scaled shape clef
// is drawn for at its own size: four spaces of 24 VVPU.
constexpr double kClefShapeStaffHeight64 = 6144.0;
// The fine offset is given for a space of this many 1/64 VVPU.
constexpr double kClefFineOffsetSpace64 = 1536.0;

// Puts back the font, the font scaling and the measuring switch that a clef
// drawing changes.
class ClefDrawState {
public:
    ClefDrawState()
        : context(GlobalGState.GetCurrentContext()),
          font(context ? context->fontState.font : FONTSPEC{0, 0, 0}),
          fontScaling(GlobalGState.fontScaling),
          measureOnly(GlobalGState.measureOnly)
    {
    }
    ~ClefDrawState()
    {
        GlobalGState.measureOnly = measureOnly;
        // Unchanged at full size: nothing to put back, nothing recorded.
        GlobalGState.SetFontScaling(fontScaling, false);
        if (context)
            SetDrawFont(font);
    }
    ClefDrawState(const ClefDrawState&) = delete;
    ClefDrawState& operator=(const ClefDrawState&) = delete;

    EGraphicsContext* context;

private:
    FONTSPEC font;
    float fontScaling;
    uint8_t measureOnly;
};

}  // namespace

int32_t DrawClef(int16_t clef, int16_t staff, int16_t measure, int16_t clefMeasure, int16_t entryIndex, int32_t x,
                 int32_t y, int16_t percent, bool drawFlag, const StaffSpec* staffSpec, const ClefDef* definition,
                 Report_Object* markerOwner)
{
    const ClefDef* def = definition ? definition : GetClefDef(clef);
    if (!def)
        return x;

    const int32_t spacing = staffSpec ? staffSpec->GetLineSpacing() : kClefStandardSpacing;
    const bool shapeClef = (def->flag & kClefDefShape) != 0;
    int32_t size = percent;
    if (shapeClef && (def->flag & kClefDefScaleToStaff) && staffSpec && !staffSpec->IsCustomLines()) {
        int32_t spaces = staffSpec->GetStaffLines() - 1;
        if (spaces < 1)
            spaces = 1;
        size = RoundHalfAwayToInt32(double(size) * spaces * (spacing * 64) / kClefShapeStaffHeight64);
    }

    Clef_Object report;
    report.staff = staff;
    report.measure = measure;
    report.midMeasure = entryIndex >= 0 ? 1 : 0;
    report.clefMeasure = clefMeasure;
    report.entryIndex = entryIndex >= 0 ? entryIndex : int16_t(0);
    std::optional<StObjectMarker> marker;
    if (drawFlag) {
        marker.emplace(kObjectMarkerClef, markerOwner ? markerOwner : static_cast<Report_Object*>(&report));
        report.displayObjectId = marker->GetObjectId();
    }

    ClefDrawState kept;
    GState& state = GlobalGState;
    state.SetFontScaling(float(size) * state.fontScaling / 100.0f, false);
    FONTSPEC font{0, 0, 0};
    if (def->flag & kClefDefOwnFont)
        font = def->font;
    else
        font.SetFromDefault(kClefFontKind);
    if (kept.context)
        SetDrawFont(font);
    // Measuring runs the same drawing with the output switched off, so the
    // bounds come out the same.
    if (!drawFlag)
        state.measureOnly = 1;

    const int32_t fine = RoundHalfAwayToInt32(
        double(RoundHalfAwayToInt32(double(def->baseAdjust) * spacing * 64 / kClefFineOffsetSpace64)) * size / 100.0);
    const int32_t y64 = y * 64 + def->clefYdisp * spacing * 32 + fine;

    DrawBounds frame;
    frame.Begin(kClefBoundsKind);
    int32_t after = x;
    if (shapeClef) {
        if (def->shapeID > 0 && size > 0) {
            const int32_t yVvpu = RoundHalfAwayToInt32(double(y64) / 64.0);
            const ERECT drawn =
                DrawShapeAtScale(nullptr, x, yVvpu, uint16_t(def->shapeID), nullptr, 1, float(size), float(size));
            const int32_t width = drawn.right == drawn.left
                                      ? 0
                                      : RoundHalfAwayToInt32(drawn.right / 64.0) - RoundHalfAwayToInt32(drawn.left / 64.0);
            after = x + RoundHalfAwayToInt32(double(width) * size / 100.0);
        }
    } else if (kept.context && def->clefChar != 0) {
        const float end = kept.context->DrawCharColored(uint32_t(uint16_t(def->clefChar)), float(x),
                                                        float(double(y64) / 64.0), true, 0, 0.0f);
        after = RoundHalfAwayToInt32(double(end));
    }
    EndDrawBounds(frame, true);
    const ERECT drawn = frame.GetRect();

    if (drawFlag && staff != 0 && measure != 0 && clefMeasure != 0) {
        const int32_t tracker = FindStaffTracker(staff, measure, nullptr);
        if (IMTREPORTLIST* list = GetCurrentTrackerList(); list && tracker >= 0) {
            report.SetBoundsFromFixedRect(drawn);
            list->AddClefReport(tracker, report);
        }
    }
    return after;
}
