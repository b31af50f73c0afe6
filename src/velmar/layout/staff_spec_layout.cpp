/*
 * Answers three questions from the staff record's flag words: which way stems go, which music font
 * applies, and whether the transposition clef is used.
 */
#include "velmar/options/default_font_table.h"
#include "velmar/options/transposed_display.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/fontspec.h"
#include "velmar/records/staff_flags.h"

namespace {

constexpr int32_t kDefaultMusicFontEntry = 0;
constexpr uint16_t kTranspositionShowsClef = 0x8000;  // transposition word: show the transposition clef

}  // namespace

int16_t StaffSpec::GetStemMode() const
{
    // Both bits set count as the default mode.
    const uint16_t bits = uint16_t(record.flagsC & (kStaffCStemsUp | kStaffCStemsDown));
    if (bits == kStaffCStemsUp)
        return 2;
    if (bits == kStaffCStemsDown)
        return 3;
    return 1;
}

void StaffSpec::GetMusicFont(FONTSPEC* out) const
{
    if (!out)
        return;
    // Without the own-font flag the staff's stored font is ignored and the default table's entry
    // is used. A null out is left alone.
    if (record.flagsA & kStaffAOwnMusicFont) {
        *out = GetFontSpec();
        return;
    }
    out->SetFromDefault(kDefaultMusicFontEntry);
}

bool StaffSpec::UsesTranspositionClef() const
{
    // The clef bit counts only while TransposedDisplay is on.
    return TransposedDisplay && (uint16_t(record.transposition) & kTranspositionShowsClef);
}
