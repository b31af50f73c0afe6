/*
 * Shows an ossia's source, size, omissions, margins and attachment in a modal dialog and hands the
 * edited values back on OK. ShowOssiaAttributesDialog copies the caller's records into an
 * OssiaAttributesData, and OssiaAttributesProc fills the controls from it at the start and reads
 * them back into it on OK. The copies go back to the caller only when the dialog reports OK, so
 * Cancel leaves the caller's records as they were.
 */
#include "stv/dialogs/ossia_attributes_dialog.h"

#include <algorithm>

#include "velmar/records/ossia_records.h"
#include "velmar/util/dialog_bool.h"
#include "velmar/util/dialog_items.h"
#include "win32/winuser.h"

namespace {

// The check boxes 20 to 26 in order and the music flag bit each one sets.
constexpr uint16_t kOssiaOmissionBits[] = {
    kOssiaMusicNoClef,       kOssiaMusicNoKeySig,      kOssiaMusicNoTimeSig, kOssiaMusicNoStaffLines,
    kOssiaMusicNoRepeats,    kOssiaMusicNoExpressions, kOssiaMusicNoLeftLine,
};

// Holds whole copies of the records, so fields and flag bits the dialog does not show travel
// through unchanged.
struct OssiaAttributesData {
    OssiaMusic music;
    OssiaHeader header;
    OssiaBounds bounds;
    int16_t page = 0;
    int16_t measure = 0;
    bool isNew = false;
    bool attachToMeasure = false;
};

INT_PTR OssiaAttributesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<OssiaAttributesData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(dialog, kOssiaAttrStaff, data->music.qinst);
        SetDlgItemShort(dialog, kOssiaAttrMeasure, data->music.qmeasure);
        SetDlgItemShort(dialog, kOssiaAttrPercent, data->music.GetEffectivePercent());
        // Box 20 + i stands for entry i of the table, so i = 3 is box 23, the staff lines. A
        // checked box means the item is left out.
        for (size_t i = 0; i < std::size(kOssiaOmissionBits); ++i)
            CheckDlgButton(dialog, kOssiaAttrFirstOmission + int(i),
                           (data->music.flag & kOssiaOmissionBits[i]) ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemMeasurementLong(dialog, kOssiaAttrTopMargin, data->bounds.topAdd, 0);
        SetDlgItemMeasurementLong(dialog, kOssiaAttrLeftMargin, data->bounds.leftAdd, 0);
        SetDlgItemMeasurementShort(dialog, kOssiaAttrRightMargin, data->bounds.rightAdd, 0);
        SetDlgItemMeasurementShort(dialog, kOssiaAttrCenterPull, data->bounds.centerPull, 0);
        CheckDlgButton(dialog, kOssiaAttrAttachPage, data->attachToMeasure ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(dialog, kOssiaAttrAttachMeasure, data->attachToMeasure ? BST_CHECKED : BST_UNCHECKED);
        // IDOK tests the same condition before it reads the radios; the two must stay alike, or a
        // choice the user could not make would be taken from disabled buttons.
        const bool offerAttachment = data->isNew && data->page != 0;
        EnableDlgItemIf(dialog, kOssiaAttrAttachPage, offerAttachment);
        EnableDlgItemIf(dialog, kOssiaAttrAttachMeasure, offerAttachment);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        const int16_t staff = GetDlgItemShort(dialog, kOssiaAttrStaff);
        const int16_t shown = GetDlgItemShort(dialog, kOssiaAttrMeasure);
        // A staff or measure of 0 or less is not an error: the record keeps the number it had.
        if (staff > 0)
            data->music.qinst = staff;
        if (shown > 0)
            data->music.qmeasure = shown;
        const int16_t percent = GetDlgItemShort(dialog, kOssiaAttrPercent);
        // A size of 0 or less becomes 100, the full size.
        data->music.percent = percent > 0 ? percent : int16_t(100);
        for (size_t i = 0; i < std::size(kOssiaOmissionBits); ++i) {
            // Bits are set or cleared one at a time, so flag bits outside the table keep their
            // values.
            if (IsDlgItemChecked(dialog, kOssiaAttrFirstOmission + int(i)))
                data->music.flag = uint16_t(data->music.flag | kOssiaOmissionBits[i]);
            else
                data->music.flag = uint16_t(data->music.flag & ~kOssiaOmissionBits[i]);
        }
        data->bounds.topAdd = GetDlgItemMeasurementLong(dialog, kOssiaAttrTopMargin, 0);
        data->bounds.leftAdd = GetDlgItemMeasurementLong(dialog, kOssiaAttrLeftMargin, 0);
        data->bounds.rightAdd = GetDlgItemMeasurementShort(dialog, kOssiaAttrRightMargin, 0);
        data->bounds.centerPull = GetDlgItemMeasurementShort(dialog, kOssiaAttrCenterPull, 0);
        if (data->isNew && data->page != 0)
            data->attachToMeasure = IsDlgItemChecked(dialog, kOssiaAttrAttachMeasure);
        EndDialogBool(dialog, true);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool ShowOssiaAttributesDialog(OssiaMusic& music, OssiaHeader& header, OssiaBounds& bounds, int16_t page,
                               int16_t measure, bool isNew, bool* attachToMeasure)
{
    OssiaAttributesData data;
    data.music = music;
    data.header = header;
    data.bounds = bounds;
    data.page = page;
    data.measure = measure;
    data.isNew = isNew;
    // Without a pointer the attachment starts as the page, and nothing is handed back after OK.
    data.attachToMeasure = attachToMeasure && *attachToMeasure;
    if (!RunDialogBoxBool(kOssiaAttributesDialogId, OssiaAttributesProc, nullptr, &data, nullptr))
        return false;
    music = data.music;
    header = data.header;
    bounds = data.bounds;
    if (attachToMeasure)
        *attachToMeasure = data.attachToMeasure;
    return true;
}
