/*
 * Moves measure number regions between an editor object and the controls of a dialog panel.
 * FillRegionList builds the list with one row for each region in use, and SelectRegion stores the
 * fields of the old region before it shows the new one. ShowCurrentRegion and ReadCurrentRegion
 * are the two directions of the same mapping, each working on a copy of the region and on the
 * half, score or part, that editScore picks. The member `current` is the region the fields belong
 * to, and `shown` tells whether they hold one, so it gates both reading back and row updates.
 */
#include "stv/dialogs/meas_num_region_panel.h"

#include <cstdio>
#include <cstring>

#include "velmar/text/measure_numbers.h"
#include "velmar/options/default_fonts.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace regionpanel {

constexpr int32_t kTimeStyle = 6;
constexpr int kTextSize = 256;
constexpr int kNumberSize = 64;
constexpr int kShownEmptyStart = 1;
constexpr int kShownEmptyEnd = 999;

// Controls that belong to the chosen half. They are disabled together when no region is in use or
// when the parts take the score's settings. The bare item numbers in ShowCurrentRegion's enabling
// rules are among them.
constexpr int kHalfControls[] = {18, 53, 21, 51, 40, 49, 31, 23, 58, 32, 33, 42, 20, 22, 56, 19, 25, 26,
                                 44, 46, 48, 30, 61, 62, 55, 34, 38, 39, 27, 29, 28, 43, 45, 50, 52, 57};
// Controls disabled when the region is not in use, whichever half is being edited.
constexpr int kRegionControls[] = {kRegionPanelCount, kRegionPanelPrefix, kRegionPanelSuffix, kRegionPanelStyle,
                                   kRegionPanelPartsUseScore};

// Check box and the bit of the half's first flag word it shows.
struct FlagBox {
    int item;
    uint16_t bit;
};
// Both ShowCurrentRegion and ReadCurrentRegion walk this table, so a box added here is shown and
// stored without further code. The restriction box is absent because its bit lies in flags2.
constexpr FlagBox kFlagBoxes[] = {
    {kRegionPanelAtSystemStart, kMeasNumbAtSystemStart}, {kRegionPanelEveryN, kMeasNumbEveryN},
    {kRegionPanelMmRestAtStart, kMeasNumbMmRestAtSystemStart}, {kRegionPanelMmRestEveryN, kMeasNumbMmRestEveryN},
    {kRegionPanelTopStaff, kMeasNumbAllowTopStaff}, {kRegionPanelBottomStaff, kMeasNumbAllowBottomStaff},
    {kRegionPanelOnEveryStaff, kMeasNumbAllowanceOnEveryStaff}, {kRegionPanelSkipFirst, kMeasNumbSkipFirstStart},
    {kRegionPanelOnMmRests, kMeasNumbOnMmRests}, {kRegionPanelMmRestRegular, kMeasNumbMmRestShowRegular},
};

void Enable(HWND panel, int item, bool on)
{
    if (HWND control = GetDlgItem(panel, item))
        EnableWindow(control, on ? TRUE : FALSE);
}

bool Checked(HWND panel, int item)
{
    return IsDlgButtonChecked(panel, item) == BST_CHECKED;
}

void Check(HWND panel, int item, bool on)
{
    CheckDlgButton(panel, item, on ? BST_CHECKED : BST_UNCHECKED);
}

void SelectItem(HWND panel, int item, int index)
{
    SendDlgItemMessageA(panel, item, CB_SETCURSEL, WPARAM(index), 0);
}

int SelectedItem(HWND panel, int item)
{
    return int(SendDlgItemMessageA(panel, item, CB_GETCURSEL, 0, 0));
}

// Character 0 makes an empty string, which ReadCharacter turns back into 0.
void ShowCharacter(HWND panel, int item, int16_t character)
{
    const char text[2] = {char(character & 0xFF), 0};
    SetDlgItemTextA(panel, item, text);
}

// The first character typed; a space (or nothing) is no character.
int16_t ReadCharacter(HWND panel, int item)
{
    char text[4] = {};
    GetDlgItemTextA(panel, item, text, int(sizeof text));
    // The cast through uint8_t keeps codes above 127 positive: byte 0xE9 is stored as 233, not
    // -23.
    return text[0] == ' ' ? int16_t(0) : int16_t(uint8_t(text[0]));
}

void ReadAffix(HWND panel, int item, char (&affix)[kMeasNumbAffixSize])
{
    // The zeroed buffer is copied whole, so no characters of a longer earlier affix remain behind
    // the new text.
    char text[kMeasNumbAffixSize] = {};
    GetDlgItemTextA(panel, item, text, int(sizeof text));
    std::memcpy(affix, text, sizeof affix);
    affix[kMeasNumbAffixSize - 1] = 0;
}

// Turns a shape kind into a combo row. Kind 3 gives row 2 and kind 2 gives row 1; kind 1 would
// give row 0 and is moved to row 1 as well. A kind of 0 gives -1, which CB_SETCURSEL takes as no
// selection.
int EnclosureItem(const Enclosure& enclosure)
{
    const int item = int(enclosure.GetShapeKind()) - 1;
    return item == 0 ? 1 : item;
}

}  // namespace regionpanel

void SetMeasNumbJustification(MeasNumbRegion& region, int32_t kind)
{
    region.SetJustification(kind);
}

int32_t GetMeasNumbJustification(const MeasNumbRegion& region)
{
    return region.GetJustification();
}

// Refilling deletes the tabs and with them the selection, so the selected index is read first and
// set again at the end. The order of the string ids fixes the indexes: parts is tab 0, score is
// tab 1.
void MeasNumbRegionPanel::FillTabs(HWND panel)
{
    HWND tabs = GetDlgItem(panel, kRegionPanelTabs);
    if (!tabs)
        return;
    LRESULT selected = SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
    if (selected < 0)
        selected = 0;
    SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
    int index = 0;
    for (int32_t stringId : {kRegionTabPartsText, kRegionTabScoreText}) {
        char text[regionpanel::kNumberSize] = {};
        LoadResString(stringId, text, int(sizeof text));
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(index++), reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(selected), 0);
    InvalidateRect(tabs, nullptr, TRUE);
}

int32_t MeasNumbRegionPanel::GetTab(HWND panel) const
{
    const LRESULT selected = SendDlgItemMessageA(panel, kRegionPanelTabs, TCM_GETCURSEL, 0, 0);
    return selected < 0 ? 0 : int32_t(selected);
}

void MeasNumbRegionPanel::SetTab(HWND panel, int32_t tab)
{
    SendDlgItemMessageA(panel, kRegionPanelTabs, TCM_SETCURSEL, WPARAM(tab), 0);
}

// Returns false, leaving the buffer alone, for a region that cannot be fetched or is not in use;
// FillRegionList skips such regions. The row shows the region number from 1 and the last measure
// it covers. As endMeas is one past that measure, a region with startMeas 5 and endMeas 9 reads 5
// to 8.
bool MeasNumbRegionPanel::RegionRowText(int32_t index, char* buffer, int32_t size) const
{
    MeasNumbRegion region;
    if (!buffer || size <= 0 || !editor.GetRegion(index, &region) || !region.IsInUse())
        return false;
    char format[regionpanel::kTextSize] = {};
    char first[regionpanel::kNumberSize] = {};
    FormatMeasureNumberText(region, region.startMeas, first, int(sizeof first));
    if (region.GetNumberingStyle() == regionpanel::kTimeStyle) {
        // In the time style only the part of the text before the carriage return goes into the
        // row, and no text for the last measure is made.
        if (char* end = std::strchr(first, '\r'))
            *end = 0;
        LoadResString(kRegionRowTimeText, format, int(sizeof format));
        // The format comes from the resources, so the string must take three ints and one string
        // here, and three ints and two strings in the other branch, in this order.
        std::snprintf(buffer, size_t(size), format, int(index + 1), int(region.startMeas), int(region.endMeas - 1),
                      first);
    } else {
        char last[regionpanel::kNumberSize] = {};
        FormatMeasureNumberText(region, region.endMeas - 1, last, int(sizeof last));
        LoadResString(kRegionRowText, format, int(sizeof format));
        std::snprintf(buffer, size_t(size), format, int(index + 1), int(region.startMeas), int(region.endMeas - 1),
                      first, last);
    }
    return true;
}

// Redrawing is off while rows are added, so the list repaints once at the end. Rows are appended
// without gaps, so a row number equals its region index only while the regions in use come first;
// UpdateRow and SelectRegion use the one as the other.
void MeasNumbRegionPanel::FillRegionList(HWND panel)
{
    HWND list = GetDlgItem(panel, kRegionPanelList);
    if (!list)
        return;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    int32_t rows = 0;
    for (int32_t i = 0; i < editor.GetCount(); ++i) {
        char text[regionpanel::kTextSize] = {};
        if (!RegionRowText(i, text, int32_t(sizeof text)))
            continue;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        ++rows;
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    // If the list has become shorter, the selection moves to the last row: with current 5 and 3
    // rows it becomes 2, and with no rows 0.
    if (current >= 0 && current >= rows)
        current = int16_t(rows > 0 ? rows - 1 : 0);
    SendMessageA(list, LB_SETCURSEL, WPARAM(current), 0);
}

// Does nothing while `shown` is 0, so calls made while the fields are being filled have no effect.
void MeasNumbRegionPanel::UpdateRow(HWND panel, int32_t index)
{
    if (!shown)
        return;
    HWND list = GetDlgItem(panel, kRegionPanelList);
    char text[regionpanel::kTextSize] = {};
    if (list && RegionRowText(index, text, int32_t(sizeof text))) {
        // A list box has no message to replace a row's text, so the row is deleted and inserted
        // again at the same index. Deleting the selected row drops the selection, which is why it
        // is set again below.
        SendMessageA(list, LB_DELETESTRING, WPARAM(index), 0);
        SendMessageA(list, LB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text));
    }
    if (list)
        SendMessageA(list, LB_SETCURSEL, WPARAM(current), 0);
}

// The old region must be read back before `current` changes, because ReadCurrentRegion stores into
// the region `current` names. The index is then limited to the existing regions; with none it ends
// as 0, since count - 1 is -1.
void MeasNumbRegionPanel::SelectRegion(HWND panel, int32_t index)
{
    // Fields that never showed a region hold nothing to keep.
    if (shown)
        ReadCurrentRegion(panel);
    const int32_t count = editor.GetCount();
    if (index >= count)
        index = count - 1;
    if (index < 0)
        index = 0;
    current = int16_t(index);
    SetDlgItemInt(panel, kRegionPanelNumber, UINT(index + 1), FALSE);
    SendDlgItemMessageA(panel, kRegionPanelList, LB_SETCURSEL, WPARAM(index), 0);
    ShowCurrentRegion(panel);
}

// Returns a copy, so changes to it reach the editor only through SetRegion.
MeasNumbRegion MeasNumbRegionPanel::CurrentRegion() const
{
    MeasNumbRegion region;
    editor.GetRegion(current, &region);
    return region;
}

void MeasNumbRegionPanel::EnableHalfControls(HWND panel, bool enable)
{
    for (int item : regionpanel::kHalfControls)
        regionpanel::Enable(panel, item, enable);
}

// Fills every field from the current region and then sets which controls are enabled. Defaults put
// in on the way, such as style 1 for a base of 0, change only the local copy; nothing is written
// to the editor here.
void MeasNumbRegionPanel::ShowCurrentRegion(HWND panel)
{
    using namespace regionpanel;
    shown = 0;
    MeasNumbRegion region = CurrentRegion();
    if (!region.IsInUse()) {
        SetDlgItemInt(panel, kRegionPanelStart, kShownEmptyStart, FALSE);
        SetDlgItemInt(panel, kRegionPanelLast, kShownEmptyEnd, FALSE);
        for (int item : kRegionControls)
            Enable(panel, item, false);
        EnableHalfControls(panel, false);
        // Set before UpdateRow, which would otherwise return at once.
        shown = 1;
        UpdateRow(panel, current);
        return;
    }
    SetDlgItemInt(panel, kRegionPanelStart, UINT(region.startMeas), TRUE);
    // Shows the last measure covered, not the exclusive end: endMeas 1000 appears as 999.
    SetDlgItemInt(panel, kRegionPanelLast, UINT(region.endMeas > 0 ? region.endMeas - 1 : 0), TRUE);
    SetDlgItemTextA(panel, kRegionPanelPrefix, region.prefix);
    SetDlgItemTextA(panel, kRegionPanelSuffix, region.suffix);
    if (region.base == 0)
        region.SetNumberingStyle(1);
    // The field holds the offset plus one, so offset 0 shows 1; ReadCurrentRegion subtracts it
    // again.
    SetDlgItemInt(panel, kRegionPanelCount, UINT(region.offset + 1), TRUE);
    SelectItem(panel, kRegionPanelStyle, int(region.GetNumberingStyle()));
    // Justification kinds start at -1 while combo rows start at 0, hence the shift by one here and
    // back in ReadCurrentRegion.
    SelectItem(panel, kRegionPanelJustification, int(GetMeasNumbJustification(region) + 1));
    Check(panel, kRegionPanelPartsUseScore, (region.flag & kMeasNumbPartsUseScore) != 0);

    // A reference into the local copy, so the defaults filled in below stay inside this call.
    MeasNumbRegionHalf& half = editScore ? region.scoreData : region.partData;
    SelectItem(panel, kRegionPanelStartEnclosure, EnclosureItem(half.startEnclosure));
    SelectItem(panel, kRegionPanelMultipleEnclosure, EnclosureItem(half.multipleEnclosure));
    for (const FlagBox& box : kFlagBoxes)
        Check(panel, box.item, (half.flags & box.bit) != 0);
    Check(panel, kRegionPanelRestriction, (half.flags2 & kMeasNumbShowsRestriction) != 0);
    SetDlgItemInt(panel, kRegionPanelFirstNumber, UINT(half.startWith + 1), TRUE);
    // An interval of 0 is shown as 1, and the next ReadCurrentRegion stores the 1 from the field.
    if (half.incidence == 0)
        half.incidence = 1;
    SetDlgItemInt(panel, kRegionPanelSecondNumber, UINT(half.incidence), TRUE);
    ShowCharacter(panel, kRegionPanelLeftChar, half.leftMmBracketChar);
    ShowCharacter(panel, kRegionPanelRightChar, half.rightMmBracketChar);

    FONTSPEC fallback{};
    GetDefaultFontSpec(kMeasNumbDefaultFontEntry, &fallback.fontId, &fallback.size, &fallback.effects);
    // A font size of 0 counts as not set, and the whole default font, not just its size, takes its
    // place in the description.
    for (FONTSPEC* font : {&half.startFont, &half.multipleFont, &half.mmRestFont}) {
        if (font->size == 0)
            *font = fallback;
    }
    SetDlgItemFontDescription(panel, kRegionPanelStartFont, half.startFont, true, true);
    SetDlgItemFontDescription(panel, kRegionPanelMultipleFont, half.multipleFont, true, true);
    SetDlgItemFontDescription(panel, kRegionPanelMmRestFont, half.mmRestFont, true, true);

    for (int item : kRegionControls)
        Enable(panel, item, true);
    // The box concerns only the parts, so it is hidden while the score half is edited.
    if (HWND useScore = GetDlgItem(panel, kRegionPanelPartsUseScore))
        ShowWindow(useScore, editScore ? SW_HIDE : SW_SHOW);
    if (!editScore && (region.flag & kMeasNumbPartsUseScore) != 0) {
        EnableHalfControls(panel, false);
    } else {
        // Everything is enabled first and then narrowed by the check boxes, which were set from
        // the flags above. In the other order this call would switch the dependent controls back
        // on.
        EnableHalfControls(panel, true);
        const bool atStart = Checked(panel, kRegionPanelAtSystemStart);
        const bool everyN = Checked(panel, kRegionPanelEveryN);
        const bool onRests = Checked(panel, kRegionPanelOnMmRests);
        for (int item : {20, 32})
            Enable(panel, item, atStart);
        for (int item : {22, 33})
            Enable(panel, item, everyN);
        for (int item : {int(kRegionPanelLeftChar), int(kRegionPanelRightChar), 56, 42})
            Enable(panel, item, onRests);
        Enable(panel, kRegionPanelOnEveryStaff,
               Checked(panel, kRegionPanelTopStaff) || Checked(panel, kRegionPanelBottomStaff));
    }
    shown = 1;
    UpdateRow(panel, current);
}

// Starts from the stored region and overwrites just what it reads from controls, so the fonts,
// enclosures and numbering style keep their stored values. The fields must already show the region
// `current` names, or they would be stored into the wrong one.
void MeasNumbRegionPanel::ReadCurrentRegion(HWND panel)
{
    using namespace regionpanel;
    MeasNumbRegion region = CurrentRegion();
    ReadAffix(panel, kRegionPanelPrefix, region.prefix);
    ReadAffix(panel, kRegionPanelSuffix, region.suffix);
    region.startMeas = int16_t(GetDlgItemInt(panel, kRegionPanelStart, nullptr, FALSE));
    // An empty or zero last measure keeps the stored end.
    const UINT last = GetDlgItemInt(panel, kRegionPanelLast, nullptr, FALSE);
    if (last != 0)
        region.endMeas = int16_t(last + 1);
    const int count = int(GetDlgItemInt(panel, kRegionPanelCount, nullptr, TRUE));
    // Undoes the plus one of the display: a count of 5 stores offset 4, while 1, 0, an empty field
    // or a negative number stores 0.
    region.offset = int16_t(count < 2 ? 0 : count - 1);
    SetMeasNumbJustification(region, SelectedItem(panel, kRegionPanelJustification) - 1);

    MeasNumbRegionHalf& half = editScore ? region.scoreData : region.partData;
    // Sets or clears only the bit of each box, so other bits in the flag word survive.
    for (const FlagBox& box : kFlagBoxes)
        half.flags = uint16_t(Checked(panel, box.item) ? (half.flags | box.bit) : (half.flags & ~box.bit));
    half.flags2 = uint16_t(Checked(panel, kRegionPanelRestriction) ? (half.flags2 | kMeasNumbShowsRestriction)
                                                                   : (half.flags2 & ~kMeasNumbShowsRestriction));
    half.startWith = int16_t(int(GetDlgItemInt(panel, kRegionPanelFirstNumber, nullptr, TRUE)) - 1);
    half.incidence = int16_t(GetDlgItemInt(panel, kRegionPanelSecondNumber, nullptr, FALSE));
    half.leftMmBracketChar = ReadCharacter(panel, kRegionPanelLeftChar);
    half.rightMmBracketChar = ReadCharacter(panel, kRegionPanelRightChar);
    editor.SetRegion(current, region);
}
