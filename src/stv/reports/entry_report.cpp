/*
 * Converts laid-out note and entry bounds to whole 1/64 VVPU rectangles and answers questions
 * about an entry's notes. The note queries rely on notes running from the lowest at index 0 to the
 * highest at noteCount - 1, with y growing upward.
 */
#include "stv/reports/entry_report.h"

#include <cfloat>
#include <cmath>

namespace {

// Report bounds (VVPU floats) as a 1/64 VVPU rectangle; empty stays empty.
int32_t EntryReportTo64(float v)
{
    // Half a unit is added away from zero because the cast truncates: 1.01 scales to 64.64 and
    // gives 65, -1.01 gives -65.
    const double scaled = double(v) * 64.0;
    return int32_t(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

ERECT EntryReportBounds64(const Report_Object& report)
{
    // FLT_MAX in left also counts as empty; scaled, it would not fit an int32_t.
    if (report.HasEmptyBounds() || report.left == FLT_MAX)
        return ERECT();
    return ERECT(EntryReportTo64(report.left), EntryReportTo64(report.top), EntryReportTo64(report.right),
                 EntryReportTo64(report.bottom));
}

constexpr int32_t kEntryReportSecondDistance = 24;

}  // namespace

ERECT NOTEREPORT::GetRectCopy() const
{
    return EntryReportBounds64(*this);
}

ERECT ENTREPORT::GetRectCopy() const
{
    ERECT rect = EntryReportBounds64(*this);
    // The stem rectangles join unscaled, so they must already be in 1/64 VVPU.
    if (reportFlags & kEntryReportHasStem) {
        rect.Union(stemRect);
        rect.Union(stemExtraRect);
    }
    return rect;
}

const NOTEREPORT& ENTREPORT::NoteAt(int32_t index) const
{
    // Shared by every miss and reset each time, so a bad index yields a default note instead of a
    // failure.
    static NOTEREPORT empty;
    if (index < 0 || index >= int32_t(noteTable.size())) {
        empty = NOTEREPORT();
        return empty;
    }
    return noteTable[size_t(index)];
}

int16_t ENTREPORT::FindNoteById(int16_t id) const
{
    for (size_t i = 0; i < noteTable.size(); ++i) {
        if (noteTable[i].noteId == id)
            return int16_t(i);
    }
    return -1;
}

bool ENTREPORT::IsAtOrAboveTopNote(int32_t y) const
{
    return noteCount > 0 && y >= NoteY(noteCount - 1);
}

bool ENTREPORT::IsAtOrBelowBottomNote(int32_t y) const
{
    return noteCount > 0 && NoteY(0) >= y;
}

bool ENTREPORT::HasSecondAbove(int32_t index) const
{
    // The top note has no neighbour above. A gap of 23 counts as a second, 24 does not.
    return index >= 0 && index < noteCount - 1 && NoteY(index + 1) - NoteY(index) < kEntryReportSecondDistance;
}

bool ENTREPORT::HasSecondBelow(int32_t index) const
{
    return index >= 1 && index < noteCount && NoteY(index) - NoteY(index - 1) < kEntryReportSecondDistance;
}

int16_t ENTREPORT::CountNotesWithWordBit(int32_t n, int16_t kind) const
{
    const uint32_t bit = kind == 1 ? 0x20000000u : 0x40000000u;
    // A negative or too large n means all notes: with four notes, -1 and 9 both examine four,
    // while 2 examines the lowest two.
    const int32_t limit = (n < 0 || n > noteCount) ? noteCount : n;
    int16_t count = 0;
    for (int32_t i = 0; i < limit; ++i) {
        if (NoteAt(i).noteWord & bit)
            ++count;
    }
    return count;
}

int16_t ENTREPORT::CountNotesWithFlag(int16_t kind) const
{
    int16_t count = 0;
    for (int32_t i = 0; i < noteCount; ++i) {
        if (NoteHasFlag(i, kind))
            ++count;
    }
    return count;
}

bool ENTREPORT::NoteHasFlag(int32_t index, int16_t kind) const
{
    if (index < 0 || index >= noteCount)
        return false;
    const uint16_t bit = kind == 1 ? kNoteReportTieEnd : kNoteReportTieStart;
    return (NoteAt(index).noteFlags & bit) != 0;
}

void ENTREPORT::DropNotesIfHidden()
{
    if (!IsHidden())
        return;
    // Only the count drops to zero. The table stays, so NoteAt and FindNoteById still reach its
    // notes.
    noteCount = 0;
    entryFlags &= ~kEntryReportNoteEntry;
}
