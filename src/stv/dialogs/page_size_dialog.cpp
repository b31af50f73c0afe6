/*
 * Edits the height and width stored in the page specs of a chosen run of pages. OnInitDialog fills
 * the fields from the current page, and from then on the change notices in OnCommand keep the
 * paper combo, the orientation buttons and the two length fields in agreement. OnOK reads the
 * fields, PageSizeDialogPages turns the radio choice into a first and last page, and SetPageSizes
 * writes the specs, lays the score out again and may update the score's page format, all inside
 * one undo edit.
 */
#include "stv/dialogs/page_size_dialog.h"

#include <algorithm>

#include "velmar/db/undo_edit.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measures/page_operations.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/services/view_services.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// The largest int16_t stands for "through the last page". No page count is needed, because
// ResizePageSpecs stops at the first spec that does not load.
constexpr int16_t kLastPageOfAll = 0x7FFF;

}  // namespace

void PageSizeDialogPages(int choice, int16_t page, int16_t first, int16_t last, int16_t* outFirst,
                         int16_t* outLast)
{
    int16_t a = 1;
    int16_t b = kLastPageOfAll;
    if (choice == kPageSizeOnePageRadio) {
        a = b = page;
    } else if (choice == kPageSizeRangeRadio) {
        a = first;
        b = last;
    }
    if (a < 1)
        a = 1;
    // An empty last field arrives as 0 and must become open-ended before the comparison below, or
    // it would pull the first page down with it. A range of 3 to empty gives 3 .. 0x7FFF, while 8
    // to 5 gives 5 .. 5.
    if (b < 1)
        b = kLastPageOfAll;
    if (a > b)
        a = b;
    *outFirst = a;
    *outLast = b;
}

int32_t ResizePageSpecs(int16_t first, int16_t last, int32_t height, int32_t width)
{
    int32_t resized = 0;
    // The counter is wider than the page number on purpose: an int16_t could never exceed a last
    // page of 0x7FFF, so the loop could not end by its own condition.
    for (int32_t page = first; page <= last; ++page) {
        PageSpec spec;
        if (!spec.Load(int16_t(page)))
            break;
        // The spec was loaded whole, so saving it back changes the size and keeps its other
        // values.
        spec.height = height;
        spec.width = width;
        if (spec.Save(int16_t(page)))
            ++resized;
    }
    return resized;
}

void SetPageSizes(int16_t first, int16_t last, int32_t height, int32_t width)
{
    StartUndoEdit(kUndoPageSize, 0, 0, nullptr, 0, nullptr);
    ResizePageSpecs(first, last, height, width);
    // One pass from the first page lays out every resized page as well.
    UpdateLayoutFromMeasure(true, 1, -1, false, true);
    // The format record changes inside the same edit as the pages, and SaveDocumentOptions has to
    // follow the two assignments to store them.
    if (ShouldUpdateScorePageFormat()) {
        ScorePageFormat.PageHeight = height;
        ScorePageFormat.PageWidth = width;
        SaveDocumentOptions();
    }
    EndUndoEdit(1, 0);
}

SCPgLayoutEditPageSize::SCPgLayoutEditPageSize(CWnd* parent) : SCStavioDialog(kPageSizeDialogId, parent) {}

// The three radio ids are 1061, 1062 and 1065. They are not consecutive, so each button is set by
// itself instead of through CheckRadioButton, which works on a range of ids.
void SCPgLayoutEditPageSize::CheckChoice(int radio)
{
    HWND window = GetSafeHwnd();
    for (int item : {kPageSizeOnePageRadio, kPageSizeAllPagesRadio, kPageSizeRangeRadio})
        ::CheckDlgButton(window, item, item == radio ? BST_CHECKED : BST_UNCHECKED);
}

BOOL SCPgLayoutEditPageSize::OnInitDialog()
{
    const BOOL result = SCStavioDialog::OnInitDialog();
    HWND window = GetSafeHwnd();
    // Combo items follow the vector's order, so 1-based item n is m_paperSizes[n - 1]. The entry
    // for other sizes comes after them at size() + 1, and PaperChosen relies on that.
    m_paperSizes = LoadPaperSizes();
    for (const PaperSize& size : m_paperSizes)
        ::SendDlgItemMessageA(window, kPageSizePaperCombo, CB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(size.name.c_str()));
    char other[128] = {};
    LoadResString(kOtherPaperSizeStringId, other, sizeof other);
    ::SendDlgItemMessageA(window, kPageSizePaperCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(other));
    // Without a music window there is no current page: the first stands in.
    const int16_t current = int16_t(std::max<int32_t>(1, GetCurrentPageNumber()));
    PageSpec spec;
    spec.Load(current);
    SetItemMeasurementLong(kPageSizeHeightField, spec.height, 0);
    SetItemMeasurementLong(kPageSizeWidthField, spec.width, 0);
    MatchSize();
    int16_t first = 1;
    int16_t last = kLastPageOfAll;
    GetLayoutPageRange(&first, &last);
    SetItemShort(kPageSizeRangeFirstField, first);
    // The open end is shown as an empty field, which OnOK turns back into 0x7FFF.
    if (last == kLastPageOfAll)
        ClearItemText(kPageSizeRangeLastField);
    else
        SetItemShort(kPageSizeRangeLastField, last);
    SetItemShort(kPageSizePageField, current);
    // This has to come last: filling the range and page fields sends EN_CHANGE, and OnCommand
    // answers that by moving the radio choice.
    CheckChoice(m_openingChoice);
    return result;
}

// Sizes are looked up as larger and smaller side, so a turned sheet finds the same paper. Equal
// sides count as portrait.
void SCPgLayoutEditPageSize::MatchSize()
{
    const int32_t height = GetItemMeasurementLong(kPageSizeHeightField, 0);
    const int32_t width = GetItemMeasurementLong(kPageSizeWidthField, 0);
    ::CheckRadioButton(GetSafeHwnd(), kPageSizePortraitRadio, kPageSizeLandscapeRadio,
                       height < width ? kPageSizeLandscapeRadio : kPageSizePortraitRadio);
    SetComboSel(GetSafeHwnd(), kPageSizePaperCombo,
                FindPaperSize(m_paperSizes, std::max(height, width), std::min(height, width)));
}

void SCPgLayoutEditPageSize::PaperChosen()
{
    const int s = GetComboSel(GetSafeHwnd(), kPageSizePaperCombo);
    if (s < 1 || s > int(m_paperSizes.size()))
        return;
    const PaperSize& size = m_paperSizes[size_t(s - 1)];
    // Read once before any field is written: setting the height sends EN_CHANGE, and MatchSize may
    // then check the other orientation button while the width is still the old one.
    const bool landscape = IsButtonChecked(kPageSizeLandscapeRadio);
    SetItemMeasurementLong(kPageSizeHeightField, landscape ? size.first : size.second, 0);
    SetItemMeasurementLong(kPageSizeWidthField, landscape ? size.second : size.first, 0);
}

void SCPgLayoutEditPageSize::Orient(bool landscape)
{
    const int32_t height = GetItemMeasurementLong(kPageSizeHeightField, 0);
    const int32_t width = GetItemMeasurementLong(kPageSizeWidthField, 0);
    // Swaps the sides when they disagree with the button, so a square page stays as it is. For
    // landscape, 11 high by 8 wide first becomes 8 by 8, which MatchSize briefly marks portrait,
    // and then 8 by 11, which it marks landscape again.
    if (landscape ? width < height : height < width) {
        SetItemMeasurementLong(kPageSizeHeightField, width, 0);
        SetItemMeasurementLong(kPageSizeWidthField, height, 0);
    }
}

BOOL SCPgLayoutEditPageSize::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kPageSizeHeightField:
    case kPageSizeWidthField:
        if (code == EN_CHANGE)
            MatchSize();
        return TRUE;
    case kPageSizeRangeFirstField:
    case kPageSizeRangeLastField:
        if (code == EN_CHANGE)
            CheckChoice(kPageSizeRangeRadio);
        return TRUE;
    case kPageSizePageField:
        if (code == EN_CHANGE)
            CheckChoice(kPageSizeOnePageRadio);
        return TRUE;
    case kPageSizePortraitRadio:
    case kPageSizeLandscapeRadio:
        if (code == BN_CLICKED)
            Orient(item == kPageSizeLandscapeRadio);
        return TRUE;
    case kPageSizePaperCombo:
        if (code == CBN_SELCHANGE)
            PaperChosen();
        return TRUE;
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

void SCPgLayoutEditPageSize::OnOK()
{
    const int32_t height = GetItemMeasurementLong(kPageSizeHeightField, 0);
    const int32_t width = GetItemMeasurementLong(kPageSizeWidthField, 0);
    const int choice = IsButtonChecked(kPageSizeOnePageRadio) ? kPageSizeOnePageRadio
                       : IsButtonChecked(kPageSizeRangeRadio) ? kPageSizeRangeRadio
                                                              : kPageSizeAllPagesRadio;
    int16_t first = 1;
    int16_t last = kLastPageOfAll;
    PageSizeDialogPages(choice, GetItemShort(kPageSizePageField), GetItemShort(kPageSizeRangeFirstField),
                        IsItemTextEmpty(kPageSizeRangeLastField) ? int16_t(0) : GetItemShort(kPageSizeRangeLastField),
                        &first, &last);
    SetPageSizes(first, last, height, width);
    SCStavioDialog::OnOK();
}

bool RunPageSizeDialog()
{
    SCPgLayoutEditPageSize dialog;
    return dialog.DoModal() == IDOK;
}
