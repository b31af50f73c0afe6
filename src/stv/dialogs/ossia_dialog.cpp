/*
 * Runs the ossia frame dialog over working copies of the music, header and bounds records.
 * RunOssiaDialog makes the copies and points an OssiaDialogData at them, InitOssiaDialog fills the
 * controls, and ReadOssiaDialog collects them on OK, after which the copies replace the caller's
 * records. The key and the chosen barline radio live in the dialog data between those two steps,
 * the clef lives in its preview control, and a new time signature goes straight into the header
 * copy. The bracket list is the exception: its editor stores records at once.
 */
#include "stv/dialogs/ossia_dialog.h"

#include "stv/dialogs/bracket_list_dialog.h"
#include "stv/dialogs/key_signature_dialog.h"
#include "stv/markingtools/clef_dialogs.h"
#include "stv/markingtools/clef_palette.h"
#include "stv/pagetools/timesig_dialog.h"
#include "stv/ui/measure_number_fields.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/records/timesig.h"
#include "velmar/records/ossia_records.h"
#include "velmar/shapes/shape_list.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace {

// The measure field's right-button menu: the "from" kind.
constexpr int32_t kOssiaMeasureFilter = 2;
// Bits 8 to 14 of the music flag, cleared by ReadOssiaDialog before the boxes set them anew. A
// hide bit in kShowChecks must lie inside this mask, or checking its box again would not clear it.
constexpr uint16_t kOssiaHiddenItemBits = 0x7F00;

// Each "show" check box and the music flag bit that hides its item.
struct ShowCheck {
    int item;
    uint16_t hideBit;
};
constexpr ShowCheck kShowChecks[] = {
    {kOssiaShowClef, kOssiaMusicNoClef},          {kOssiaShowRepeats, kOssiaMusicNoRepeats},
    {kOssiaShowKey, kOssiaMusicNoKeySig},         {kOssiaShowLeftBarline, kOssiaMusicNoLeftLine},
    {kOssiaShowExpressions, kOssiaMusicNoExpressions}, {kOssiaShowStaffLines, kOssiaMusicNoStaffLines},
    {kOssiaShowTime, kOssiaMusicNoTimeSig},
};

struct BarlineRadio {
    uint16_t kind;
    int radio;
};
// Kinds and radios do not run in step: 0x30 is radio 27 while 0x50 is radio 25, so neither can be
// computed from the other. Radio 28 is missing here because it stands for no barline.
constexpr BarlineRadio kBarlineRadios[] = {
    {0x10, 23}, {0x20, 24}, {0x30, 27}, {0x40, 26}, {0x50, 25}, {0x60, 29},
};
constexpr int kNoBarlineRadio = 28;

// Sets the two attachment radios and disables what the user may not choose. Outside page view it
// also changes data, forcing attachment to the measure whatever the caller passed in.
void ShowAttachment(HWND dialog, OssiaDialogData& data)
{
    if (GetCurrentViewMode() != kPageViewMode) {
        // Only a page shown as a page can hold an ossia frame of its own.
        data.attachToMeasure = true;
        CheckDlgButton(dialog, kOssiaAttachMeasure, BST_CHECKED);
        CheckDlgButton(dialog, kOssiaAttachPage, BST_UNCHECKED);
        EnableDlgItemIf(dialog, kOssiaAttachPage, false);
        EnableDlgItemIf(dialog, kOssiaPageShown, false);
        return;
    }
    CheckDlgButton(dialog, kOssiaAttachMeasure, data.attachToMeasure ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kOssiaAttachPage, data.attachToMeasure ? BST_UNCHECKED : BST_CHECKED);
    if (data.choiceAllowed)
        return;
    // Only the side not in use is disabled: with attachment to the measure, the page radio and the
    // page number field go grey.
    EnableDlgItemIf(dialog, data.attachToMeasure ? kOssiaAttachPage : kOssiaAttachMeasure, false);
    EnableDlgItemIf(dialog, data.attachToMeasure ? kOssiaPageShown : kOssiaMeasureShown, false);
}

void InitOssiaDialog(HWND dialog, OssiaDialogData& data)
{
    const OssiaMusic& music = *data.assignment;
    const OssiaHeader& frame = *data.frame;
    const OssiaBounds& margins = *data.margins;
    data.staffCombo.AttachStaffList(dialog, kOssiaSourceStaff, 0, false);
    data.staffCombo.SelectStaff(music.qinst);
    ShowAttachment(dialog, data);
    SetDlgItemMeasureNumber(dialog, kOssiaMeasureShown, data.measure, kOssiaMeasureFilter);
    SetDlgItemShort(dialog, kOssiaPageShown, data.page);
    ClefPreview::Attach(dialog, kOssiaClefDisplay, frame.clef);
    SetDlgItemMeasureNumber(dialog, kOssiaSourceMeasure, music.qmeasure, kOssiaMeasureFilter);
    SetDlgItemShort(dialog, kOssiaShapeListId, frame.group);
    SetDlgItemShort(dialog, kOssiaPercent, music.GetEffectivePercent());
    SetDlgItemMeasurementLong(dialog, kOssiaTopMargin, margins.topAdd, 0);
    SetDlgItemMeasurementLong(dialog, kOssiaLeftMargin, margins.leftAdd, 0);
    SetDlgItemMeasurementShort(dialog, kOssiaRightMargin, margins.rightAdd, 0);
    SetDlgItemMeasurementShort(dialog, kOssiaCenterPull, margins.centerPull, 0);
    // The boxes say "show" while the bits say "hide", so a set bit leaves its box unchecked;
    // ReadOssiaDialog turns the sense back.
    for (const ShowCheck& check : kShowChecks)
        CheckDlgButton(dialog, check.item, (music.flag & check.hideBit) ? BST_UNCHECKED : BST_CHECKED);
    data.barlineRadio = OssiaBarlineRadio(frame.GetBarline());
    CheckDlgButton(dialog, data.barlineRadio, BST_CHECKED);
    // No control holds the key, so it is kept here for the key button to change and
    // ReadOssiaDialog to store.
    data.key = frame.key;
}

// Reads the bracket list of the id in the field, runs its editor and, on
// OK, stores it under that id (a list not stored yet takes the first free
// one); brackets removed in the editor leave the stored list too.
void EditShapeList(HWND dialog)
{
    uint16_t id = uint16_t(GetDlgItemShort(dialog, kOssiaShapeListId));
    BRACKETREC brackets[kOssiaShapeListCapacity] = {};
    // An id without a first record counts as no list, so the editor starts empty and a free id is
    // looked for after OK.
    if (id != 0 && !DetailRecordExists(kShapeListTag, id, 0, 0))
        id = 0;
    for (int16_t i = 0; id != 0 && i < kOssiaShapeListCapacity; ++i)
        if (!LoadDetailRecord(kShapeListTag, id, 0, i, &brackets[i], nullptr))
            break;
    if (!RunBracketListDialog(dialog, brackets, kOssiaShapeListCapacity))
        return;
    if (id == 0)
        id = FindFreeDetailCmp1(kShapeListTag, 1, 0);
    int16_t stored = 0;
    for (const BRACKETREC& bracket : brackets) {
        // Style 0 marks the end of the list. The array starts zeroed, so slots that were never
        // filled end it as well.
        if (bracket.style == 0)
            break;
        SaveDetailRecord(kShapeListTag, id, 0, stored++, &bracket);
    }
    // With five brackets stored and three left, entries 0 to 2 are overwritten and those from 3 on
    // are deleted here; otherwise the old tail would come back at the next load.
    if (DetailRecordExists(kShapeListTag, id, 0, stored))
        DeleteDetailRecords(kShapeListTag, id, 0, stored, 0x7FFF);
    // The list itself is stored by now, whichever button closes the ossia dialog later; only the
    // id in this field waits for OK to reach the header.
    SetDlgItemShort(dialog, kOssiaShapeListId, int16_t(id));
}

// Works on the header copy, so a time signature accepted here is still dropped if the ossia dialog
// is cancelled.
void EditTimeSignature(HWND dialog, OssiaHeader& frame)
{
    TIMESIG time = frame.GetTimeSig();
    if (RunTimeSigDialog(dialog, 0, &time, nullptr, nullptr))
        frame.SetTimeSig(time);
}

void ReadOssiaDialog(HWND dialog, OssiaDialogData& data)
{
    OssiaMusic& music = *data.assignment;
    OssiaHeader& frame = *data.frame;
    OssiaBounds& margins = *data.margins;
    data.attachToMeasure =
        GetCurrentViewMode() != kPageViewMode || IsDlgItemChecked(dialog, kOssiaAttachMeasure);
    // With no staff selected the record keeps its source staff.
    if (data.staffCombo.GetSel() > 0)
        music.qinst = int16_t(data.staffCombo.GetSelStaff());
    // A measure that cannot be shown keeps the one the frame had.
    const int shown = GetDlgItemMeasureNumber(dialog, kOssiaSourceMeasure);
    // The upper limit protects the cast: 40000 would turn into -25536 as a 16-bit measure.
    if (shown > 0 && shown <= 0x7FFF)
        music.qmeasure = int16_t(shown);
    frame.group = GetDlgItemShort(dialog, kOssiaShapeListId);
    const int16_t percent = GetDlgItemShort(dialog, kOssiaPercent);
    // A size of 0 or less would make the frame vanish: the full size.
    music.percent = percent > 0 ? percent : int16_t(100);
    margins.topAdd = GetDlgItemMeasurementLong(dialog, kOssiaTopMargin, 0);
    margins.leftAdd = GetDlgItemMeasurementLong(dialog, kOssiaLeftMargin, 0);
    margins.rightAdd = GetDlgItemMeasurementShort(dialog, kOssiaRightMargin, 0);
    margins.centerPull = GetDlgItemMeasurementShort(dialog, kOssiaCenterPull, 0);
    // Clearing all the hide bits first means the loop only has to set those of unchecked boxes;
    // bits outside the mask stay.
    music.flag = uint16_t(music.flag & ~kOssiaHiddenItemBits);
    for (const ShowCheck& check : kShowChecks)
        if (!IsDlgItemChecked(dialog, check.item))
            music.flag = uint16_t(music.flag | check.hideBit);
    // Taken from the tracked radio and not from the buttons, so barlineRadio must follow each
    // click.
    frame.SetBarline(OssiaBarlineOfRadio(data.barlineRadio));
    const uint16_t clef = ClefPreview::Get(dialog, kOssiaClefDisplay);
    if (clef != kNoClefPreview)
        frame.clef = int16_t(clef);
    frame.key = data.key;
}

}  // namespace

// A kind not in the table, 0 included, gives radio 28, so one radio is checked for whatever the
// header holds.
int OssiaBarlineRadio(uint16_t kind)
{
    for (const BarlineRadio& entry : kBarlineRadios)
        if (entry.kind == kind)
            return entry.radio;
    return kNoBarlineRadio;
}

// Turns radio 28, like a number outside the table, into 0; the six listed kinds come back as they
// went in.
uint16_t OssiaBarlineOfRadio(int radio)
{
    for (const BarlineRadio& entry : kBarlineRadios)
        if (entry.radio == radio)
            return entry.kind;
    return 0;
}

INT_PTR OssiaDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<OssiaDialogData*>(userData);
    if (!data || !data->assignment || !data->frame || !data->margins)
        return FALSE;
    if (message == WM_INITDIALOG) {
        InitOssiaDialog(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    switch (item) {
    case IDOK:
        ReadOssiaDialog(dialog, *data);
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kOssiaEditShapeList:
        EditShapeList(dialog);
        return TRUE;
    case kOssiaKeyButton: {
        uint16_t key = uint16_t(data->key);
        int16_t first = 0;
        int16_t last = 0;
        if (RunKeySignatureDialog(dialog, &key, &first, &last, nullptr, nullptr, nullptr, false))
            data->key = int16_t(key);
        return TRUE;
    }
    case kOssiaTimeButton:
        EditTimeSignature(dialog, *data->frame);
        return TRUE;
    case kOssiaClefButton: {
        int16_t clef = int16_t(ClefPreview::Get(dialog, kOssiaClefDisplay));
        if (ChooseClef(dialog, &clef))
            ClefPreview::Set(dialog, kOssiaClefDisplay, clef);
        return TRUE;
    }
    default:
        break;
    }
    // The barline radios are switched by hand: the old one is unchecked, the new one checked and
    // remembered. For a click on the radio already chosen the first step is skipped.
    if (item >= kOssiaFirstBarlineRadio && item <= kOssiaLastBarlineRadio) {
        if (item != data->barlineRadio)
            CheckDlgButton(dialog, data->barlineRadio, BST_UNCHECKED);
        CheckDlgButton(dialog, item, BST_CHECKED);
        data->barlineRadio = item;
        return TRUE;
    }
    return FALSE;
}

// Without all three records nothing runs and the attachment flag is not written. A null
// attachToMeasure is allowed and starts the dialog attached to the measure.
bool RunOssiaDialog(HWND parent, OssiaMusic* assignment, OssiaHeader* frame, OssiaBounds* margins, int16_t page,
                    int16_t measure, bool choiceAllowed, bool* attachToMeasure)
{
    if (!assignment || !frame || !margins)
        return false;
    // The records change only on OK: the dialog works on copies.
    OssiaMusic music = *assignment;
    OssiaHeader header = *frame;
    OssiaBounds bounds = *margins;
    OssiaDialogData data;
    data.assignment = &music;
    data.frame = &header;
    data.margins = &bounds;
    data.attachToMeasure = !attachToMeasure || *attachToMeasure;
    data.measure = measure;
    data.page = page;
    data.choiceAllowed = choiceAllowed;
    const bool ok = RunDialogBoxBool(kOssiaDialogId, OssiaDialogProc, parent, &data, nullptr);
    if (ok) {
        *assignment = music;
        *frame = header;
        *margins = bounds;
    } else if (GetCurrentViewMode() != kPageViewMode) {
        // InitOssiaDialog normally sets this already; here it also holds when the dialog ended
        // without getting that far. In page view a cancelled dialog hands back the flag as it came
        // in, since the radios are read only on OK.
        data.attachToMeasure = true;
    }
    if (attachToMeasure)
        *attachToMeasure = data.attachToMeasure;
    return ok;
}
