/*
 * Shows the current document's staves, audio tracks and instruments in an owner-drawn list box and
 * lets the user edit them. The items hold no data: a row number is mapped to a model row and
 * entry, or to an instrument and user line, whenever a cell is drawn, clicked or repainted. Build
 * sets up the instrument table, rows and columns, and Teardown releases them. Clicks open an edit
 * field, popup or menu; edits go to the InstrumentListModel, while the On... methods repaint
 * affected cells. EndEdit must settle an open edit before another starts or the rows change.
 */
#include "stv/mixer/instrument_list_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "stv/mixer/instrument_dialog.h"
#include "stv/mixer/instrument_table.h"
#include "stv/mixer/midi_patch_group.h"
#include "stv/mixer/range_error.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/db/current_state.h"
#include "velmar/layout/iulist.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/graphics/fit_text_with_ellipsis.h"
#include "win32/wingdi.h"
#include "velmar/options/transcription_record_mode.h"
#include "velmar/db/undo_edit.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/mixer/mixer_controller.h"
#include "velmar/playback/play_state.h"
#include "velmar/options/playback_options.h"
#include "velmar/playback/stv_midi_binding.h"
#include "win32/commctrl.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// The registered window. CloseInstrumentList clears it before deleting the window, and the
// destructor clears it too if it still points to that object.
UInstrumentListWindow* g_instrumentList = nullptr;

// Audio volumes below this are shown as minus infinity.
constexpr int16_t kLowestShownAudioVolume = -14400;

// Cuts the text to fit and always ends it with a zero byte. A size of zero or less leaves the
// buffer untouched, so callers need no check of their own.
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
    // The buffer is emptied first, so that the caller has an empty text and not old contents if
    // the string load writes nothing.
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

// Yields null both before a list is registered and while the registered one has no window, so
// callers have a single case to test.
HWND GetInstrumentListWindow()
{
    return g_instrumentList ? g_instrumentList->GetWindow() : nullptr;
}

// Derives the row and indent sizes from the title bar buttons and window frame, so the list
// follows the system's scaling. With a button height of 18 a row is 20 high and the smallest list
// 80, which is four rows.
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

// Saves position and shown flag while the window still exists, then destroys it. Teardown comes
// first because it may still write a valid open edit to the model. The saved flag is the
// remembered choice and not the actual visibility, so a list hidden for want of a document is
// still remembered as shown. An object whose Create failed has no window and saves nothing.
UInstrumentListWindow::~UInstrumentListWindow()
{
    if (window) {
        Teardown();
        SaveWindowRectSetting(window, kInstrumentListPositionSetting);
        SetSettingInt(kInstrumentListShowSetting, IsShownFlagSet() ? 1 : 0);
        DestroyModelessDialog(window);
        window = nullptr;
    }
    if (g_instrumentList == this)
        g_instrumentList = nullptr;
}

// ---- Layout ------------------------------------------------------------------

int32_t UInstrumentListWindow::ListHeightFor(int32_t requestedHeight) const
{
    // Takes everything that is not list away from the window height, then rounds down to whole
    // rows. With margin 7, button area 60, header 20, frame 30 and rows of 20, a request of 400
    // leaves 273, which becomes 260.
    int32_t height =
        requestedHeight - 2 * margin - buttonAreaHeight - headerHeight - metrics.verticalFrame - 3;
    // The minimum is itself four whole rows, so the rounding below cannot push the height under
    // it. Requests of zero or too little end here.
    if (height < metrics.minimumListHeight)
        height = metrics.minimumListHeight;
    if (metrics.rowHeight > 0)
        height -= height % metrics.rowHeight;
    return height;
}

// Gives the window height that holds a whole number of rows. Feeding the result back in returns
// the same value: in the example of ListHeightFor, 400 gives 387 and 387 gives 387 again. WM_SIZE
// needs this, or fitting the height would never settle. Both formulas must therefore change
// together.
int32_t UInstrumentListWindow::WindowHeightFor(int32_t requestedHeight) const
{
    return ListHeightFor(requestedHeight) + headerHeight + buttonAreaHeight + metrics.verticalFrame + 2 * margin + 3;
}

void UInstrumentListWindow::LayOutColumns(int16_t shownView, bool multiChannel, int32_t listWidth,
                                          InstrumentListColumn (&placed)[kInstrumentListColumnCount])
{
    // Fixed columns take their widths first, and a flexible column gets a quarter of the rest.
    // With wide columns of 40, narrow ones of 20 and a list of 600, the staff view by channel has
    // 600 - 200 - 80 = 320 left, so a share is 80.
    const bool staff = shownView == kInstrumentListStaffView;
    const int32_t wide = staff && multiChannel ? 5 : 4;
    const int32_t narrow = staff ? 4 : 3;
    const int32_t flexible = (listWidth - kListWideColumn * wide - kListNarrowColumn * narrow) / 4;
    struct Placement {
        int32_t column;
        int32_t width;  // -1: to the list's right edge
    };
    // The order of this table is the order on screen, from left to right. A width of 0 leaves the
    // record input column empty when recording is not by channel. The last column takes whatever
    // remains, rounding included: 180 in the example with shares of 80.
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
    // Columns that the chosen view does not place would otherwise keep the positions of the view
    // shown before and still be drawn and hit by clicks.
    if (staff) {
        for (int32_t column : staffCleared)
            placed[column] = {};
    } else {
        for (int32_t column : instrumentCleared)
            placed[column] = {};
    }
    int32_t x = 0;
    // Each column starts where the one before it ended, so neighbours share an edge and a click
    // falls into one of them at most. A negative width runs to the list's right edge and must come
    // last.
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

// Lays out this window's own columns for its current view. It has to run again whenever the view,
// the list's client width or the record mode changes, because drawing, hit testing and headers all
// read the stored edges.
void UInstrumentListWindow::LayOutColumns(int32_t listWidth)
{
    LayOutColumns(view, GetTranscriptionRecordMode() == kRecordModeByChannel, listWidth, columns);
}

// ---- Rows ----------------------------------------------------------------------

void UInstrumentListWindow::SetRows(int16_t rows, InstrumentTable* table)
{
    // Starts a new set of rows with all staves collapsed and one expansion flag for each model
    // row. A negative count becomes zero. The table pointer is simply replaced, so the old table
    // must be deleted beforehand, as Teardown does.
    modelRows = rows < 0 ? int16_t(0) : rows;
    instruments = table;
    expanded.assign(size_t(modelRows), 0);
}

// Rows outside the flags count as collapsed. StaffViewRowToModel depends on this when it walks
// past the last model row.
bool UInstrumentListWindow::IsExpanded(int16_t modelRow) const
{
    return modelRow >= 0 && modelRow < int32_t(expanded.size()) && expanded[size_t(modelRow)] != 0;
}

void UInstrumentListWindow::SetExpanded(int16_t modelRow, bool on)
{
    if (modelRow >= 0 && modelRow < int32_t(expanded.size()))
        expanded[size_t(modelRow)] = on ? 1 : 0;
}

// Each model row takes one list row, and an expanded one adds a row for each of its entries. With
// four entries to a staff, five model rows with two expanded make 5 + 8 = 13 list rows.
int32_t UInstrumentListWindow::CountStaffViewRows() const
{
    int32_t rows = modelRows;
    for (int32_t m = 0; m < int32_t(expanded.size()); ++m)
        rows += expanded[size_t(m)] != 0 ? kEntriesPerStaffRow : 0;
    return rows;
}

// The number of items the list box has to hold. It changes with the view, with expanding and
// collapsing, and with the instruments in the table, so MatchItemCount must follow such changes.
int32_t UInstrumentListWindow::CountViewRows() const
{
    if (view == kInstrumentListStaffView)
        return CountStaffViewRows();
    return instruments ? instruments->CountRows() : 0;
}

// Walks the model rows, adding up their list rows, until the sum reaches the wanted row. An entry
// of -1 means the staff's or track's own row. A negative list row gives model row -1, and one past
// the end gives a model row at or above modelRows, so callers have to check the range.
void UInstrumentListWindow::StaffViewRowToModel(int32_t listRow, int16_t* modelRow, int16_t* entry) const
{
    int32_t sum = 0;
    int32_t m = 0;
    while (sum < listRow) {
        sum += 1 + (IsExpanded(int16_t(m)) ? kEntriesPerStaffRow : 0);
        ++m;
    }
    // The sum has passed the wanted row, so it lies among the entries of the row just added. With
    // four entries and model row 0 expanded, list row 3 stops at sum 5 and gives entry 3 - 5 + 4 =
    // 2. List row 5 equals the sum and is the own row of model row 1.
    if (listRow < sum) {
        *modelRow = int16_t(m - 1);
        *entry = int16_t(listRow - sum + kEntriesPerStaffRow);
    } else {
        *modelRow = int16_t(m);
        *entry = -1;
    }
}

// The reverse of StaffViewRowToModel for a row's own line; its entries follow directly below. With
// four entries to a staff and only row 0 expanded, model row 2 is list row 2 + 4 = 6.
int32_t UInstrumentListWindow::ModelRowToStaffViewRow(int16_t modelRow) const
{
    int32_t row = modelRow;
    for (int32_t m = 0; m < modelRow && m < int32_t(expanded.size()); ++m)
        row += expanded[size_t(m)] != 0 ? kEntriesPerStaffRow : 0;
    return row;
}

// An entry below zero asks for the staff as a whole. Besides instrument numbers the answer can be
// -1, shown as no instrument, or -2, shown as mixed because the entries differ.
int16_t UInstrumentListWindow::RowInstrument(int16_t modelRow, int16_t entry) const
{
    const InstrumentListModel& model = GetInstrumentListModel();
    return entry < 0 ? model.GetRowInstrument(modelRow) : model.GetEntryInstrument(modelRow, entry);
}

// Counts for each instrument how many user lines it needs. A staff whose entries all play the same
// instrument is one user; otherwise each entry counts by itself. FindUser lists users by the same
// rule, so the two must stay in step. Run it after the rows are set and after any change of a
// staff's instruments.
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
            // An entry without an instrument of the table gets an index outside the range and is
            // counted for nobody, but it still makes the staff differ from one that plays a single
            // instrument.
            const int32_t index = instruments->IndexOf(model.GetEntryInstrument(m, e));
            if (index >= 0 && index < count)
                ++users[size_t(index)];
            if (e == 0)
                first = index;
            else if (index != first)
                same = false;
        }
        // The loop above counted each entry, so a uniform staff is reduced to one user. With four
        // entries, 4 - 3 leaves 1. A staff playing A, A, B and nothing keeps two users for A and
        // one for B.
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

// Finds user number k, counted from 0, in the order of model rows and then entries. It reports
// entry -1 when the whole staff plays the instrument. False means there is no such user, and the
// outputs are then left as they were.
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
            // The count goes up for each user passed, whether or not it is the wanted one.
            if (seen++ == k) {
                *modelRow = m;
                *entry = -1;
                return true;
            }
            continue;
        }
        for (int16_t e = 0; e < kEntriesPerStaffRow; ++e) {
            // The test of plays[e] comes first, so entries with another instrument do not advance
            // the count. For entries A, A, B and k = 1 the second A is found, which is entry 1.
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
    // Turns hundredths of a decibel into text with three significant digits: -600 becomes "-6" and
    // -1234 becomes "-12.3". Anything below -14400 reads "-inf", which ReadDecibelText accepts
    // again.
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

// Writes the text of an instrument's cell. For the instrument numbers -2 and -1 only the channel
// and patch columns get a text; the instrument column stays empty here because GetStaffCellText
// words those cases itself.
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
        // Channels and programs are stored from 0 and shown from 1, so stored channel 9 reads
        // "10". The edit checks subtract the 1 again.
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
        // The patch names are consecutive strings starting at 8000. Masking to seven bits keeps
        // the string number between 8000 and 8127 whatever the program value.
        CopyString(8000 + (patch.GetProgram() & 0x7F), text, size);
        return;
    default:
        return;
    }
}

// Writes the text of a staff view cell, and an empty one for columns that have no text here. The
// italic flag may be null; it is cleared on each call and set only for the mixed instrument text,
// so one variable can serve several cells in a row.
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
    // An audio row has no instrument and gets -1. The volume and pan cells below therefore also
    // test staffRow, or audio rows would show the no-value text in place of their levels.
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
        // A stored channel is shown counted from 1, -1 shows as dashes and -2 as mixed. Other
        // negative values leave the cell empty.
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
        // The entry decides between the row's value and that of a single entry. Only the volume of
        // an audio row is in hundredths of a decibel; staff volumes and pans are printed as plain
        // numbers.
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

// ---- Lifecycle -------------------------------------------------------------------

namespace {

// The remembered choice to show the window, program-wide.
bool g_instrumentListShown = false;

constexpr UINT kSystemCloseCommand = 0xF060;
// Gray of the column lines and row separators.
constexpr COLORREF kListLineColor = RGB(128, 128, 128);
// Width and height at which DrawIcon draws a state icon, centred in its cell.
constexpr int32_t kIconSize = 11;
// Space between a cell's edge and its text.
constexpr int32_t kCellTextInset = 4;

}  // namespace

bool UInstrumentListWindow::IsShownFlagSet()
{
    return g_instrumentListShown;
}

INT_PTR UInstrumentListWindow::DialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                              void* userData)
{
    auto* self = static_cast<UInstrumentListWindow*>(userData);
    if (!self)
        return 0;
    // Messages can arrive while CreateModelessDialog is still running, before Create has its
    // result. Taking the handle from the first one lets HandleMessage use the window by then.
    if (!self->window)
        self->window = dialog;
    return self->HandleMessage(message, wParam, lParam);
}

// Creates the dialog hidden from the model's point of view: no rows are loaded until Reload or
// RefreshIfVisible calls Build. A second call does nothing and succeeds. On failure the object has
// no window and can simply be deleted.
bool UInstrumentListWindow::Create()
{
    if (window)
        return true;
    HWND created = CreateModelessDialog(nullptr, kInstrumentListDialog, DialogCallback, this, nullptr);
    if (!created)
        return false;
    window = created;
    list = GetDlgItem(window, kInstrumentListBox);
    if (list) {
        // ListProcedure finds its object through the user data, so that is stored before the
        // procedure is replaced. The old procedure is kept, because messages this class does not
        // handle are passed on to it.
        SetWindowLongPtrA(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        listProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProcedure)));
    }
    // The sizes are measured before the remembered position is restored. Measure takes the
    // window's present width as the minimum, and a restored width would become the minimum
    // instead. The resize caused by restoring also needs these sizes for its layout.
    Measure();
    g_instrumentListShown = GetSettingInt(kInstrumentListShowSetting, 0) != 0;
    RestoreWindowRectSetting(window, kInstrumentListPositionSetting);
    return true;
}

// Reads the fixed distances from the dialog as it was created: the first header's left edge serves
// as the margin all round.
void UInstrumentListWindow::Measure()
{
    RECT frame{};
    GetWindowRect(window, &frame);
    minimumWidth = int16_t(frame.right - frame.left);
    RECT header{};
    GetDlgItemClientRect(window, kInstrumentListFirstHeader, &header);
    margin = int16_t(header.left);
    headerHeight = int16_t(header.bottom - header.top);
    RECT area{};
    GetDlgItemClientRect(window, kInstrumentListButtonArea, &area);
    buttonAreaHeight = int16_t(area.bottom - area.top);
    // A request of 0 yields the smallest window, with four rows. It must come after margin, header
    // and button area are known, since the formula adds them.
    minimumHeight = int16_t(WindowHeightFor(0));
    if (list)
        SendMessageA(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(metrics.rowHeight, 0));
}

bool UInstrumentListWindow::IsVisible() const
{
    return window && IsWindowVisible(window);
}

// Shows or hides the window and remembers the choice for the program and, through the destructor,
// for the settings. Use it for what the user decides; ShowWindow leaves the remembered choice
// alone.
void UInstrumentListWindow::Show(bool show)
{
    if (window)
        ::ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    g_instrumentListShown = show;
}

// Changes only the visibility. Hiding the list while there is no document goes through here, so
// ShowRememberedInstrumentList can still tell that the user wanted it.
void UInstrumentListWindow::ShowWindow(int command)
{
    if (!window)
        return;
    ::ShowWindow(window, command);
    UpdateWindow(window);
}

// Notes a change of document and reloads if the window can be seen. A hidden window only takes the
// new number; its rows are loaded when it is shown again.
void UInstrumentListWindow::SyncDocument()
{
    if (!window || document == CurrentDocumentNumber)
        return;
    document = CurrentDocumentNumber;
    RefreshIfVisible();
}

void UInstrumentListWindow::RefreshIfVisible()
{
    if (!IsVisible())
        return;
    Teardown();
    // A failed Build has nothing to show, so the window is hidden. This goes through Show and also
    // clears the remembered choice.
    if (!Build())
        Show(false);
}

// Loads the rows whether or not the window is visible. The document number is set before Build,
// because InitButtons reads the playback options only if that number is above zero.
void UInstrumentListWindow::Reload()
{
    Teardown();
    document = CurrentDocumentNumber;
    Build();
}

// Creates the table, rows, columns and patch combo box for the current model. Teardown must have
// run before, since the table and combo pointers are overwritten here. The order matters: the
// table comes before the rows, the users are counted from both, and the item count depends on the
// instruments that CountUsers leaves expanded.
bool UInstrumentListWindow::Build()
{
    if (!window || !list)
        return false;
    instruments = InstrumentTable::Create(list, kInstrumentListNamesCombo);
    if (!instruments) {
        // Teardown also copes with a half-finished setup, so both failure paths leave an empty
        // list and no table.
        Teardown();
        return false;
    }
    InstrumentTable* table = instruments;
    const int16_t slots = CountInstSlots(kInstrumentListModelIUList);
    // One slot of the list is not a row: five slots give four rows, and one slot or none gives
    // none.
    SetRows(int16_t(slots > 0 ? slots - 1 : 0), table);
    CountUsers();
    RECT client{};
    GetClientRect(list, &client);
    LayOutColumns(client.right);
    MatchItemCount();
    char className[32] = {};
    LoadResString(kComboClassNameString, className, sizeof className);
    // The patch combo box copies the style of the names combo box so that both look alike, but
    // starts hidden. Both are children of the list box, so their notifications arrive in
    // ListProcedure and not in the dialog.
    const LONG comboStyle = GetWindowLongA(instruments->GetCombo(), GWL_STYLE) & ~LONG(WS_VISIBLE);
    patchCombo = CreateWindowExA(0, className[0] ? className : "combobox", "", DWORD(comboStyle) | WS_CHILD, 0, 0,
                                 100, 200, list, reinterpret_cast<HMENU>(INT_PTR(kInstrumentListPatchCombo)),
                                 nullptr, nullptr);
    if (!patchCombo) {
        Teardown();
        return false;
    }
    FillGeneralMidiPatchCombo(patchCombo);
    InitButtons();
    PlaceHeaders();
    InvalidateRect(list, nullptr, TRUE);
    return true;
}

// Releases what Build made and can be called again without harm. The two trackbars are kept, as
// OpenSlider creates them once and reuses them.
void UInstrumentListWindow::Teardown()
{
    // Must come first: a valid open text is still written to the model, which needs the table and
    // the rows that are released below. Refused text is dropped. It also lets go of a popup before
    // its combo box is destroyed.
    EndEdit(true, true);
    if (instruments) {
        instruments->Destroy();
        delete instruments;
        instruments = nullptr;
    }
    // Drops the pointer to the deleted table and all rows, so that the row checks elsewhere fail
    // cleanly until the next Build.
    SetRows(0, nullptr);
    if (list)
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
    if (patchCombo) {
        DestroyWindow(patchCombo);
        patchCombo = nullptr;
    }
}

// Switches between the staff and the instrument view; any value other than the instrument view
// means the staff view. An open edit must be ended beforehand, because its row number belongs to
// the old view. HandleMessage does so before calling this.
void UInstrumentListWindow::SetView(int16_t shown)
{
    if (!window || !list)
        return;
    // Drawing stays off until columns, items and headers all fit the new view. Otherwise rows
    // would be painted with the columns of one view and the contents of the other.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    view = shown == kInstrumentListInstrumentView ? kInstrumentListInstrumentView : kInstrumentListStaffView;
    InitButtons();
    RECT client{};
    GetClientRect(list, &client);
    LayOutColumns(client.right);
    MatchItemCount();
    PlaceHeaders();
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Brings the button row in line with the view, the edit state and the document. It reads view and
// document, so both must be set before the call.
void UInstrumentListWindow::InitButtons()
{
    CheckDlgButton(window, 108, view == kInstrumentListStaffView ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, 109, view == kInstrumentListInstrumentView ? BST_CHECKED : BST_UNCHECKED);
    // Creating and deleting instruments are not offered from these buttons.
    for (int32_t id : {106, 107, 111}) {
        ShowDlgItemIf(window, id, false);
        EnableDlgItemIf(window, id, false);
    }
    UpdateButtons();
    // Without a document there are no options to load, and the box is shown checked.
    bool sends = true;
    if (document > 0) {
        PlaybackOptions options;
        options.Load();
        sends = options.GetSendsPatches();
    }
    CheckDlgButton(window, 110, sends ? BST_CHECKED : BST_UNCHECKED);
}

// Adds or removes items until the list box has as many as the view has rows. Which item goes does
// not matter, since a row's contents come from its number alone when it is drawn. The caller
// repaints.
void UInstrumentListWindow::MatchItemCount()
{
    const int32_t wanted = CountViewRows();
    int32_t count = int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (; count > wanted; --count)
        SendMessageA(list, LB_DELETESTRING, 0, 0);
    for (; count < wanted; ++count)
        SendMessageA(list, LB_INSERTSTRING, 0, 0);
}

// Moves the header controls over their columns and hides those of empty columns. The control of
// column i has the number of the first header plus i, so controls and column numbers must keep the
// same order.
void UInstrumentListWindow::PlaceHeaders()
{
    if (!window || !list)
        return;
    RECT listRect{};
    GetDlgItemClientRect(window, kInstrumentListBox, &listRect);
    const int32_t last = view == kInstrumentListStaffView ? kListColumnEnd : kListColumnName;
    RECT covered{listRect.left, 0, listRect.right, 0};
    for (int32_t i = 0; i < kInstrumentListColumnCount; ++i) {
        RECT header{};
        HWND control = GetDlgItemClientRect(window, kInstrumentListFirstHeader + i, &header);
        if (!control)
            continue;
        const int32_t left = listRect.left + columns[i].left;
        const int32_t right = i == last ? listRect.right : listRect.left + columns[i].right;
        // The first header sets the top edge, because the starting value 0 would otherwise win the
        // minimum.
        covered.top = i == 0 ? header.top : std::min<LONG>(covered.top, header.top);
        covered.bottom = std::max<LONG>(covered.bottom, header.bottom);
        // The controls are moved without redrawing, so the strip covering all of them is collected
        // and repainted once after the loop.
        SetWindowPos(control, nullptr, left, header.top, std::max<int32_t>(0, right - left),
                     header.bottom - header.top, SWP_NOZORDER | SWP_NOREDRAW);
        ::ShowWindow(control, right > left ? SW_SHOWNA : SW_HIDE);
        InvalidateRect(control, nullptr, TRUE);
    }
    InvalidateRect(window, &covered, TRUE);
}

// Places list, headers and buttons for a given outer window size, raised to the minimum if it is
// smaller. The height should come from WindowHeightFor, so that the list holds whole rows.
void UInstrumentListWindow::LayOut(int32_t width, int32_t height)
{
    width = std::max<int32_t>(width, minimumWidth);
    height = std::max<int32_t>(height, minimumHeight);
    const int32_t right = width - margin - metrics.horizontalFrame;
    const int32_t bottom = height - margin - metrics.verticalFrame;
    RECT header{};
    GetDlgItemClientRect(window, kInstrumentListFirstHeader, &header);
    const int32_t listHeight = ListHeightFor(height);
    // The list is moved first. Its client width, which leaves out a scroll bar, is then read to
    // set the columns, and the headers follow the columns.
    MoveWindow(list, margin, header.bottom, right - margin, listHeight, FALSE);
    const int32_t areaTop = header.bottom + listHeight + 3;
    RECT client{};
    GetClientRect(list, &client);
    LayOutColumns(client.right);
    InvalidateRect(list, nullptr, TRUE);
    PlaceHeaders();
    RECT area{};
    GetDlgItemClientRect(window, kInstrumentListButtonArea, &area);
    // The distance the button area moves, read before the area itself is placed. The buttons are
    // shifted by the same amount and keep their horizontal position and size.
    const int32_t offset = areaTop - area.top;
    HDWP batch = BeginDeferWindowPos(16);
    if (HWND control = GetDlgItem(window, kInstrumentListButtonArea))
        batch = DeferWindowPos(batch, control, nullptr, margin, areaTop, right - margin, bottom - areaTop,
                               SWP_NOZORDER);
    // DeferWindowPos may return a new handle, or null on failure, so the result is taken over each
    // time. After a failure the loop stops and the batch must not be ended.
    for (int32_t id = kInstrumentListFirstButton; id <= kInstrumentListLastButton && batch; ++id) {
        RECT button{};
        if (HWND control = GetDlgItemClientRect(window, id, &button))
            batch = DeferWindowPos(batch, control, nullptr, button.left, button.top + offset, 0, 0,
                                   SWP_NOZORDER | SWP_NOSIZE);
    }
    if (batch)
        EndDeferWindowPos(batch);
}

INT_PTR UInstrumentListWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        // Minimizing is not a size to lay out for and is left to the default handling.
        if (wParam != SIZE_RESTORED && wParam != SIZE_MAXIMIZED)
            return 0;
        // The SetWindowPos call below sends another WM_SIZE while this one is still being handled;
        // the sizing flag makes the inner one return at once. Messages sent before Create has
        // found the list are ignored here as well.
        if (!window || !list || sizing)
            return 0;
        // The window's own frame, so that fitting the height settles at once
        // whatever the frame of the window system.
        RECT frame{};
        GetWindowRect(window, &frame);
        const int32_t width = frame.right - frame.left;
        const int32_t height = frame.bottom - frame.top;
        const int32_t fitted = WindowHeightFor(height);
        sizing = true;
        if (fitted != height)
            SetWindowPos(window, nullptr, frame.left, frame.top, width, fitted, SWP_NOZORDER);
        LayOut(width, fitted);
        sizing = false;
        return 1;
    }
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (info) {
            info->ptMinTrackSize.x = minimumWidth;
            info->ptMinTrackSize.y = minimumHeight;
        }
        return 1;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the system command itself, so they are masked off
        // before comparing. Closing only hides the window, which keeps its object, position and
        // rows for the next time.
        if ((wParam & 0xFFF0) == kSystemCloseCommand) {
            Show(false);
            return 1;
        }
        return 0;
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item && item->CtlID == kInstrumentListBox) {
            // The message can come before Create has stored the list. The rectangle then stays
            // zero, and only the row height counts.
            RECT client{};
            if (list)
                GetClientRect(list, &client);
            item->itemHeight = UINT(metrics.rowHeight);
            item->itemWidth = UINT(client.right);
            return 1;
        }
        return 0;
    }
    case WM_COMMAND: {
        InstrumentListModel& model = GetInstrumentListModel();
        const WORD id = LOWORD(wParam);
        // A refused text stays open for correction and the command is dropped.
        if (id >= 101 && id <= 109 && id != 105 && id != 107 && !EndEdit(false, true))
            return 1;
        switch (id) {
        case 101:
            model.SetAllMuted(true);
            return 1;
        case 102:
            model.SetAllMuted(false);
            return 1;
        case 103:
            model.SetAllSoloed(true);
            return 1;
        case 104:
            model.SetAllSoloed(false);
            return 1;
        case 105:
            if (active != 0 && playing == 0) {
                int16_t modelRow = -1;
                int16_t entry = -1;
                // The row is resolved while the edit is still open. The text is then closed
                // without being applied, because the dialog shows the stored values of the
                // instrument.
                StaffViewRowToModel(editRow, &modelRow, &entry);
                EndEdit(true, false);
                const int16_t instrument = modelRow >= 0 ? RowInstrument(modelRow, entry) : int16_t(-1);
                if (instrument >= 0)
                    OpenInstrumentDialog(instrument);
            }
            return 1;
        case 106:
            // The new instrument gets its row in the instrument view; the
            // staff view's rows are the model's and stay as they are.
            if (playing == 0 && NewInstrument() >= 0)
                MatchItemCount();
            return 1;
        case 107:
            if (view == kInstrumentListInstrumentView && active != 0 && editor &&
                editColumn == kListColumnInstrument && playing == 0) {
                // The cell is copied before EndEdit and DeleteInstrument run. Afterwards the same
                // row holds another instrument, and editing goes on there with its name selected.
                // If no row is left at that place, BeginEdit refuses and nothing is opened.
                const int32_t row = editRow;
                const int32_t column = editColumn;
                const int32_t index = editInstrument;
                EndEdit(true, false);
                DeleteInstrument(index);
                if (BeginEdit(row, column)) {
                    SetFocus(editor);
                    SendMessageA(editor, EM_SETSEL, 0, -1);
                }
            }
            return 1;
        case 108:
        case 109:
            // The button number minus 108 is the view itself: 108 gives view 0 and 109 gives view
            // 1. Pressing the button of the current view does nothing, which keeps the scroll
            // position.
            if (LOWORD(wParam) - 108 != view)
                SetView(int16_t(LOWORD(wParam) - 108));
            return 1;
        case 110:
            // The check box shows the document's choice; the copy changed
            // here is not stored, so the document stays as it was.
            if (playing == 0) {
                PlaybackOptions options;
                options.Load();
                const bool on = IsDlgButtonChecked(window, 110) == BST_CHECKED;
                options.flags = uint16_t(on ? options.flags | kPlaybackSendPatchesAtStart
                                            : options.flags & ~kPlaybackSendPatchesAtStart);
            }
            return 1;
        case 113:
        case 115:
            return 1;
        default:
            return 0;
        }
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item && item->CtlID == kInstrumentListBox) {
            DrawRow(*item);
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Editing -----------------------------------------------------------------------

namespace {

// Control number of the edit field inside the list box.
constexpr int32_t kEditFieldId = 131;
constexpr int32_t kEditTextSize = 256;
constexpr int kControllerLabelString = IDS_CONTROLLER_LABEL;
constexpr int kDecibelRangeString = IDS_DECIBEL_RANGE;
// Stored for a volume typed as minus infinity or lying under the shown range. It is the lowest
// 16-bit value, so FormatAudioVolume shows it as "-inf".
constexpr int16_t kMinusInfinity = -32768;
// Highest audio volume that can be typed, in hundredths of a decibel.
constexpr int16_t kHighestAudioVolume = 602;

// Columns whose contents belong to an instrument. They cannot be edited on a row without one.
bool IsInstrumentColumn(int32_t column)
{
    return column == kListColumnInstrument || column == kListColumnChannel || column == kListColumnBank ||
           column == kListColumnProgram || column == kListColumnPatchName || column == kListColumnEnd;
}

// Relies on the volume, pan and reverb columns and their sliders being numbered in one unbroken
// run.
bool IsControllerColumn(int32_t column)
{
    return column >= kListColumnVolume && column <= kListColumnReverbSlider;
}

// A typed number from `low` to `high` counted from 1.
bool ReadNumber(const char* text, long low, long high, int16_t* value)
{
    // Reads the leading number and ignores what follows it, so "12x" is 12. Text without digits
    // reads as 0, which passes only if the range includes 0. The value is written only on success.
    const long number = std::atol(text);
    if (number < low || number > high)
        return false;
    *value = int16_t(number);
    return true;
}

}  // namespace

// Reads decibels into hundredths: "-12.5" becomes -1250. A lone "-" or a text starting with "-i"
// in either case means minus infinity, as only two characters are compared.
bool UInstrumentListWindow::ReadDecibelText(const char* text, int16_t* value)
{
    if (std::strcmp(text, "-") == 0 || strncasecmp(text, "-inf", 2) == 0) {
        *value = kMinusInfinity;
        return true;
    }
    const double hundredths = std::trunc(std::atof(text) * 100.0);
    // Written as a negated comparison so that a result which is not a number is refused too. "6.5"
    // gives 650 and is refused, while "-150" gives -15000, lies below the shown range and is
    // stored as minus infinity.
    if (!(hundredths <= kHighestAudioVolume))
        return false;
    *value = hundredths < kLowestShownAudioVolume ? kMinusInfinity : int16_t(hundredths);
    return true;
}

// Finds the model row of the open edit. In the instrument view a row is no staff or track, so both
// outputs stay -1.
void UInstrumentListWindow::EditRowToModel(int16_t* modelRow, int16_t* entry) const
{
    *modelRow = -1;
    *entry = -1;
    if (view == kInstrumentListStaffView)
        StaffViewRowToModel(editRow, modelRow, entry);
}

// Opens an edit field over a cell and records what it edits. It returns false, changing nothing,
// if the cell cannot be typed into. An earlier edit must be ended first, because the editor handle
// is overwritten. Focus and selection are left to the caller.
bool UInstrumentListWindow::BeginEdit(int32_t listRow, int32_t column)
{
    if (!list || !instruments || column < 0 || column >= kInstrumentListColumnCount)
        return false;
    const InstrumentListModel& model = GetInstrumentListModel();
    int32_t index = -1;
    int32_t line = 0;
    int32_t kind = kModelStaffRow;
    int16_t modelRow = -1;
    int16_t entry = -1;
    if (view == kInstrumentListInstrumentView) {
        instruments->RowToItem(listRow, &index, &line);
    } else {
        StaffViewRowToModel(listRow, &modelRow, &entry);
        if (modelRow < 0 || modelRow >= modelRows)
            return false;
        kind = model.GetRowKind(modelRow);
        index = instruments->IndexOf(RowInstrument(modelRow, entry));
    }
    // Volume, pan and reverb of a staff are those of its instrument's channel and need an
    // instrument. An audio row has its own values and goes on without one.
    const bool needsInstrument =
        IsInstrumentColumn(column) || (IsControllerColumn(column) && kind == kModelStaffRow);
    if (needsInstrument && (index < 0 || line != 0))
        return false;
    const int16_t instrument = index >= 0 ? instruments->GetId(index) : int16_t(-1);
    char text[kEditTextSize] = {};
    switch (column) {
    case kListColumnInstrument:
        instruments->GetName(index, text);
        break;
    case kListColumnChannel:
        std::snprintf(text, sizeof text, "%d", model.GetInstrumentChannel(instrument) + 1);
        break;
    case kListColumnProgram: {
        PatchSpec patch{};
        model.GetInstrumentPatch(instrument, &patch);
        std::snprintf(text, sizeof text, "%d", patch.GetProgram() + 1);
        break;
    }
    case kListColumnRecordInput: {
        if (modelRow < 0)
            return false;
        const int16_t channel = model.GetRecordChannel(modelRow, entry);
        // A mixed or unset record channel has no number to offer, so the field opens empty.
        if (channel >= 0 && channel <= 127)
            std::snprintf(text, sizeof text, "%d", channel + 1);
        break;
    }
    case kListColumnVolume:
    case kListColumnPan:
    case kListColumnReverb: {
        if (kind == kModelAudioRow) {
            if (column == kListColumnVolume)
                FormatAudioVolume(model.GetRowVolume(modelRow), text, sizeof text);
            else
                std::snprintf(text, sizeof text, "%d",
                              column == kListColumnPan ? model.GetRowPan(modelRow) : model.GetRowReverb(modelRow));
            break;
        }
        // The field shows the channel's value, which ApplyEditText will also write to the channel.
        const int16_t channel = model.GetInstrumentChannel(instrument);
        const int16_t shown = column == kListColumnVolume ? model.GetChannelVolume(channel)
                              : column == kListColumnPan  ? model.GetChannelPan(channel)
                                                          : model.GetChannelReverb(channel);
        std::snprintf(text, sizeof text, "%d", shown);
        break;
    }
    default:
        return false;
    }
    // One pixel is left free at the right and bottom, so that the column line and row separator
    // stay visible beside the field.
    const RECT cell = CellRect(listRow, column);
    const DWORD style = WS_CHILD | WS_VISIBLE | (column == kListColumnInstrument ? 0 : DWORD(ES_CENTER));
    editor = CreateWindowExA(0, "EDIT", text, style, cell.left, cell.top, cell.right - cell.left - 1,
                             cell.bottom - cell.top - 1, list,
                             reinterpret_cast<HMENU>(INT_PTR(kEditFieldId)), nullptr, nullptr);
    if (!editor)
        return false;
    SendMessageA(editor, WM_SETFONT, WPARAM(SendMessageA(list, WM_GETFONT, 0, 0)), FALSE);
    // Kept for checking and applying the text later. EndEdit leaves these values in place when it
    // closes the field, and ApplyEditText still reads them afterwards.
    editInstrument = index;
    editRow = listRow;
    editColumn = column;
    editRowKind = kind;
    discardInvalid = 0;
    apply = 1;
    active = 1;
    UpdateButtons();
    return true;
}

// Checks the text by the rules of the edited column and tells the user why if it refuses. On
// success the value is in stored form: a typed channel 10 becomes 9. Names and columns without a
// number leave the value untouched.
bool UInstrumentListWindow::CheckEditText(const char* text, int16_t* value) const
{
    switch (editColumn) {
    case kListColumnInstrument: {
        if (text[0] == '\0') {
            StvMessageBox(window, MB_ICONEXCLAMATION, kEmptyNameString);
            return false;
        }
        // The name as it would be stored.
        char wanted[kInstrumentNameBytes] = {};
        // Cut to the stored length before comparing, so two names that differ only beyond that
        // length count as the same.
        CopyText(text, wanted, sizeof wanted);
        for (int32_t i = 0; i < instruments->Count(); ++i) {
            char name[kInstrumentNameBytes + 1] = {};
            instruments->GetName(i, name);
            // The edited instrument is skipped, so leaving its name as it was or changing only the
            // case is accepted. Against the others upper and lower case are equal.
            if (i != editInstrument && strcasecmp(name, wanted) == 0) {
                StvMessageBox(window, MB_ICONEXCLAMATION, kUsedNameString);
                return false;
            }
        }
        return true;
    }
    case kListColumnChannel:
    case kListColumnRecordInput:
        if (!ReadNumber(text, 1, 128, value)) {
            ShowRangeError(window, 1, 128, kRangeChannelLabelString);
            return false;
        }
        --*value;
        return true;
    case kListColumnProgram:
        if (!ReadNumber(text, 1, 128, value)) {
            StvMessageBox(window, MB_ICONEXCLAMATION, kProgramRangeString);
            return false;
        }
        --*value;
        return true;
    case kListColumnVolume:
        if (editRowKind == kModelAudioRow) {
            if (!ReadDecibelText(text, value)) {
                StvMessageBox(window, MB_ICONEXCLAMATION, kDecibelRangeString);
                return false;
            }
            return true;
        }
        // A staff's volume is a controller value from 0 to 127, like pan and reverb.
        [[fallthrough]];
    case kListColumnPan:
    case kListColumnReverb:
        if (!ReadNumber(text, 0, 127, value)) {
            ShowRangeError(window, 0, 127, kControllerLabelString);
            return false;
        }
        return true;
    default:
        return true;
    }
}

// Writes a text that CheckEditText accepted, with the value it produced. It runs after the field
// is closed and goes by the recorded row, column, instrument and row kind, so nothing may start
// another edit in between.
void UInstrumentListWindow::ApplyEditText(const char* text, int16_t value)
{
    InstrumentListModel& model = GetInstrumentListModel();
    int16_t modelRow = -1;
    int16_t entry = -1;
    EditRowToModel(&modelRow, &entry);
    const int16_t instrument = editInstrument >= 0 ? instruments->GetId(editInstrument) : int16_t(-1);
    const bool audio = editRowKind == kModelAudioRow;
    switch (editColumn) {
    case kListColumnInstrument: {
        char name[kInstrumentNameBytes] = {};
        CopyText(text, name, sizeof name);
        const int32_t moved = instruments->Rename(editInstrument, name);
        // Rename returns the instrument's new index. If that differs, other rows of the instrument
        // view now show other instruments, and repainting one cell is not enough.
        if (view == kInstrumentListInstrumentView && moved != editInstrument)
            InvalidateRect(list, nullptr, TRUE);
        break;
    }
    case kListColumnChannel:
        model.SetInstrumentChannel(instrument, value);
        break;
    case kListColumnProgram: {
        PatchSpec patch{};
        // The patch is read first and only its program replaced, so the rest of it, such as the
        // bank, is kept.
        model.GetInstrumentPatch(instrument, &patch);
        patch.SetProgram(uint8_t(value));
        model.SetInstrumentPatch(instrument, patch);
        break;
    }
    case kListColumnRecordInput:
        // An unchanged channel is not written. A staff with mixed channels reports -2, which no
        // typed value equals, so any number typed there is applied to the whole staff.
        if (modelRow >= 0 && value != model.GetRecordChannel(modelRow, entry)) {
            if (entry < 0)
                model.SetRowRecordChannel(modelRow, value);
            else
                model.SetEntryRecordChannel(modelRow, entry, value);
        }
        break;
    case kListColumnVolume:
        if (audio)
            model.SetRowVolume(modelRow, value);
        else
            model.SetChannelVolume(model.GetInstrumentChannel(instrument), value);
        break;
    case kListColumnPan:
        if (audio)
            model.SetRowPan(modelRow, value);
        else
            model.SetChannelPan(model.GetInstrumentChannel(instrument), value);
        break;
    case kListColumnReverb:
        if (audio)
            model.SetRowReverb(modelRow, value);
        else
            model.SetChannelReverb(model.GetInstrumentChannel(instrument), value);
        break;
    default:
        break;
    }
}

void UInstrumentListWindow::PlaceEditField()
{
    if (!editor)
        return;
    // The cell is looked up afresh, because scrolling moves it while the field stays where it was
    // put.
    const RECT cell = CellRect(editRow, editColumn);
    MoveWindow(editor, cell.left, cell.top, cell.right - cell.left - 1, cell.bottom - cell.top - 1, TRUE);
}

// Closes the open edit or popup and returns false only if a refused text stays open. applyText
// decides whether the text is checked and written at all; discard decides whether a refused text
// is dropped. So (false, true) insists on a correction, (true, true) keeps what is valid, and
// (true, false) just closes. A refusal shows its message even if the text is then dropped.
bool UInstrumentListWindow::EndEdit(bool discard, bool applyText)
{
    if (active == 0)
        return true;
    bool ended = true;
    if (editor) {
        discardInvalid = discard ? 1 : 0;
        apply = applyText ? 1 : 0;
        bool accepted = false;
        char text[kEditTextSize + 1] = {};
        int16_t value = 0;
        if (apply != 0) {
            GetWindowTextA(editor, text, kEditTextSize);
            accepted = CheckEditText(text, &value);
            ended = accepted || discardInvalid != 0;
        }
        if (ended) {
            // The field goes first, so that the model's notices repaint the
            // cell under it.
            DestroyWindow(editor);
            editor = nullptr;
            // Cleared before the model is written, so that an EndEdit called from within that
            // change returns at once and does not apply the text twice.
            active = 0;
            if (apply != 0 && accepted)
                ApplyEditText(text, value);
            UpdateButtons();
        } else {
            // The refused cell may have been scrolled out of sight. With a list 200 high, rows of
            // 20 and top row 5, rows 5 to 14 are in view, and only a row outside them is scrolled
            // to the top.
            const int32_t top = int32_t(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
            RECT client{};
            GetClientRect(list, &client);
            const int32_t visible = metrics.rowHeight > 0 ? client.bottom / metrics.rowHeight : 1;
            if (editRow < top || editRow >= top + visible)
                SendMessageA(list, LB_SETTOPINDEX, WPARAM(editRow), 0);
            PlaceEditField();
            SetFocus(editor);
            SendMessageA(editor, EM_SETSEL, 0, -1);
        }
    }
    // Combo box and sliders write each change as it happens, so there is nothing left to apply.
    // They are hidden and not destroyed, because they are used again.
    if (popup) {
        ::ShowWindow(popup, SW_HIDE);
        popup = nullptr;
        active = 0;
    }
    return ended;
}

// Sees the list box's messages before the list box does. The edit field, combo boxes and sliders
// are its children and send their notifications here. What is not handled goes on to the procedure
// saved by Create, or to the default one while none is stored.
LRESULT CALLBACK UInstrumentListWindow::ListProcedure(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<UInstrumentListWindow*>(GetWindowLongPtrA(listBox, GWLP_USERDATA));
    WNDPROC previous = self ? self->listProcedure : nullptr;
    if (!previous)
        return DefWindowProcA(listBox, message, wParam, lParam);
    if ((message == WM_COMMAND || message == WM_HSCROLL || message == WM_VSCROLL) &&
        self->HandleListChild(message, wParam, lParam))
        return 0;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
        message == WM_RBUTTONDBLCLK) {
        // The coordinates are signed 16-bit values: a position left of or above the list must come
        // out negative and not as a large number.
        const int32_t x = int16_t(LOWORD(lParam));
        const int32_t y = int16_t(HIWORD(lParam));
        RECT client{};
        GetClientRect(listBox, &client);
        // A press outside the client area is left to the list box. Since it may scroll in
        // response, the edit field is put back over its cell afterwards.
        if (x < client.left || x >= client.right || y < client.top || y >= client.bottom) {
            const LRESULT answer = CallWindowProcA(previous, listBox, message, wParam, lParam);
            self->PlaceEditField();
            return answer;
        }
        if (self->HandleListClick(message, x, y, (wParam & MK_CONTROL) != 0))
            return 0;
    }
    return CallWindowProcA(previous, listBox, message, wParam, lParam);
}

// Opens or closes the row under the arrow if the press lies within the arrow's box; elsewhere in
// the name cell it does nothing.
void UInstrumentListWindow::ToggleExpanded(int32_t listRow, int32_t x, int32_t y)
{
    const RECT cell = CellRect(listRow, kListColumnName);
    if (x < cell.left || x >= cell.left + metrics.expandBoxWidth || y < cell.top || y >= cell.bottom)
        return;
    if (view == kInstrumentListStaffView) {
        int16_t modelRow = -1;
        int16_t entry = -1;
        StaffViewRowToModel(listRow, &modelRow, &entry);
        // Only a staff's own row has an arrow. Entry rows and audio tracks cannot be opened.
        if (modelRow < 0 || entry >= 0 || GetInstrumentListModel().GetRowKind(modelRow) != kModelStaffRow)
            return;
        SetExpanded(modelRow, !IsExpanded(modelRow));
    } else {
        int32_t index = -1;
        int32_t line = 0;
        instruments->RowToItem(listRow, &index, &line);
        // An instrument with fewer than two users needs just its first line, which already names
        // the user. DrawInstrumentRow draws no arrow for it either.
        if (index < 0 || line != 0 || instruments->GetUsers(index) < 2)
            return;
        instruments->SetExpanded(index, !instruments->IsExpanded(index));
    }
    // The items carry no data, so matching the count is enough; the rows
    // below move and are painted afresh.
    MatchItemCount();
    RECT below{};
    GetClientRect(list, &below);
    below.top = cell.top;
    InvalidateRect(list, &below, TRUE);
}

// Turns a press into the action of its cell. True means it is used up; false passes it on to the
// list box, as for a right press outside the channel column. An open edit is ended before a new
// action, and a refused text cancels that action.
bool UInstrumentListWindow::HandleListClick(UINT message, int32_t x, int32_t y, bool control)
{
    if (!list || !instruments || metrics.rowHeight <= 0)
        return false;
    // With rows of 20 and top row 3, a press at height 50 falls on 50 / 20 = 2 rows further down,
    // which is list row 5.
    const int32_t listRow = y / metrics.rowHeight + int32_t(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    int32_t column = -1;
    // Empty columns have equal edges and never match. A press beside all columns leaves -1, which
    // ends an open edit and does nothing else.
    for (int32_t c = 0; c < kInstrumentListColumnCount && column < 0; ++c) {
        if (columns[c].left <= x && x < columns[c].right)
            column = c;
    }
    // Below the last row there is no cell, but the press still finishes an open edit.
    if (listRow < 0 || listRow >= int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0))) {
        EndEdit(false, true);
        return true;
    }
    int16_t modelRow = -1;
    int16_t entry = -1;
    bool audio = false;
    if (view == kInstrumentListStaffView) {
        StaffViewRowToModel(listRow, &modelRow, &entry);
        audio = modelRow >= 0 && GetInstrumentListModel().GetRowKind(modelRow) == kModelAudioRow;
    }
    // Audio tracks have no instrument, channel or patch, so presses on such cells are swallowed.
    if (audio && column != kListColumnMute && column != kListColumnSolo && column != kListColumnRecordArm &&
        column != kListColumnVolume && column != kListColumnPan)
        return true;
    // During playback instruments, channels and record inputs are locked, while expanding, mute,
    // solo, program and the columns from patch name to the reverb slider still work. The range
    // test needs those columns to be numbered in sequence.
    if (playing != 0 && column != kListColumnName && column != kListColumnMute && column != kListColumnSolo &&
        column != kListColumnProgram && !(column >= kListColumnPatchName && column <= kListColumnReverbSlider))
        return true;
    if (message == WM_RBUTTONDOWN) {
        // Typing never starts from the right button.
        if (!EndEdit(false, true))
            return true;
        if (column != kListColumnChannel)
            return false;
        OpenOutputDeviceMenu(listRow);
        return true;
    }
    const bool staffView = view == kInstrumentListStaffView;
    // Cells that open an edit field. A name can be typed only in the instrument view, since in the
    // staff view the same column chooses an instrument. With the Control key, instrument, channel
    // and program open the instrument's dialog instead.
    const bool types =
        (column == kListColumnInstrument && !staffView && !control) ||
        ((column == kListColumnChannel || column == kListColumnProgram) && !control) ||
        (column == kListColumnRecordInput && staffView && entry < 4) ||
        (staffView && (column == kListColumnVolume || column == kListColumnPan || column == kListColumnReverb));
    if (types) {
        if (!EndEdit(false, true))
            return true;
        if (BeginEdit(listRow, column)) {
            SetFocus(editor);
            SendMessageA(editor, EM_SETSEL, 0, -1);
        }
        return true;
    }
    if (!EndEdit(false, true))
        return true;
    InstrumentListModel& model = GetInstrumentListModel();
    switch (column) {
    case kListColumnName:
        ToggleExpanded(listRow, x, y);
        break;
    case kListColumnMute:
        if (staffView && modelRow >= 0)
            model.ToggleMute(modelRow, entry);
        break;
    case kListColumnSolo:
        if (staffView && modelRow >= 0)
            model.ToggleSolo(modelRow, entry);
        break;
    case kListColumnInstrument:
    case kListColumnChannel:
    case kListColumnBank:
    case kListColumnProgram:
    case kListColumnPatchName:
    case kListColumnEnd:
        // Bank has no field to type in, so a plain press opens the dialog there too. Rows without
        // an instrument, or with mixed ones, give a negative number and open nothing.
        if (control || column == kListColumnBank) {
            const int16_t instrument = ListRowInstrument(listRow);
            if (instrument >= 0)
                OpenInstrumentDialog(instrument);
        } else if (column == kListColumnInstrument && staffView) {
            OpenInstrumentChooser(listRow);
        } else if (column == kListColumnPatchName) {
            OpenPatchMenu(listRow);
        }
        break;
    case kListColumnVolumeSlider:
    case kListColumnPanSlider:
    case kListColumnReverbSlider:
        OpenSlider(listRow, column, x, y);
        break;
    default:
        break;
    }
    return true;
}

// Gives the instrument of a list row in either view. The result is -1 for audio tracks, for
// additional user lines and for staves without one, and may be -2 for a staff with mixed
// instruments.
int16_t UInstrumentListWindow::ListRowInstrument(int32_t listRow) const
{
    if (!instruments)
        return -1;
    if (view == kInstrumentListStaffView) {
        int16_t modelRow = -1;
        int16_t entry = -1;
        StaffViewRowToModel(listRow, &modelRow, &entry);
        if (modelRow < 0 || modelRow >= modelRows || GetInstrumentListModel().GetRowKind(modelRow) != kModelStaffRow)
            return -1;
        return RowInstrument(modelRow, entry);
    }
    int32_t index = -1;
    int32_t line = 0;
    instruments->RowToItem(listRow, &index, &line);
    return index >= 0 && line == 0 ? instruments->GetId(index) : int16_t(-1);
}

// Narrows ListRowInstrument to instruments the table really holds, so the menus and sliders have a
// single instrument to change. The first test also protects the second: without a table the number
// is already -1.
int16_t UInstrumentListWindow::MenuInstrument(int32_t listRow) const
{
    const int16_t instrument = ListRowInstrument(listRow);
    return instrument >= 0 && instruments->IndexOf(instrument) >= 0 ? instrument : int16_t(-1);
}

// Opens the table's combo box over the instrument cell of a staff or entry. The choice comes back
// later through OnChooserChanged, which finds the staff again by editRow.
bool UInstrumentListWindow::OpenInstrumentChooser(int32_t listRow)
{
    if (!list || !instruments || view != kInstrumentListStaffView)
        return false;
    int16_t modelRow = -1;
    int16_t entry = -1;
    StaffViewRowToModel(listRow, &modelRow, &entry);
    if (modelRow < 0 || modelRow >= modelRows || GetInstrumentListModel().GetRowKind(modelRow) != kModelStaffRow)
        return false;
    HWND combo = instruments->GetCombo();
    if (!combo)
        return false;
    // Item 0 makes a new instrument, item 1 is none, the table follows.
    const int16_t instrument = RowInstrument(modelRow, entry);
    // The instrument at index 3 is item 5. Mixed instruments select the item for a new one, and a
    // number unknown to the table leaves item 2, the first instrument.
    int32_t item = 2;
    if (instrument == -1)
        item = 1;
    else if (instrument == -2)
        item = 0;
    else if (const int32_t index = instruments->IndexOf(instrument); index >= 0)
        item = index + 2;
    const RECT cell = CellRect(listRow, kListColumnInstrument);
    SetWindowPos(combo, nullptr, cell.left, cell.top, cell.right - cell.left, 100, SWP_NOZORDER | SWP_NOREDRAW);
    SendMessageA(combo, WM_SETFONT, WPARAM(SendMessageA(list, WM_GETFONT, 0, 0)), FALSE);
    SendMessageA(combo, CB_SETCURSEL, WPARAM(item), 0);
    ::ShowWindow(combo, SW_SHOW);
    UpdateWindow(combo);
    popup = combo;
    active = 1;
    editRow = listRow;
    editColumn = kListColumnInstrument;
    // No instrument is under edit, because the combo box changes which one the staff uses and not
    // the instrument itself.
    editInstrument = -1;
    editRowKind = kModelStaffRow;
    UpdateButtons();
    // Passes the press on to the combo box, so that one click both shows it and drops its list.
    SendMessageA(combo, WM_LBUTTONDOWN, 0, 0);
    return true;
}

// Applies the chosen item to the staff or entry whose combo box is open. Notifications from a
// combo box that is not the current popup are ignored.
void UInstrumentListWindow::OnChooserChanged()
{
    if (!instruments || popup != instruments->GetCombo() || editColumn != kListColumnInstrument)
        return;
    HWND combo = popup;
    const int32_t item = int32_t(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    if (item < 0)
        return;
    int16_t modelRow = -1;
    int16_t entry = -1;
    StaffViewRowToModel(editRow, &modelRow, &entry);
    if (modelRow < 0 || modelRow >= modelRows)
        return;
    InstrumentListModel& model = GetInstrumentListModel();
    // Making an instrument and assigning it are one step for undo. The edit must be closed again
    // on each path, so failures below clear a flag and do not return.
    StartUndoEdit(kChooseInstrumentUndoId, 0, 0, nullptr, 0, nullptr);
    bool chosen = true;
    int16_t instrument = -1;
    if (item == 0) {
        const int32_t made = NewInstrument();
        // A cancelled dialog or a refused name leaves the staff as it was. On success the new
        // instrument is selected in the combo box at its index plus 2.
        chosen = made >= 0;
        if (chosen) {
            instrument = instruments->GetId(made);
            SendMessageA(combo, CB_SETCURSEL, WPARAM(made + 2), 0);
        }
    } else if (item >= 2) {
        chosen = item - 2 < instruments->Count();
        if (chosen)
            instrument = instruments->GetId(item - 2);
    }
    if (chosen) {
        if (entry < 0)
            model.SetRowInstrument(modelRow, instrument);
        else
            model.SetEntryInstrument(modelRow, entry, instrument, true);
        // The old instrument may have lost a user and the new one gained one. In the staff view
        // this does not change the number of rows, so the items need no matching.
        CountUsers();
    }
    EndUndoEdit(0, 0);
    // Runs after the undo edit is closed and only if the staff really got an instrument or lost
    // it.
    if (chosen)
        UpdateStaffPlaySpecLive(modelRow);
}

bool UInstrumentListWindow::PrepareCellMenu(ContextPopupMenu& menu, int32_t listRow, int32_t column) const
{
    // The context menus' emptied submenu, opening at the cell's top-left
    // corner.
    const RECT cell = CellRect(listRow, column);
    if (!menu.Init(list, POINT{cell.left, cell.top}, kInstrumentListMenuSubmenu))
        return false;
    menu.RemoveSubmenuAt(0);
    return true;
}

// Offers the 128 programs at the patch name cell and stores the chosen one. True means the menu
// was opened, even if nothing was chosen.
bool UInstrumentListWindow::OpenPatchMenu(int32_t listRow)
{
    const int16_t instrument = MenuInstrument(listRow);
    if (instrument < 0)
        return false;
    InstrumentListModel& model = GetInstrumentListModel();
    PatchSpec patch{};
    model.GetInstrumentPatch(instrument, &patch);
    ContextPopupMenu menu;
    if (!PrepareCellMenu(menu, listRow, kListColumnPatchName))
        return false;
    HMENU items = menu.GetSubMenu();
    // Four columns of 32 programs.
    for (int program = 0; program < 128; ++program) {
        char text[256] = {};
        FormatGeneralMidiItem(program, text, sizeof text);
        // A new menu column starts at programs 32, 64 and 96. Program 0 is left out, since the
        // first column starts there anyway.
        const UINT flags = MF_STRING | (program > 0 && program % 32 == 0 ? UINT(MF_MENUBREAK) : 0u);
        // Items are numbered from 1, because 0 is what the menu yields without a choice. Program 0
        // is item 1 and program 127 is item 128.
        AppendMenuA(items, flags, UINT_PTR(program + 1), text);
    }
    menu.CheckItem(patch.GetProgram() + 1, true);
    const int32_t chosen = menu.Track(0);
    if (chosen < 1 || chosen > 128)
        return true;
    patch.SetProgram(uint8_t(chosen - 1));
    model.SetInstrumentPatch(instrument, patch);
    return true;
}

// Offers the channels of the MIDI devices in submenus and assigns the chosen one to the row's
// instrument. True means the menu was opened, chosen or not.
bool UInstrumentListWindow::OpenOutputDeviceMenu(int32_t listRow)
{
    const int16_t instrument = MenuInstrument(listRow);
    if (instrument < 0)
        return false;
    InstrumentListModel& model = GetInstrumentListModel();
    const int16_t current = model.GetInstrumentChannel(instrument);
    ContextPopupMenu menu;
    if (!PrepareCellMenu(menu, listRow, kListColumnChannel))
        return false;
    HMENU items = menu.GetSubMenu();
    const int32_t devices = StvMidiBinding::StvCountMIDIDevices();
    for (int32_t d = 0; d < devices; ++d) {
        MIDIDEVICEINFO info;
        std::memset(&info, 0, sizeof info);
        StvMidiBinding::StvGetMIDIDeviceInfo(d, &info);
        // The name is printed and measured as a text below, so it is ended here even if the device
        // filled the whole field.
        info.portName[sizeof info.portName - 1] = '\0';
        // A device without a base channel has nothing to choose. It is listed in gray so that the
        // user still sees it.
        if (info.baseChannel < 0) {
            AppendMenuA(items, MF_STRING | MF_GRAYED, 0, info.portName);
            continue;
        }
        HMENU channels = CreatePopupMenu();
        if (!channels)
            continue;
        // The word after the base channel is the device's channel mask.
        const auto mask = uint16_t(info.filled);
        bool holdsCurrent = false;
        // Each set bit of the mask is one usable channel. A device with base channel 16 and mask 3
        // offers channels 16 and 17, shown as 1 and 2 after its name and numbered 17 and 18 in the
        // menu.
        for (int j = 0; j < 16; ++j) {
            const int32_t channel = info.baseChannel + j;
            // Instruments play on channels 0-127 only.
            if ((mask & (1u << j)) == 0 || channel > 127)
                continue;
            char text[sizeof info.portName + 8] = {};
            std::snprintf(text, sizeof text, "%s-%d", info.portName, j + 1);
            const bool isCurrent = channel == current;
            holdsCurrent = holdsCurrent || isCurrent;
            AppendMenuA(channels, MF_STRING | (isCurrent ? UINT(MF_CHECKED) : 0u), UINT_PTR(channel + 1), text);
        }
        // Once attached, the submenu belongs to the parent menu and is destroyed with it. The
        // check mark on the device leads the user to the current channel inside.
        AppendMenuA(items, MF_POPUP | (holdsCurrent ? UINT(MF_CHECKED) : 0u), reinterpret_cast<UINT_PTR>(channels),
                    info.portName);
    }
    const int32_t chosen = menu.Track(0);
    if (chosen >= 1 && chosen <= 128)
        model.SetInstrumentChannel(instrument, int16_t(chosen - 1));
    return true;
}

namespace {

// Anything but volume and pan counts as reverb, so the caller has to make sure that the column is
// a slider column, as OpenSlider does.
uint8_t SliderController(int32_t column)
{
    return column == kListColumnVolumeSlider ? kVolumeController
           : column == kListColumnPanSlider  ? kPanController
                                              : kReverbController;
}

// Gives each controller its own undo number. OpenSlider and OnSliderMoved both use it, so one drag
// is recorded under the same number throughout.
int32_t SliderUndoId(uint8_t controller)
{
    return controller == kVolumeController ? kVolumeSliderUndoId
           : controller == kPanController  ? kPanSliderUndoId
                                           : kReverbSliderUndoId;
}

}  // namespace

// Shows a slider over the cell and hands it the mouse press, so that dragging starts with the same
// click. Only staves and entries with an instrument from the table have one.
bool UInstrumentListWindow::OpenSlider(int32_t listRow, int32_t column, int32_t x, int32_t y)
{
    if (!list || view != kInstrumentListStaffView || column < kListColumnVolumeSlider ||
        column > kListColumnReverbSlider)
        return false;
    int16_t modelRow = -1;
    int16_t entry = -1;
    StaffViewRowToModel(listRow, &modelRow, &entry);
    const int16_t instrument = MenuInstrument(listRow);
    if (modelRow < 0 || instrument < 0)
        return false;
    const InstrumentListModel& model = GetInstrumentListModel();
    const uint8_t controller = SliderController(column);
    const bool volume = controller == kVolumeController;
    // A reference, so that a trackbar created below is stored in the member. Volume has its own
    // trackbar while pan and reverb share one, which is possible because only one popup is open at
    // a time.
    HWND& slider = volume ? volumeSlider : panReverbSlider;
    if (!slider) {
        slider = CreateWindowExA(0, TRACKBAR_CLASSA, "Slider", WS_CHILD, 0, 0, 0, 0, list,
                                 reinterpret_cast<HMENU>(INT_PTR(volume ? kVolumeSliderId : kPanReverbSliderId)),
                                 nullptr, nullptr);
        if (!slider)
            return false;
        SendMessageA(slider, TBM_SETRANGE, FALSE, MAKELPARAM(0, 127));
    }
    const int16_t value = entry < 0 ? model.GetRowController(modelRow, controller)
                                    : model.GetEntryController(modelRow, entry, controller);
    StartUndoEdit(SliderUndoId(controller), 0, 0, nullptr, 0, nullptr);
    const RECT cell = CellRect(listRow, column);
    MoveWindow(slider, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, FALSE);
    SendMessageA(slider, TBM_SETPOS, TRUE, LPARAM(value));
    ::ShowWindow(slider, SW_SHOW);
    popup = slider;
    active = 1;
    editRow = listRow;
    editColumn = column;
    editInstrument = instruments->IndexOf(instrument);
    editRowKind = kModelStaffRow;
    // The channel and controller are fixed when the slider opens. OnSliderMoved then needs no row
    // and keeps to the same channel for the whole drag.
    sliderChannel = model.GetInstrumentChannel(instrument);
    sliderController = controller;
    UpdateButtons();
    // The position is turned from list to slider coordinates: a press at x = 130 on a slider
    // starting at 100 arrives at 30. It comes last, because the slider may answer at once and
    // OnSliderMoved needs popup, channel and controller by then.
    SendMessageA(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x - cell.left, y - cell.top));
    EndUndoEdit(0, 0);
    return true;
}

// Writes the slider's position to the channel. Messages from a slider that is not the current
// popup are ignored. Moves that come after OpenSlider has returned are outside its undo edit, so
// this opens one of its own.
void UInstrumentListWindow::OnSliderMoved(HWND slider)
{
    if (!slider || slider != popup || sliderChannel < 0)
        return;
    InstrumentListModel& model = GetInstrumentListModel();
    const auto value = int16_t(SendMessageA(slider, TBM_GETPOS, 0, 0));
    StartUndoEdit(SliderUndoId(sliderController), 0, 0, nullptr, 0, nullptr);
    if (sliderController == kVolumeController)
        model.SetChannelVolume(sliderChannel, value);
    else if (sliderController == kPanController)
        model.SetChannelPan(sliderChannel, value);
    else
        model.SetChannelReverb(sliderChannel, value);
    EndUndoEdit(0, 0);
}

// Gives the instrument under edit the selected program. The item number is used directly as the
// program, from 0 to 127, and the rest of the patch is kept.
void UInstrumentListWindow::OnPatchComboChanged()
{
    if (!patchCombo || !instruments || editInstrument < 0 || editInstrument >= instruments->Count())
        return;
    const int32_t item = int32_t(SendMessageA(patchCombo, CB_GETCURSEL, 0, 0));
    if (item < 0 || item > 127)
        return;
    InstrumentListModel& model = GetInstrumentListModel();
    const int16_t instrument = instruments->GetId(editInstrument);
    PatchSpec patch{};
    model.GetInstrumentPatch(instrument, &patch);
    patch.SetProgram(uint8_t(item));
    model.SetInstrumentPatch(instrument, patch);
}

// Handles notifications from the list box's own children. False hands the message back to the list
// box.
bool UInstrumentListWindow::HandleListChild(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL || message == WM_VSCROLL) {
        // The list's own scroll bar sends no control handle, so its messages must reach the list
        // box, or the list could not be scrolled.
        HWND slider = reinterpret_cast<HWND>(lParam);
        if (!slider || (slider != volumeSlider && slider != panReverbSlider))
            return false;
        // The end of a drag brings no new position, as the moves before it were already written.
        if (LOWORD(wParam) != TB_ENDTRACK)
            OnSliderMoved(slider);
        return true;
    }
    if (HIWORD(wParam) != CBN_SELCHANGE)
        return false;
    if (LOWORD(wParam) == kInstrumentListNamesCombo) {
        OnChooserChanged();
        return true;
    }
    if (LOWORD(wParam) == kInstrumentListPatchCombo) {
        OnPatchComboChanged();
        return true;
    }
    return false;
}

// Asks for a new instrument and adds it to the table. It returns the index, or a negative number
// if the user cancels, the name is taken or no instrument is free; callers test for 0 or more.
// Adding rows to the instrument view is left to the caller.
int32_t UInstrumentListWindow::NewInstrument()
{
    if (!instruments)
        return -1;
    InstrumentDialogData data;
    char base[kInstrumentNameBytes] = {};
    LoadResString(kDefaultInstrumentNameString, base, sizeof base);
    // The suggested name ends in the count plus one, so with three instruments the number is 4.
    std::snprintf(data.name, sizeof data.name, "%s%d", base, int(instruments->Count() + 1));
    if (!RunInstrumentDialog(window, &data))
        return -1;
    const int32_t index = instruments->AddNamed(data.name, data.channel, data.patch);
    if (index == -1)
        StvMessageBox(window, MB_ICONEXCLAMATION, kUsedNameString);
    else if (index < 0)
        StvMessageBox(window, MB_ICONEXCLAMATION, kNoFreeInstrumentString);
    else
        InvalidateAllRows({kListColumnProgram, kListColumnPatchName, kListColumnEnd, kListColumnBank});
    return index;
}

// Shows an instrument's settings and stores them when confirmed. For mixed or no instrument the
// dialog opens with -2 or -1 as channel and a fitting text, and confirming it changes nothing.
bool UInstrumentListWindow::OpenInstrumentDialog(int16_t instrument)
{
    if (!instruments)
        return false;
    InstrumentListModel& model = GetInstrumentListModel();
    const int32_t index = instruments->IndexOf(instrument);
    InstrumentDialogData data;
    if (index >= 0) {
        data.channel = model.GetInstrumentChannel(instrument);
        model.GetInstrumentPatch(instrument, &data.patch);
        data.percussionMap = model.GetInstrumentPercussionMap(instrument, &data.percussionReference);
        instruments->GetName(index, data.name);
    } else {
        data.channel = instrument == -2 ? int16_t(-2) : int16_t(-1);
        LoadResString(instrument == -2 ? kMixedInstrumentString : kNoInstrumentString, data.name, sizeof data.name);
    }
    if (!RunInstrumentDialog(window, &data))
        return false;
    if (index < 0)
        return true;
    model.SetInstrumentPatch(instrument, data.patch);
    model.SetInstrumentChannel(instrument, data.channel);
    model.SetInstrumentPercussionMap(instrument, data.percussionMap);
    // Renaming comes last because it can move the instrument to another index. The calls above go
    // by the instrument number, which the move does not affect. After a move the whole list is
    // repainted, otherwise only the cells that depend on the instrument.
    if (instruments->Rename(index, data.name) != index)
        InvalidateRect(list, nullptr, TRUE);
    else
        InvalidateAllRows({kListColumnInstrument, kListColumnProgram, kListColumnPatchName, kListColumnEnd,
                           kListColumnChannel, kListColumnBank, kListColumnVolume, kListColumnVolumeSlider,
                           kListColumnPan, kListColumnPanSlider, kListColumnReverb, kListColumnReverbSlider});
    return true;
}

// Removes an instrument, takes it from the staves and entries that play it, and brings rows, users
// and mixer up to date. The changes to the staves form one undo step with the removal.
void UInstrumentListWindow::DeleteInstrument(int32_t index)
{
    if (!instruments || index < 0 || index >= instruments->Count())
        return;
    InstrumentListModel& model = GetInstrumentListModel();
    StartUndoEdit(kDeleteInstrumentUndoId, 0, 0, nullptr, 0, nullptr);
    // These values are read before the removal, since afterwards the index belongs to another
    // instrument or to none.
    const int16_t instrument = instruments->GetId(index);
    const int32_t users = instruments->GetUsers(index);
    const int32_t firstRow = instruments->FirstRowOf(index);
    const bool wasExpanded = instruments->IsExpanded(index);
    instruments->Delete(index);
    for (int16_t row = 0; row < modelRows; ++row) {
        bool changed = false;
        for (int16_t entry = 0; entry < kEntriesPerStaffRow; ++entry) {
            if (model.GetEntryInstrument(row, entry) == instrument) {
                model.SetEntryInstrument(row, entry, -1, false);
                changed = true;
            }
        }
        if (changed) {
            // The row's cells and its mixer strip follow the staff's lost
            // instrument.
            OnRowInstrumentChanged(row, -1);
            if (MixerController* mixer = GetMixerController())
                mixer->NotifyRow(row);
        }
    }
    EndUndoEdit(0, 0);
    // Users are counted before the items are matched, because counting can collapse instruments
    // and so change the number of rows.
    CountUsers();
    if (view == kInstrumentListInstrumentView) {
        // An expanded instrument takes as many rows as it has users, the first user sharing its
        // own line. With three users three items go, starting at its first row; collapsed, just
        // one.
        for (int32_t n = wasExpanded ? users : 1; n > 0 && firstRow >= 0; --n)
            SendMessageA(list, LB_DELETESTRING, WPARAM(firstRow), 0);
    }
    MatchItemCount();
    InvalidateRect(list, nullptr, TRUE);
}

// Enables the buttons by playback and by what is being edited. It must run whenever an edit opens
// or closes, the view changes or playback starts or stops.
void UInstrumentListWindow::UpdateButtons()
{
    if (!window)
        return;
    const bool idle = playing == 0;
    // Deleting needs an open name field in the instrument view, because the command takes the
    // instrument from that edit.
    EnableDlgItemIf(window, 107,
                    idle && active != 0 && editor && editColumn == kListColumnInstrument &&
                        view == kInstrumentListInstrumentView);
    bool staffCell = false;
    if (active != 0 && IsInstrumentColumn(editColumn)) {
        int16_t modelRow = -1;
        int16_t entry = -1;
        StaffViewRowToModel(editRow, &modelRow, &entry);
        staffCell = modelRow >= 0 && modelRow < modelRows &&
                    GetInstrumentListModel().GetRowKind(modelRow) == kModelStaffRow;
    }
    EnableDlgItemIf(window, 105, idle && staffCell);
    for (int32_t id : {110, 111, 106})
        EnableDlgItemIf(window, id, idle);
}

void UInstrumentListWindow::SetPlaying(bool on)
{
    // This flag is also read by clicks and button commands, so instruments cannot be reassigned
    // while playing even if a command arrives in another way.
    playing = on ? 1 : 0;
    UpdateButtons();
}

// ---- Painting ------------------------------------------------------------------------

RECT UInstrumentListWindow::CellRect(int32_t listRow, int32_t column) const
{
    // Takes top and bottom from the list box and left and right from the columns, in list client
    // coordinates. For a row that does not exist the height is zero, which InvalidateCell treats
    // as nothing to paint. The column must be a valid number, as it is not checked here.
    RECT row{};
    if (list && SendMessageA(list, LB_GETITEMRECT, WPARAM(listRow), reinterpret_cast<LPARAM>(&row)) == LB_ERR)
        row = RECT{};
    row.left = columns[column].left;
    row.right = columns[column].right;
    return row;
}

void UInstrumentListWindow::DrawCellText(HDC dc, const RECT& cell, const char* text, bool centred, int32_t indent,
                                         int32_t rightGap, bool italic)
{
    // Draws one line of text, centred or from the left with an ellipsis. Nothing is drawn if the
    // indent and gap leave no room.
    if (!text || !text[0])
        return;
    RECT box{cell.left + indent, cell.top, cell.right - rightGap, cell.bottom};
    if (box.right <= box.left)
        return;
    HFONT italicFont = nullptr;
    HGDIOBJ oldFont = nullptr;
    if (italic) {
        // The italic font is a copy of the current one with the slant added, so size and face stay
        // the same. If it cannot be made, the text is drawn upright.
        LOGFONTA font{};
        HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
        if (current)
            GetObjectA(current, sizeof font, &font);
        font.lfItalic = TRUE;
        italicFont = CreateFontIndirectA(&font);
        if (italicFont)
            oldFont = SelectObject(dc, italicFont);
    }
    // DT_NOPREFIX shows an ampersand in a name as it is; without it the next letter would be
    // underlined.
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (centred ? DT_CENTER : DT_LEFT | DT_END_ELLIPSIS);
    DrawTextA(dc, text, -1, &box, format);
    if (italicFont) {
        // A font must not be deleted while it is selected, so the old one goes back first.
        SelectObject(dc, oldFont);
        DeleteObject(italicFont);
    }
}

void UInstrumentListWindow::DrawIcon(HDC dc, const RECT& cell, int icon)
{
    // Icons from the resource library are shared: they are not destroyed.
    HICON image = LoadIconA(ResourceLibraryHandle, MAKEINTRESOURCEA(icon));
    if (!image)
        return;
    // Centres the icon in the cell: in a cell from 0 to 20 it starts at (20 - 11) / 2 = 4.
    DrawIconEx(dc, (cell.left + cell.right - kIconSize) / 2, (cell.top + cell.bottom - kIconSize) / 2, image,
               kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
}

void UInstrumentListWindow::DrawArrow(HDC dc, int32_t x, int32_t y, bool open)
{
    // Unlike the icons, this bitmap is loaded without sharing and belongs to the caller, so it is
    // deleted at the end.
    HBITMAP arrow = static_cast<HBITMAP>(LoadImageA(ResourceLibraryHandle,
                                                    MAKEINTRESOURCEA(open ? kExpandArrowUp : kExpandArrowDown),
                                                    IMAGE_BITMAP, 0, 0, 0));
    if (!arrow)
        return;
    BITMAP info{};
    GetObjectA(arrow, sizeof info, &info);
    if (HDC memory = CreateCompatibleDC(dc)) {
        HGDIOBJ old = SelectObject(memory, arrow);
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        // The bitmap has to be taken out of the memory context before either of them is deleted.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    DeleteObject(arrow);
}

void UInstrumentListWindow::DrawRow(const DRAWITEMSTRUCT& item)
{
    // An empty list box asks for item -1 to show the focus, and there is no row to draw for it.
    if (int32_t(item.itemID) < 0)
        return;
    HDC dc = item.hDC;
    // The instrument view marks the selected instrument by its name cell.
    RECT nameCell{columns[kListColumnInstrument].left, item.rcItem.top, columns[kListColumnInstrument].right,
                  item.rcItem.bottom};
    // A change of selection alone only inverts the name cell, and inverting again restores it.
    // This works because a full drawing below leaves the cell inverted exactly when the row is
    // selected.
    if ((item.itemAction & ODA_DRAWENTIRE) == 0) {
        if ((item.itemAction & ODA_SELECT) != 0 && view == kInstrumentListInstrumentView)
            InvertRect(dc, &nameCell);
        return;
    }
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
    HPEN pen = CreatePen(PS_SOLID, 1, kListLineColor);
    // The pen stays selected while the row is drawn: DrawStaffRow and DrawInstrumentRow draw their
    // separators with it.
    HGDIOBJ oldPen = SelectObject(dc, pen);
    for (const InstrumentListColumn& column : columns) {
        // The line lies one pixel left of a column, so a column at the list's left edge gets none.
        if (!column.IsVisible() || column.left == 0)
            continue;
        MoveToEx(dc, column.left - 1, item.rcItem.top, nullptr);
        LineTo(dc, column.left - 1, item.rcItem.bottom);
    }
    if (view == kInstrumentListStaffView)
        DrawStaffRow(dc, item.rcItem, int32_t(item.itemID));
    else
        DrawInstrumentRow(dc, item.rcItem, int32_t(item.itemID));
    if (view == kInstrumentListInstrumentView && (item.itemState & ODS_SELECTED) != 0)
        InvertRect(dc, &nameCell);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

void UInstrumentListWindow::DrawStaffRow(HDC dc, const RECT& row, int32_t listRow)
{
    int16_t m = 0;
    int16_t e = -1;
    StaffViewRowToModel(listRow, &m, &e);
    // A row beyond the model can be asked for while items and rows are out of step; it stays
    // blank.
    if (m >= modelRows)
        return;
    const InstrumentListModel& model = GetInstrumentListModel();
    const bool staffRow = model.GetRowKind(m) == kModelStaffRow;
    // The separator closes off a whole staff: below the own row if it is collapsed or a track, and
    // below the last entry if it is expanded.
    const bool separator = e < 0 ? (!staffRow || !IsExpanded(m)) : e == kEntriesPerStaffRow - 1;
    if (separator) {
        MoveToEx(dc, row.left, row.bottom - 1, nullptr);
        LineTo(dc, row.right, row.bottom - 1);
    }
    auto cell = [&](int32_t column) { return RECT{columns[column].left, row.top, columns[column].right, row.bottom}; };
    char text[128] = {};
    bool italic = false;
    // The name, with the arrow of a staff.
    if (columns[kListColumnName].IsVisible()) {
        const RECT box = cell(kListColumnName);
        if (e < 0 && staffRow)
            DrawArrow(dc, box.left, box.top, IsExpanded(m));
        GetStaffCellText(m, e, kListColumnName, text, sizeof text, nullptr);
        DrawCellText(dc, box, text, false, e < 0 ? metrics.nameIndent : metrics.entryLabelIndent, kCellTextInset,
                     false);
    }
    // For a staff or track the state is added to the number of the empty icon, so the icons must
    // be numbered in the order of the states. An entry is only muted or not.
    if (columns[kListColumnMute].IsVisible())
        DrawIcon(dc, cell(kListColumnMute),
                 e < 0 ? kStateIconEmpty + model.GetRowMuteState(m)
                       : (model.IsEntryMuted(m, e) ? kStateIconEmpty + 1 : kStateIconEmpty));
    if (columns[kListColumnSolo].IsVisible())
        DrawIcon(dc, cell(kListColumnSolo),
                 e < 0 ? kStateIconEmpty + model.GetRowSoloState(m)
                       : (model.IsEntrySoloed(m, e) ? kStateIconSoloed : kStateIconEmpty));
    // The same text buffer serves all cells, since GetStaffCellText empties it before writing.
    const int32_t centredColumns[] = {kListColumnChannel, kListColumnBank, kListColumnProgram,
                                      kListColumnRecordInput, kListColumnVolume, kListColumnPan};
    for (int32_t column : centredColumns) {
        if (!columns[column].IsVisible())
            continue;
        GetStaffCellText(m, e, column, text, sizeof text, nullptr);
        DrawCellText(dc, cell(column), text, true, 0, 0, false);
    }
    // Instrument and patch name open a chooser or menu, so their text leaves room for an arrow at
    // the right. The patch arrow is drawn only with a definite instrument, as there is no single
    // patch to change otherwise.
    if (staffRow) {
        for (int32_t column : {kListColumnInstrument, kListColumnPatchName}) {
            if (!columns[column].IsVisible())
                continue;
            const RECT box = cell(column);
            GetStaffCellText(m, e, column, text, sizeof text, &italic);
            DrawCellText(dc, box, text, false, kCellTextInset, metrics.arrowAreaWidth, italic);
            const bool mark = column == kListColumnInstrument || RowInstrument(m, e) >= 0;
            if (mark)
                DrawArrow(dc, box.right - metrics.expandBoxWidth, box.top, false);
        }
    }
}

void UInstrumentListWindow::DrawInstrumentRow(HDC dc, const RECT& row, int32_t listRow)
{
    if (!instruments)
        return;
    int32_t index = -1;
    int32_t line = 0;
    instruments->RowToItem(listRow, &index, &line);
    if (index < 0)
        return;
    const int32_t users = instruments->GetUsers(index);
    const bool open = instruments->IsExpanded(index);
    if (!open || line >= users - 1) {
        MoveToEx(dc, row.left, row.bottom - 1, nullptr);
        LineTo(dc, row.right, row.bottom - 1);
    }
    auto cell = [&](int32_t column) { return RECT{columns[column].left, row.top, columns[column].right, row.bottom}; };
    const int16_t instrument = instruments->GetId(index);
    char text[128] = {};
    if (line == 0) {
        GetInstrumentCellText(instrument, kListColumnInstrument, text, sizeof text);
        DrawCellText(dc, cell(kListColumnInstrument), text, false, kCellTextInset, kCellTextInset, false);
        for (int32_t column : {kListColumnChannel, kListColumnBank, kListColumnProgram}) {
            GetInstrumentCellText(instrument, column, text, sizeof text);
            DrawCellText(dc, cell(column), text, true, 0, 0, false);
        }
        GetInstrumentCellText(instrument, kListColumnPatchName, text, sizeof text);
        DrawCellText(dc, cell(kListColumnPatchName), text, false, kCellTextInset, metrics.arrowAreaWidth, false);
        if (users > 1)
            DrawArrow(dc, columns[kListColumnName].left, row.top, open);
    }
    const RECT userCell = cell(kListColumnName);
    int16_t m = 0;
    int16_t e = -1;
    // The line number is also the number of the user, which holds as long as CountUsers and
    // FindUser agree. Without any user the cell says so.
    if (!FindUser(index, line, &m, &e)) {
        LoadResString(kNoUserString, text, sizeof text);
        DrawCellText(dc, userCell, text, true, 0, 0, false);
        return;
    }
    const InstrumentListModel& model = GetInstrumentListModel();
    model.GetRowName(m, text, sizeof text);
    // Room for the user's name, measured as DrawCellText will place it below.
    const int32_t width = userCell.right - userCell.left - metrics.nameIndent - kCellTextInset;
    if (e < 0) {
        FitTextWithEllipsis(dc, text, sizeof text, width);
    } else {
        char suffix[32] = {};
        LoadResString(kUserEntrySuffixFirstString + e, suffix, sizeof suffix);
        SIZE extent{};
        // The suffix naming the entry is measured first and the staff name shortened to what
        // remains. A long name thus loses its own end and never the part that tells the entries
        // apart.
        GetTextExtentPoint32A(dc, suffix, int(std::strlen(suffix)), &extent);
        FitTextWithEllipsis(dc, text, sizeof text, width - extent.cx);
        std::strncat(text, suffix, sizeof text - std::strlen(text) - 1);
    }
    DrawCellText(dc, userCell, text, false, metrics.nameIndent, kCellTextInset, false);
}

// ---- Notices -------------------------------------------------------------------------

void UInstrumentListWindow::InvalidateCell(int32_t listRow, int32_t column)
{
    // Repaints one cell if it can be seen. Hidden columns, rows scrolled out of view and rows that
    // do not exist, which have no height, are skipped. The background is not erased, because
    // DrawRow fills the row itself.
    if (!list || !columns[column].IsVisible())
        return;
    RECT client{};
    GetClientRect(list, &client);
    const RECT cell = CellRect(listRow, column);
    if (cell.bottom <= client.top || cell.top >= client.bottom || cell.bottom <= cell.top)
        return;
    InvalidateRect(list, &cell, FALSE);
}

// Repaints cells of a model row in the staff view. The staff's own row is included even for a
// change to one entry, because it sums up its entries and may turn to or from mixed. An entry
// below zero means all of them.
void UInstrumentListWindow::InvalidateRowCells(int16_t row, int16_t entry, std::initializer_list<int32_t> columnList)
{
    if (!list || row < 0 || row >= modelRows)
        return;
    const int32_t first = ModelRowToStaffViewRow(row);
    for (int32_t column : columnList) {
        InvalidateCell(first, column);
        // The entries have list rows only while the staff is expanded. Entry 2 of a staff at list
        // row 6 is row 6 + 1 + 2 = 9.
        if (IsExpanded(row)) {
            if (entry < 0) {
                for (int32_t e = 0; e < kEntriesPerStaffRow; ++e)
                    InvalidateCell(first + 1 + e, column);
            } else if (entry < kEntriesPerStaffRow) {
                InvalidateCell(first + 1 + entry, column);
            }
        }
    }
}

// Meant for changes that are not tied to one row. InvalidateCell skips rows out of view, so the
// cost lies in the lookups and not in painting.
void UInstrumentListWindow::InvalidateAllRows(std::initializer_list<int32_t> columnList)
{
    if (!list)
        return;
    const int32_t count = CountViewRows();
    for (int32_t r = 0; r < count; ++r)
        for (int32_t column : columnList)
            InvalidateCell(r, column);
}

// The notices for a single row serve the staff view, where a model row has a known place. Their
// counterparts without a row, such as OnChannelsChanged, serve the instrument view and repaint the
// column in all rows.
void UInstrumentListWindow::OnRowChannelChanged(int16_t row, int16_t entry)
{
    if (view == kInstrumentListStaffView)
        InvalidateRowCells(row, entry, {kListColumnChannel});
}

void UInstrumentListWindow::OnChannelsChanged()
{
    if (view == kInstrumentListInstrumentView)
        InvalidateAllRows({kListColumnChannel});
}

void UInstrumentListWindow::OnRowPatchChanged(int16_t row, int16_t entry)
{
    if (view == kInstrumentListStaffView)
        InvalidateRowCells(row, entry, {kListColumnProgram, kListColumnPatchName, kListColumnBank});
}

void UInstrumentListWindow::OnPatchesChanged()
{
    if (view == kInstrumentListInstrumentView)
        InvalidateAllRows({kListColumnProgram, kListColumnPatchName, kListColumnBank});
}

// Maps the changed controller to its number and slider columns. Other controllers are not shown
// and repaint nothing.
void UInstrumentListWindow::OnRowControllerChanged(int16_t row, int16_t entry, int16_t controller)
{
    if (view != kInstrumentListStaffView)
        return;
    if (controller == kVolumeController)
        InvalidateRowCells(row, entry, {kListColumnVolume, kListColumnVolumeSlider});
    else if (controller == kPanController)
        InvalidateRowCells(row, entry, {kListColumnPan, kListColumnPanSlider});
    else if (controller == kReverbController)
        InvalidateRowCells(row, entry, {kListColumnReverb, kListColumnReverbSlider});
}

void UInstrumentListWindow::OnRowMuteChanged(int16_t row, int16_t entry)
{
    // No test of the view is needed here: the instrument view empties the mute, solo and record
    // input columns, and InvalidateCell skips columns that are not visible.
    InvalidateRowCells(row, entry, {kListColumnMute});
}

void UInstrumentListWindow::OnRowSoloChanged(int16_t row, int16_t entry)
{
    InvalidateRowCells(row, entry, {kListColumnSolo});
}

void UInstrumentListWindow::OnRowRecordChannelChanged(int16_t row, int16_t entry)
{
    InvalidateRowCells(row, entry, {kListColumnRecordInput});
}

void UInstrumentListWindow::OnRowInstrumentChanged(int16_t row, int16_t entry)
{
    // The channel, patch and controller cells all show values of the row's instrument, so they
    // change along with it.
    InvalidateRowCells(row, entry,
                       {kListColumnInstrument, kListColumnChannel, kListColumnBank, kListColumnProgram,
                        kListColumnPatchName, kListColumnEnd, kListColumnVolume, kListColumnVolumeSlider,
                        kListColumnPan, kListColumnPanSlider, kListColumnReverb, kListColumnReverbSlider});
}

// The record input column exists only when recording by channel, so all columns and headers move.
// A hidden window needs nothing, as Build lays out the columns when it is loaded again.
void UInstrumentListWindow::OnRecordModeChanged()
{
    if (!IsVisible())
        return;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    RECT client{};
    GetClientRect(list, &client);
    LayOutColumns(client.right);
    PlaceHeaders();
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// ---- The main frame's command -------------------------------------------------------

void ToggleInstrumentList()
{
    // Creates the list at the first use, hides it if it is visible, and otherwise loads and shows
    // it. Hiding keeps the object, so its position and view are still there next time.
    UInstrumentListWindow* shown = GetInstrumentList();
    if (!shown) {
        auto* made = new (std::nothrow) UInstrumentListWindow;
        if (!made)
            return;
        if (!made->Create()) {
            delete made;
            return;
        }
        // Registered only once its window exists, so a failed Create leaves no trace and the next
        // command tries again.
        SetInstrumentList(made);
        SetInstrumentListListener(made);
        shown = made;
    } else if (shown->IsVisible()) {
        shown->Show(false);
        return;
    }
    InstrumentListModel& model = GetInstrumentListModel();
    // The model tells the window to reload when it is rebuilt.
    if (model.GetBuiltDocument() != CurrentDocumentNumber)
        model.Rebuild(0);
    // Done even if the model was just rebuilt, since a model that was up to date sends no notice.
    // Loading twice does no harm, because Reload starts with Teardown.
    shown->Reload();
    shown->Show(true);
}

bool IsInstrumentListShown()
{
    const UInstrumentListWindow* shown = GetInstrumentList();
    return shown && shown->IsVisible();
}

void CloseInstrumentList()
{
    UInstrumentListWindow* shown = GetInstrumentList();
    if (!shown)
        return;
    // Both registrations are removed before the object is deleted. Its destructor may still write
    // an open edit to the model, and the notices of that change must not come back to a window
    // being destroyed.
    if (GetInstrumentListListener() == shown)
        SetInstrumentListListener(nullptr);
    SetInstrumentList(nullptr);
    delete shown;
}

void ShowRememberedInstrumentList()
{
    // Without a document there is nothing to list, and the remembered choice waits for the next
    // one.
    if (CurrentDocumentNumber <= 0)
        return;
    UInstrumentListWindow* shown = GetInstrumentList();
    if (!shown) {
        // Before the window exists, only the stored setting tells whether it was shown.
        // ToggleInstrumentList then creates it, fills it and shows it.
        if (GetSettingInt(kInstrumentListShowSetting, 0) != 0)
            ToggleInstrumentList();
        return;
    }
    // Once the window exists, the program-wide flag counts, which is newer than the stored
    // setting. A window already visible is left alone.
    if (!UInstrumentListWindow::IsShownFlagSet() || shown->IsVisible())
        return;
    InstrumentListModel& model = GetInstrumentListModel();
    if (model.GetBuiltDocument() != CurrentDocumentNumber)
        model.Rebuild(0);
    shown->Reload();
    shown->ShowWindow(SW_SHOW);
}

void HideInstrumentListWithoutDocument()
{
    UInstrumentListWindow* shown = GetInstrumentList();
    if (!shown)
        return;
    // Releases the rows and the instrument table, which belong to the closed document, and hides
    // the window without touching the remembered choice. ShowRememberedInstrumentList can then
    // bring it back with the next document.
    shown->Teardown();
    shown->ShowWindow(SW_HIDE);
}
