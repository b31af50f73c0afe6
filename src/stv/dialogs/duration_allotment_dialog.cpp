/*
 * Keeps a fixed table of durations and their widths and lets the user edit it one row at a time.
 * The load and store functions move it between memory and the document's records, while the dialog
 * works directly on the caller's table and keeps no copy to go back to. Typed values pass through
 * TakeFields and TakeRow to Normalize, which sorts, merges duplicates and moves the current index
 * along with its row. Since the index can change there, a step to a neighbour comes after the
 * fields are taken.
 */
#include "stv/dialogs/duration_allotment_dialog.h"

#include <cstring>

#include "stv/dialogs/duration_dialog.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/music_spacer.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/stvlist.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kAllotmentUnit = 0;  // the user's unit

// Orders empty rows last: compared as a plain number, their -1 would come before duration 0. Equal
// durations fall back on the position before the sort, so duplicates keep their order.
int CompareRows(const void* a, const void* b)
{
    const auto& x = *static_cast<const DurationAllotmentRow*>(a);
    const auto& y = *static_cast<const DurationAllotmentRow*>(b);
    if (x.duration == -1 && y.duration == -1)
        return (x.order > y.order) - (x.order < y.order);
    if (x.duration == -1)
        return 1;
    if (y.duration == -1)
        return -1;
    if (x.duration == y.duration)
        return (x.order > y.order) - (x.order < y.order);
    return x.duration < y.duration ? -1 : 1;
}

void RemoveRow(DurationAllotmentTable& table, int row)
{
    // For row 5 this moves the 58 rows 6 to 63 up by one; for row 63 it moves none. The last row
    // is then marked empty in both cases.
    std::memmove(&table.rows[row], &table.rows[row + 1], sizeof(DurationAllotmentRow) * size_t(kAllotmentRows - 1 - row));
    table.rows[kAllotmentRows - 1] = DurationAllotmentRow{-1, -1, 0};
}

}  // namespace

void DurationAllotmentTable::MarkEmptyFrom(int row)
{
    for (int i = row; i < kAllotmentRows; ++i)
        rows[i] = DurationAllotmentRow{-1, -1, 0};
}

void DurationAllotmentTable::Normalize()
{
    // The old position is both the tie-break of the sort and the mark by which the current row is
    // found again afterwards.
    for (int i = 0; i < kAllotmentRows; ++i)
        rows[i].order = int16_t(i);
    SortIfUnsorted(rows, kAllotmentRows, int(sizeof(DurationAllotmentRow)), CompareRows);
    const int16_t old = current;
    for (int i = 0; i < kAllotmentRows; ++i)
        if (rows[i].order == old) {
            current = int16_t(i);
            break;
        }
    // Duplicates are adjacent after the sort. The index stays put after a removal, because the
    // next row has moved into its place and must be compared too.
    for (int i = 1; i < kAllotmentRows && rows[i].duration != -1;) {
        if (rows[i].duration != rows[i - 1].duration) {
            ++i;
            continue;
        }
        // The current row's width wins. With durations 0, 256, 256 and current row 2, row 2 is
        // copied over row 1, current becomes 1 and row 2 is removed. When the current row is the
        // upper one of the pair, it simply stays.
        if (i == current) {
            rows[i - 1] = rows[i];
            current = int16_t(i - 1);
        } else if (i < current) {
            --current;
        }
        RemoveRow(*this, i);
    }
}

bool DurationAllotmentTable::DeleteCurrent()
{
    if (current < 0 || current >= kAllotmentRows)
        return false;
    const int16_t duration = rows[current].duration;
    if (duration == 0 || duration == -1)
        return false;
    RemoveRow(*this, current);
    // The following row has moved into the current position. If there was none, the row before
    // becomes current, so that an empty row is not left showing.
    if (rows[current].duration == -1 && current != 0)
        --current;
    return true;
}

bool DurationAllotmentTable::GoToDuration(int16_t duration)
{
    int row = 0;
    // Stops at the first row that is empty or not shorter than the duration. With 0, 256, 512 in
    // the table, 384 stops at row 2, and 512 moves down to row 3.
    while (row < kAllotmentRows && rows[row].duration != -1 && rows[row].duration < duration)
        ++row;
    if (row == kAllotmentRows)
        return false;
    // The row opened keeps a copy of the one moved down until the fields
    // are taken into it; a copy left is merged by the next normalising.
    if (rows[row].duration != duration)
        std::memmove(&rows[row + 1], &rows[row], sizeof(DurationAllotmentRow) * size_t(kAllotmentRows - 1 - row));
    current = int16_t(row);
    return true;
}

bool DurationAllotmentTable::TakeRow(int16_t duration, int16_t width)
{
    if (duration < 1 || width == 0 || current < 0 || current >= kAllotmentRows)
        return false;
    // The order value is only a placeholder, since Normalize numbers the rows itself. It may also
    // move this row, so callers must read the current index again.
    rows[current] = DurationAllotmentRow{duration, width, 0};
    Normalize();
    return true;
}

void LoadDurationAllotment(DurationAllotmentTable& table)
{
    uint16_t words[6] = {};
    if (LoadOtherRecord(kDurationWidthTag, 0, 0, words, nullptr))
        table.rows[0] = DurationAllotmentRow{0, int16_t(words[0]), 0};
    else
        table.rows[0] = DurationAllotmentRow{0, table.zeroWidth, 0};
    int row = 1;
    STVLIST<uint16_t> cmpers;
    CollectOtherCmpers(kDurationWidthTag, 1, 0xFFFF, cmpers);
    for (int32_t i = 0; i < cmpers.GetCount() && row < kAllotmentRows; ++i) {
        // The limit also keeps 0xFFFF out, which would turn into -1 and mark the row as empty.
        // Duration 0 already has row 0.
        const uint16_t cmper = cmpers.GetItems()[i];
        // A row holds a signed 16-bit duration: longer ones are no note value.
        if (cmper == 0 || cmper > 0x7FFF)
            continue;
        uint16_t record[6] = {};
        if (!LoadOtherRecord(kDurationWidthTag, cmper, 0, record, nullptr))
            continue;
        table.rows[row++] = DurationAllotmentRow{int16_t(cmper), int16_t(record[0]), 0};
    }
    table.MarkEmptyFrom(row);
    table.current = 0;
}

void StoreDurationAllotment(DurationAllotmentTable& table)
{
    // Clearing the tag first makes durations deleted from the table disappear from the document as
    // well.
    DeleteAllOtherRecordsOfTag(kDurationWidthTag);
    for (int row = 0; row < kAllotmentRows && table.rows[row].duration != -1; ++row) {
        const DurationAllotmentRow& r = table.rows[row];
        if (r.duration < 0)
            continue;
        const uint16_t words[6] = {uint16_t(r.width), 0, 0, 0, 0, 0};
        CreateOtherRecord(kDurationWidthTag, uint16_t(r.duration), words);
        if (r.duration == 0)
            table.zeroWidth = r.width;
    }
}

SCDurationAllotmentDlg::SCDurationAllotmentDlg(DurationAllotmentTable* table, CWnd* parent)
    : SCStavioDialog(kDurationAllotmentDialogTemplate, parent, true), m_table(table)
{
}

BOOL SCDurationAllotmentDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    m_table->Normalize();
    ShowCurrentRow();
    return TRUE;
}

void SCDurationAllotmentDlg::ShowCurrentRow()
{
    const int current = m_table->current;
    // The index must lie within 0 to 63, as it is not checked here. The row number shown counts
    // from 1.
    const DurationAllotmentRow& row = m_table->rows[current];
    SetItemUShort(kAllotmentRowNumber, uint16_t(current + 1));
    SetItemUShort(kAllotmentDurationField, uint16_t(row.duration));
    SetItemMeasurementShort(kAllotmentWidthField, row.width, kAllotmentUnit);
    ::EnableWindow(GetItem(kAllotmentPreviousButton), current > 0);
    ::EnableWindow(GetItem(kAllotmentNextButton), current <= 62 && m_table->IsUsed(current + 1));
}

void SCDurationAllotmentDlg::TakeFields()
{
    // With duration 0 in the field nothing is taken, so a width typed beside it does not reach the
    // table.
    const int16_t duration = GetItemShort(kAllotmentDurationField);
    if (duration < 1)
        return;
    m_table->TakeRow(duration, GetItemMeasurementShort(kAllotmentWidthField, kAllotmentUnit));
}

void SCDurationAllotmentDlg::OnOK()
{
    TakeFields();
    SCStavioDialog::OnOK();
}

BOOL SCDurationAllotmentDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return SCStavioDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case kAllotmentDeleteButton:
        if (m_table->DeleteCurrent())
            ShowCurrentRow();
        return TRUE;
    case kAllotmentInsertButton: {
        const int16_t duration = GetItemShort(kAllotmentDurationField);
        if (duration == 0)
            return TRUE;
        // Refused (every row used, the duration above them all): the typed
        // values replace the current row.
        m_table->GoToDuration(duration);
        TakeFields();
        ShowCurrentRow();
        return TRUE;
    }
    case kAllotmentNextButton:
        // Taking the fields may move the row. With 0, 256, 512, 1024 and 256 changed to 768, the
        // row goes from 1 to 2, and Next then shows 1024. The check for a used row is made on this
        // new order, not on the one the button was enabled for.
        TakeFields();
        if (m_table->current < kAllotmentRows - 1 && m_table->IsUsed(m_table->current + 1))
            ++m_table->current;
        ShowCurrentRow();
        return TRUE;
    case kAllotmentPreviousButton:
        TakeFields();
        if (m_table->current > 0)
            --m_table->current;
        ShowCurrentRow();
        return TRUE;
    case kAllotmentDurationPicker: {
        // The picked value goes into the field only; the table gets it when the fields are next
        // taken.
        const int32_t picked = DoDurationDialog(m_hWnd, GetItemLong(kAllotmentDurationField));
        if (picked != 0)
            SetItemLong(kAllotmentDurationField, picked);
        return TRUE;
    }
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}
