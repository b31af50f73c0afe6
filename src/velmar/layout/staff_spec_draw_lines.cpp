// Where a staff's lines lie and how they are drawn: standard staves have
// their line count of lines from the reference line down, custom staves the
// lines their mask names.
#include <algorithm>

#include "stv/options/bracket_name_options.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr uint16_t kCustomLinesBit = 0x0001;
constexpr int32_t kCustomLineBase = 11;
constexpr int32_t kMaskBitsLow = 11;
constexpr int32_t kStandardLineCount = 5;

}  // namespace

// Writes line numbers counted downward from the reference line, topmost first, and returns how
// many. The buffer needs room for kStaffLineMaskBits entries; an empty custom mask returns 0.
int32_t StaffSpec::GetLineIndices(int32_t* indices) const
{
    int32_t count = 0;
    if ((record.lineWordLow & kCustomLinesBit) != 0) {
        // Mask bits 0-10 in bits 5-15 of the low word, 11-26 in the high word.
        const uint32_t mask =
            uint32_t(record.lineWordLow >> 5) | (uint32_t(uint16_t(record.lineWordHigh)) << kMaskBitsLow);
        // Bit 11 gives index 0, the reference line; bit 9 gives -2, two spaces above it.
        for (int32_t p = 0; p < kStaffLineMaskBits; ++p)
            if ((mask & (1u << p)) != 0)
                indices[count++] = p - kCustomLineBase;
        return count;
    }
    // For a standard staff the high word is the line count itself, with five lines when it is zero
    // or negative.
    const int32_t lines = record.lineWordHigh > 0 ? std::min<int32_t>(record.lineWordHigh, kStaffLineMaskBits)
                                                  : kStandardLineCount;
    for (; count < lines; ++count)
        indices[count] = count;
    return count;
}

// The result is in 64ths. Spacing is already stored that way, so only y is multiplied by 64, and
// the percentage scales the distance but not y.
int32_t StaffSpec::TopLinePosVvpu64(int32_t y, int32_t percent) const
{
    int32_t indices[kStaffLineMaskBits];
    const int32_t top = GetLineIndices(indices) > 0 ? indices[0] : 0;
    return y * 64 - RoundHalfAwayToInt32(double(top) * double(record.lineSpacing) * percent / 100.0);
}

int32_t StaffSpec::BottomBarlinePos(int32_t y, int32_t percent) const
{
    return BottomLinePosVvpu64(y, percent) +
           RoundHalfAwayToInt32(double(record.bottomBarlineOffset) * 64.0 * percent / 100.0);
}

void StaffSpec::DrawStaffLines(int32_t x, int32_t y, int32_t width, int32_t percent) const
{
    int32_t indices[kStaffLineMaskBits];
    const int32_t count = GetLineIndices(indices);
    EPEN kept;
    kept.SaveCurrent();
    SetDrawPen(0, DocStaffLineWidth, 0, 0, 0);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t line64 =
            y * 64 - RoundHalfAwayToInt32(double(indices[i]) * double(record.lineSpacing) * percent / 100.0);
        // Rounds 64ths to whole units, half away from zero: 96 gives 128 / 64 = 2 and -96 gives
        // -2. Adding 32 to a negative value would round it differently.
        const int32_t lineY = line64 >= 0 ? (line64 + 32) / 64 : (line64 - 32) / 64;
        DrawPageLine(x, lineY, x + width, lineY);
    }
    kept.RestoreCurrent();
}
