/*
 * Edits a private copy of the tie settings, m_settings, and leaves the document alone until
 * RunTieContourDialog stores the result. The contours share one set of end fields: ShowEnd fills
 * them from entry m_shown, ReadEnd writes them back, and SwitchEntry does both around a change of
 * contour. The three lengths and the remaining settings have fields of their own, which OnOK
 * reads. The last selection is kept in a file-wide variable, so it outlives the dialog. The
 * picture follows the field that has the focus.
 */
#include "stv/options/tie_contour_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "stv/ui/document_views.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

// Each row starts with the span, followed by the left and right ends, which are alike. The first
// three spans rise, as OnOK demands; the fourth row is the end-piece contour, whose span this
// dialog neither shows nor reads.
const TieContour DefaultTieContours[kTieContourCount] = {
    {174, {409, 18, 8}, {409, 18, 8}},
    {288, {409, 36, 8}, {409, 36, 8}},
    {576, {409, 50, 8}, {409, 50, 8}},
    {0, {409, 18, 8}, {409, 18, 8}},
};

namespace {

constexpr int32_t kTieFieldUnit = 0;
constexpr int kTiePercentDecimals = 2;
// Short, medium and long ties share their fixed insets.
constexpr int kTieSharedFixedEntries = 3;

// Counts from 0 like the entries. SetSelection accepts any number, so FillControls clamps it
// before use.
int g_tieContourSelection = 0;

// The field ids of one end, which let ShowEnd and ReadEnd serve both ends with the same code.
struct TieEndItems {
    int height;
    int fixed;
    int relative;
};
constexpr TieEndItems kTieLeftEnd = {kTieLeftHeightField, kTieLeftFixedField, kTieLeftRelativeField};
constexpr TieEndItems kTieRightEnd = {kTieRightHeightField, kTieRightFixedField, kTieRightRelativeField};

// ShowPicture hides everything listed here before it shows one. A picture left out of the list
// would stay visible under the next.
constexpr int kTiePictures[] = {kTieNeutralPicture, kTieLeftHeightPicture, kTieLeftInsetPicture,
                             kTieRightHeightPicture, kTieRightInsetPicture};

int TiePictureOfField(int field)
{
    switch (field) {
    case kTieLeftHeightField:
        return kTieLeftHeightPicture;
    case kTieLeftFixedField:
    case kTieLeftRelativeField:
        return kTieLeftInsetPicture;
    case kTieRightHeightField:
        return kTieRightHeightPicture;
    case kTieRightFixedField:
    case kTieRightRelativeField:
        return kTieRightInsetPicture;
    default:
        return 0;
    }
}

}  // namespace

// Turns the percentage into 1/2048 steps: 20 percent is 409.6 and is stored as 410. At 1600
// percent the result would be 32768, so it is held at 32767; clamping before the cast matters
// because converting an out-of-range double to an integer is undefined.
int16_t RelativeInsetFromPercent(double percent)
{
    // Beyond about 1600 percent the inset no longer fits its 16 bits.
    const double stored = std::round(percent * 2048.0 / 100.0);
    return int16_t(std::clamp(stored, double(INT16_MIN), double(INT16_MAX)));
}

// Copies the document's globals into this struct. The switches kept as single bytes become exactly
// 0 or 1, while insetKind and avoidStaffLines keep the stored number. The copy of the table relies
// on TieContours having the same layout and at least the size of entries.
void TieContourSettings::LoadFromOptions()
{
    std::memcpy(entries, TieContours, sizeof entries);
    const TieOptions& o = DocTieOptions;
    avoidStaffLines = o.avoidStaffLines;
    staffLineClearance = o.staffLineClearance;
    insetKind = o.insetMode;
    interpolate = o.interpolateContours ? 1 : 0;
    secondThickness = o.secondThickness;
    firstThickness = o.firstThickness;
    fixedEndPieceContour = o.fixedEndPieceContour ? 1 : 0;
    avoidOnlyInStaff = o.avoidOnlyInStaff ? 1 : 0;
    value4 = Float111b;
}

// Writes the globals only. The option records follow when the caller runs SaveDocumentOptions.
void TieContourSettings::StoreToOptions() const
{
    std::memcpy(TieContours, entries, sizeof entries);
    TieOptions& o = DocTieOptions;
    o.avoidStaffLines = int16_t(avoidStaffLines);
    o.staffLineClearance = staffLineClearance;
    o.insetMode = int16_t(insetKind);
    o.interpolateContours = interpolate != 0;
    o.secondThickness = secondThickness;
    o.firstThickness = firstThickness;
    o.fixedEndPieceContour = fixedEndPieceContour != 0;
    o.avoidOnlyInStaff = avoidOnlyInStaff != 0;
    Float111b = value4;
}

int SCTieContourDlg::GetSelection() { return g_tieContourSelection; }
void SCTieContourDlg::SetSelection(int entry) { g_tieContourSelection = entry; }

// Without settings passed in, the dialog starts with every value at zero, not with the document's
// or the default contours.
SCTieContourDlg::SCTieContourDlg(CWnd* parent) : SCStavioDialog(kTieContourDialogTemplate, parent, true) {}

SCTieContourDlg::SCTieContourDlg(const TieContourSettings& settings, CWnd* parent)
    : SCStavioDialog(kTieContourDialogTemplate, parent, true), m_settings(settings)
{
}

BOOL SCTieContourDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    FillControls();
    return TRUE;
}

// Brings all controls in line with m_settings, both at opening and after Reset. Anything typed but
// not yet read into m_settings is overwritten.
void SCTieContourDlg::FillControls()
{
    m_combo.Attach(m_hWnd, kTieContourCombo, kTieContourKindList);
    // Combo items count from 1 and entries from 0. Giving each item its entry number as value lets
    // the rest of the code work with entry numbers alone.
    for (int i = 0; i < kTieContourCount; ++i)
        m_combo.SetItemValue(i + 1, i);
    const int selection = std::clamp(g_tieContourSelection, 0, kTieContourCount - 1);
    m_combo.SelectValue(selection);
    // Must be set before the ShowEnd calls, which take their entry from it.
    m_shown = selection;

    SetItemMeasurementShort(kTieShortLengthField, m_settings.entries[0].span, kTieFieldUnit);
    SetItemMeasurementShort(kTieMediumLengthField, m_settings.entries[1].span, kTieFieldUnit);
    SetItemMeasurementShort(kTieLongLengthField, m_settings.entries[2].span, kTieFieldUnit);
    ShowEnd(false);
    ShowEnd(true);

    // Only 2 counts as on. Any other stored number shows as unchecked, and OK then turns it into
    // 0.
    if (m_settings.avoidStaffLines == 2)
        CheckItem(kTieSwitch1Check);
    else
        UncheckItem(kTieSwitch1Check);
    SetItemMeasurementShort(kTieValue1Field, m_settings.staffLineClearance, kTieFieldUnit);
    if (m_settings.avoidOnlyInStaff)
        CheckItem(kTieSwitch4Check);
    else
        UncheckItem(kTieSwitch4Check);
    // Reads the check box, so it can only run once the box has been set.
    MatchSwitch1();

    m_insetKindRelative = m_settings.insetKind != 0;
    CheckItem(m_insetKindRelative ? kTieRelativeInsetRadio : kTieFixedInsetRadio);
    UncheckItem(m_insetKindRelative ? kTieFixedInsetRadio : kTieRelativeInsetRadio);
    ApplyInsetKind();

    CheckItem(m_settings.interpolate ? kTieSwitch2SetRadio : kTieSwitch2ClearRadio);
    UncheckItem(m_settings.interpolate ? kTieSwitch2ClearRadio : kTieSwitch2SetRadio);
    SetItemMeasurementShort(kTieValue2Field, m_settings.secondThickness, kTieFieldUnit);
    SetItemMeasurementShort(kTieValue3Field, m_settings.firstThickness, kTieFieldUnit);
    if (m_settings.fixedEndPieceContour)
        CheckItem(kTieSwitch3Check);
    else
        UncheckItem(kTieSwitch3Check);
    SetItemMeasurement(kTieValue4Field, m_settings.value4, kTieFieldUnit);
    // Taken after the field is filled, since OnOK compares with the text as it was formatted, not
    // with the number.
    m_value4Shown = ItemText(kTieValue4Field);

    // Forced, so that the pictures are set right even when m_picture already names the neutral
    // one.
    ShowPicture(kTieNeutralPicture, true);
}

// Fills the three fields of one end from the shown entry. The relative inset is turned from 1/2048
// into percent: 1024 shows as 50.00, and 409 shows as 19.97. One step is about 0.05 percent, so
// two decimals are enough for ReadEnd to get the same number back.
void SCTieContourDlg::ShowEnd(bool right)
{
    const TieEndItems& items = right ? kTieRightEnd : kTieLeftEnd;
    const TieContour& entry = m_settings.entries[m_shown];
    const TieContourSide& side = right ? entry.right : entry.left;
    // The three shared fixed insets are shown as the short tie's.
    const TieContour& fixedFrom = m_shown < kTieSharedFixedEntries ? m_settings.entries[0] : entry;
    const TieContourSide& fixedSide = right ? fixedFrom.right : fixedFrom.left;
    SetItemMeasurementShort(items.height, side.height, kTieFieldUnit);
    SetItemMeasurementShort(items.fixed, fixedSide.fixedInset, kTieFieldUnit);
    SetItemDouble(items.relative, side.relativeInset * 100.0 / 2048.0, kTiePercentDecimals);
}

// Writes one end's fields to the entry m_shown names, so it must run before m_shown moves on. Both
// kinds of inset are read, including the one whose field is disabled, and so the unused kind is
// kept.
void SCTieContourDlg::ReadEnd(bool right)
{
    const TieEndItems& items = right ? kTieRightEnd : kTieLeftEnd;
    TieContourSide side{};
    side.height = GetItemMeasurementShort(items.height, kTieFieldUnit);
    side.fixedInset = GetItemMeasurementShort(items.fixed, kTieFieldUnit);
    side.relativeInset = RelativeInsetFromPercent(GetItemDouble(items.relative));
    TieContour& entry = m_settings.entries[m_shown];
    (right ? entry.right : entry.left) = side;
    if (m_shown < kTieSharedFixedEntries) {
        // A fixed inset typed for any of the first three contours goes to all of them: 20 entered
        // for medium ties also becomes that of short and long ones, while the end-piece contour
        // keeps its own. As the fields show the short tie's inset, reading them back evens out
        // differing values even if nothing was typed.
        for (int i = 0; i < kTieSharedFixedEntries; ++i)
            (right ? m_settings.entries[i].right : m_settings.entries[i].left).fixedInset = side.fixedInset;
    }
}

// Disabled controls keep their contents, and OnOK still reads them, so turning the switch off
// doesn't lose the clearance or the other check.
void SCTieContourDlg::MatchSwitch1()
{
    const bool on = IsItemChecked(kTieSwitch1Check);
    EnableItem(kTieSwitch4Check, on);
    EnableItem(kTieValue1Field, on);
}

void SCTieContourDlg::ApplyInsetKind()
{
    const bool relative = IsItemChecked(kTieRelativeInsetRadio);
    EnableItem(kTieLeftRelativeField, relative);
    EnableItem(kTieRightRelativeField, relative);
    EnableItem(kTieLeftFixedField, !relative);
    EnableItem(kTieRightFixedField, !relative);
}

// A click on the radio button that is already set changes nothing and returns early.
// m_insetKindRelative remembers the kind last applied, and FillControls sets it at the start.
void SCTieContourDlg::SwitchInsetKind()
{
    const bool relative = IsItemChecked(kTieRelativeInsetRadio);
    if (relative == m_insetKindRelative)
        return;
    ApplyInsetKind();
    m_insetKindRelative = relative;
}

// Stores both ends under the old entry, then moves m_shown and shows the new one. Reading after
// the move would write the old contour's numbers over the new one's. A missing or out-of-range
// selection leaves everything as it is.
void SCTieContourDlg::SwitchEntry()
{
    const int selected = int(m_combo.GetSelValue());
    if (selected == m_shown || selected < 0 || selected >= kTieContourCount)
        return;
    ReadEnd(false);
    ReadEnd(true);
    m_shown = selected;
    // Remembered at once, so the next opening starts here even if this dialog is cancelled.
    g_tieContourSelection = selected;
    ShowEnd(false);
    ShowEnd(true);
}

// Puts the defaults into the dialog's copy only; Cancel still leaves the document's settings
// untouched.
void SCTieContourDlg::Reset()
{
    std::memcpy(m_settings.entries, DefaultTieContours, sizeof m_settings.entries);
    m_settings.avoidStaffLines = 2;
    m_settings.staffLineClearance = 8;
    m_settings.insetKind = 1;
    m_settings.interpolate = 1;
    m_settings.secondThickness = 6;
    m_settings.firstThickness = 6;
    m_settings.fixedEndPieceContour = 0;
    m_settings.avoidOnlyInStaff = 1;
    m_settings.value4 = 1.0f;
    // Has to be set before FillControls, which takes the contour to show from it.
    g_tieContourSelection = 0;
    FillControls();
}

// Hides all pictures and shows the one asked for. Without force, a repeated request does nothing,
// which avoids needless redrawing.
void SCTieContourDlg::ShowPicture(int picture, bool forced)
{
    if (picture == m_picture && !forced)
        return;
    for (int shown : kTiePictures)
        HideItem(shown);
    ShowItem(picture);
    m_picture = picture;
}

// Notifications from the listed items end here whatever their code, so the base class doesn't see
// them. When the focus goes from one field to another, the field left reports first and brings up
// the neutral picture, then the new field replaces it with its own.
BOOL SCTieContourDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kTieContourCombo:
        if (code == CBN_SELCHANGE)
            SwitchEntry();
        return TRUE;
    case kTieSwitch1Check:
        if (code == BN_CLICKED)
            MatchSwitch1();
        return TRUE;
    case kTieFixedInsetRadio:
    case kTieRelativeInsetRadio:
        if (code == BN_CLICKED)
            SwitchInsetKind();
        return TRUE;
    case kTieResetButton:
        if (code == BN_CLICKED)
            Reset();
        return TRUE;
    case kTieLeftHeightField:
    case kTieLeftFixedField:
    case kTieLeftRelativeField:
    case kTieRightHeightField:
    case kTieRightFixedField:
    case kTieRightRelativeField:
        if (code == EN_SETFOCUS)
            ShowPicture(TiePictureOfField(item), false);
        else if (code == EN_KILLFOCUS)
            ShowPicture(kTieNeutralPicture, false);
        return TRUE;
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

// Returns at most 63 characters. The buffer starts out empty, so a failed read gives an empty
// string.
std::string SCTieContourDlg::ItemText(int item) const
{
    char text[64] = "";
    ::GetDlgItemTextA(m_hWnd, item, text, int(sizeof text));
    return text;
}

void SCTieContourDlg::OnOK()
{
    m_settings.entries[0].span = GetItemMeasurementShort(kTieShortLengthField, kTieFieldUnit);
    m_settings.entries[1].span = GetItemMeasurementShort(kTieMediumLengthField, kTieFieldUnit);
    m_settings.entries[2].span = GetItemMeasurementShort(kTieLongLengthField, kTieFieldUnit);
    // Only the shown contour is still unread; SwitchEntry stored the others as they were left.
    ReadEnd(false);
    ReadEnd(true);
    m_settings.avoidStaffLines = IsItemChecked(kTieSwitch1Check) ? 2 : 0;
    m_settings.staffLineClearance = GetItemMeasurementShort(kTieValue1Field, kTieFieldUnit);
    m_settings.avoidOnlyInStaff = IsItemChecked(kTieSwitch4Check) ? 1 : 0;
    m_settings.insetKind = IsItemChecked(kTieRelativeInsetRadio) ? 1 : 0;
    m_settings.interpolate = IsItemChecked(kTieSwitch2SetRadio) ? 1 : 0;
    m_settings.secondThickness = GetItemMeasurementShort(kTieValue2Field, kTieFieldUnit);
    m_settings.firstThickness = GetItemMeasurementShort(kTieValue3Field, kTieFieldUnit);
    m_settings.fixedEndPieceContour = IsItemChecked(kTieSwitch3Check) ? 1 : 0;
    // The field shows the value rounded: as long as its text is the one
    // shown, the value stays as it was rather than become the rounded one.
    if (ItemText(kTieValue4Field) != m_value4Shown)
        m_settings.value4 = float(GetItemMeasurement(kTieValue4Field, kTieFieldUnit));

    const TieContour* e = m_settings.entries;
    // Lengths may be equal but not fall: 174, 288, 288 passes, while 174, 288, 200 is refused.
    // Returning without the base call keeps the dialog open for correction.
    if (e[1].span < e[0].span || e[2].span < e[1].span) {
        StvMessageBox(m_hWnd, MB_ICONEXCLAMATION, kTieContourLengthsOutOfOrder);
        return;
    }
    SCStavioDialog::OnOK();
}

// The dialog works on its own copy, so leaving it without OK returns before anything in the
// document has changed.
bool RunTieContourDialog(HWND owner)
{
    TieContourSettings settings{};
    settings.LoadFromOptions();
    SCTieContourDlg dialog(settings, CWnd::FromHandle(owner));
    if (dialog.DoModal() != IDOK)
        return false;
    // The records first hold the values from before, so that the step
    // records what OK altered.
    SaveDocumentOptions();
    StartUndoEdit(kTieContourUndo, 0, 0, nullptr, 0, nullptr);
    // The new values must be stored and saved between the start and the end of the edit, or the
    // step would not cover them. The views are updated only afterwards, when the globals and the
    // records agree.
    dialog.GetSettings().StoreToOptions();
    SaveDocumentOptions();
    EndUndoEdit(1, 0);
    UpdateDocumentViews(0);
    return true;
}
