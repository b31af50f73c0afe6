// The duration allotment: the width music spacing allots to each note
// duration, as a table of up to 64 rows kept sorted by duration with each
// duration once, and the dialog that edits it one row at a time. The table
// moves to and from the document's duration-width records. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

constexpr UINT kDurationAllotmentDialogTemplate = IDD_DURATION_ALLOTMENT;
constexpr int kAllotmentRows = 64;

// Items of template 63243.
enum : int {
    kAllotmentWidthField = 63244,
    kAllotmentDeleteButton = 63245,
    kAllotmentDurationField = 63246,
    kAllotmentDurationPicker = 63247,
    kAllotmentInsertButton = 63248,
    kAllotmentNextButton = 63249,
    kAllotmentRowNumber = 63250,
    kAllotmentPreviousButton = 63251,
};

#pragma pack(push, 1)
struct DurationAllotmentRow {
    int16_t duration;  // VDU; -1 an empty row
    int16_t width;     // VVPU
    int16_t order;     // scratch while sorting
};

struct DurationAllotmentTable {
    int16_t zeroWidth;
    int16_t current;
    DurationAllotmentRow rows[kAllotmentRows];

    // Sorted by duration, empty rows last, each duration once; the current
    // row follows its row (a duplicate merged into the current row keeps the
    // current row's width).
    void Normalize();
    // False for the row of duration 0 and for an empty row.
    bool DeleteCurrent();
    // The row for the duration becomes current, made (and the later rows
    // moved down) when it is not there; false when no row can take it.
    bool GoToDuration(int16_t duration);
    // The current row becomes (duration, width); false (nothing changed) for
    // a duration below 1 or a width of 0.
    bool TakeRow(int16_t duration, int16_t width);
    bool IsUsed(int row) const { return row >= 0 && row < kAllotmentRows && rows[row].duration != -1; }
    void MarkEmptyFrom(int row);
};
#pragma pack(pop)
static_assert(sizeof(DurationAllotmentTable) == 388);

// Row 0 is duration 0 with the width of the record of duration 0 (the
// table's zero width without one); then each further record in duration
// order while rows remain. Current row 0.
void LoadDurationAllotment(DurationAllotmentTable& table);
// The records replaced by the used rows (row of duration 0 also sets the
// zero width).
void StoreDurationAllotment(DurationAllotmentTable& table);

class SCDurationAllotmentDlg : public SCStavioDialog {
public:
    SCDurationAllotmentDlg(DurationAllotmentTable* table, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowCurrentRow();
    void TakeFields();

    DurationAllotmentTable* m_table;
};
