#include "velmar/reports/entry_report.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "velmar/entry/tentry.h"
#include "velmar/entrydraw/tie_marks.h"
#include "velmar/spacing/column_info.h"

namespace {

constexpr int32_t kEntryReportSecondDistance = 24;
constexpr int16_t kEntryReportStemless = 4096;  // notated durations from a whole note on have no stem
constexpr uint32_t kEntryReportFlippedHead = 0x04000000 | 0x08000000;

// The report's note flags from the tie marks that note drawing left in the
// note's layout item.
uint16_t EntryReportNoteFlags(uint16_t tieFlags)
{
    uint16_t flags = 0;
    if (tieFlags & kNoteTieStarts)
        flags |= kNoteReportTieStart;
    if (tieFlags & kNoteTieEnds)
        flags |= kNoteReportTieEnd;
    if (tieFlags & kNoteTieBelowMiddle)
        flags |= kNoteReportBelowMiddle;
    return flags;
}

std::optional<ERECT> EntryReportOptionalRect(const ERECT* rects, int32_t index)
{
    if (!rects || rects[index].IsEmpty())
        return std::nullopt;
    return rects[index];
}

}  // namespace

bool NOTEREPORT::IsSameItem(const NOTEREPORT& other) const
{
    return noteFlags == other.noteFlags && noteWord == other.noteWord && sideWords[0] == other.sideWords[0] &&
           sideWords[1] == other.sideWords[1];
}

bool NOTEREPORT::operator==(const NOTEREPORT& other) const
{
    return noteOffsetY == other.noteOffsetY && IsSameItem(other) && noteId == other.noteId &&
           accidentalRect.value_or(ERECT()) == other.accidentalRect.value_or(ERECT()) &&
           dotRect.value_or(ERECT()) == other.dotRect.value_or(ERECT()) && Report_Object::operator==(other);
}

void NOTEREPORT::SetLayoutKind(int32_t kind)
{
    noteFlags = uint16_t(noteFlags & ~kNoteReportLayoutKind);
    if (kind >= 1 && kind <= 3)
        noteFlags = uint16_t(noteFlags | (kind << 4));
}

ENTREPORT MakeDrawnEntryReport(const TENTRY& entry, const DrawnEntryReportArgs& args)
{
    ENTREPORT report;
    report.staff = args.staff;
    report.measure = args.measure;
    report.layer = args.layer;
    report.shortNoteMark = args.shortNoteMark;
    report.entryNumber = entry.entryNumber;
    report.elapsed = entry.elapsed;
    report.notatedDuration = entry.notatedDuration;
    report.duration = int16_t(uint32_t(entry.actualDuration) & 0xFFFF);
    report.layoutWord = uint32_t(entry.notationKind);
    report.entryFlags = entry.flags;
    report.stemRect = args.stemRect;
    report.stemExtraRect = args.stemExtraRect;
    report.entryX = entry.xPos;
    report.noteLeft = entry.noteheadLeft;
    report.dotStart = entry.dotStartX;
    report.drawScale = args.drawScale;
    report.refLineOffset = entry.refLineOffset;
    report.drawFlag = args.drawFlag;
    report.SetBoundsFromFixedRect(args.bounds);
    if (!(entry.layoutFlags & 0x0001))
        report.reportFlags |= kEntryReportHidden;
    else
        report.reportFlags |= kEntryReportLayoutShown;
    if (entry.layoutFlags & 0x0020)
        report.reportFlags |= kEntryReportLayoutBit20;
    if (entry.layoutFlags & 0x0040)
        report.reportFlags |= kEntryReportLayoutBit40;
    if (args.stemUp)
        report.entryFlags |= kEntryReportStemUp;
    else
        report.entryFlags &= ~kEntryReportStemUp;
    report.stemX = report.entryX + (args.stemUp ? Vvpu64ToVvpu(entry.upStemX) : 0);

    const bool isNote = (entry.flags & kEntryReportNoteEntry) != 0;
    const int32_t count = isNote ? std::clamp<int32_t>(entry.noteCount, 0, kMaxEntryNotes) : 0;
    report.noteCount = int16_t(count);
    const bool hasStem = entry.notatedDuration < kEntryReportStemless && !args.stemRect.IsEmpty();
    bool flipped = false;
    for (int32_t i = 0; i < count; ++i)
        flipped = flipped || (entry.notes[i].noteWord & kEntryReportFlippedHead) != 0;

    if (args.accidentalsBounds.IsEmpty()) {
        report.leftExtent = Vvpu64ToVvpu(args.bounds.left);
    } else {
        report.leftExtent = Vvpu64ToVvpu(args.accidentalsBounds.left);
        report.reportFlags |= kEntryReportHasAccidentals;
    }
    if (args.dotsBounds.IsEmpty()) {
        report.rightExtent = Vvpu64ToVvpu(args.bounds.right);
    } else {
        report.rightExtent = Vvpu64ToVvpu(args.dotsBounds.right);
        report.reportFlags |= kEntryReportHasDots;
    }
    report.baseY = entry.staffRefY;

    const int32_t layouts = entry.noteLayouts ? entry.GetNoteLayoutCapacity() : 0;
    for (int32_t i = 0; i < count; ++i) {
        NOTEREPORT note;
        if (i < layouts) {
            const NOTELAYOUT& layout = entry.noteLayouts[i];
            note.noteFlags = EntryReportNoteFlags(layout.tieFlags);
            note.sideWords[0] = layout.pitchStep;
            note.sideWords[1] = layout.pitchAlter;
        }
        if (args.noteRects)
            note.SetBoundsFromFixedRect(args.noteRects[i]);
        note.noteOffsetY = entry.noteY[i];
        note.SetLayoutKind(entry.GetNoteLayoutBits(int16_t(i)));
        note.noteWord = entry.notes[i].noteWord;
        note.noteId = GetNoteId(entry.notes[i]);
        note.accidentalRect = EntryReportOptionalRect(args.accidentalRects, i);
        note.dotRect = EntryReportOptionalRect(args.dotRects, i);
        report.noteTable.push_back(note);
    }
    if (!isNote) {
        NOTEREPORT rest;
        rest.SetBoundsFromFixedRect(args.bounds);
        rest.noteOffsetY = entry.noteY[0];
        rest.SetLayoutKind(entry.GetNoteLayoutBits(0));
        rest.noteId = kRestNoteReportId;
        report.noteTable.push_back(rest);
    }

    // A notehead on the other side of the stem: the stem stands inside the
    // entry's extent, so its offset from the left edge is kept.
    const int32_t left = Vvpu64ToVvpu(args.bounds.left);
    const int32_t right = Vvpu64ToVvpu(args.bounds.right);
    if (flipped && !args.bounds.IsEmpty()) {
        int32_t offset = (right - left) / 2;
        if (hasStem)
            offset = (args.stemUp ? Vvpu64ToVvpu(args.stemRect.right) : Vvpu64ToVvpu(args.stemRect.left)) - left;
        report.stemOffset = int16_t(offset);
    }
    if (hasStem) {
        report.reportFlags |= kEntryReportHasStem;
    } else {
        const int32_t y = args.stemUp ? args.bounds.top : args.bounds.bottom;
        int32_t x = report.stemOffset != 0 ? left + report.stemOffset : (args.stemUp ? right : left);
        if (x != INT_MAX && x != INT_MIN)
            x *= 64;
        report.stemRect = ERECT(x, y, x, y);
    }
    return report;
}

ERECT ENTREPORT::GetRect() const
{
    ERECT rect = Report_Object::GetRect();
    if (reportFlags & kEntryReportHasStem) {
        rect.Union(stemRect);
        rect.Union(stemExtraRect);
    }
    return rect;
}

ERECT ENTREPORT::GetRectCopy() const
{
    return GetRect();
}

bool ENTREPORT::operator==(const ENTREPORT& other) const
{
    return layer == other.layer && entryNumber == other.entryNumber && elapsed == other.elapsed &&
           notatedDuration == other.notatedDuration && duration == other.duration && noteCount == other.noteCount &&
           layoutWord == other.layoutWord && entryFlags == other.entryFlags && shortNoteMark == other.shortNoteMark &&
           stemRect == other.stemRect && stemExtraRect == other.stemExtraRect && stemOffset == other.stemOffset &&
           reportFlags == other.reportFlags && rightExtent == other.rightExtent && leftExtent == other.leftExtent &&
           baseY == other.baseY && columnWidth == other.columnWidth && rightColumnX == other.rightColumnX &&
           noteTable == other.noteTable && entryX == other.entryX && noteLeft == other.noteLeft &&
           dotStart == other.dotStart && stemX == other.stemX &&
           std::fabs(drawScale - other.drawScale) <= 1.1920929e-7f && refLineOffset == other.refLineOffset &&
           drawFlag == other.drawFlag && notationMode == other.notationMode && Report_Object::operator==(other);
}

void ENTREPORT::OffsetBy(int32_t dx, int32_t dy)
{
    // The noteheads alone: the stem rectangles move on their own below.
    ERECT rect = Report_Object::GetRectCopy();
    rect.Offset(dx * 64, dy * 64);
    SetBoundsFromFixedRect(rect);
    if (reportFlags & kEntryReportHasStem) {
        stemRect.Offset(dx * 64, dy * 64);
        stemExtraRect.Offset(dx * 64, dy * 64);
    }
}

const NOTEREPORT& ENTREPORT::NoteAt(int32_t index) const
{
    return noteTable.ItemAt(index);
}

int16_t ENTREPORT::FindNoteById(int16_t id) const
{
    for (size_t i = 0; i < noteTable.size(); ++i) {
        if (noteTable[i].noteId == id)
            return int16_t(i);
    }
    return -1;
}

const NOTEREPORT* ENTREPORT::FindNoteOrFirst(int16_t id) const
{
    const int16_t index = FindNoteById(id);
    if (index >= 0)
        return &noteTable[size_t(index)];
    return noteTable.empty() ? nullptr : &noteTable.front();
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
    return index >= 0 && index < noteCount - 1 && NoteY(index + 1) - NoteY(index) < kEntryReportSecondDistance;
}

bool ENTREPORT::HasSecondBelow(int32_t index) const
{
    return index >= 1 && index < noteCount && NoteY(index) - NoteY(index - 1) < kEntryReportSecondDistance;
}

int16_t ENTREPORT::CountNotesWithWordBit(int32_t n, int16_t kind) const
{
    const uint32_t bit = kind == 1 ? 0x20000000u : 0x40000000u;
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
    noteCount = 0;
    entryFlags &= ~kEntryReportNoteEntry;
}
