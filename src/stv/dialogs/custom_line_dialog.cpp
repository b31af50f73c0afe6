/*
 * Edits a copy of a custom line in a dialog with a live preview and hands the copy back on OK.
 * EditCustomLine builds the record, runs the dialog and writes the line; in between, the record is
 * the state that the dialog procedure, the helpers and the preview share. Data goes from the
 * record to the controls once, in ShowValues, and comes back through StoreControls after the
 * edits. The preview paints the record's line and not the controls, so a change in a control has
 * to be stored before the redraw. Commands are ignored until the record is marked ready.
 */
#include "stv/dialogs/custom_line_dialog.h"

#include "stv/dialogs/line_style_grid.h"
#include "stv/dialogs/shape_select_dialog.h"
#include "stv/dialogs/symbol_grids.h"
#include "stv/pagetools/custom_line_text_position.h"
#include "stv/texttools/raw_text_dialogs.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/default_font_table.h"
#include "velmar/services/view_services.h"
#include "velmar/shapes/custom_line_path.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// The views are redrawn with this hint once the dialog is over.
constexpr uint32_t kRedrawAfterLineEdit = 0x1000;
// The plain text of a slot is shown on one line, at most this long.
constexpr int32_t kSlotTextSize = 256;
// Flag bits of the line the check boxes do not show: set together with
// "level" cleared.
constexpr int16_t kLevelClears = 0x0010;
// The default-font entry a new character line takes its font from.
constexpr int32_t kCharacterLineFontKind = 0;

// The items of one end of the line, so that ShowEnd and StoreEnd serve both ends. The radios have
// consecutive numbers in the order of the end styles: style n is firstRadio + n.
struct EndItems {
    int firstRadio;
    int presetField;
    int customField;
    int hookField;
};
constexpr EndItems kStartItems{kCustomLineStartRadioNone, kCustomLineStartPresetId, kCustomLineStartCustomId,
                               kCustomLineStartHookLength};
constexpr EndItems kEndItems{kCustomLineEndRadioNone, kCustomLineEndPresetId, kCustomLineEndCustomId,
                             kCustomLineEndHookLength};
constexpr int kEndRadioCount = 4;

// Ties a check box to its bit in the line's flag; showing, storing and the click handling all walk
// the same table, so a new entry there is enough for all three.
struct FlagCheck {
    int item;
    int16_t bit;
};
constexpr FlagCheck kFlagChecks[] = {
    {kCustomLineLevelCheck, kCustomLineLevel},
    {kCustomLineAfterStartCheck, kCustomLineAfterStartText},
    {kCustomLineAfterContCheck, kCustomLineAfterContText},
    {kCustomLineBeforeEndCheck, kCustomLineBeforeEndText},
};

constexpr int kDashedItems[] = {kCustomLineDashLength, kCustomLineDashSpace};
constexpr int kCharacterItems[] = {kCustomLineCharacterField, kCustomLineCharacterChooser, kCustomLineBaseline,
                                   kCustomLineFontButton, kCustomLineFontLabel};

// Fields whose lost focus stores and redraws.
constexpr int kStoredOnFocusLoss[] = {
    kCustomLineWidth,        kCustomLineDashLength,       kCustomLineDashSpace,     kCustomLineCharacterField,
    kCustomLineBaseline,     kCustomLineStartPresetId,    kCustomLineStartCustomId, kCustomLineStartHookLength,
    kCustomLineEndPresetId,  kCustomLineEndCustomId,      kCustomLineEndHookLength, kCustomLineStartAdjust,
    kCustomLineContinueAdjust, kCustomLineEndAdjust,      kCustomLineVerticalAdjust};

// Asked anew at each use; showing and storing must go by the same unit, or a measurement would
// come back changed.
int32_t Unit()
{
    return GetMeasurementUnit();
}

// The controls of the text slots are numbered in steps of three, so slot 2 has its field 6 after
// the first.
int TextField(int32_t slot)
{
    return kCustomLineFirstTextField + 3 * slot;
}

// Gives an empty string for number 0, for a text that does not load and for one without
// characters. EditSlotText relies on this to tell whether a slot still has a text.
std::string SlotPlainText(uint16_t number)
{
    if (number == 0)
        return {};
    STYLED_TEXT_STREAM stream;
    if (stream.LoadRawText(kCustomLineRawTextKind, number, false) <= 0)
        return {};
    char text[kSlotTextSize] = "";
    stream.GetTextOnOneLine(text, kSlotTextSize, 0, stream.GetLength());
    return text;
}

void ShowSlotText(HWND dialog, const CustomLine& line, int32_t slot)
{
    SetDlgItemTextA(dialog, TextField(slot), SlotPlainText(line.GetTextRef(slot)).c_str());
}

void ShowEnd(HWND dialog, const CustomLine& line, bool start, const EndItems& items)
{
    const uint16_t style = line.GetEndPointStyle(start);
    const int32_t data = line.GetEndPointData(start);
    // A style beyond the four radios is shown as the first one, none.
    const int radio = style < kEndRadioCount ? items.firstRadio + style : items.firstRadio;
    CheckRadioButton(dialog, items.firstRadio, items.firstRadio + kEndRadioCount - 1, radio);
    // The end has a single data value whose meaning depends on the style: a preset number, a shape
    // number or a hook length. It goes to the field of the current style and the other two show 0.
    SetDlgItemLong(dialog, items.presetField, style == kCustomLineEndPresetArrow ? data : 0);
    SetDlgItemLong(dialog, items.customField, style == kCustomLineEndShapeArrow ? data : 0);
    SetDlgItemMeasurementFixed(dialog, items.hookField, style == kCustomLineEndHook ? data : 0, Unit());
}

void ShowValues(HWND dialog, const CustomLineDialogRecord& record)
{
    const CustomLine& line = record.line;
    // The combo rows are one ahead of the line types, so type 0 is row 1; StoreControls takes the
    // one off again.
    SetComboSel(dialog, kCustomLineTypeCombo, line.lineType + 1);
    SetDlgItemMeasurementFixed(dialog, kCustomLineWidth, record.width, Unit());
    SetDlgItemMeasurementFixed(dialog, kCustomLineDashLength, record.dashLength, Unit());
    SetDlgItemMeasurementFixed(dialog, kCustomLineDashSpace, record.dashSpace, Unit());
    SetDlgItemCharWord(dialog, kCustomLineCharacterField, uint16_t(record.character));
    SetDlgItemFontDescription(dialog, kCustomLineFontLabel, record.font, true, true);
    SetDlgItemLong(dialog, kCustomLineBaseline, record.baseline);
    ShowEnd(dialog, line, true, kStartItems);
    ShowEnd(dialog, line, false, kEndItems);
    for (int32_t slot = 0; slot < kCustomLineTextKinds; ++slot)
        ShowSlotText(dialog, line, slot);
    for (const FlagCheck& check : kFlagChecks)
        CheckDlgButton(dialog, check.item, (line.flag & check.bit) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemMeasurementShort(dialog, kCustomLineStartAdjust, line.lineAdjustStartHoriz, Unit());
    SetDlgItemMeasurementShort(dialog, kCustomLineContinueAdjust, line.lineAdjustContinueHoriz, Unit());
    SetDlgItemMeasurementShort(dialog, kCustomLineEndAdjust, line.lineAdjustEndHoriz, Unit());
    // One field stands for the vertical adjustment of both ends; the start's value is the one
    // shown.
    SetDlgItemMeasurementShort(dialog, kCustomLineVerticalAdjust, line.lineAdjustStartVert, Unit());
}

void StoreEnd(HWND dialog, CustomLine& line, bool start, const EndItems& items)
{
    const int checked = GetCheckedRadioButton(dialog, items.firstRadio, items.firstRadio + kEndRadioCount - 1);
    // GetCheckedRadioButton gives 0 when no radio of the group is checked, which is stored as no
    // arrowhead or hook.
    const uint16_t style = checked ? uint16_t(checked - items.firstRadio) : uint16_t(kCustomLineEndNone);
    // Stays 0 for an end without a style, so no number of an earlier style is left in the line.
    int32_t data = 0;
    if (style == kCustomLineEndPresetArrow)
        data = GetDlgItemLong(dialog, items.presetField);
    else if (style == kCustomLineEndShapeArrow)
        data = GetDlgItemLong(dialog, items.customField);
    else if (style == kCustomLineEndHook)
        data = GetDlgItemMeasurementFixed(dialog, items.hookField, Unit());
    line.SetEndPointStyle(start, style);
    line.SetEndPointData(start, data);
}

// Brings the whole record up to date from the controls. Only the fields of the chosen type are
// read; the record's values for the other types stay as they were, so they are not lost when the
// type changes.
void StoreControls(HWND dialog, CustomLineDialogRecord& record)
{
    CustomLine& line = record.line;
    const int16_t type = int16_t(GetComboSel(dialog, kCustomLineTypeCombo) - 1);
    if (type == kCustomLineDashed) {
        record.width = GetDlgItemMeasurementFixedShort(dialog, kCustomLineWidth, Unit());
        record.dashLength = GetDlgItemMeasurementFixedShort(dialog, kCustomLineDashLength, Unit());
        record.dashSpace = GetDlgItemMeasurementFixedShort(dialog, kCustomLineDashSpace, Unit());
        line.SetDashed(DashedLineInfo{record.width, record.dashLength, record.dashSpace});
    } else if (type == kCustomLineCharacter) {
        record.character = int16_t(GetDlgItemCharWord(dialog, kCustomLineCharacterField));
        record.baseline = GetDlgItemLong(dialog, kCustomLineBaseline);
        // The font is taken from the record because the dialog shows only a description of it;
        // ChooseFont puts a new one there.
        line.SetCharacter(CharacterLineInfo{record.character, record.font.fontId, record.font.size,
                                            int16_t(record.font.effects), record.baseline});
    } else {
        // Every type that is neither dashed nor character is stored as solid.
        record.width = GetDlgItemMeasurementFixedShort(dialog, kCustomLineWidth, Unit());
        line.SetSolid(record.width);
    }
    StoreEnd(dialog, line, true, kStartItems);
    StoreEnd(dialog, line, false, kEndItems);
    // Bits are set and cleared one by one so that the flag bits without a check box survive.
    // Ticking level also clears 0x0010; unticking it clears the level bit alone and leaves 0x0010
    // as it is.
    for (const FlagCheck& check : kFlagChecks) {
        if (IsDlgButtonChecked(dialog, check.item) == BST_CHECKED) {
            line.flag = int16_t(line.flag | check.bit);
            if (check.bit == kCustomLineLevel)
                line.flag = int16_t(line.flag & ~kLevelClears);
        } else {
            line.flag = int16_t(line.flag & ~check.bit);
        }
    }
    line.lineAdjustStartHoriz = GetDlgItemMeasurementShort(dialog, kCustomLineStartAdjust, Unit());
    line.lineAdjustContinueHoriz = GetDlgItemMeasurementShort(dialog, kCustomLineContinueAdjust, Unit());
    line.lineAdjustEndHoriz = GetDlgItemMeasurementShort(dialog, kCustomLineEndAdjust, Unit());
    const int16_t vertical = GetDlgItemMeasurementShort(dialog, kCustomLineVerticalAdjust, Unit());
    // Both ends get the one value, so a line whose ends differed in height is level in this
    // respect after the first store.
    line.lineAdjustStartVert = vertical;
    line.lineAdjustEndVert = vertical;
}

void EnableForType(HWND dialog, int16_t type)
{
    const bool character = type == kCustomLineCharacter;
    // A character line is drawn from a character and its font and has no width, so the width is
    // open for the other types, while the dash fields are for dashed lines alone.
    EnableDlgItemIf(dialog, kCustomLineWidth, !character);
    for (int item : kDashedItems)
        EnableDlgItemIf(dialog, item, type == kCustomLineDashed);
    for (int item : kCharacterItems)
        EnableDlgItemIf(dialog, item, character);
}

void Redraw(HWND dialog)
{
    RedrawWindowNow(GetDlgItem(dialog, kCustomLinePreview), true);
}

// The order matters: the preview reads the record, so redrawing first would show the line as it
// was before the edit.
void StoreAndRedraw(HWND dialog, CustomLineDialogRecord& record)
{
    StoreControls(dialog, record);
    Redraw(dialog);
}

// Draws into a bitmap in memory and copies it over in one go, so the control does not flicker
// while the line is redrawn during typing. Without a memory DC or bitmap nothing is painted.
void PaintPreview(HWND control, HDC target, const CustomLine& line)
{
    RECT client{};
    GetClientRect(control, &client);
    HDC dc = CreateCompatibleDC(target);
    // Made compatible with the target and not with dc: a new memory DC holds a monochrome bitmap,
    // and one made to match it would have no colors.
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(target, client.right, client.bottom) : nullptr;
    if (!bitmap) {
        if (dc)
            DeleteDC(dc);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
    // If the output cannot begin, the control still gets the white background.
    if (GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
        DrawCustomLinePreview(line, client, kCustomLinePreviewWhole);
        GlobalGState.EndOutput();
    }
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back in
    // first.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

INT_PTR PreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    // The data is the record that the dialog procedure passed when it created the control.
    auto* record = static_cast<CustomLineDialogRecord*>(data);
    if (!record || message != WM_PAINT)
        return DefWindowProcA(control, message, wParam, lParam);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(control, &paint);
    if (dc)
        PaintPreview(control, dc, record->line);
    EndPaint(control, &paint);
    // The whole control counts as painted now, so that no further WM_PAINT follows for it.
    ValidateRect(control, nullptr);
    return 0;
}

// Shows the character field in the line's own font, so that the character looks there as it will
// in the line. The record owns the font handle: a replaced one is deleted here, the last one in
// EditCustomLine.
void GiveCharacterFieldItsFont(HWND dialog, CustomLineDialogRecord& record)
{
    if (record.characterFont)
        DeleteObject(record.characterFont);
    LOGFONTA font{};
    MakeFontSpecLogFont(record.font.fontId, record.font.size, record.font.effects, &font);
    record.characterFont = CreateFontIndirectA(&font);
    if (record.characterFont)
        SendDlgItemMessageA(dialog, kCustomLineCharacterField, WM_SETFONT, WPARAM(record.characterFont), TRUE);
}

// The slot's text is edited outside the caller's undo level, in the raw-text
// editor; an emptied text goes with its record. The caller's level opens
// again afterwards whatever the editor answered.
void EditSlotText(HWND dialog, CustomLineDialogRecord& record, int32_t slot)
{
    // Remembered because the level is closed next and must be opened again at the end only if
    // there was one.
    const bool callerLevel = UndoNestingStack.GetCount() > 0;
    if (callerLevel)
        EndUndoEdit(0, 0);
    // Passed by address: the editor gets the slot's present text number and may answer with
    // another; 0 means the slot has no text.
    int16_t number = int16_t(record.line.GetTextRef(slot));
    if (RunShapeTextDialog(dialog, &number)) {
        if (!SlotPlainText(uint16_t(number)).empty()) {
            record.line.SetTextRef(slot, uint16_t(number));
        } else {
            if (number != 0) {
                // The caller's level was closed above, so the deletion gets one of its own. Number
                // 0 has no record to delete.
                StartUndoEdit(kCustomLineTextUndoId, 0, 0, nullptr, 0, nullptr);
                DeleteText(kCustomLineRawTextKind, uint16_t(number));
                EndUndoEdit(0, 0);
            }
            record.line.SetTextRef(slot, 0);
        }
        ShowSlotText(dialog, record.line, slot);
        Redraw(dialog);
    }
    if (callerLevel)
        StartUndoEdit(kCustomLineTextUndoId, 0, 0, nullptr, 0, nullptr);
}

void ChooseCharacter(HWND dialog, CustomLineDialogRecord& record)
{
    uint8_t character = uint8_t(record.character);
    if (!DoSymbolSelectDialog(dialog, &character, record.font))
        return;
    // The choice goes into the field and not straight into the record, since StoreControls reads
    // the field and would overwrite the record with the old character.
    SetDlgItemCharWord(dialog, kCustomLineCharacterField, character);
    StoreAndRedraw(dialog, record);
}

void ChooseFont(HWND dialog, CustomLineDialogRecord& record)
{
    // The font dialog works on a copy, so cancelling it leaves the record's font alone.
    FONTSPEC font = record.font;
    if (!RunFontDialogFontSpec(dialog, &font, nullptr, true, true))
        return;
    record.font = font;
    SetDlgItemFontDescription(dialog, kCustomLineFontLabel, record.font, true, true);
    GiveCharacterFieldItsFont(dialog, record);
    // Storing is what carries the new font from the record into the line.
    StoreAndRedraw(dialog, record);
}

// The radio a typed value field selects, 0 for other items.
int RadioOfValueField(int item)
{
    switch (item) {
    case kCustomLineStartPresetId: return kCustomLineStartRadioPreset;
    case kCustomLineStartCustomId: return kCustomLineStartRadioCustom;
    case kCustomLineStartHookLength: return kCustomLineStartRadioHook;
    case kCustomLineEndPresetId: return kCustomLineEndRadioPreset;
    case kCustomLineEndCustomId: return kCustomLineEndRadioCustom;
    case kCustomLineEndHookLength: return kCustomLineEndRadioHook;
    default: return 0;
    }
}

// The preset arrowhead grid on the end's arrowhead (fields hold 1 to 5,
// the grid's cells 0 to 4); the chosen one becomes the end's preset.
void ChoosePresetArrowhead(HWND dialog, CustomLineDialogRecord& record, bool start)
{
    const int field = start ? kCustomLineStartPresetId : kCustomLineEndPresetId;
    const int32_t shown = GetDlgItemLong(dialog, field);
    // A field holding 3 opens the grid on cell 2, and a chosen cell 4 comes back as 5. A number
    // outside the presets, such as the 0 shown for an end of another style, opens it on cell 0.
    SelectionDialogItem item{uint16_t(shown >= 1 && shown <= kPresetArrowheadItems ? shown - 1 : 0),
                             kPresetArrowheadKind};
    if (!DoPresetArrowheadSelectDialog(dialog, &item, nullptr))
        return;
    SetDlgItemLong(dialog, field, int32_t(item.id) + 1);
    // StoreEnd takes the style from the radio and reads only that style's field, so the radio has
    // to be checked before the store below.
    if (start)
        CheckRadioButton(dialog, kCustomLineStartRadioNone, kCustomLineStartRadioHook, kCustomLineStartRadioPreset);
    else
        CheckRadioButton(dialog, kCustomLineEndRadioNone, kCustomLineEndRadioHook, kCustomLineEndRadioPreset);
    StoreAndRedraw(dialog, record);
}

// The shape grid of arrowhead shapes on the end's custom arrowhead; the
// chosen shape becomes the end's custom arrowhead.
void ChooseCustomArrowhead(HWND dialog, CustomLineDialogRecord& record, bool start)
{
    const int field = start ? kCustomLineStartCustomId : kCustomLineEndCustomId;
    const int32_t shown = GetDlgItemLong(dialog, field);
    // Only 1 to 0x7FFF is passed on as a shape number; 0, a negative or a larger number opens the
    // grid with 0.
    uint16_t pair[2] = {uint16_t(shown > 0 && shown <= 0x7FFF ? shown : 0), 0};
    if (!DoShapeSelectDialog(dialog, kCustomArrowheadSelectTitle, kCustomArrowheadShapeKind, pair))
        return;
    SetDlgItemLong(dialog, field, int32_t(pair[0]));
    if (start)
        CheckRadioButton(dialog, kCustomLineStartRadioNone, kCustomLineStartRadioHook, kCustomLineStartRadioCustom);
    else
        CheckRadioButton(dialog, kCustomLineEndRadioNone, kCustomLineEndRadioHook, kCustomLineEndRadioCustom);
    StoreAndRedraw(dialog, record);
}

bool StoredOnFocusLoss(int item)
{
    for (int stored : kStoredOnFocusLoss)
        if (stored == item)
            return true;
    return false;
}

// Sorts a command by item first and by notification after that; TRUE means it was dealt with. A
// path that changes a control by hand stores the controls and redraws before it returns.
INT_PTR OnCommand(HWND dialog, CustomLineDialogRecord& record, int item, int code)
{
    if (item == IDOK) {
        // Pressing Enter can bring OK while a field still has the focus, so its last edit may not
        // have been stored yet.
        StoreControls(dialog, record);
        EndDialog(dialog, TRUE);
        return TRUE;
    }
    if (item == IDCANCEL) {
        EndDialog(dialog, FALSE);
        return TRUE;
    }
    if (item == kCustomLineTypeCombo) {
        if (code == CBN_SELCHANGE) {
            // Stored first because the items are enabled by the line's own type, which follows the
            // combo only after the store.
            StoreControls(dialog, record);
            EnableForType(dialog, record.line.lineType);
            Redraw(dialog);
        }
        return TRUE;
    }
    if (code == EN_KILLFOCUS && StoredOnFocusLoss(item)) {
        StoreAndRedraw(dialog, record);
        return TRUE;
    }
    if (code == EN_CHANGE) {
        // Typing into a preset, custom or hook field selects its style and updates the preview
        // with each change; the other fields wait until they lose the focus.
        if (const int radio = RadioOfValueField(item)) {
            // Tells the two ends apart by number, which needs the start radios to be numbered
            // below the end radios.
            const int first = radio < kCustomLineEndRadioNone ? int(kCustomLineStartRadioNone) : int(kCustomLineEndRadioNone);
            CheckRadioButton(dialog, first, first + kEndRadioCount - 1, radio);
            StoreAndRedraw(dialog, record);
        }
        return TRUE;
    }
    if (code != BN_CLICKED)
        return FALSE;
    for (const FlagCheck& check : kFlagChecks) {
        if (check.item == item) {
            StoreAndRedraw(dialog, record);
            return TRUE;
        }
    }
    if (item >= kCustomLineStartRadioNone && item < kCustomLineStartRadioNone + kEndRadioCount) {
        CheckRadioButton(dialog, kCustomLineStartRadioNone, kCustomLineStartRadioHook, item);
        StoreAndRedraw(dialog, record);
        return TRUE;
    }
    if (item >= kCustomLineEndRadioNone && item < kCustomLineEndRadioNone + kEndRadioCount) {
        CheckRadioButton(dialog, kCustomLineEndRadioNone, kCustomLineEndRadioHook, item);
        StoreAndRedraw(dialog, record);
        return TRUE;
    }
    if (item == kCustomLineCharacterChooser) {
        ChooseCharacter(dialog, record);
        return TRUE;
    }
    if (item == kCustomLineFontButton) {
        ChooseFont(dialog, record);
        return TRUE;
    }
    for (int32_t slot = 0; slot < kCustomLineTextKinds; ++slot) {
        // The edit buttons are three apart like the text fields, the position buttons one apart:
        // for slot 2 they are 6 and 2 after the first.
        if (item == kCustomLineFirstTextEdit + 3 * slot) {
            EditSlotText(dialog, record, slot);
            return TRUE;
        }
        if (item == kCustomLineFirstTextPosition + slot) {
            // This works on the record's line directly, with no control of this dialog in between,
            // so a redraw is enough.
            if (EditCustomLineTextPosition(dialog, slot, record.line))
                Redraw(dialog);
            return TRUE;
        }
    }
    if (item == kCustomLineStartPresetChooser || item == kCustomLineEndPresetChooser) {
        ChoosePresetArrowhead(dialog, record, item == kCustomLineStartPresetChooser);
        return TRUE;
    }
    if (item == kCustomLineStartCustomChooser || item == kCustomLineEndCustomChooser) {
        ChooseCustomArrowhead(dialog, record, item == kCustomLineStartCustomChooser);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// Fills the values of the line's own type; those of the other types keep the record's defaults.
CustomLineDialogRecord StartCustomLineRecord(const CustomLine& line)
{
    CustomLineDialogRecord record;
    record.line = line;
    if (line.lineType == kCustomLineDashed) {
        const DashedLineInfo dashed = line.GetDashed();
        record.width = dashed.width;
        record.dashLength = dashed.dashLength;
        record.dashSpace = dashed.dashGap;
    } else if (line.lineType == kCustomLineSolid) {
        record.width = line.GetSolidWidth();
    }
    if (line.lineType == kCustomLineCharacter) {
        const CharacterLineInfo character = line.GetCharacter();
        record.character = character.character;
        record.font = FONTSPEC{character.fontId, character.fontSize, uint16_t(character.fontEffects)};
        record.baseline = character.baselineAdjust;
    } else {
        // Gives a line of another type a font to start with, in case the user switches it to a
        // character line.
        record.font.SetFromDefault(kCharacterLineFontKind);
    }
    return record;
}

INT_PTR CustomLineDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* record = static_cast<CustomLineDialogRecord*>(userData);
    if (!record)
        return FALSE;
    if (message == WM_INITDIALOG) {
        GiveCharacterFieldItsFont(dialog, *record);
        CreateDispControl(dialog, kCustomLinePreview, PreviewProc, record);
        // The combo needs its rows before ShowValues can select one.
        FillComboFromStrings(dialog, kCustomLineTypeCombo, kCustomLineTypeNames);
        ShowValues(dialog, *record);
        EnableForType(dialog, record->line.lineType);
        // Set last: filling the edit fields sends EN_CHANGE, and OnCommand would answer by
        // switching end radios and storing controls that are only half filled.
        record->ready = true;
        return TRUE;
    }
    if (message != WM_COMMAND || !record->ready)
        return FALSE;
    return OnCommand(dialog, *record, LOWORD(wParam), HIWORD(wParam));
}

bool EditCustomLine(HWND parent, CustomLine& line)
{
    CustomLineDialogRecord record = StartCustomLineRecord(line);
    const bool confirmed = RunDialogBoxBool(kCustomLineDialog, CustomLineDialogProc, parent, &record, nullptr);
    // The caller's line is written here and nowhere else, so after Cancel it is as it was.
    if (confirmed)
        line = record.line;
    UpdateDocumentViews(kRedrawAfterLineEdit);
    // The character field used this font as long as the dialog was open, so it can go only now.
    if (record.characterFont)
        DeleteObject(record.characterFont);
    return confirmed;
}
