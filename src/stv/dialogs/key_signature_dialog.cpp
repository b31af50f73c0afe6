/*
 * Runs the modal key dialog on a block that lives on the stack, and writes the chosen key into a
 * range of measures. The dialog handlers keep the key word, mode choice and transposition code in
 * that block up to date, and the preview paints straight from it. The answers are copied to the
 * caller after OK; a cancelled run leaves both the caller's values and the remembered choices
 * alone. The range change then works measure by measure, passing old and new key to the music
 * update before storing the new key, and ends with frames and multimeasure rests.
 */
#include "stv/dialogs/key_signature_dialog.h"

#include <algorithm>

#include "stv/measuretools/busy_cursor.h"
#include "stv/ui/measure_number_fields.h"
#include "velmar/db/undo_edit.h"
#include "velmar/measures/key_change_notes.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/draw_clef.h"
#include "velmar/measuredraw/draw_key_sig.h"
#include "velmar/records/key_format.h"
#include "velmar/services/progress_services.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/eregion.h"
#include "velmar/layout/iulist.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "stv/ui/dialog_check_boxes.h"

namespace {

// The choices kept between runs of the dialog for the program run.
struct KeyDialogChoices {
    int32_t radio = kKeyDlgTransposeListRadio;
    uint8_t simplify = 1;
    int16_t transposeListSel = 1;
    int16_t chromaticListSel = 1;
};
// Read at the start of each run but written back only on OK and only when the caller did not
// supply its own values. The shift choice is not kept, so without caller values it starts off.
KeyDialogChoices g_keyDialogChoices;

// The score list: every staff slot of the score.
constexpr uint16_t kKeyRegionScoreList = 0;
// The largest signed 32-bit value, so the region reaches to the end of its last measure whatever
// that measure's length.
constexpr int32_t kKeyRegionMeasureEnd = 2147483647;

// Where the key's name stands in the preview, in preview pixels.
constexpr int32_t kKeyPreviewNameLeft = 40;
constexpr int32_t kKeyPreviewNameAboveBottom = 5;
// The preview staff: its top line a third down, clef and key from the left.
constexpr int32_t kKeyPreviewMargin = 8;
constexpr int32_t kKeyPreviewLineSpacing = 24;
constexpr int32_t kKeyPreviewClefSpace = 80;

bool KeyWordIsStandard(uint16_t key)
{
    return key < kFirstNonlinearKeyWord;
}

// The low byte is a signed count: 0x01FD has low byte 0xFD, which reads as -3. Without the int8_t
// step it would read as 253.
int16_t KeyWordAccidentals(uint16_t key)
{
    return int16_t(int8_t(key & 0xFF));
}

// The count is cut to 8 bits before it is merged. Mode 1 with count -3 gives 0x0100 | 0xFD =
// 0x01FD; a sign-extended -3 would set all the high bits and wipe out the mode.
uint16_t KeyWordOf(uint16_t mode, int16_t count)
{
    return uint16_t((mode << 8) | uint8_t(count));
}

KEYDIALOGDATA* KeyDialogDataOf(HWND dialog)
{
    return static_cast<KEYDIALOGDATA*>(GetDialogUserData(dialog));
}

// Reads the controls, not the stored selections, so the radio group and both lists must be filled
// and set before this is called.
void RecomputeKeyTransposeCode(HWND dialog, KEYDIALOGDATA& data)
{
    int32_t radio = kKeyDlgNoTransposeRadio;
    if (IsDlgItemChecked(dialog, kKeyDlgTransposeListRadio))
        radio = kKeyDlgTransposeListRadio;
    else if (IsDlgItemChecked(dialog, kKeyDlgChromaticRadio))
        radio = kKeyDlgChromaticRadio;
    data.transposeCode = KeyTranspositionCode(radio, int16_t(GetComboSel(dialog, kKeyDlgTransposeList)),
                                              int16_t(GetComboSel(dialog, kKeyDlgChromaticList)));
}

// The shift box is enabled first and the later tests only take it away again, so their order
// matters. Call this after modeChoice, the key or a radio button has changed, since all of them
// are read here.
void RefreshKeyDialogEnabling(HWND dialog, const KEYDIALOGDATA& data)
{
    EnableDlgItem(dialog, kKeyDlgShiftBox);
    if (data.doRange) {
        const bool range = IsDlgItemChecked(dialog, kKeyDlgRangeRadio);
        const bool single = IsDlgItemChecked(dialog, kKeyDlgSingleRadio);
        const bool from = IsDlgItemChecked(dialog, kKeyDlgFromRadio);
        if (range || single || from) {
            EnableDlgItemIf(dialog, kKeyDlgRangeFirst, range);
            EnableDlgItemIf(dialog, kKeyDlgRangeLast, range);
            EnableDlgItemIf(dialog, kKeyDlgSingleMeasure, single);
            EnableDlgItemIf(dialog, kKeyDlgFromMeasure, from);
            EnableDlgItemIf(dialog, kKeyDlgShiftBox, !from);
        }
    }
    if (data.offerOptions) {
        EnableDlgItemIf(dialog, kKeyDlgTransposeList, IsDlgItemChecked(dialog, kKeyDlgTransposeListRadio));
        EnableDlgItemIf(dialog, kKeyDlgChromaticList, IsDlgItemChecked(dialog, kKeyDlgChromaticRadio));
        // Shifting works on accidental counts, which a key outside the standard words does not
        // offer in that form, so both boxes go off. For a standard key the simplify box follows
        // the check mark of the shift box.
        if (!KeyWordIsStandard(data.key)) {
            DisableDlgItem(dialog, kKeyDlgShiftBox);
            DisableDlgItem(dialog, kKeyDlgSimplifyBox);
        } else {
            EnableDlgItemIf(dialog, kKeyDlgSimplifyBox, IsDlgItemChecked(dialog, kKeyDlgShiftBox));
        }
    } else {
        DisableDlgItem(dialog, kKeyDlgShiftBox);
    }
    EnableDlgItemIf(dialog, kKeyDlgAccidentalBar, data.modeChoice != kKeyModeChoiceOther);
}

// UpdateWindow paints before it returns, so the preview keeps up while the scroll thumb is
// dragged. Change the key and modeChoice first, because the paint reads them at once.
void RepaintKeyPreview(const KEYDIALOGDATA& data)
{
    if (!data.preview)
        return;
    InvalidateRect(data.preview, nullptr, TRUE);
    UpdateWindow(data.preview);
    ValidateRect(data.preview, nullptr);
}

// The staff with clef 0 and the key, and the key's name unless the mode is
// one of the others.
void PaintKeyPreview(HWND control, const KEYDIALOGDATA& data, HDC dc)
{
    RECT client{};
    GetClientRect(control, &client);
    // Each paint starts from a clean control, so a name drawn before does
    // not stay when the mode becomes one without a name.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    if (!GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false))
        return;
    // GlobalGState is shared with other drawing, so its displacement and base are kept here and
    // put back after the preview is drawn.
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    const int32_t keptBase = GlobalGState.GetDeviceYBase();
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(client.bottom);
    const int32_t left = GlobalGState.DevToVvpuX(client.left + kKeyPreviewMargin);
    const int32_t right = GlobalGState.DevToVvpuX(client.right - kKeyPreviewMargin);
    const int32_t height = GlobalGState.DevToVvpuY(client.bottom - client.top);
    // Heights count upward from the bottom of the control, so a third down from the top is two
    // thirds up: a height of 300 gives 200.
    const int32_t top = height - height / 3;
    DrawStaffSegment(top, left, right);
    DrawClef(0, 0, 0, 0, -1, left + kKeyPreviewMargin, top, 100, true, nullptr);
    const KeySpec key(data.key);
    DrawKeySig(key, 0, 0, 0, 0, false, left + kKeyPreviewClefSpace, top, false, false, 100, nullptr,
               kKeyPreviewLineSpacing, -1, nullptr);
    GlobalGState.EndOutput();
    GlobalGState.SetHardDisplacement(keptX, keptY);
    GlobalGState.SetDeviceYBase(keptBase);
    if (data.modeChoice == kKeyModeChoiceOther)
        return;
    // The name is drawn with plain GDI in device pixels, after the graphics state has ended its
    // output on this DC. The font, alignment and background mode are put back afterwards; the
    // stock font needs no deleting.
    Tutorix::CharString name;
    key.GetKeyName(name, false);
    HGDIOBJ keptFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    const UINT keptAlign = SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    const int keptMode = SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, client.left + kKeyPreviewNameLeft, client.bottom - kKeyPreviewNameAboveBottom, name.GetText(),
             int(name.GetLength()));
    SetBkMode(dc, keptMode);
    SetTextAlign(dc, keptAlign);
    SelectObject(dc, keptFont);
}

INT_PTR KeyPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<KEYDIALOGDATA*>(userData);
    if (message != WM_PAINT || !data)
        return DefWindowProcA(control, message, wParam, lParam);
    PAINTSTRUCT paint{};
    // EndPaint runs even when BeginPaint gives no DC; the pair is what clears the update region,
    // and without it Windows would keep sending WM_PAINT.
    if (HDC dc = BeginPaint(control, &paint))
        PaintKeyPreview(control, *data, dc);
    EndPaint(control, &paint);
    return 0;
}

// Fills the lists before selecting in them, and stores the bar handle before anything moves the
// bar. The enabling pass comes last because it reads the radio buttons, check boxes and modeChoice
// set here.
void InitKeyDialog(HWND dialog, KEYDIALOGDATA& data)
{
    data.dialog = dialog;
    FillComboFromResource(dialog, kKeyDlgModeCombo, kKeyModeList);
    FillComboFromResource(dialog, kKeyDlgTransposeList, kKeyTransposeList);
    FillComboFromResource(dialog, kKeyDlgChromaticList, kKeyChromaticList);
    data.accidentalBar = GetDlgItem(dialog, kKeyDlgAccidentalBar);
    SetScrollRange(data.accidentalBar, SB_CTL, -kKeyDialogMaxAccidentals, kKeyDialogMaxAccidentals, FALSE);
    // The bar holds the negated count: a key with count 3 stands at -3, nearer the top, so
    // scrolling up raises the count.
    SetScrollPos(data.accidentalBar, SB_CTL, -KeyWordAccidentals(data.key), TRUE);
    data.preview = CreateDispControl(dialog, kKeyDlgPreviewItem, KeyPreviewProc, &data);

    if (data.doRange) {
        SetDlgItemMeasureNumber(dialog, kKeyDlgRangeFirst, data.firstMeasure, 0);
        SetDlgItemMeasureNumber(dialog, kKeyDlgSingleMeasure, data.firstMeasure, 0);
        SetDlgItemMeasureNumber(dialog, kKeyDlgFromMeasure, data.firstMeasure, 0);
        SetDlgItemMeasureNumber(dialog, kKeyDlgRangeLast, data.lastMeasure, 1);
        // This comes after the four fields are filled, because a change in an edit field sends
        // EN_CHANGE and the handler then checks that field's own radio button. A range of a single
        // measure starts on the "from" choice.
        const int checked = data.firstMeasure == data.lastMeasure ? kKeyDlgFromRadio : kKeyDlgRangeRadio;
        CheckRadioButton(dialog, kKeyDlgRangeRadio, kKeyDlgFromRadio, checked);
    } else {
        for (int item = kKeyDlgRangeRadio; item <= 18; ++item)
            DisableDlgItem(dialog, item);
    }

    const uint16_t mode = KeyWordHighByte(data.key);
    // Mode 0 is major and mode 1 minor; other standard modes and the nonstandard keys share the
    // third choice. For example 0x01FD has high byte 1 and selects minor.
    if (!KeyWordIsStandard(data.key))
        data.modeChoice = kKeyModeChoiceOther;
    else
        data.modeChoice = mode == 0 ? kKeyModeChoiceMajor : mode == 1 ? kKeyModeChoiceMinor : kKeyModeChoiceOther;
    SetComboSel(dialog, kKeyDlgModeCombo, data.modeChoice);

    if (data.offerOptions) {
        CheckRadioButton(dialog, kKeyDlgTransposeListRadio, kKeyDlgNoTransposeRadio, data.transposeRadio);
        SetComboSel(dialog, kKeyDlgTransposeList, data.transposeListSel);
        SetComboSel(dialog, kKeyDlgChromaticList, data.chromaticListSel);
        // Replaces the code the caller passed with the one the controls now stand for. A code
        // without a case in DeriveKeyChoicesFromCode, such as 0, therefore comes back after OK as
        // the code of the remembered choice.
        RecomputeKeyTransposeCode(dialog, data);
        // Cleared before the check boxes are set, so a nonstandard key opens with the shift box
        // unchecked as well as disabled.
        if (!KeyWordIsStandard(data.key))
            data.shiftLaterKeys = 0;
        CheckDlgButton(dialog, kKeyDlgShiftBox, data.shiftLaterKeys ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kKeyDlgSimplifyBox, data.simplifyKeys ? BST_CHECKED : BST_UNCHECKED);
        EnableDlgItemIf(dialog, kKeyDlgSimplifyBox, data.shiftLaterKeys != 0);
    } else {
        for (int item = kKeyDlgTransposeListRadio; item <= kKeyDlgOptionsLabel; ++item)
            DisableDlgItem(dialog, item);
    }
    RefreshKeyDialogEnabling(dialog, data);
}

// Major and minor rebuild the key word around the present count: 0x00FD with minor chosen gives
// mode 2 - 1 = 1 and the word 0x01FD. The third choice leaves the key as it is.
void KeyModeChanged(HWND dialog, KEYDIALOGDATA& data)
{
    const int choice = GetComboSel(dialog, kKeyDlgModeCombo);
    if (choice == kKeyModeChoiceMajor || choice == kKeyModeChoiceMinor) {
        // A nonstandard key's low byte can lie anywhere from -128 to 127, so it is brought within
        // the bar's seven either way before it becomes a major or minor count.
        const int16_t count = std::clamp<int16_t>(KeyWordAccidentals(data.key), -kKeyDialogMaxAccidentals,
                                                  kKeyDialogMaxAccidentals);
        data.key = KeyWordOf(uint16_t(choice - 1), count);
        SetScrollPos(data.accidentalBar, SB_CTL, -count, TRUE);
    }
    // Set before the repaint, since the preview draws the name or leaves it out by this value.
    data.modeChoice = int16_t(choice);
    RepaintKeyPreview(data);
}

// Turns a bar movement into a new key. From position -3 a line up gives -4, which is stored as
// count 4. Scroll codes without a case, such as the end-of-scroll notice, change nothing.
void KeyAccidentalScrolled(KEYDIALOGDATA& data, int code, int thumb)
{
    const int old = GetScrollPos(data.accidentalBar, SB_CTL);
    int position = old;
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        --position;
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        ++position;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = thumb;
        break;
    default:
        return;
    }
    // These starting values serve as the limits should GetScrollRange fail to fill them in.
    int low = -kKeyDialogMaxAccidentals;
    int high = kKeyDialogMaxAccidentals;
    GetScrollRange(data.accidentalBar, SB_CTL, &low, &high);
    position = std::clamp(position, low, high);
    // At either end of the bar the clamped position equals the old one, and returning here avoids
    // a needless repaint.
    if (position == old)
        return;
    SetScrollPos(data.accidentalBar, SB_CTL, position, TRUE);
    const uint16_t mode = KeyWordIsStandard(data.key) ? KeyWordHighByte(data.key) : 0xFF;
    data.key = KeyWordOf(mode, int16_t(-position));
    RepaintKeyPreview(data);
}

INT_PTR KeyDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<KEYDIALOGDATA*>(userData);
    // Messages can arrive without the user data argument; the block is then taken from the dialog
    // itself. Until either source has one, the message is left to default handling.
    if (!data)
        data = KeyDialogDataOf(dialog);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        InitKeyDialog(dialog, *data);
        return TRUE;
    }
    if (message == WM_VSCROLL) {
        // The thumb position arrives as 16 unsigned bits, so -3 comes in as 65533; the int16_t
        // cast restores the sign. Other scroll bars are ignored.
        if (reinterpret_cast<HWND>(lParam) == data->accidentalBar)
            KeyAccidentalScrolled(*data, LOWORD(wParam), int16_t(HIWORD(wParam)));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int notice = HIWORD(wParam);
    switch (item) {
    case IDOK:
        // The two check boxes are what the user leaves them as.
        if (data->offerOptions) {
            data->shiftLaterKeys = IsDlgItemChecked(dialog, kKeyDlgShiftBox) ? 1 : 0;
            data->simplifyKeys = IsDlgItemChecked(dialog, kKeyDlgSimplifyBox) ? 1 : 0;
        }
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    case kKeyDlgModeCombo:
        if (notice == CBN_SELCHANGE) {
            // The mode is handled first because the enabling pass decides on the accidental bar
            // from the new modeChoice.
            KeyModeChanged(dialog, *data);
            RefreshKeyDialogEnabling(dialog, *data);
        }
        return TRUE;
    case kKeyDlgRangeFirst:
    case kKeyDlgRangeLast:
    case kKeyDlgSingleMeasure:
    case kKeyDlgFromMeasure:
        // Typing in a measure field selects the radio button it belongs to: field 13 checks 12,
        // field 16 checks 15, and fields 9 and 11 both check 8.
        if (notice == EN_CHANGE && data->doRange) {
            const int radio = item == kKeyDlgSingleMeasure ? kKeyDlgSingleRadio
                              : item == kKeyDlgFromMeasure ? kKeyDlgFromRadio
                                                           : kKeyDlgRangeRadio;
            CheckRadioButton(dialog, kKeyDlgRangeRadio, kKeyDlgFromRadio, radio);
            RefreshKeyDialogEnabling(dialog, *data);
        }
        return TRUE;
    case kKeyDlgRangeRadio:
    case kKeyDlgSingleRadio:
    case kKeyDlgFromRadio:
        RefreshKeyDialogEnabling(dialog, *data);
        return TRUE;
    case kKeyDlgTransposeListRadio:
    case kKeyDlgChromaticRadio:
    case kKeyDlgNoTransposeRadio:
        // The control id itself is the stored choice, and it is also what KeyTranspositionCode
        // compares with.
        data->transposeRadio = item;
        RecomputeKeyTransposeCode(dialog, *data);
        RefreshKeyDialogEnabling(dialog, *data);
        return TRUE;
    case kKeyDlgTransposeList:
    case kKeyDlgChromaticList:
        if (notice == CBN_SELCHANGE) {
            // Each list keeps its own selection, so switching between the radio buttons does not
            // lose the other list's choice.
            const int16_t selection = int16_t(GetComboSel(dialog, item));
            if (item == kKeyDlgTransposeList)
                data->transposeListSel = selection;
            else
                data->chromaticListSel = selection;
            RecomputeKeyTransposeCode(dialog, *data);
        }
        return TRUE;
    case kKeyDlgShiftBox:
        EnableDlgItemIf(dialog, kKeyDlgSimplifyBox, IsDlgItemChecked(dialog, kKeyDlgShiftBox));
        return TRUE;
    default:
        return FALSE;
    }
}

// The reverse of KeyTranspositionCode for codes 1 to 5: code 4 gives radio 19 with list item 2,
// and 2 + 2 is 4 again. A selection the code says nothing about keeps its value, so the remembered
// choices must be loaded beforehand.
void DeriveKeyChoicesFromCode(KEYDIALOGDATA& data, int32_t code)
{
    switch (code) {
    case 1:
        data.transposeRadio = kKeyDlgNoTransposeRadio;
        break;
    case 2:
        data.transposeRadio = kKeyDlgChromaticRadio;
        data.chromaticListSel = 2;
        break;
    case 3:
        data.transposeRadio = kKeyDlgTransposeListRadio;
        data.transposeListSel = 1;
        break;
    case 4:
        data.transposeRadio = kKeyDlgTransposeListRadio;
        data.transposeListSel = 2;
        break;
    case 5:
        data.transposeRadio = kKeyDlgChromaticRadio;
        data.chromaticListSel = 1;
        break;
    default:
        break;
    }
}

// The key of a measure, or of a staff's independent signature there (0 when
// the staff's record holds no key).
uint16_t KeyBeforeRange(int16_t staff, int16_t measure)
{
    // Also used for the measure just after the range. A staff record without a key counts as key
    // word 0, the same word as major with no accidentals.
    if (staff != 0) {
        IndepSigRec record;
        record.Load(staff, measure);
        return (record.flags & kIndepSigHasKey) ? uint16_t(record.key) : 0;
    }
    MSPEC mspec;
    mspec.Load(measure);
    return uint16_t(mspec.record.key);
}

}  // namespace

int32_t KeyTranspositionCode(int32_t radio, int16_t transposeListSel, int16_t chromaticListSel)
{
    if (radio == kKeyDlgTransposeListRadio)
        return transposeListSel + 2;
    if (radio == kKeyDlgChromaticRadio)
        return chromaticListSel == 1 ? 5 : 2;
    return 1;
}

void SetInitialRange(KEYDIALOGDATA* data, int16_t first, int16_t last)
{
    // With this off, the dialog disables items 8 to 18 and the caller's first and last are not
    // written back.
    data->doRange = 0;
    data->firstMeasure = first;
    data->lastMeasure = last;
}

void ResetKeyDialogChoices()
{
    g_keyDialogChoices = KeyDialogChoices{};
}

bool RunKeySignatureDialog(HWND parent, uint16_t* key, int16_t* first, int16_t* last, int32_t* code, bool* shift,
                           bool* simplify, bool callerValues)
{
    KEYDIALOGDATA data;
    data.key = key ? *key : 0;
    SetInitialRange(&data, first ? *first : 0, last ? *last : 0);
    // All three pointers must be given, which is why the copy back after OK can write through them
    // without testing each one.
    data.offerOptions = (code && shift && simplify) ? 1 : 0;
    data.transposeRadio = g_keyDialogChoices.radio;
    data.simplifyKeys = g_keyDialogChoices.simplify;
    data.transposeListSel = g_keyDialogChoices.transposeListSel;
    data.chromaticListSel = g_keyDialogChoices.chromaticListSel;
    // Laid over the remembered choices loaded above, so a pointer that is null leaves the
    // remembered value in place, or shift off.
    if (callerValues) {
        if (simplify)
            data.simplifyKeys = *simplify ? 1 : 0;
        if (shift)
            data.shiftLaterKeys = *shift ? 1 : 0;
        if (code) {
            data.transposeCode = *code;
            DeriveKeyChoicesFromCode(data, *code);
        }
    }

    StartUndoEdit(kKeySignatureUndoTextId, 0, 0, nullptr, 0, nullptr);
    const bool ok = RunDialogBoxBool(kKeySignatureDialogId, KeyDialogCallback, parent, &data, nullptr);
    // Closed before the result is tested, so a cancelled dialog ends the undo edit too.
    EndUndoEdit(0, 0);
    if (!ok)
        return false;

    if (key)
        *key = data.key;
    if (data.doRange) {
        if (first)
            *first = data.firstMeasure;
        if (last)
            *last = data.lastMeasure;
    }
    if (data.offerOptions) {
        *code = data.transposeCode;
        *shift = data.shiftLaterKeys != 0;
        *simplify = data.simplifyKeys != 0;
    }
    if (!callerValues) {
        g_keyDialogChoices.radio = data.transposeRadio;
        g_keyDialogChoices.simplify = data.simplifyKeys;
        g_keyDialogChoices.transposeListSel = data.transposeListSel;
        g_keyDialogChoices.chromaticListSel = data.chromaticListSel;
    }
    return true;
}

// Both measures are handed back even when the range is rejected. The first measure needs no test
// of its own against the count, because the last one is capped there. In a document of 20
// measures, 25 to 0 becomes 25 to 20 and is rejected.
int ReadMeasureRangeItems(HWND dialog, int firstItem, int lastItem, int16_t* first, int16_t* last)
{
    const int16_t count = GetMeasureCount();
    const int16_t firstMeasure = int16_t(GetDlgItemMeasureNumber(dialog, firstItem));
    int16_t lastMeasure = int16_t(GetDlgItemMeasureNumber(dialog, lastItem));
    const bool lastWasCount = lastMeasure <= 0 || lastMeasure > count;
    if (lastWasCount)
        lastMeasure = count;
    if (first)
        *first = firstMeasure;
    if (last)
        *last = lastMeasure;
    if (firstMeasure <= 0)
        return firstItem;
    if (lastMeasure >= firstMeasure)
        return 0;
    // When the last measure was replaced by the count, the first one is too high and gets the
    // focus. With 10 to 5 the last measure stands as typed, so its own item is returned.
    return lastWasCount ? firstItem : lastItem;
}

// The value is stored before it is checked, so the caller receives an out-of-range number along
// with the item.
int ReadMeasureItem(HWND dialog, int item, int16_t* measure)
{
    const int16_t value = int16_t(GetDlgItemMeasureNumber(dialog, item));
    if (measure)
        *measure = value;
    return (value <= 0 || value > GetMeasureCount()) ? item : 0;
}

// Each measure's old key is read just before it is overwritten, so shifting starts from the keys
// as they stood. Staff 0 works on the measure records, another staff on its independent signature
// records.
void ChangeKeySignatureInRegion(uint16_t key, int16_t first, int16_t last, bool shift, bool simplify, int32_t code,
                                int16_t staff, bool waitCursor)
{
    HCURSOR keptCursor = nullptr;
    if (waitCursor)
        keptCursor = SetCursor(WaitCursor);
    const bool output = GlobalGState.BeginOutput(100.0f, kOutputScreen, false);

    const int16_t chosenCount = KeyWordAccidentals(key);
    int16_t delta = 0;
    uint16_t firstWritten = key;
    uint16_t lastWritten = key;
    int16_t busyPhase = 0;
    // Counted in 32 bits: a 16-bit count wraps past measure 32767 and a
    // range ending there would never end.
    for (int32_t at = first; at <= last; ++at) {
        const int16_t measure = int16_t(at);
        IndepSigRec indep;
        MSPEC mspec;
        uint16_t oldKey = 0;
        if (staff != 0) {
            indep.Load(staff, measure);
            oldKey = uint16_t(indep.key);
        } else {
            mspec.Load(measure);
            mspec.measure = uint16_t(measure);
            oldKey = uint16_t(mspec.record.key);
        }

        uint16_t newKey = key;
        if (shift) {
            // The first measure takes the chosen key and fixes the distance for the rest: count -1
            // changed to 2 gives delta 3, and a later count of 1 becomes 4. If its old key is
            // nonstandard there is no distance to measure, so shift goes off and the whole range
            // gets the chosen key.
            if (measure == first) {
                if (KeyWordIsStandard(oldKey))
                    delta = int16_t(chosenCount - KeyWordAccidentals(oldKey));
                else
                    shift = false;
            } else if (KeyWordIsStandard(oldKey)) {
                const int16_t count = int16_t(KeyWordAccidentals(oldKey) + delta);
                uint16_t mode = KeyWordHighByte(oldKey);
                // A measure key that lands on the chosen count takes the chosen mode too. Changing
                // major with count 0 to minor with count 3 thus turns later major measures of
                // count 0 into minor as well; a staff's independent keys keep their own mode.
                if (staff == 0 && count == chosenCount)
                    mode = KeyWordHighByte(key);
                newKey = KeyWordOf(mode, count);
                // Count 5 with delta 4 gives 9, beyond what the dialog's bar offers; without
                // simplify that count is stored as it is.
                if (simplify)
                    newKey = NormalizeKeyWord(newKey);
            }
        }

        // Runs while the stored record still holds the old key. Code 1, the choice without
        // transposition, makes this call too; only 0 or less skips it.
        if (code > 0)
            ChangeKeyOfStaves(code, measure, oldKey, newKey, staff == 0, staff);

        if (staff != 0) {
            indep.key = int16_t(newKey);
            indep.flags = uint16_t(indep.flags | kIndepSigHasKey);
            indep.Save(staff, measure);
        } else {
            mspec.record.key = int16_t(newKey);
            mspec.Save();
        }
        // Shifting and simplifying can leave the two ends of the range with different keys, so
        // each is kept for its own boundary test below.
        if (measure == first)
            firstWritten = newKey;
        lastWritten = newKey;
        busyPhase = StepAnimatedBusyCursor(busyPhase);
    }

    // An empty range has written nothing, so there are no frames to save and no boundaries to look
    // at.
    if (first <= last) {
        // Every staff of the score over the range, so that stored notes
        // follow the new keys.
        EREGION whole;
        whole.SetIUList(kKeyRegionScoreList);
        whole.SetStart(1, first, 0);
        // Slots count from 1, so the slot count is also the last slot. The region covers the whole
        // list even when one staff's key was changed.
        whole.SetEnd(int16_t(IULIST(kKeyRegionScoreList).CountSlots()), last, kKeyRegionMeasureEnd);
        whole.ResaveFrames();

        // Looked at after the loop, when the written keys are known. With a range of 5 to 8, the
        // boundary 4 to 5 is handled if measure 4 has another key than the one written in 5, and 8
        // to 9 likewise. Range ends at the start or end of the document have no neighbour to
        // compare.
        if (first > 1 && KeyBeforeRange(staff, int16_t(first - 1)) != firstWritten)
            EnsureMultiMeasRestsAt(0, int16_t(first - 1), first, false, nullptr);
        if (last < GetMeasureCount() && KeyBeforeRange(staff, int16_t(last + 1)) != lastWritten)
            EnsureMultiMeasRestsAt(0, last, int16_t(last + 1), false, nullptr);
    }

    // Ends the output only if it was begun above, so the calls stay paired.
    if (output)
        GlobalGState.EndOutput();
    if (waitCursor)
        SetCursor(keptCursor);
}
