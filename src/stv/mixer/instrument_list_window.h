// The instrument list window: a floating tool window that shows the current
// document's playback set-up as a table, in two views of the same data. The
// staff view has one row per row of the instrument list model (a staff or
// an audio track), a staff expandable into its six play entries; the
// instrument view has one row per instrument, expandable into its users.
// It reads everything through the model and repaints the cells a model
// notice names. The program holds at most one such window. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/mixer/instrument_list_listener.h"
#include "win32/wintypes.h"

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
constexpr int kEntryLabelFirstString = 7290;
constexpr int kUserEntrySuffixFirstString = 7300;
constexpr int kNoUserString = 7310;
constexpr int kMixedInstrumentString = 7311;
constexpr int kNoInstrumentString = 7312;
constexpr int kMixedValueString = 7313;
constexpr int kNoValueString = 7314;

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

class UInstrumentListWindow : public InstrumentListListener {
public:
    UInstrumentListWindow();
    ~UInstrumentListWindow() override;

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
    HWND window = nullptr;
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
    InstrumentListMetrics metrics;
};

// The one instrument list window of the program; null while there is none.
UInstrumentListWindow* GetInstrumentList();
void SetInstrumentList(UInstrumentListWindow* list);
// Its window handle; null while there is none.
HWND GetInstrumentListWindow();
