// The measure-attached reports kept in the cells of the tracker list, and
// the view mode kept with the screen trackers.
#include "velmar/reports/staff_tracker.h"

#include "velmar/layout/view_mode.h"

namespace {

// The reports of one kind of a cell, copied out; none for a missing cell.
template <typename Report>
std::vector<Report> CellReports(const ReportKindLists* cell, STVLIST<Report> ReportKindLists::*list)
{
    // Filled by value, so the caller owns the result and can change it without touching the cell.
    std::vector<Report> found;
    if (!cell)
        return found;
    // The member pointer picks the list, which lets one template serve all the report kinds below.
    const STVLIST<Report>& kept = cell->*list;
    found.reserve(size_t(kept.GetCount()));
    for (int32_t i = 0; i < kept.GetCount(); ++i)
        found.push_back(kept.GetItems()[i]);
    return found;
}

}  // namespace

// Answers null for an index outside the list. The -1 of a failed search can therefore be passed
// straight in, and the callers below need only test the pointer. The result points at the stored
// cell itself, so what is added through it stays in the list.
ReportKindLists* IMTREPORTLIST::GetCellReports(int32_t index)
{
    if (index < 0 || index >= cells.GetCount())
        return nullptr;
    return &cells.GetItems()[index].reports;
}

// The same bounds rule for readers. CellReports turns the null into an empty vector, so a getter
// gives the same answer for a missing cell as for a cell without reports of that kind.
const ReportKindLists* IMTREPORTLIST::GetCellReports(int32_t index) const
{
    if (index < 0 || index >= cells.GetCount())
        return nullptr;
    return &cells.GetItems()[index].reports;
}

// The cell is looked up by position on each call, where the other adders take an index the caller
// already has. Without a tracker for the position the search gives -1 and the report is dropped
// silently.
void IMTREPORTLIST::AddAudioClipReport(int16_t system, int16_t staff, int16_t measure, const AudioClip_Object& report)
{
    if (ReportKindLists* cell = GetCellReports(FindTrackerInRange(system, staff, measure, nullptr)))
        cell->AddAudioClip(report);
}

std::vector<AudioClip_Object> IMTREPORTLIST::GetAudioClipReports(int16_t system, int16_t staff, int16_t measure) const
{
    return CellReports(GetCellReports(FindTrackerInRange(system, staff, measure, nullptr)),
                       &ReportKindLists::audioClips);
}

// An index outside the list drops the report without a sign to the caller. The index adders for
// the other kinds keep the same rule.
void IMTREPORTLIST::AddClefReport(int32_t trackerIndex, const Clef_Object& report)
{
    if (ReportKindLists* cell = GetCellReports(trackerIndex))
        cell->AddClef(report);
}

std::vector<Clef_Object> IMTREPORTLIST::GetClefReports(int32_t trackerIndex) const
{
    return CellReports(GetCellReports(trackerIndex), &ReportKindLists::clefs);
}

void IMTREPORTLIST::AddKeySigReport(int32_t trackerIndex, const Key_Sig_Object& report)
{
    if (ReportKindLists* cell = GetCellReports(trackerIndex))
        cell->AddKeySig(report);
}

std::vector<Key_Sig_Object> IMTREPORTLIST::GetKeySigReports(int32_t trackerIndex) const
{
    return CellReports(GetCellReports(trackerIndex), &ReportKindLists::keySigs);
}

void IMTREPORTLIST::AddTimeSigReport(int32_t trackerIndex, const Time_Sig_Object& report)
{
    if (ReportKindLists* cell = GetCellReports(trackerIndex))
        cell->AddTimeSig(report);
}

std::vector<Time_Sig_Object> IMTREPORTLIST::GetTimeSigReports(int32_t trackerIndex) const
{
    return CellReports(GetCellReports(trackerIndex), &ReportKindLists::timeSigs);
}

void IMTREPORTLIST::AddExpressionReport(int32_t trackerIndex, const Expression_Object& report)
{
    if (ReportKindLists* cell = GetCellReports(trackerIndex))
        cell->AddExpression(report);
}

std::vector<Expression_Object> IMTREPORTLIST::GetExpressionReports(int32_t trackerIndex) const
{
    return CellReports(GetCellReports(trackerIndex), &ReportKindLists::expressions);
}

// The report is named by its assignment index and expression id together; the rest of the key
// keeps its default values. A missing cell leaves everything as it is.
void IMTREPORTLIST::RemoveExpressionReport(int32_t trackerIndex, int16_t index, int16_t expressionId)
{
    ReportKindLists* cell = GetCellReports(trackerIndex);
    if (!cell)
        return;
    Expression_Object key;
    key.assignmentInci = index;
    key.expressionId = expressionId;
    cell->Remove(key);
}

void IMTREPORTLIST::AddRepeatReport(int32_t trackerIndex, const Repeat_Object& report)
{
    if (ReportKindLists* cell = GetCellReports(trackerIndex))
        cell->AddRepeat(report);
}

std::vector<Repeat_Object> IMTREPORTLIST::GetRepeatReports(int32_t trackerIndex) const
{
    return CellReports(GetCellReports(trackerIndex), &ReportKindLists::repeats);
}

// A stored -1 means the list has no view mode of its own, and the current mode is then asked for
// at each call. The answer can therefore change between calls until a mode is stored.
int16_t IMTREPORTLIST::GetViewMode() const
{
    return viewMode != -1 ? viewMode : int16_t(GetCurrentViewMode());
}

void IMTREPORTLIST::AddMeasTextReport(int32_t trackerIndex, const Meas_Att_Text_Object& report)
{
    if (ReportKindLists* cell = GetCellReports(trackerIndex))
        cell->AddMeasText(report);
}

std::vector<Meas_Att_Text_Object> IMTREPORTLIST::GetMeasTextReports(int32_t trackerIndex) const
{
    return CellReports(GetCellReports(trackerIndex), &ReportKindLists::measTexts);
}

void IMTREPORTLIST::RemoveMeasTextReport(int32_t trackerIndex, int16_t incident)
{
    if (ReportKindLists* cell = GetCellReports(trackerIndex)) {
        // Only the incident is set here; it alone tells Remove which text is meant.
        Meas_Att_Text_Object report;
        report.textIncident = incident;
        cell->Remove(report);
    }
}

void IMTREPORTLIST::AddMeasOssiaReport(int32_t trackerIndex, const Meas_Att_Ossia_Object& report)
{
    if (ReportKindLists* cell = GetCellReports(trackerIndex))
        cell->AddMeasOssia(report);
}

std::vector<Meas_Att_Ossia_Object> IMTREPORTLIST::GetMeasOssiaReports(int32_t trackerIndex) const
{
    return CellReports(GetCellReports(trackerIndex), &ReportKindLists::measOssias);
}

void IMTREPORTLIST::AddChordReport(int32_t trackerIndex, const Chord_Object& report)
{
    if (ReportKindLists* cell = GetCellReports(trackerIndex))
        cell->AddChord(report);
}

std::vector<Chord_Object> IMTREPORTLIST::GetChordReports(int32_t trackerIndex) const
{
    return CellReports(GetCellReports(trackerIndex), &ReportKindLists::chords);
}

void IMTREPORTLIST::AddFretboardReport(int32_t trackerIndex, const Fretboard_Object& report)
{
    if (ReportKindLists* cell = GetCellReports(trackerIndex))
        cell->AddFretboard(report);
}

std::vector<Fretboard_Object> IMTREPORTLIST::GetFretboardReports(int32_t trackerIndex) const
{
    return CellReports(GetCellReports(trackerIndex), &ReportKindLists::fretboards);
}

// Symbols and fretboards lie in separate lists, and a chord may have a piece in one and not in the
// other. Each list is therefore removed from and renumbered by itself, so that the indexes in both
// still name the same chords afterwards.
void IMTREPORTLIST::RemoveChordReports(int32_t trackerIndex, int16_t chordIndex)
{
    ReportKindLists* cell = GetCellReports(trackerIndex);
    if (!cell)
        return;
    // Both pieces of the chord go; the later chords move down one index
    // whether or not this chord had a piece drawn.
    Chord_Object symbol;
    symbol.assignmentInci = chordIndex;
    Fretboard_Object fretboard;
    fretboard.assignmentInci = chordIndex;
    // The loop runs only when Remove reports that nothing went. With chordIndex 1 and symbols kept
    // for 0, 2 and 3, nothing matches, and the loop leaves 0, 1 and 2. Indexes below chordIndex
    // stay as they are.
    if (!cell->Remove(symbol))
        for (int32_t i = 0; i < cell->chords.GetCount(); ++i)
            if (cell->chords.GetItems()[i].assignmentInci > chordIndex)
                --cell->chords.GetItems()[i].assignmentInci;
    // Decided by the fretboard list's own result: a symbol removed above says nothing about
    // whether a fretboard was kept.
    if (!cell->Remove(fretboard))
        for (int32_t i = 0; i < cell->fretboards.GetCount(); ++i)
            if (cell->fretboards.GetItems()[i].assignmentInci > chordIndex)
                --cell->fretboards.GetItems()[i].assignmentInci;
}
