// Where a staff's lines lie and how positions relate to them: standard
// staves have their line count of lines from the reference position down,
// custom staves the lines their 27-position mask names (position 11 is the
// reference). Also the hide modes, which decide whether a staff is shown.
#include "velmar/records/staff_spec.h"

#include <algorithm>
#include <cstdlib>

#include "velmar/layout/view_mode.h"
#include "velmar/db/current_state.h"
#include "velmar/util/engine_math.h"

namespace {

// An empty custom mask, or a line count of zero or less, is measured as a five-line staff: bottom
// index 4.
constexpr int32_t kFallbackBottomIndex = 4;
constexpr int32_t kFallbackLineCount = 5;

// The first and last set positions of the custom mask; false when empty.
bool CustomLineBounds(const StaffSpec& spec, int32_t* first, int32_t* last)
{
    const uint32_t mask = spec.GetCustomLineMask();
    *first = -1;
    // Bits run from the top line down, so the first one set is the highest line and the last one
    // set the lowest.
    for (int32_t p = 0; p < kMaxCustomStaffLines; ++p) {
        if ((mask & (1u << p)) == 0)
            continue;
        if (*first < 0)
            *first = p;
        *last = p;
    }
    return *first >= 0;
}

// Indices count spaces downward from the reference line, so a custom staff whose first line is at
// position 9 has top index 9 - 11 = -2. A standard staff starts at 0.
int32_t RelativeTopIndex(const StaffSpec& spec)
{
    int32_t first = 0;
    int32_t last = 0;
    if (!spec.IsCustomLines())
        return 0;
    return CustomLineBounds(spec, &first, &last) ? first - kCustomLineReference : 0;
}

int32_t RelativeBottomIndex(const StaffSpec& spec)
{
    if (!spec.IsCustomLines()) {
        const int32_t count = spec.GetStaffLines();
        return count > 0 ? count - 1 : kFallbackBottomIndex;
    }
    int32_t first = 0;
    int32_t last = 0;
    return CustomLineBounds(spec, &first, &last) ? last - kCustomLineReference : kFallbackBottomIndex;
}

// v VVPU (times 64) at a percentage, rounded half away from zero.
int32_t StaffScaleToVvpu64(int32_t v, int32_t percent)
{
    return RoundHalfAwayToInt32(double(v) * 64.0 * double(percent) / 100.0);
}

}  // namespace

// ---- Hide modes ----

int16_t StaffSpec::GetHideMode() const
{
    // The two stored bits hold the mode less one, so cleared bits read as mode 1.
    return int16_t(((record.flagsC >> kStaffCHideModeShift) & 0x3) + 1);
}

// The old bits are cleared first, so a mode outside 1 to 4 ends up as mode 1.
void StaffSpec::SetHideMode(int16_t mode)
{
    record.flagsC = uint16_t(record.flagsC & ~kStaffCHideModeMask);
    if (mode >= 1 && mode <= 4)
        record.flagsC = uint16_t(record.flagsC | ((uint16_t(mode - 1) << kStaffCHideModeShift) & kStaffCHideModeMask));
}

// Mode 3 hides in the score and in parts alike, mode 2 only when the current part ID is 0.
bool StaffSpec::IsHiddenInCurrentPart() const
{
    const int16_t mode = GetHideMode();
    return mode == 3 || (mode == 2 && GetCurrentRecordPartID() == 0);
}

// Mode 4 hides in every view; modes 2 and 3 take effect only in page view.
bool StaffSpec::IsStaffHidden() const
{
    const int16_t mode = GetHideMode();
    if (mode == 4)
        return true;
    return (mode == 2 || mode == 3) && IsHiddenInCurrentPart() && GetCurrentViewMode() == kPageViewMode;
}

// Returns true when the record changed. Run it once per record: a second call would find mode 4
// without the old flag and reset it to 1.
bool StaffSpec::UpgradeLegacyFlags()
{
    if (record.flagsB & kStaffBOldHideAll) {
        SetHideMode(4);
        SetFlagsB(false, kStaffBOldHideAll);
        return true;
    }
    if (GetHideMode() != 1) {
        SetHideMode(1);
        return true;
    }
    return false;
}

// Here the old flag decides only between mode 4 and the rest, so modes 2 and 3 survive when it is
// clear. It undoes StoreLegacyModeFlag, which leaves the mode bits as they are.
void StaffSpec::ApplyLegacyModeFlag()
{
    if (record.flagsB & kStaffBOldHideAll) {
        SetHideMode(4);
        SetFlagsB(false, kStaffBOldHideAll);
    } else if (GetHideMode() == 4) {
        SetHideMode(1);
    }
}

void StaffSpec::StoreLegacyModeFlag()
{
    SetFlagsB(GetHideMode() == 4, kStaffBOldHideAll);
}

// ---- Line positions ----

int32_t StaffSpec::LinePos64(int32_t i) const
{
    if (i < 0 || i >= CountStaffLines())
        return 0;
    const int32_t s64 = GetLineSpacing64();
    if (!IsCustomLines())
        return -(i * s64);
    const uint32_t mask = GetCustomLineMask();
    int32_t seen = 0;
    for (int32_t p = 0; p < kMaxCustomStaffLines; ++p) {
        if ((mask & (1u << p)) == 0)
            continue;
        if (seen++ == i)
            return (kCustomLineReference - p) * s64;
    }
    return 0;
}

int32_t StaffSpec::LinePosVvpu(int32_t i) const
{
    return RoundHalfAwayToInt32(double(LinePos64(i)) / 64.0);
}

int32_t StaffSpec::TopLinePos(int32_t y) const
{
    return y - RelativeTopIndex(*this) * GetLineSpacing();
}

int32_t StaffSpec::BottomLinePos(int32_t y) const
{
    return y - RelativeBottomIndex(*this) * GetLineSpacing();
}

int32_t StaffSpec::TopLinePosVvpu64(int32_t y, int32_t percent) const
{
    return y * 64 - StaffScaleToVvpu64(RelativeTopIndex(*this) * GetLineSpacing(), percent);
}

// Only the distance from the reference line is scaled, not y. Five lines at a spacing of 24 and 50
// percent give y * 64 - 4 * 24 * 64 / 2 = y * 64 - 3072.
int32_t StaffSpec::BottomLinePosVvpu64(int32_t y, int32_t percent) const
{
    return y * 64 - StaffScaleToVvpu64(RelativeBottomIndex(*this) * GetLineSpacing(), percent);
}

// Measured from outer line to outer line, so a one-line staff has height 0 and five lines at a
// spacing of 24 give 96.
int32_t StaffSpec::StaffHeight(int32_t percent) const
{
    return ScalePercentRounded((RelativeBottomIndex(*this) - RelativeTopIndex(*this)) * GetLineSpacing(), percent);
}

// Heights grow upward, so a positive offset lifts the barline's end above the top line.
int32_t StaffSpec::TopBarlinePos(int32_t y, int32_t percent) const
{
    return TopLinePosVvpu64(y, percent) + StaffScaleToVvpu64(record.topBarlineOffset, percent);
}

int32_t StaffSpec::BottomBarlinePos(int32_t y, int32_t percent) const
{
    return BottomLinePosVvpu64(y, percent) + StaffScaleToVvpu64(record.bottomBarlineOffset, percent);
}

// ---- Classifying positions ----

bool StaffSpec::IsWithinStaff(int32_t v) const
{
    const int32_t v64 = v * 64;
    return TopLinePosVvpu64(0, 100) >= v64 && v64 >= BottomLinePosVvpu64(0, 100);
}

bool StaffSpec::IsOnLinePosition(int32_t v) const
{
    const int32_t s = GetLineSpacing();
    return std::abs(v % s) < s / 4;
}

// Checks the lines really present, so a gap in a custom mask does not count. At a spacing of 24, a
// value 5 from a line is near it and one 6 away is not.
bool StaffSpec::IsNearActualLine(int32_t v) const
{
    const int32_t quarter = GetLineSpacing() / 4;
    const int32_t count = CountStaffLines();
    for (int32_t i = 0; i < count; ++i)
        if (std::abs(v - LinePosVvpu(i)) < quarter)
            return true;
    return false;
}

bool StaffSpec::IsLedgerPosition(int32_t v) const
{
    return IsOnLinePosition(v) && !IsNearActualLine(v);
}

bool StaffSpec::IsSpaceInsideStaff(int32_t v) const
{
    return !IsOnLinePosition(v) && IsWithinStaff(v);
}

bool StaffSpec::IsSpaceOutsideStaff(int32_t v) const
{
    return !IsOnLinePosition(v) && !IsWithinStaff(v);
}

// Here r counts lines downward from the reference line, so a custom staff may have lines at
// negative r.
bool StaffSpec::HasLineAt(int32_t r) const
{
    if (IsCustomLines())
        return HasCustomLine(r + kCustomLineReference);
    int32_t count = GetStaffLines();
    if (count <= 0)
        count = kFallbackLineCount;
    return r >= 0 && r <= count - 1;
}

// Returns 0 for a line of the staff, 1 for a line position without one, 2 for a space inside the
// staff and 3 for one outside. A custom staff may lack lines between its outer ones, so it is
// tested against its actual lines.
int32_t StaffSpec::ClassifyPosition(int32_t v) const
{
    if (IsOnLinePosition(v))
        return (IsCustomLines() ? IsNearActualLine(v) : IsWithinStaff(v)) ? 0 : 1;
    return IsWithinStaff(v) ? 2 : 3;
}

int32_t StaffSpec::SnapToNearestLine(int32_t v, int32_t direction, int32_t /*mode*/, int32_t tolerance) const
{
    const int32_t n = std::min<int32_t>(CountStaffLines(), kMaxCountedStaffLines);
    bool found = false;
    int32_t best = v;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t line = LinePosVvpu(i);
        const int32_t d = std::abs(v - line);
        const int32_t bestD = std::abs(v - best);
        // The found flag lets the first line in, since best starts at v with distance 0. On a tie,
        // direction -1 takes the lower line and any other the higher: for v -12 between 0 and -24,
        // -1 gives -24.
        if (!found || d < bestD || (d == bestD && (direction == -1 ? line < best : line > best))) {
            best = line;
            found = true;
        }
    }
    if (!found || std::abs(v - best) > tolerance)
        return v;
    return best;
}

int32_t StaffSpec::AvoidStaffLine(int32_t v, int32_t direction, bool centreInSpace, int32_t tolerance) const
{
    const int32_t n = CountStaffLines();
    if (!IsWithinStaff(v) || n <= 0)
        return v;
    int32_t lines[kMaxCountedStaffLines];
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        lines[i] = LinePosVvpu(i);
        if (std::abs(v - lines[i]) < std::abs(v - lines[k]))
            k = i;
    }
    const int32_t s = GetLineSpacing();
    const int32_t at = lines[k];
    // The centres of the neighbouring spaces; beyond an outer line, where there is no neighbour,
    // half a space is taken instead.
    const int32_t up = k == 0 ? lines[0] + s / 2 : (at + lines[k - 1]) / 2;
    const int32_t down = k == n - 1 ? lines[n - 1] - s / 2 : (at + lines[k + 1]) / 2;
    if (!centreInSpace) {
        if (std::abs(at - v) >= tolerance)
            return v;
        // Moves just clear of the line but not past the centre of the space. For a line at -24,
        // spacing 24 and tolerance 6, going up gives min(-12, -18) = -18 and going down max(-36,
        // -30) = -30.
        return direction > 0 ? std::min(up, at + tolerance) : std::max(down, at - tolerance);
    }
    // A value already at the centre on its own side stays, whatever the direction. Direction 0
    // keeps to the side the value is on, and a value exactly on the line goes up.
    if (v < at)
        return v == down ? v : (direction <= 0 ? down : up);
    return v == up ? v : (direction >= 0 ? up : down);
}
