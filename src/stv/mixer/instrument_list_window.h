// The instrument list window: a floating tool window that shows the current
// document's playback set-up as a table, in two views of the same data. The
// staff view has one row per row of the instrument list model (a staff or
// an audio track), a staff expandable into its six play entries; the
// instrument view has one row per instrument, expandable into its users.
// It reads everything through the model and repaints the cells a model
// notice names. The program holds at most one such window. UI thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "velmar/mixer/instrument_list_listener.h"
#include "win32/winuser.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class ContextPopupMenu;
class InstrumentTable;

constexpr int32_t kInstrumentListColumnCount = 17;
enum : int16_t { kInstrumentListStaffView = 0, kInstrumentListInstrumentView = 1 };
// Columns by meaning; each view places a subset.
enum : int32_t {
    kListColumnName = 0,
    kListColumnMute = 1,
    kListColumnSolo = 2,
    kListColumnInstrument = 3,
    kListColumnChannel = 4,
    kListColumnBank = 5,
    kListColumnProgram = 6,
    kListColumnRecordInput = 7,
    kListColumnRecordArm = 8,
    kListColumnPatchName = 9,
    kListColumnVolume = 10,
    kListColumnPan = 11,
    kListColumnReverb = 12,
    kListColumnVolumeSlider = 13,
    kListColumnPanSlider = 14,
    kListColumnReverbSlider = 15,
    kListColumnEnd = 16,
};
// The narrow and the wide fixed column widths.
constexpr int32_t kListNarrowColumn = 24;
constexpr int32_t kListWideColumn = 56;
constexpr int32_t kEntriesPerStaffRow = 6;

// Texts of the cells.
constexpr int kEntryLabelFirstString = IDS_ENTRY_LABEL_FIRST;
constexpr int kUserEntrySuffixFirstString = IDS_USER_ENTRY_SUFFIX_FIRST;
constexpr int kNoUserString = IDS_NO_USER;
constexpr int kMixedInstrumentString = IDS_MIXED_PATCH;
constexpr int kNoInstrumentString = IDS_NO_PATCH;
constexpr int kMixedValueString = IDS_NO_CHANNEL;
constexpr int kNoValueString = IDS_NO_VALUE;
// The undoable steps of the list's edits.
constexpr int32_t kDeleteInstrumentUndoId = IDS_DELETE_INSTRUMENT_UNDO;
constexpr int32_t kChooseInstrumentUndoId = IDS_INSTRUMENT_UNDO;
constexpr int32_t kVolumeSliderUndoId = IDS_VOLUME_UNDO;
constexpr int32_t kPanSliderUndoId = IDS_PAN_UNDO;
constexpr int32_t kReverbSliderUndoId = IDS_REVERB_UNDO;
// The context menu whose emptied submenu carries the patch and device menus.
constexpr int32_t kInstrumentListMenuSubmenu = 75;
// The sliders: one for volume, one shared by pan and reverb.
constexpr int32_t kVolumeSliderId = 134;
constexpr int32_t kPanReverbSliderId = 140;

struct InstrumentListColumn {
    int16_t left = 0;
    int16_t right = 0;
    bool IsVisible() const { return left < right; }
};

// Sizes fixed at program start from the system metrics.
struct InstrumentListMetrics {
    int32_t rowHeight = 0;
    int32_t minimumListHeight = 0;
    int32_t expandBoxWidth = 0;
    int32_t arrowAreaWidth = 0;
    int32_t nameIndent = 0;
    int32_t entryLabelIndent = 0;
    int32_t horizontalFrame = 0;
    int32_t verticalFrame = 0;

    static InstrumentListMetrics FromSystem();
};

// The dialog template and its controls.
constexpr int32_t kInstrumentListDialog = IDD_INSTRUMENT_LIST;
constexpr int32_t kInstrumentListBox = 116;
constexpr int32_t kInstrumentListButtonArea = 117;
constexpr int32_t kInstrumentListFirstHeader = 118;
constexpr int32_t kInstrumentListFirstButton = 101;
constexpr int32_t kInstrumentListLastButton = 115;
constexpr int32_t kInstrumentListNamesCombo = 130;
constexpr int32_t kInstrumentListPatchCombo = 132;
// Settings of the program INI file, section "Instrument List".
constexpr uint32_t kInstrumentListPositionSetting = 0xD012C;
constexpr uint32_t kInstrumentListShowSetting = 0xD012D;
// State icons: empty, filled and hatched square, filled and hatched circle.
constexpr int kStateIconEmpty = 29;
constexpr int kStateIconSoloed = 33;
// The expand arrows: down for a collapsed row, up for an expanded one.
constexpr int kExpandArrowDown = 32752;
constexpr int kExpandArrowUp = 32753;

class UInstrumentListWindow : public InstrumentListListener {
public:
    UInstrumentListWindow();
    ~UInstrumentListWindow() override;

    // ---- Lifecycle -----------------------------------------------------------
    // Creates the (hidden) window from its template, measures it, reads the
    // shown flag and puts it where it was; true when the window exists.
    bool Create();
    bool IsVisible() const;
    // Shows or hides the window and remembers the choice.
    void Show(bool show);
    // The system's show command without touching the remembered choice.
    void ShowWindow(int command);
    static bool IsShownFlagSet();
    // Follows the current document when it is not the one shown.
    virtual void SyncDocument();
    void RefreshIfVisible();
    void Reload() override;
    // While playback runs only some cells react and the buttons that would
    // change the instruments are disabled.
    void SetPlaying(bool on);
    // Builds the table, rows, columns and list of the current document.
    bool Build();
    void Teardown();
    void SetView(int16_t view);
    // Every message of the dialog comes here first.
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- Model notices ---------------------------------------------------------
    void OnRowChannelChanged(int16_t row, int16_t entry) override;
    void OnChannelsChanged() override;
    void OnRowPatchChanged(int16_t row, int16_t entry) override;
    void OnPatchesChanged() override;
    void OnRowControllerChanged(int16_t row, int16_t entry, int16_t controller) override;
    void OnRowMuteChanged(int16_t row, int16_t entry) override;
    void OnRowSoloChanged(int16_t row, int16_t entry) override;
    void OnRowRecordChannelChanged(int16_t row, int16_t entry) override;
    void OnRowInstrumentChanged(int16_t row, int16_t entry) override;
    void OnRecordModeChanged() override;

    // ---- Editing -------------------------------------------------------------
    // Starts typing in a cell; false when the cell cannot be typed in.
    bool BeginEdit(int32_t listRow, int32_t column);
    // Ends typing or choosing: with `apply` the typed text is checked and
    // applied; a refused text keeps the field open (answer false) unless
    // `discardInvalid` drops it.
    bool EndEdit(bool discardInvalid, bool apply);
    bool IsEditing() const { return active != 0; }
    // A mouse button on the list at a point of its client area; false when
    // the list's own handling should see it too.
    bool HandleListClick(UINT message, int32_t x, int32_t y, bool control);
    HWND GetEditField() const { return editor; }
    int32_t GetEditColumn() const { return editColumn; }
    void UpdateButtons();
    // Runs the instrument dialog for a new instrument and makes it; the new
    // table index, or a negative value.
    int32_t NewInstrument();
    // Runs the instrument dialog for an instrument and writes the result;
    // true when the user confirmed.
    bool OpenInstrumentDialog(int16_t instrument);
    // Deletes the instrument at a table index and takes it out of every
    // staff entry that played it.
    void DeleteInstrument(int32_t index);
    // The instrument a list row stands for in the view shown: -1 none, -2
    // mixed; in the instrument view only an instrument's own row has one.
    int16_t ListRowInstrument(int32_t listRow) const;
    // Drops the table's names combo over the row's instrument cell; the
    // chosen name goes to the staff or entry (OnChooserChanged).
    bool OpenInstrumentChooser(int32_t listRow);
    // The names combo's selection changed: none, a new instrument or one of
    // the table for the chooser's row, in one undoable step.
    void OnChooserChanged();
    // The 128 General MIDI programs in four columns at the patch cell; the
    // chosen one becomes the row's instrument's program. False when the row
    // has no instrument of the table or the menu cannot be made.
    bool OpenPatchMenu(int32_t listRow);
    // The output channels of every MIDI device at the channel cell; the
    // chosen one becomes the row's instrument's channel.
    bool OpenOutputDeviceMenu(int32_t listRow);
    // Shows the slider of a volume, pan or reverb slider column over the
    // cell at the row's current value; its moves set the channel's value.
    bool OpenSlider(int32_t listRow, int32_t column, int32_t x, int32_t y);
    void OnSliderMoved(HWND slider);
    // The hidden patch combo's selection becomes the edited instrument's
    // program.
    void OnPatchComboChanged();
    HWND GetPopup() const { return popup; }
    HWND GetPatchCombo() const { return patchCombo; }
    // A decibel text in hundredths of a decibel; false when above 6.02 dB.
    static bool ReadDecibelText(const char* text, int16_t* value);

    HWND GetList() const { return list; }
    // The rectangle of a cell in list client coordinates.
    RECT CellRect(int32_t listRow, int32_t column) const;

    HWND GetWindow() const { return window; }
    int16_t GetView() const { return view; }
    const InstrumentListColumn& GetColumn(int32_t column) const { return columns[column]; }
    const InstrumentListMetrics& GetMetrics() const { return metrics; }
    InstrumentTable* GetInstruments() const { return instruments; }

    // ---- Layout ------------------------------------------------------------
    // The window height closest to a requested one that leaves whole rows,
    // never fewer than the minimum.
    int32_t WindowHeightFor(int32_t requestedHeight) const;
    int32_t ListHeightFor(int32_t requestedHeight) const;
    // Places the columns of the view across a list of the width.
    static void LayOutColumns(int16_t view, bool multiChannel, int32_t listWidth,
                              InstrumentListColumn (&columns)[kInstrumentListColumnCount]);
    void LayOutColumns(int32_t listWidth);

    // ---- Rows ----------------------------------------------------------------
    // Starts a view of `modelRows` rows, every staff collapsed, over a table
    // (null: no instrument view rows).
    void SetRows(int16_t modelRows, InstrumentTable* table);
    int32_t CountViewRows() const;
    int32_t CountStaffViewRows() const;
    bool IsExpanded(int16_t modelRow) const;
    void SetExpanded(int16_t modelRow, bool expanded);
    // The model row and entry (-1: the staff's own row) of a staff-view row.
    void StaffViewRowToModel(int32_t listRow, int16_t* modelRow, int16_t* entry) const;
    int32_t ModelRowToStaffViewRow(int16_t modelRow) const;
    // The instrument a staff-view row plays (-1 none, -2 mixed).
    int16_t RowInstrument(int16_t modelRow, int16_t entry) const;

    // Counts every instrument's users afresh; an instrument left with fewer
    // than two users cannot stay expanded.
    void CountUsers();
    // The k-th user (from 0) of the instrument at a table index: a whole
    // staff (entry -1) or one entry of it; false when there is none.
    bool FindUser(int32_t index, int32_t k, int16_t* modelRow, int16_t* entry) const;

    // ---- Cell texts ----------------------------------------------------------
    // The text of a staff-view cell; `italic` is set for a mixed instrument.
    void GetStaffCellText(int16_t modelRow, int16_t entry, int32_t column, char* text, int32_t size,
                          bool* italic) const;
    // The text of an instrument's own cells in either view.
    static void GetInstrumentCellText(int16_t instrument, int32_t column, char* text, int32_t size);
    // An audio track's volume in hundredths of a decibel as shown.
    static void FormatAudioVolume(int16_t value, char* text, int32_t size);

protected:
    void Measure();
    void LayOut(int32_t width, int32_t height);
    void PlaceHeaders();
    void MatchItemCount();
    void InitButtons();
    void DrawRow(const DRAWITEMSTRUCT& item);
    void DrawStaffRow(HDC dc, const RECT& row, int32_t listRow);
    void DrawInstrumentRow(HDC dc, const RECT& row, int32_t listRow);
    void DrawCellText(HDC dc, const RECT& cell, const char* text, bool centred, int32_t indent, int32_t rightGap,
                      bool italic);
    void DrawIcon(HDC dc, const RECT& cell, int icon);
    void DrawArrow(HDC dc, int32_t x, int32_t y, bool expanded);
    void InvalidateCell(int32_t listRow, int32_t column);
    // The list rows a notice about a model row and entry names.
    void InvalidateRowCells(int16_t row, int16_t entry, std::initializer_list<int32_t> columnList);
    void InvalidateAllRows(std::initializer_list<int32_t> columnList);
    // Checks the typed text of the edit cell: true when accepted (the value
    // to store in `value`), otherwise false after telling the user why.
    bool CheckEditText(const char* text, int16_t* value) const;
    void ApplyEditText(const char* text, int16_t value);
    // The model row and entry of the edit row in the staff view.
    void EditRowToModel(int16_t* modelRow, int16_t* entry) const;
    void PlaceEditField();
    void ToggleExpanded(int32_t listRow, int32_t x, int32_t y);
    // Command and scroll notifications of the list's children; true when
    // handled.
    bool HandleListChild(UINT message, WPARAM wParam, LPARAM lParam);
    // The row's instrument of the table for the patch and device menus; -1
    // when it has none.
    int16_t MenuInstrument(int32_t listRow) const;
    bool PrepareCellMenu(ContextPopupMenu& menu, int32_t listRow, int32_t column) const;
    static LRESULT CALLBACK ListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR DialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

    HWND window = nullptr;
    HWND patchCombo = nullptr;
    int16_t minimumWidth = 0;
    int16_t minimumHeight = 0;
    uint8_t playing = 0;
    bool sizing = false;  // a resize is being fitted
    HWND list = nullptr;
    int16_t document = 0;
    int16_t view = kInstrumentListStaffView;
    InstrumentTable* instruments = nullptr;
    std::vector<uint8_t> expanded;  // one per model row: the staff is expanded
    InstrumentListColumn columns[kInstrumentListColumnCount];
    int16_t modelRows = 0;
    int16_t margin = 0;
    int16_t headerHeight = 0;
    int16_t buttonAreaHeight = 0;
    int32_t editRowKind = -1;
    WNDPROC listProcedure = nullptr;  // the list box's own procedure
    HWND editor = nullptr;
    HWND popup = nullptr;
    uint8_t active = 0;
    int32_t editRow = -1;
    int32_t editColumn = -1;
    int32_t editInstrument = -1;  // table index of the edited instrument
    HWND volumeSlider = nullptr;
    HWND panReverbSlider = nullptr;
    int16_t sliderChannel = -1;
    uint8_t sliderController = 0;
    uint8_t discardInvalid = 0;
    uint8_t apply = 1;
    InstrumentListMetrics metrics;
};

// The one instrument list window of the program; null while there is none.
UInstrumentListWindow* GetInstrumentList();
void SetInstrumentList(UInstrumentListWindow* list);
// Its window handle; null while there is none.
HWND GetInstrumentListWindow();

// The main frame's command: the first use makes the window and shows it on
// the current document; afterwards it shows or hides it.
void ToggleInstrumentList();
// Whether the window exists and is shown (the command's check mark).
bool IsInstrumentListShown();
// Writes the window's settings and destroys it (the main frame closing).
void CloseInstrumentList();
// After a score view's first update: the window remembered as shown is made
// (when it was not yet) and shown on the current document.
void ShowRememberedInstrumentList();
// With the last document closed the window empties and hides, keeping the
// remembered choice.
void HideInstrumentListWithoutDocument();
