#include "stv/mixer/instrument_list_window.h"

#include <cstdio>
#include <vector>

#include "stv/mixer/instrument_table.h"
#include "velmar/midifile/transcription_record_mode.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

UInstrumentListWindow* g_instrumentList = nullptr;

// Audio volumes below this are shown as minus infinity.
constexpr int16_t kLowestShownAudioVolume = -14400;

void CopyText(const char* from, char* text, int32_t size)
{
    if (size <= 0)
        return;
    std::snprintf(text, size_t(size), "%s", from);
}

void CopyString(int id, char* text, int32_t size)
{
    if (size <= 0)
        return;
    text[0] = '\0';
    LoadResString(id, text, size);
}

}  // namespace

UInstrumentListWindow* GetInstrumentList()
{
    return g_instrumentList;
}

void SetInstrumentList(UInstrumentListWindow* list)
{
    g_instrumentList = list;
}

HWND GetInstrumentListWindow()
{
    return g_instrumentList ? g_instrumentList->GetWindow() : nullptr;
}

InstrumentListMetrics InstrumentListMetrics::FromSystem()
{
    InstrumentListMetrics m;
    const int32_t buttonWidth = GetSystemMetrics(SM_CXSIZE);
    m.rowHeight = GetSystemMetrics(SM_CYSIZE) + 2;
    m.minimumListHeight = 4 * m.rowHeight;
    m.expandBoxWidth = buttonWidth;
    m.arrowAreaWidth = buttonWidth + 2;
    m.nameIndent = buttonWidth + 5;
    m.entryLabelIndent = buttonWidth + 13;
    m.horizontalFrame = 2 * GetSystemMetrics(SM_CXFRAME);
    m.verticalFrame = 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    return m;
}

UInstrumentListWindow::UInstrumentListWindow() : metrics(InstrumentListMetrics::FromSystem()) {}

UInstrumentListWindow::~UInstrumentListWindow()
{
    if (g_instrumentList == this)
        g_instrumentList = nullptr;
}

// ---- Layout ------------------------------------------------------------------

int32_t UInstrumentListWindow::ListHeightFor(int32_t requestedHeight) const
{
    int32_t height =
        requestedHeight - 2 * margin - buttonAreaHeight - headerHeight - metrics.verticalFrame - 3;
    if (height < metrics.minimumListHeight)
        height = metrics.minimumListHeight;
    if (metrics.rowHeight > 0)
        height -= height % metrics.rowHeight;
    return height;
}

int32_t UInstrumentListWindow::WindowHeightFor(int32_t requestedHeight) const
{
    return ListHeightFor(requestedHeight) + headerHeight + buttonAreaHeight + metrics.verticalFrame + 2 * margin + 3;
}

void UInstrumentListWindow::LayOutColumns(int16_t shownView, bool multiChannel, int32_t listWidth,
                                          InstrumentListColumn (&placed)[kInstrumentListColumnCount])
{
    const bool staff = shownView == kInstrumentListStaffView;
    const int32_t wide = staff && multiChannel ? 5 : 4;
    const int32_t narrow = staff ? 4 : 3;
    const int32_t flexible = (listWidth - kListWideColumn * wide - kListNarrowColumn * narrow) / 4;
    struct Placement {
        int32_t column;
        int32_t width;  // -1: to the list's right edge
    };
    const Placement staffOrder[] = {
        {kListColumnRecordInput, multiChannel ? kListWideColumn : 0},
        {kListColumnName, flexible},
        {kListColumnMute, kListNarrowColumn},
        {kListColumnSolo, kListNarrowColumn},
        {kListColumnVolume, kListWideColumn},
        {kListColumnPan, kListWideColumn},
        {kListColumnInstrument, flexible},
        {kListColumnChannel, kListWideColumn},
        {kListColumnBank, kListNarrowColumn},
        {kListColumnProgram, kListWideColumn},
        {kListColumnPatchName, -1},
    };
    const Placement instrumentOrder[] = {
        {kListColumnInstrument, flexible}, {kListColumnChannel, kListWideColumn},
        {kListColumnBank, kListNarrowColumn}, {kListColumnProgram, kListWideColumn},
        {kListColumnPatchName, flexible},     {kListColumnName, -1},
    };
    const int32_t staffCleared[] = {kListColumnReverb, kListColumnVolumeSlider, kListColumnPanSlider,
                                    kListColumnReverbSlider};
    const int32_t instrumentCleared[] = {kListColumnMute,   kListColumnSolo,         kListColumnRecordInput,
                                         kListColumnRecordArm, kListColumnVolume,    kListColumnPan,
                                         kListColumnReverb, kListColumnVolumeSlider, kListColumnPanSlider,
                                         kListColumnReverbSlider};
    if (staff) {
        for (int32_t column : staffCleared)
            placed[column] = {};
    } else {
        for (int32_t column : instrumentCleared)
            placed[column] = {};
    }
    int32_t x = 0;
    auto place = [&](const Placement& p) {
        placed[p.column].left = int16_t(x);
        x = p.width < 0 ? listWidth : x + p.width;
        placed[p.column].right = int16_t(x);
    };
    if (staff) {
        for (const Placement& p : staffOrder)
            place(p);
    } else {
        for (const Placement& p : instrumentOrder)
            place(p);
        placed[kListColumnEnd].right = int16_t(flexible);
    }
}

void UInstrumentListWindow::LayOutColumns(int32_t listWidth)
{
    LayOutColumns(view, GetTranscriptionRecordMode() == kRecordModeByChannel, listWidth, columns);
}

// ---- Rows ----------------------------------------------------------------------

void UInstrumentListWindow::SetRows(int16_t rows, InstrumentTable* table)
{
    modelRows = rows < 0 ? int16_t(0) : rows;
    instruments = table;
    expanded.assign(size_t(modelRows), 0);
}

bool UInstrumentListWindow::IsExpanded(int16_t modelRow) const
{
    return modelRow >= 0 && modelRow < int32_t(expanded.size()) && expanded[size_t(modelRow)] != 0;
}

void UInstrumentListWindow::SetExpanded(int16_t modelRow, bool on)
{
    if (modelRow >= 0 && modelRow < int32_t(expanded.size()))
        expanded[size_t(modelRow)] = on ? 1 : 0;
}

int32_t UInstrumentListWindow::CountStaffViewRows() const
{
    int32_t rows = modelRows;
    for (int32_t m = 0; m < int32_t(expanded.size()); ++m)
        rows += expanded[size_t(m)] != 0 ? kEntriesPerStaffRow : 0;
    return rows;
}

int32_t UInstrumentListWindow::CountViewRows() const
{
    if (view == kInstrumentListStaffView)
        return CountStaffViewRows();
    return instruments ? instruments->CountRows() : 0;
}

void UInstrumentListWindow::StaffViewRowToModel(int32_t listRow, int16_t* modelRow, int16_t* entry) const
{
    int32_t sum = 0;
    int32_t m = 0;
    while (sum < listRow) {
        sum += 1 + (IsExpanded(int16_t(m)) ? kEntriesPerStaffRow : 0);
        ++m;
    }
    if (listRow < sum) {
        *modelRow = int16_t(m - 1);
        *entry = int16_t(listRow - sum + kEntriesPerStaffRow);
    } else {
        *modelRow = int16_t(m);
        *entry = -1;
    }
}

int32_t UInstrumentListWindow::ModelRowToStaffViewRow(int16_t modelRow) const
{
    int32_t row = modelRow;
    for (int32_t m = 0; m < modelRow && m < int32_t(expanded.size()); ++m)
        row += expanded[size_t(m)] != 0 ? kEntriesPerStaffRow : 0;
    return row;
}

int16_t UInstrumentListWindow::RowInstrument(int16_t modelRow, int16_t entry) const
{
    const InstrumentListModel& model = GetInstrumentListModel();
    return entry < 0 ? model.GetRowInstrument(modelRow) : model.GetEntryInstrument(modelRow, entry);
}

void UInstrumentListWindow::CountUsers()
{
    if (!instruments)
        return;
    const InstrumentListModel& model = GetInstrumentListModel();
    const int32_t count = instruments->Count();
    std::vector<int32_t> users(size_t(count), 0);
    for (int16_t m = 0; m < modelRows; ++m) {
        if (model.GetRowKind(m) != kModelStaffRow)
            continue;
        int32_t first = -1;
        bool same = true;
        for (int16_t e = 0; e < kEntriesPerStaffRow; ++e) {
            const int32_t index = instruments->IndexOf(model.GetEntryInstrument(m, e));
            if (index >= 0 && index < count)
                ++users[size_t(index)];
            if (e == 0)
                first = index;
            else if (index != first)
                same = false;
        }
        if (same && first >= 0 && first < count)
            users[size_t(first)] -= kEntriesPerStaffRow - 1;
    }
    for (int32_t i = 0; i < count; ++i) {
        instruments->SetUsers(i, users[size_t(i)]);
        // An expanded instrument with one user or none would show lines for
        // users it no longer has.
        if (users[size_t(i)] < 2 && instruments->IsExpanded(i))
            instruments->SetExpanded(i, false);
    }
}

bool UInstrumentListWindow::FindUser(int32_t index, int32_t k, int16_t* modelRow, int16_t* entry) const
{
    if (!instruments || index < 0 || index >= instruments->Count() || k < 0 || instruments->GetUsers(index) == 0)
        return false;
    const InstrumentListModel& model = GetInstrumentListModel();
    const int16_t instrument = instruments->GetId(index);
    int32_t seen = 0;
    for (int16_t m = 0; m < modelRows; ++m) {
        if (model.GetRowKind(m) != kModelStaffRow)
            continue;
        bool plays[kEntriesPerStaffRow] = {};
        bool all = true;
        for (int16_t e = 0; e < kEntriesPerStaffRow; ++e) {
            plays[e] = model.GetEntryInstrument(m, e) == instrument;
            all = all && plays[e];
        }
        if (all) {
            if (seen++ == k) {
                *modelRow = m;
                *entry = -1;
                return true;
            }
            continue;
        }
        for (int16_t e = 0; e < kEntriesPerStaffRow; ++e) {
            if (plays[e] && seen++ == k) {
                *modelRow = m;
                *entry = e;
                return true;
            }
        }
    }
    return false;
}

// ---- Cell texts --------------------------------------------------------------

void UInstrumentListWindow::FormatAudioVolume(int16_t value, char* text, int32_t size)
{
    if (size <= 0)
        return;
    if (value < kLowestShownAudioVolume) {
        CopyText("-inf", text, size);
        return;
    }
    char shown[16] = {};
    std::snprintf(shown, sizeof shown, "%.3g", value / 100.0);
    shown[7] = '\0';
    CopyText(shown, text, size);
}

void UInstrumentListWindow::GetInstrumentCellText(int16_t instrument, int32_t column, char* text, int32_t size)
{
    if (size <= 0)
        return;
    text[0] = '\0';
    if (instrument == -2 || instrument == -1) {
        if (column == kListColumnChannel || column == kListColumnBank || column == kListColumnProgram ||
            column == kListColumnPatchName)
            CopyString(instrument == -2 ? kMixedValueString : kNoValueString, text, size);
        return;
    }
    const InstrumentListModel& model = GetInstrumentListModel();
    PatchSpec patch;
    switch (column) {
    case kListColumnInstrument: {
        char name[kInstrumentNameBytes] = {};
        GetInstrumentName(instrument, name, sizeof name);
        CopyText(name, text, size);
        return;
    }
    case kListColumnChannel:
        std::snprintf(text, size_t(size), "%d", model.GetInstrumentChannel(instrument) + 1);
        return;
    case kListColumnBank:
        model.GetInstrumentPatch(instrument, &patch);
        if (patch.GetKind() != kPatchProgramOnly)
            CopyText("B", text, size);
        else
            CopyString(kNoValueString, text, size);
        return;
    case kListColumnProgram:
        model.GetInstrumentPatch(instrument, &patch);
        std::snprintf(text, size_t(size), "%d", patch.GetProgram() + 1);
        return;
    case kListColumnPatchName:
        model.GetInstrumentPatch(instrument, &patch);
        CopyString(8000 + (patch.GetProgram() & 0x7F), text, size);
        return;
    default:
        return;
    }
}

void UInstrumentListWindow::GetStaffCellText(int16_t modelRow, int16_t entry, int32_t column, char* text,
                                             int32_t size, bool* italic) const
{
    if (italic)
        *italic = false;
    if (size <= 0)
        return;
    text[0] = '\0';
    const InstrumentListModel& model = GetInstrumentListModel();
    const bool staffRow = model.GetRowKind(modelRow) == kModelStaffRow;
    const int16_t instrument = staffRow ? RowInstrument(modelRow, entry) : int16_t(-1);
    switch (column) {
    case kListColumnName:
        if (entry < 0)
            model.GetRowName(modelRow, text, size);
        else
            CopyString(kEntryLabelFirstString + entry, text, size);
        return;
    case kListColumnInstrument:
        if (!staffRow)
            return;
        if (instrument == -2) {
            CopyString(kMixedInstrumentString, text, size);
            if (italic)
                *italic = true;
        } else if (instrument < 0 || (instruments && instruments->IndexOf(instrument) < 0)) {
            CopyString(kNoInstrumentString, text, size);
        } else {
            GetInstrumentCellText(instrument, column, text, size);
        }
        return;
    case kListColumnChannel:
    case kListColumnBank:
    case kListColumnProgram:
    case kListColumnPatchName:
        if (staffRow)
            GetInstrumentCellText(instrument, column, text, size);
        return;
    case kListColumnRecordInput: {
        if (!staffRow)
            return;
        const int16_t channel = model.GetRecordChannel(modelRow, entry);
        if (channel == -1)
            CopyText("--", text, size);
        else if (channel == -2)
            CopyString(kMixedInstrumentString, text, size);
        else if (channel >= 0)
            std::snprintf(text, size_t(size), "%d", channel + 1);
        return;
    }
    case kListColumnVolume:
    case kListColumnPan: {
        if (staffRow && (instrument == -2 || instrument == -1)) {
            CopyString(instrument == -2 ? kMixedValueString : kNoValueString, text, size);
            return;
        }
        const bool volume = column == kListColumnVolume;
        const int16_t value = entry < 0 ? (volume ? model.GetRowVolume(modelRow) : model.GetRowPan(modelRow))
                                        : (volume ? model.GetEntryVolume(modelRow, entry)
                                                  : model.GetEntryController(modelRow, entry, kPanController));
        if (!staffRow && volume)
            FormatAudioVolume(value, text, size);
        else
            std::snprintf(text, size_t(size), "%d", value);
        return;
    }
    default:
        return;
    }
}
