// The four line presets of a staff and the drawing of staff lines through
// the current graphics context, at 1/64 VVPU, so that a recording display
// list keeps them.
#include "velmar/options/bracket_name_options.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/records/staff_spec.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/staff_flags.h"

namespace {

constexpr uint32_t kPresetOneLineMask = 1u << 13;        // one line two spaces below the reference
// Each of these words packs two signed steps, one per byte: 0xFC is -4, so 0xFCFC sets both to -4.
constexpr uint16_t kPresetRestsAllFour = 0xFCFC;
constexpr uint16_t kPresetOneLineLongRests = 0xFAFB;     // whole -6, breve -5
constexpr uint16_t kPresetDots = 0xFDFB;                 // upper -3, lower -5
constexpr int16_t kPresetRefStep = -4;
// 1536 / 64 = 24 VVPU between lines; DrawStaffSegment subtracts it from y * 64.
constexpr int32_t kPresetSpacing = 1536;
constexpr int16_t kStaffLinePenStyle = 3;
constexpr int32_t kStaffLinesMarkerKind = 53;
constexpr int32_t kStaffSegmentLines = 5;

// Whether the spec has one preset's shape apart from its lines.
bool HasPresetFrame(const StaffSpec& spec, int16_t top, int16_t bottom, uint16_t longRests)
{
    const StaffRecord& r = spec.record;
    return r.topBarlineOffset == top && r.bottomBarlineOffset == bottom && r.refLineStep == kPresetRefStep &&
           r.restStepsLong == longRests && r.restStepsShort == kPresetRestsAllFour && r.repeatDotSteps == kPresetDots &&
           (r.flagsA & kStaffARepeatDotsHidden) == 0 && r.lineSpacing == kPresetSpacing;
}

}  // namespace

// Writes every field that GetLinePreset compares, so a field added to one side has to be added to
// the other. Values other than 1, 2 and 3 give the five-line preset, so passing back the 4 that
// GetLinePreset returns for no match replaces a custom staff with five lines.
void StaffSpec::SetLinePreset(int32_t preset)
{
    record.refLineStep = kPresetRefStep;
    record.flagsA = uint16_t(record.flagsA & ~kStaffARepeatDotsHidden);
    record.lineSpacing = kPresetSpacing;
    record.repeatDotSteps = kPresetDots;
    record.restStepsShort = kPresetRestsAllFour;
    switch (preset) {
    case 1:
    case 3:
        SetCustomLineMask(kPresetOneLineMask);
        // Presets 1 and 3 share mask and rests, so these offsets alone tell them apart: 48 and -48
        // against 24 and -24.
        record.topBarlineOffset = preset == 1 ? 48 : 24;
        record.bottomBarlineOffset = preset == 1 ? -48 : -24;
        record.restStepsLong = kPresetOneLineLongRests;
        break;
    case 2:
        SetLineCount(0);
        record.topBarlineOffset = 0;
        record.bottomBarlineOffset = 0;
        record.restStepsLong = kPresetRestsAllFour;
        break;
    default:
        SetLineCount(5);
        record.topBarlineOffset = 0;
        record.bottomBarlineOffset = 0;
        record.restStepsLong = kPresetRestsAllFour;
        SetLineSpacingVvpu(24);
        break;
    }
}

// The presets differ in line count, mask or barline offsets, so at most one test can match; a
// single deviating field gives 4.
int32_t StaffSpec::GetLinePreset() const
{
    const bool oneLine = IsCustomLines() && GetCustomLineMask() == kPresetOneLineMask;
    if (!IsCustomLines() && GetStaffLines() == 5 && HasPresetFrame(*this, 0, 0, kPresetRestsAllFour))
        return 0;
    if (oneLine && HasPresetFrame(*this, 48, -48, kPresetOneLineLongRests))
        return 1;
    if (!IsCustomLines() && GetStaffLines() == 0 && HasPresetFrame(*this, 0, 0, kPresetRestsAllFour))
        return 2;
    if (oneLine && HasPresetFrame(*this, 24, -24, kPresetOneLineLongRests))
        return 3;
    return 4;
}

void StaffSpec::DrawStaffLines(int32_t x, int32_t y, int32_t width, int32_t percent) const
{
    EPEN kept;
    kept.SaveCurrent();
    SetDrawPen(kStaffLinePenStyle, ScalePercentRounded(DocStaffLineWidth, percent), 0, 0, 0);
    {
        // The inner block ends the marker's lifetime before the pen is put back.
        StObjectMarker marker(kStaffLinesMarkerKind, nullptr);
        const int32_t count = CountStaffLines();
        for (int32_t i = 0; i < count; ++i) {
            // Only the offset from y is scaled; x and width stay as passed. At 50 percent an
            // offset of -1536 becomes -768, which is 12 VVPU below y.
            int32_t v = LinePos64(i);
            if (percent != 100)
                v = ScalePercentRounded(v, percent);
            DrawPageLineVVPU64(x * 64, y * 64 + v, (x + width) * 64, y * 64 + v);
        }
    }
    kept.RestoreCurrent();
}

void DrawStaffSegment(int32_t y, int32_t x1, int32_t x2)
{
    EPEN kept;
    kept.SaveCurrent();
    SetDrawPen(kStaffLinePenStyle, DocStaffLineWidth, 0, 0, 0);
    // The lines run downward from y, with no staff spec or percentage involved: for y = 100 they
    // lie at 100, 76, 52, 28 and 4.
    for (int32_t i = 0; i < kStaffSegmentLines; ++i)
        DrawPageLineVVPU64(x1 * 64, y * 64 - i * kPresetSpacing, x2 * 64, y * 64 - i * kPresetSpacing);
    kept.RestoreCurrent();
}
