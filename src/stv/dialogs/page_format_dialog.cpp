/*
 * Edits the page format of the score or of the parts in a modal dialog, and compares the printer's
 * sheet with the page before printing. SCPageFormat shows the record in the chosen unit, keeps
 * size fields, orientation radios and paper combo in agreement while the user types, and writes to
 * the record only in OnOK, inside one undo edit. The two derived classes differ just in template,
 * record and undo name. The printing half works in points and remembers through a program option
 * whether to warn about a different paper.
 */
#include "stv/dialogs/page_format_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "stv/dialogs/print_settings.h"
#include "stv/dialogs/resize_dialogs.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/current_printer.h"
#include "velmar/options/document_options.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/commdlg.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// A standard staff is 96 VVPU high; the system bottom field shows the margin
// below it, the record keeps it from the staff's top line.
constexpr int32_t kStandardStaffHeight = 96;
// 6144 in 1/64 VVPU: the 96-VVPU staff that scales at 100 percent.
constexpr int32_t kFullScaleStaffHeight64 = 6144;

// A 16-bit length and whether the field shows it negated.
struct LengthField {
    // Fields marked negated hold a distance with the opposite sign in the record: a stored -144 is
    // shown as 144 and turned back on reading. WriteControls and ReadControls both run over this
    // one table, so a new 16-bit length needs only a new row.
    int item;
    int16_t PAGEFORMAT::*field;
    bool negated;
};

constexpr LengthField kLengthFields[] = {
    {kFormatTopField, &PAGEFORMAT::TopMargin, true},
    {kFormatLeftField, &PAGEFORMAT::LeftMargin, false},
    {kFormatBottomField, &PAGEFORMAT::BottomMargin, false},
    {kFormatRightField, &PAGEFORMAT::RightMargin, true},
    {kFormatFacingTopField, &PAGEFORMAT::FacingTopMargin, true},
    {kFormatFacingLeftField, &PAGEFORMAT::FacingLeftMargin, false},
    {kFormatFacingBottomField, &PAGEFORMAT::FacingBottomMargin, false},
    {kFormatFacingRightField, &PAGEFORMAT::FacingRightMargin, true},
    {kFormatFirstPageTopField, &PAGEFORMAT::FirstPageTopMargin, true},
    {kFormatSystemAField, &PAGEFORMAT::SystemValueA, true},
    {kFormatSystemBField, &PAGEFORMAT::SystemValueB, false},
    {kFormatSystemDField, &PAGEFORMAT::SystemValueD, true},
    {kFormatSystemEField, &PAGEFORMAT::SystemValueE, true},
    {kFormatFirstSystemAField, &PAGEFORMAT::FirstSystemValueA, true},
    {kFormatFirstSystemBField, &PAGEFORMAT::FirstSystemValueB, false},
    {kFormatFirstSystemEField, &PAGEFORMAT::FirstSystemValueE, true},
};

}  // namespace

// Combines staff height and system scaling into a whole percentage, working in hundredths of a
// percent and cutting off the rest at the end. A height of 4608 (72 VVPU) at 85 percent gives a =
// 7500, b = 6375 and a result of 63. At 6144 and 100 percent the result is 100.
int32_t PageFormatTotalScaling(int32_t height64, int32_t systemPercent)
{
    const int32_t a = RoundHalfAwayToInt32(double(height64) * 10000.0 / kFullScaleStaffHeight64);
    const int32_t b = RoundHalfAwayToInt32(double(a) * systemPercent / 100.0);
    return b / 100;
}

// The record is the live page format and not a copy, so only OnOK may write to it. The unit starts
// as the program's measurement unit, and SwitchUnit changes it for this dialog alone.
SCPageFormat::SCPageFormat(UINT templateId, PAGEFORMAT* record, int32_t undoNameId)
    : SCStavioDialog(templateId, nullptr, true),
      m_record(record),
      m_unit(GetMeasurementUnit()),
      m_undoNameId(undoNameId)
{
}

SCPageFormatForScore::SCPageFormatForScore()
    : SCPageFormat(kPageFormatForScoreDialog, &ScorePageFormat, kUndoPageFormatForScore)
{
}

SCPageFormatForParts::SCPageFormatForParts()
    : SCPageFormat(kPageFormatForPartsDialog, &PartsPageFormat.format, kUndoPageFormatForParts)
{
}

// Fills the lengths, the staff height and the orientation; percentages and check boxes are set by
// OnInitDialog. It reads the same fields that ReadControls fills, which SwitchUnit depends on.
void SCPageFormat::WriteControls(const PAGEFORMAT& record)
{
    SetItemMeasurementLong(kFormatHeightField, record.PageHeight, m_unit);
    SetItemMeasurementLong(kFormatWidthField, record.PageWidth, m_unit);
    for (const LengthField& f : kLengthFields) {
        // Widened to 32 bits before the sign changes, because the negative of -32768 does not fit
        // in 16.
        const int32_t stored = record.*f.field;
        SetItemMeasurementLong(f.item, f.negated ? -stored : stored, m_unit);
    }
    // A stored -176 is shown as 176 - 96 = 80, the space below the staff; ReadControls gets back
    // to -(80 + 96) = -176.
    SetItemMeasurementLong(kFormatSystemCField, -int32_t(record.SystemValueC) - kStandardStaffHeight, m_unit);
    // The record keeps the height in sixteenths of a VVPU and the field takes sixty-fourths, so a
    // stored 1536 is passed as 6144, the 96-VVPU staff.
    SetItemMeasurementFixed(kFormatStaffHeightField, int32_t(record.StaffHeight) * 4, m_unit);
    // A square page counts as portrait, here and in SizeChanged.
    const bool landscape = record.PageHeight < record.PageWidth;
    ::CheckRadioButton(GetSafeHwnd(), kFormatLandscapeRadio, kFormatPortraitRadio,
                       landscape ? kFormatLandscapeRadio : kFormatPortraitRadio);
}

// Takes the fields as lengths in the current unit, so m_unit must still be the one they were
// written in. Lengths too large for the 16-bit fields are clamped to the limit and do not wrap;
// page height and width are stored without that step.
void SCPageFormat::ReadControls(PAGEFORMAT* record)
{
    if (!record)
        return;
    record->PageHeight = GetItemMeasurementLong(kFormatHeightField, m_unit);
    record->PageWidth = GetItemMeasurementLong(kFormatWidthField, m_unit);
    for (const LengthField& f : kLengthFields) {
        const int32_t shown = GetItemMeasurementLong(f.item, m_unit);
        record->*f.field = ClampToInt16(f.negated ? -shown : shown);
    }
    record->SystemValueC = ClampToInt16(-(GetItemMeasurementLong(kFormatSystemCField, m_unit) + kStandardStaffHeight));
    const int32_t height64 = GetItemMeasurementFixed(kFormatStaffHeightField, m_unit);
    // Back from sixty-fourths to sixteenths, rounded to the nearest: 6146 / 4 = 1536.5 becomes
    // 1537.
    record->StaffHeight = ClampToInt16(RoundHalfAwayToInt32(double(height64) / 4.0));
}

int SCPageFormat::FindPaperSize(int32_t larger, int32_t smaller) const
{
    return ::FindPaperSize(m_paperSizes, larger, smaller);
}

// Makes the radios and the paper combo follow the two size fields. The lookup gets the larger side
// first, so a page finds the same paper in either orientation.
void SCPageFormat::SizeChanged()
{
    const int32_t height = GetItemMeasurementLong(kFormatHeightField, m_unit);
    const int32_t width = GetItemMeasurementLong(kFormatWidthField, m_unit);
    ::CheckRadioButton(GetSafeHwnd(), kFormatLandscapeRadio, kFormatPortraitRadio,
                       height < width ? kFormatLandscapeRadio : kFormatPortraitRadio);
    SetComboSel(GetSafeHwnd(), kFormatPaperCombo, FindPaperSize(std::max(height, width), std::min(height, width)));
}

void SCPageFormat::PaperChosen()
{
    const int a = GetComboSel(GetSafeHwnd(), kFormatPaperCombo) - 1;
    // The item after the last paper is the "other" entry added by OnInitDialog; choosing it gives
    // an index equal to the list size and leaves the fields alone.
    if (a < 0 || a >= int(m_paperSizes.size()))
        return;
    const PaperSize& size = m_paperSizes[size_t(a)];
    // Read once before the fields change: writing the height can run SizeChanged while the width
    // is still the old one, and that may flip the radios.
    const bool portrait = IsButtonChecked(kFormatPortraitRadio);
    SetItemMeasurementLong(kFormatHeightField, portrait ? size.second : size.first, m_unit);
    SetItemMeasurementLong(kFormatWidthField, portrait ? size.first : size.second, m_unit);
    // Run again once both fields are in place, so that radios and combo reflect the complete size.
    SizeChanged();
}

// Swaps the sides only when they contradict the radio: a page 3000 high and 2000 wide becomes 2000
// by 3000 for landscape, while one already wider than high, or square, stays. Both values are read
// before either is written, or the second write would copy the first.
void SCPageFormat::Orient(bool landscape)
{
    const int32_t height = GetItemMeasurementLong(kFormatHeightField, m_unit);
    const int32_t width = GetItemMeasurementLong(kFormatWidthField, m_unit);
    if (landscape ? height > width : height < width) {
        SetItemMeasurementLong(kFormatHeightField, width, m_unit);
        SetItemMeasurementLong(kFormatWidthField, height, m_unit);
    }
}

// Reads the lengths in the old unit, changes m_unit and writes them out in the new one; the order
// matters, as the numbers in the fields mean nothing without their unit. The scratch record
// carries only what ReadControls fills, so a field added to WriteControls must be read there too.
void SCPageFormat::SwitchUnit()
{
    PAGEFORMAT scratch;
    ReadControls(&scratch);
    const int chosen = GetComboSel(GetSafeHwnd(), kFormatUnitCombo);
    if (chosen > 0)
        m_unit = chosen;
    WriteControls(scratch);
}

// Uses what the fields hold now, so the figure follows typing before anything is stored.
void SCPageFormat::UpdateTotalScaling()
{
    const int32_t height64 = GetItemMeasurementFixed(kFormatStaffHeightField, m_unit);
    const int32_t percent = GetItemShort(kFormatSystemPercentField);
    char text[32] = {};
    std::snprintf(text, sizeof text, "%d %%", PageFormatTotalScaling(height64, percent));
    SetItemText(kFormatTotalScalingText, text);
}

void SCPageFormat::EnableWithCheck(int check, std::initializer_list<int> items)
{
    const bool on = IsButtonChecked(check);
    for (int item : items)
        EnableItem(item, on);
}

// The order counts: papers are loaded before the size fields are filled, since a change there
// looks them up, and SizeChanged and UpdateTotalScaling run after the values they read are in
// place.
BOOL SCPageFormat::OnInitDialog()
{
    const BOOL result = SCStavioDialog::OnInitDialog();
    HWND window = GetSafeHwnd();
    m_paperSizes = LoadPaperSizes();
    // PaperChosen uses the combo position as an index into m_paperSizes, so the items must stay in
    // the order of that list with the "other" entry last.
    for (const PaperSize& size : m_paperSizes)
        ::SendDlgItemMessageA(window, kFormatPaperCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size.name.c_str()));
    char other[128] = {};
    LoadResString(kOtherPaperSizeStringId, other, sizeof other);
    ::SendDlgItemMessageA(window, kFormatPaperCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(other));
    if (m_record)
        WriteControls(*m_record);
    SizeChanged();
    if (m_record) {
        SetItemShort(kFormatPagePercentField, m_record->PagePercent);
        SetItemShort(kFormatSystemPercentField, m_record->SystemPercent);
        // Its OK raises a small percentage and refuses a large one itself.
        LeaveItemRangeToOK(kFormatPagePercentField);
        LeaveItemRangeToOK(kFormatSystemPercentField);
        ::CheckDlgButton(window, kFormatFirstPageOwnTopCheck, m_record->FirstPageOwnTopMargin ? BST_CHECKED : 0);
        ::CheckDlgButton(window, kFormatFirstSystemOwnCheck, m_record->FirstSystemOwnValues ? BST_CHECKED : 0);
        ::CheckDlgButton(window, kFormatUseFacingCheck, m_record->UseFacingMargins ? BST_CHECKED : 0);
    }
    UpdateTotalScaling();
    EnableWithCheck(kFormatFirstPageOwnTopCheck, {kFormatFirstPageTopField});
    EnableWithCheck(kFormatFirstSystemOwnCheck,
                    {kFormatFirstSystemAField, kFormatFirstSystemBField, kFormatFirstSystemEField});
    EnableWithCheck(kFormatUseFacingCheck,
                    {kFormatFacingTopField, kFormatFacingLeftField, kFormatFacingRightField, kFormatFacingBottomField});
    FillComboFromResource(window, kFormatUnitCombo, kMeasurementUnitListResource);
    SetComboSel(window, kFormatUnitCombo, m_unit);
    return result;
}

// The size, percentage and staff height fields react to EN_CHANGE, which comes while the user
// types and also when the code here sets their text. The handlers must therefore cope with
// half-changed values.
BOOL SCPageFormat::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kFormatUseFacingCheck:
        EnableWithCheck(kFormatUseFacingCheck,
                        {kFormatFacingTopField, kFormatFacingLeftField, kFormatFacingRightField, kFormatFacingBottomField});
        return TRUE;
    case kFormatFirstPageOwnTopCheck:
        EnableWithCheck(kFormatFirstPageOwnTopCheck, {kFormatFirstPageTopField});
        return TRUE;
    case kFormatFirstSystemOwnCheck:
        EnableWithCheck(kFormatFirstSystemOwnCheck,
                        {kFormatFirstSystemAField, kFormatFirstSystemBField, kFormatFirstSystemEField});
        return TRUE;
    case kFormatUnitCombo:
        if (code == CBN_SELCHANGE)
            SwitchUnit();
        return TRUE;
    case kFormatPaperCombo:
        if (code == CBN_SELCHANGE)
            PaperChosen();
        return TRUE;
    case kFormatPortraitRadio:
    case kFormatLandscapeRadio:
        if (code == BN_CLICKED)
            Orient(item == kFormatLandscapeRadio);
        return TRUE;
    case kFormatHeightField:
    case kFormatWidthField:
        if (code == EN_CHANGE)
            SizeChanged();
        return TRUE;
    case kFormatSystemPercentField:
    case kFormatStaffHeightField:
        if (code == EN_CHANGE)
            UpdateTotalScaling();
        return TRUE;
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

void SCPageFormat::OnOK()
{
    // A percentage too large for the record stays in its field, refused,
    // rather than being stored wrapped round.
    int16_t pagePercent = 0, systemPercent = 0;
    // Both checks come before the first write, so a refused percentage leaves the dialog open and
    // the record untouched. If the page percentage is refused, the system percentage is not looked
    // at yet.
    if (!GetItemShortChecked(kFormatPagePercentField, kSmallestFormatPercent, INT16_MAX, &pagePercent) ||
        !GetItemShortChecked(kFormatSystemPercentField, kSmallestFormatPercent, INT16_MAX, &systemPercent))
        return;
    if (m_record) {
        // The options are saved once before the edit opens and again inside it, so the second save
        // stores what this dialog changed as part of the undo edit.
        SaveDocumentOptions();
        StartUndoEdit(m_undoNameId, 0, 0, nullptr, 0, nullptr);
        ReadControls(m_record);
        m_record->FirstPageOwnTopMargin = IsButtonChecked(kFormatFirstPageOwnTopCheck) ? 1 : 0;
        m_record->FirstSystemOwnValues = IsButtonChecked(kFormatFirstSystemOwnCheck) ? 1 : 0;
        m_record->UseFacingMargins = IsButtonChecked(kFormatUseFacingCheck) ? 1 : 0;
        // A percentage below the smallest one is raised to it, not refused.
        m_record->PagePercent = std::max(kSmallestFormatPercent, pagePercent);
        m_record->SystemPercent = std::max(kSmallestFormatPercent, systemPercent);
        SaveDocumentOptions();
        EndUndoEdit(1, 0);
    }
    SCStavioDialog::OnOK();
}

void RunPageFormatForScoreCommand()
{
    SCPageFormatForScore dialog;
    dialog.DoModal();
}

void RunPageFormatForPartsCommand()
{
    SCPageFormatForParts dialog;
    dialog.DoModal();
}

bool GetShowPaperSizeWarning()
{
    return GetProgramOptionValue(kOptionShowPaperSizeWarning) != 0;
}

void SetShowPaperSizeWarning(bool show)
{
    SetProgramOptionValue(kOptionShowPaperSizeWarning, show ? 1 : 0);
}

namespace {

constexpr int kPaperWarningDialog = IDD_PAPER_WARNING;
constexpr int kPaperWarningText = 10;
constexpr int kPaperWarningDontShow = 1529;
constexpr int kPaperWarningString = IDS_PAPER_WARNING;
// Sheets within this much of the page (points, about 2 mm) are its paper.
constexpr float kPaperTolerancePoints = 6.0f;
// An inch is 72 points and 254 tenths of a millimetre.
constexpr double kTenthMmPerPoint = 254.0 / 72.0;

// "A4 (210 x 297 mm)", or the size alone for a paper without a name.
std::string PaperWords(float widthPoints, float heightPoints)
{
    // Rounds to tenths of a millimetre, then to whole ones in the text: 595 by 842 points becomes
    // 2099 by 2970 and reads "210 x 297 mm".
    const LONG width = LONG(widthPoints * kTenthMmPerPoint + 0.5);
    const LONG height = LONG(heightPoints * kTenthMmPerPoint + 0.5);
    char size[64] = {};
    std::snprintf(size, sizeof size, "%ld x %ld mm", long((width + 5) / 10), long((height + 5) / 10));
    // The shorter side goes first, so a sheet lying on its side finds the same paper; the word
    // "landscape" is added from the real sides. A size that matches no paper gives DMPAPER_USER,
    // which keeps the loop from running.
    const short id = StvPaperIdForSize(std::min(width, height), std::max(width, height));
    int count = 0;
    const StvPaper* papers = StvStandardPapers(&count);
    for (int i = 0; i < count && id != DMPAPER_USER; ++i)
        if (StvPaperIdForSize(papers[i].width, papers[i].height) == id)
            return std::string(papers[i].name) + (width > height ? " landscape" : "") + " (" + size + ")";
    return size;
}

// Ends with the id of the button, which the caller compares with IDCANCEL. The box against further
// warnings counts only with OK; cancelling leaves the option as it was.
INT_PTR CALLBACK PaperWarningProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        ::SetDlgItemTextA(dialog, kPaperWarningText, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            if (LOWORD(wParam) == IDOK && ::IsDlgButtonChecked(dialog, kPaperWarningDontShow) == BST_CHECKED)
                SetShowPaperSizeWarning(false);
            ::EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

// Returns false only when the user cancels the warning. Without a printer, or with a resolution of
// 0 or less, there is nothing to compare and printing goes on.
bool CheckPaperSizeBeforePrinting(HDC printer)
{
    if (!printer)
        return true;
    const int dpiX = GetDeviceCaps(printer, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(printer, LOGPIXELSY);
    if (dpiX <= 0 || dpiY <= 0)
        return true;
    // Device pixels become points: 4960 pixels at 600 dpi are 595.2 points, within the tolerance
    // of a page 595 points wide.
    const float sheetWidth = float(GetDeviceCaps(printer, PHYSICALWIDTH)) * 72.0f / float(dpiX);
    const float sheetHeight = float(GetDeviceCaps(printer, PHYSICALHEIGHT)) * 72.0f / float(dpiY);
    float pageWidth = 0, pageHeight = 0;
    GetFirstPageSizePoints(&pageWidth, &pageHeight);
    // Width is compared with width and height with height, so the right paper in the other
    // orientation still counts as different.
    if (std::fabs(sheetWidth - pageWidth) <= kPaperTolerancePoints &&
        std::fabs(sheetHeight - pageHeight) <= kPaperTolerancePoints)
        return true;
    // Set before the option is looked at, so a differing sheet turns it on even for users who no
    // longer see the warning.
    CurrentPrintSettings.fitToSheet = 1;
    if (!GetShowPaperSizeWarning())
        return true;
    char format[512] = {};
    LoadResString(kPaperWarningString, format, sizeof format);
    char text[1024] = {};
    // The string resource serves as the format and needs exactly two %s, the page first and the
    // sheet second.
    std::snprintf(text, sizeof text, format, PaperWords(pageWidth, pageHeight).c_str(),
                  PaperWords(sheetWidth, sheetHeight).c_str());
    // The text buffer is local, which is enough because the call returns only after the box has
    // closed. A box that cannot be opened gives a result other than IDCANCEL, so printing
    // continues.
    const INT_PTR answer = DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kPaperWarningDialog),
                                           MainWindowHandle, PaperWarningProc, LPARAM(text));
    return answer != IDCANCEL;
}

// Measures the whole physical sheet of the current printer in VVPU, 288 to the inch. At 600 dpi,
// 6600 dots make 792 points and 3168 VVPU, and the scale is 600 / 32 = 18.75. Without a printer it
// returns false and leaves the three outputs untouched.
bool GetPrinterPaperSize(int32_t* width, int32_t* height, float* scale)
{
    HDC printer = CreatePrinterDC();
    if (!printer)
        return false;
    const int dpiX = GetDeviceCaps(printer, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(printer, LOGPIXELSY);
    // Points first, then VVPU (four to the point), each step kept as a
    // float as the printer code has always measured the sheet.
    auto toVvpu = [](int dots, int dpi) {
        // A resolution of 0 or less gives a length of 0 instead of a division by zero; the
        // function still returns true.
        if (dpi <= 0)
            return int32_t(0);
        const float points = float(dots) / float(dpi) * 72.0f;
        const float vvpu = points * 288.0f / 72.0f;
        return RoundHalfAwayToInt32(vvpu);
    };
    *width = toVvpu(GetDeviceCaps(printer, PHYSICALWIDTH), dpiX);
    *height = toVvpu(GetDeviceCaps(printer, PHYSICALHEIGHT), dpiY);
    *scale = float(dpiX) / 32.0f;
    // The device context was created here, so it is released here, after the last value has been
    // read from it.
    DeleteDC(printer);
    return true;
}
