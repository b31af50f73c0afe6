/*
 * Runs four modal dialogs, each a procedure in the unnamed namespace paired with a public Edit
 * function. The Edit function copies the caller's values, passes the copy as the dialog's user
 * data and writes it back only when the dialog ends with OK. The ten-item procedure changes its
 * copy at every click and redraws the boxes from it, while the others collect their fields on OK.
 * The size dialog also shares one unit setting that outlives it and is open to other code through
 * a getter and a setter.
 */
#include "stv/dialogs/small_value_dialogs.h"

#include <cstring>

#include "stv/ui/dialog_check_boxes.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/winuser.h"

namespace {

constexpr int kTenItems = 10;
constexpr int kTenItemRecordBytes = 12;
constexpr int kDotWords = 6;

// The number serves both as the unit for the measurement fields and as the item selected in the
// unit combo. It changes as soon as the user picks another unit, so Cancel does not bring the
// former one back.
int32_t g_sizeChoiceUnit = kUnitPoints;

// ---- Ten items ----

struct TenItemData {
    // Only the first ten bytes have a box. Bytes 10 and 11 travel with the record and change only
    // when the last box clears all twelve.
    uint8_t record[kTenItemRecordBytes] = {};
};

// The record is the truth and the boxes merely show it. Calling this after every change overrides
// whatever state a click left in a box.
void ShowItems(HWND dialog, const TenItemData& data)
{
    for (int i = 0; i < kTenItems; ++i)
        SetDlgItemChecked(dialog, kTenItemFirstBox + i, data.record[i] != 0);
}

// The ticked items form one run to the last item (or none is ticked).
bool ItemsFormOneRun(const TenItemData& data)
{
    // Once a ticked item has been seen, a later unticked one breaks the run. Items 3 to 9 ticked
    // pass, items 3 and 4 alone fail because the run must reach item 9, and no ticks at all pass.
    bool ticked = false;
    for (int i = 0; i < kTenItems; ++i) {
        if (data.record[i])
            ticked = true;
        else if (ticked)
            return false;
    }
    return true;
}

void SelectMode(HWND dialog, int radio)
{
    CheckRadioButton(dialog, kTenItemRunRadio, kTenItemSingleRadio, radio);
}

INT_PTR TenItemProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<TenItemData*>(userData);
    if (message == WM_INITDIALOG) {
        ShowItems(dialog, *data);
        SelectMode(dialog, ItemsFormOneRun(*data) ? kTenItemRunRadio : kTenItemSingleRadio);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    // The upper bound leaves out the last box on purpose: it falls through to the switch below,
    // where it clears the items instead of choosing one.
    if (id >= kTenItemFirstBox && id < kTenItemLastBox) {
        const int k = id - kTenItemFirstBox;
        // In run mode a click on box 9 gives k = 3, so items 0 to 2 go off and 3 to 9 go on,
        // whatever was ticked before. In single mode only item k flips.
        if (IsDlgItemChecked(dialog, kTenItemRunRadio)) {
            for (int i = 0; i < kTenItems; ++i)
                data->record[i] = i >= k ? 1 : 0;
        } else {
            data->record[k] = data->record[k] ? 0 : 1;
        }
        ShowItems(dialog, *data);
        return TRUE;
    }
    switch (id) {
    // The last box stands for item 9 but never ticks it by itself. Item 9 is switched on only as
    // the tail of a run.
    case kTenItemLastBox:
        std::memset(data->record, 0, sizeof data->record);
        SelectMode(dialog, kTenItemRunRadio);
        ShowItems(dialog, *data);
        return TRUE;
    case kTenItemRunRadio: {
        // Starting at kTenItems means "none found": the fill loop below then does nothing. With
        // items 2 and 5 ticked, first becomes 2 and items 2 to 9 end up ticked.
        int first = kTenItems;
        for (int i = 0; i < kTenItems && first == kTenItems; ++i) {
            if (data->record[i])
                first = i;
        }
        for (int i = first; i < kTenItems; ++i)
            data->record[i] = 1;
        ShowItems(dialog, *data);
        SelectMode(dialog, kTenItemRunRadio);
        return TRUE;
    }
    case kTenItemSingleRadio:
        // Going to single mode keeps the ticks as they are, so a run can serve as the starting
        // point for picking items one by one.
        SelectMode(dialog, kTenItemSingleRadio);
        return TRUE;
    case IDOK:
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Ten bits ----

uint16_t BitOfBox(int box)
{
    // Box 4 gives 0x200 and box 13 gives 0x200 >> 9 = 0x1. The box must lie between
    // kTenBitFirstBox and kTenBitLastBox for the shift to make sense.
    return uint16_t(0x200 >> (box - kTenBitFirstBox));
}

INT_PTR TenBitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* flags = static_cast<uint16_t*>(userData);
    if (message == WM_INITDIALOG) {
        for (int box = kTenBitFirstBox; box <= kTenBitLastBox; ++box)
            SetDlgItemChecked(dialog, box, (*flags & BitOfBox(box)) != 0);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        // The incoming word is not merged in: the result is the marker plus the ticked bits. Boxes
        // 4 and 13 ticked give 0x800 | 0x200 | 0x1 = 0xA01.
        uint16_t word = kTenBitMarker;
        for (int box = kTenBitFirstBox; box <= kTenBitLastBox; ++box) {
            if (IsDlgItemChecked(dialog, box))
                word |= BitOfBox(box);
        }
        *flags = word;
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Dot adjustment ----

void ShowDotWords(HWND dialog, const int16_t* words)
{
    // Word 0 is skipped, so fields 6, 7 and 8 show words 1, 2 and 3. Words 0, 4 and 5 are not
    // shown anywhere in the dialog.
    for (int i = 0; i < 3; ++i)
        SetDlgItemMeasurementShort(dialog, kDotAdjustFirstField + i, words[1 + i], kUnitCurrent);
}

INT_PTR DotAdjustProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* words = static_cast<int16_t*>(userData);
    if (message == WM_INITDIALOG) {
        ShowDotWords(dialog, words);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        for (int i = 0; i < 3; ++i)
            words[1 + i] = GetDlgItemMeasurementShort(dialog, kDotAdjustFirstField + i, kUnitCurrent);
        EndDialogResult(dialog, kDotAdjustOk);
        return TRUE;
    case IDCANCEL:
        EndDialogResult(dialog, kDotAdjustCancel);
        return TRUE;
    case kDotAdjustResetButton:
        // Reset clears all six words, also those without a field, and then puts the document's dot
        // spacing into the third field. It touches only the working copy, so Cancel still drops
        // it.
        std::memset(words, 0, sizeof(int16_t) * kDotWords);
        words[3] = DocEntryDrawOptions.dotSpace;
        ShowDotWords(dialog, words);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Size choice ----

struct SizeChoiceData {
    // The mode decides how value is read: 1 makes it a percentage, otherwise it holds the bits of
    // a signed 16-bit length, which is why it is cast on the way in and out.
    uint8_t mode = 1;
    uint16_t value = 100;
};

int PercentItem(uint16_t percent)
{
    // Item 4 of the combo stands for any percentage without an item of its own; 175, for example,
    // selects it.
    switch (percent) {
    case 100:
        return 1;
    case 150:
        return 2;
    case 200:
        return 3;
    default:
        return 4;
    }
}

void EnableSizeFields(HWND dialog)
{
    // The state is read from the radio button, so this has to run after CheckRadioButton.
    const bool percent = IsDlgItemChecked(dialog, kSizePercentRadio);
    EnableDlgItemIf(dialog, kSizePercentCombo, percent);
    EnableDlgItemIf(dialog, kSizePercentField, percent);
    EnableDlgItemIf(dialog, kSizeLengthField, !percent);
    EnableDlgItemIf(dialog, kSizeUnitCombo, !percent);
}

INT_PTR SizeChoiceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<SizeChoiceData*>(userData);
    if (message == WM_INITDIALOG) {
        FillComboFromResource(dialog, kSizePercentCombo, kSizePercentListResource);
        FillComboFromResource(dialog, kSizeUnitCombo, kUnitListResource);
        SetComboSel(dialog, kSizeUnitCombo, g_sizeChoiceUnit);
        const bool percent = data->mode == 1;
        // The side not in use gets a default, 100 percent or kSizeDefaultLength, so the user finds
        // a sensible value there after switching the radio button.
        const uint16_t shownPercent = percent ? data->value : 100;
        SetDlgItemUShort(dialog, kSizePercentField, shownPercent);
        SetDlgItemMeasurementShort(dialog, kSizeLengthField, percent ? kSizeDefaultLength : int16_t(data->value),
                                   g_sizeChoiceUnit);
        SetComboSel(dialog, kSizePercentCombo, PercentItem(shownPercent));
        CheckRadioButton(dialog, kSizePercentRadio, kSizeLengthRadio, percent ? kSizePercentRadio : kSizeLengthRadio);
        EnableSizeFields(dialog);
        // The focus comes after the enabling, since a disabled field can't take it. FALSE is
        // returned so that the dialog manager leaves this focus alone.
        FocusDlgItem(dialog, percent ? kSizePercentField : kSizeLengthField);
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case kSizePercentRadio:
    case kSizeLengthRadio:
        CheckRadioButton(dialog, kSizePercentRadio, kSizeLengthRadio, id);
        EnableSizeFields(dialog);
        return TRUE;
    case kSizePercentCombo:
        if (code == CBN_SELCHANGE) {
            const int item = GetComboSel(dialog, kSizePercentCombo);
            // Item 4 has no percentage of its own and writes 100, the same as item 1.
            SetDlgItemUShort(dialog, kSizePercentField, item == 2 ? 150 : item == 3 ? 200 : 100);
        }
        return TRUE;
    case kSizePercentField:
        if (code == EN_KILLFOCUS)
            SetComboSel(dialog, kSizePercentCombo, PercentItem(GetDlgItemUShort(dialog, kSizePercentField)));
        return TRUE;
    case kSizeUnitCombo:
        if (code == CBN_SELCHANGE) {
            // The length must be read in the old unit before the unit changes, then shown again in
            // the new one. Otherwise the old text would be taken as a number of the new unit and
            // the length would change.
            const int16_t length = GetDlgItemMeasurementShort(dialog, kSizeLengthField, g_sizeChoiceUnit);
            const int unit = GetComboSel(dialog, kSizeUnitCombo);
            // A combo without a selected item leaves the unit as it was.
            if (unit > 0)
                g_sizeChoiceUnit = unit;
            SetDlgItemMeasurementShort(dialog, kSizeLengthField, length, g_sizeChoiceUnit);
        }
        return TRUE;
    case IDOK:
        if (IsDlgItemChecked(dialog, kSizePercentRadio)) {
            data->mode = 1;
            data->value = GetDlgItemUShort(dialog, kSizePercentField);
        } else {
            data->mode = 0;
            data->value = uint16_t(GetDlgItemMeasurementShort(dialog, kSizeLengthField, g_sizeChoiceUnit));
        }
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool EditTenItemSelection(HWND parent, uint8_t* record, uint8_t* noneSelected)
{
    if (!record)
        return false;
    TenItemData data;
    std::memcpy(data.record, record, kTenItemRecordBytes);
    if (!RunDialogBoxBool(kTenItemDialog, TenItemProc, parent, &data, nullptr))
        return false;
    // Only the ten item bytes count here, so a nonzero byte 10 or 11 does not make the selection
    // count as filled. On Cancel noneSelected is not written.
    bool any = false;
    for (int i = 0; i < kTenItems; ++i)
        any = any || data.record[i] != 0;
    std::memcpy(record, data.record, kTenItemRecordBytes);
    if (noneSelected)
        *noneSelected = any ? 0 : 1;
    return true;
}

bool EditTenBitFlags(HWND parent, uint16_t* flags)
{
    if (!flags)
        return false;
    uint16_t copy = *flags;
    if (!RunDialogBoxBool(kTenBitDialog, TenBitProc, parent, &copy, nullptr))
        return false;
    *flags = copy;
    return true;
}

bool EditDotAdjustment(HWND parent, uint8_t* outFlag, int16_t* record)
{
    // Cleared before anything else, so the caller gets 0 on every path, Cancel and a null record
    // included.
    if (outFlag)
        *outFlag = 0;
    if (!record)
        return false;
    int16_t copy[kDotWords];
    std::memcpy(copy, record, sizeof copy);
    const int result = RunDialogBox(kDotAdjustDialog, DotAdjustProc, parent, copy, nullptr);
    // Only the cancel code returns false here. A result that is neither of the two codes returns
    // true and leaves the record as it was.
    if (result == kDotAdjustCancel)
        return false;
    if (result == kDotAdjustOk)
        std::memcpy(record, copy, sizeof copy);
    return true;
}

bool EditSizeChoice(HWND parent, uint8_t* mode, uint16_t* value)
{
    if (!mode || !value)
        return false;
    SizeChoiceData data;
    // The dialog treats a mode other than 1 as a length, and OK writes back exactly 0 or 1.
    data.mode = *mode;
    data.value = *value;
    if (!RunDialogBoxBool(kSizeChoiceDialog, SizeChoiceProc, parent, &data, nullptr))
        return false;
    *mode = data.mode;
    *value = data.value;
    return true;
}

int32_t GetSizeChoiceUnit()
{
    return g_sizeChoiceUnit;
}

void SetSizeChoiceUnit(int32_t unit)
{
    g_sizeChoiceUnit = unit;
}
