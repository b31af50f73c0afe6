/*
 * Runs three option dialogs over smart shape markings, slur curves, and tab slides with bend
 * labels. Each Edit function loads the document options into a local copy, passes it to its dialog
 * procedure through the data pointer, and writes it back inside an undo edit only after OK. The
 * procedures move values between controls and copy, and their Enable helpers read the check boxes
 * on screen rather than the copy. Two dialogs show lengths in a unit held in a file-level
 * variable; a unit change must read the fields in the old unit before the variable changes and the
 * fields are shown again.
 */
#include "stv/dialogs/smart_shape_option_dialogs.h"

#include <algorithm>
#include <cmath>

#include "stv/dialogs/symbol_grids.h"
#include "stv/ui/dialog_check_boxes.h"
#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/options/document_options.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/options/smart_shape_line_styles.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/options/default_fonts.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/dialog_number_fields.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr UINT kExclamationBox = MB_OK | MB_ICONEXCLAMATION;
constexpr int kMarkingEntries = 6;
constexpr int kMarkingValues = 4;

// Units last used in the marking and curve dialogs. They are outside the copies, so a unit chosen
// before a Cancel is still there at the next opening. Zero means that none has been set yet.
int32_t g_markingUnit = 0;
int32_t g_curveUnit = 0;

// Zero or less falls back to the program's unit. The Edit functions store the result, so once it
// is positive a later change of the program's unit no longer reaches that dialog.
int32_t UnitOrProgram(int32_t unit)
{
    return unit > 0 ? unit : int32_t(GetMeasurementUnit());
}

FONTSPEC DefaultFont(int32_t entry)
{
    // Starts from zeros, so whatever GetDefaultFontSpec does not fill in stays zero.
    // EditFlagFontOptions takes a size of 0 as a font that is not set.
    FONTSPEC font{0, 0, 0};
    GetDefaultFontSpec(entry, &font.fontId, &font.size, &font.effects);
    return font;
}

void StoreDefaultFont(int32_t entry, const FONTSPEC& font)
{
    SetDefaultFontSpec(entry, font.fontId, font.size, font.effects);
}

// The unit number itself serves as the combo position, and the unit handlers store the position
// back as the unit. The order of the string list must therefore follow the unit numbers.
void SelectUnit(HWND dialog, int combo, int32_t unit)
{
    FillComboFromResource(dialog, combo, 1004);
    SetComboSel(dialog, combo, unit);
}

// ---- Template 284 ----

// Everything the marking dialog edits, written to the options on OK only.
struct MarkingOptionsCopy {
    int16_t opening = 0;
    int16_t hairpinWidth = 0;  // 1/64 VVPU
    int16_t hook = 0;
    int16_t lineWidth = 0;     // 1/64 VVPU
    int32_t dash = 0;
    int32_t gap = 0;
    bool digits = false;
    bool flag141i = false;
    // Fonts and characters share one index, the marking chosen in the entry combo: entry 2 uses
    // fonts[2] and characters[2].
    FONTSPEC fonts[kMarkingEntries] = {};
    uint16_t characters[kMarkingEntries] = {};
    // Wider than the 16-bit options behind them, because the field is read as a long;
    // WriteMarkingCopy narrows them again.
    int32_t values[kMarkingValues] = {};
    // Both indexes count from 0, while the combos count from 1. The value field on screen belongs
    // to valueIndex, so its text has to be stored before valueIndex moves.
    int entry = 0;
    int valueIndex = 0;
};

// Returns the option's address so that loading and writing share one mapping. The order must agree
// with kMarkingFontEntries and with the entry combo, and the trill entries must stay at 4 and
// above, where EnableMarkingButtons expects them. An index past 4 gives the last option.
uint16_t* MarkingCharacterOption(int entry)
{
    switch (entry) {
    case 0:
        return &Octave8vaSymbol;
    case 1:
        return &Octave8vbSymbol;
    case 2:
        return &Octave15maSymbol;
    case 3:
        return &Octave15mbSymbol;
    case 4:
        return &TrillSymbol;
    default:
        return &TrillWiggleSymbol;
    }
}

// The four default line styles in the dialog's order.
int16_t* MarkingValueOption(int index)
{
    switch (index) {
    case 0:
        return &TabSlideLineStyle;
    case 1:
        return &BendCurveLineStyle;
    case 2:
        return &GlissandoLineStyle;
    default:
        return &CustomLineLineStyle;
    }
}

// Has to cover the same fields as WriteMarkingCopy. A field written there but not loaded here
// would replace the document's option with the copy's initial zero.
MarkingOptionsCopy LoadMarkingCopy()
{
    MarkingOptionsCopy c;
    c.opening = HairpinDefaultOpening;
    c.hairpinWidth = HairpinLineWidth;
    c.hook = SmartShapeHookLength;
    c.lineWidth = SmartShapeLineWidth;
    c.dash = SmartShapeDashLength;
    c.gap = SmartShapeDashGap;
    c.digits = OctaveUseDigits;
    c.flag141i = SmartShapeFlag141i;
    for (int i = 0; i < kMarkingEntries; ++i) {
        c.fonts[i] = DefaultFont(kMarkingFontEntries[i]);
        c.characters[i] = *MarkingCharacterOption(i);
    }
    for (int i = 0; i < kMarkingValues; ++i)
        c.values[i] = *MarkingValueOption(i);
    return c;
}

// Touches the live options directly, so it is called only after OK and between StartUndoEdit and
// EndUndoEdit.
void WriteMarkingCopy(const MarkingOptionsCopy& c)
{
    HairpinDefaultOpening = c.opening;
    HairpinLineWidth = c.hairpinWidth;
    SmartShapeHookLength = c.hook;
    SmartShapeLineWidth = c.lineWidth;
    SmartShapeDashLength = c.dash;
    SmartShapeDashGap = c.gap;
    OctaveUseDigits = c.digits;
    SmartShapeFlag141i = c.flag141i;
    for (int i = 0; i < kMarkingEntries; ++i) {
        StoreDefaultFont(kMarkingFontEntries[i], c.fonts[i]);
        *MarkingCharacterOption(i) = c.characters[i];
    }
    for (int i = 0; i < kMarkingValues; ++i)
        *MarkingValueOption(i) = int16_t(c.values[i]);
}

void EnableMarkingButtons(HWND dialog, const MarkingOptionsCopy& c)
{
    // The trill entries have no digits switch.
    const bool trill = c.entry >= 4;
    EnableDlgItemIf(dialog, kMarkingDigitsCheck, !trill);
    // An octave entry offers the character button only while digits are off; a trill entry offers
    // it whatever the check box says. The state comes from the control, since a click changes the
    // box before the copy learns of it.
    EnableDlgItemIf(dialog, kMarkingCharButton, trill || !IsDlgItemChecked(dialog, kMarkingDigitsCheck));
}

// Fills every control from the copy, at the start and again after each unit change. Anything typed
// but not yet stored in the copy is overwritten, so StoreMarking has to run first on a unit
// change.
void ShowMarking(HWND dialog, MarkingOptionsCopy& c)
{
    SelectUnit(dialog, kMarkingUnitCombo, g_markingUnit);
    SetDlgItemMeasurementShort(dialog, kMarkingOpeningField, c.opening, g_markingUnit);
    // The two line widths are kept in 1/64 VVPU and go through the Fixed helpers, while opening
    // and hook use the plain ones. StoreMarking must read each field with the counterpart of the
    // helper used here, or the value changes scale on every round trip.
    SetDlgItemMeasurementFixedShort(dialog, kMarkingLineWidthField, c.lineWidth, g_markingUnit);
    SetDlgItemMeasurementLong(dialog, kMarkingDashField, c.dash, g_markingUnit);
    SetDlgItemMeasurementLong(dialog, kMarkingGapField, c.gap, g_markingUnit);
    SetDlgItemMeasurementFixedShort(dialog, kMarkingHairpinWidthField, c.hairpinWidth, g_markingUnit);
    SetDlgItemMeasurementShort(dialog, kMarkingHookField, c.hook, g_markingUnit);
    SetDlgItemChecked(dialog, kMarkingFlag141iCheck, c.flag141i);
    SetDlgItemChecked(dialog, kMarkingDigitsCheck, c.digits);
    FillComboFromResource(dialog, kMarkingEntryCombo, kMarkingEntryList);
    SetComboSel(dialog, kMarkingEntryCombo, c.entry + 1);
    SetDlgItemFontDescription(dialog, kMarkingFontText, c.fonts[c.entry], true, true);
    DlgValueCombo values;
    values.Attach(dialog, kMarkingValueCombo);
    // Cleared first because this function runs again after a unit change and would otherwise add
    // the four strings a second time.
    values.Clear();
    for (int i = 0; i < kMarkingValues; ++i)
        values.AddStringItemWithValue(kMarkingValueFirstString + i, i);
    SetComboSel(dialog, kMarkingValueCombo, c.valueIndex + 1);
    SetDlgItemLong(dialog, kMarkingValueField, c.values[c.valueIndex]);
    // Each value is kept in a 16-bit option field.
    SetDialogWholeNumberRange(dialog, kMarkingValueField, INT16_MIN, INT16_MAX);
    // Comes after the digits check box has been set, because the button state is read from that
    // box.
    EnableMarkingButtons(dialog, c);
}

// Reads the lengths in g_markingUnit, so it must run before that variable changes. Fonts and
// characters are missing here because their buttons write them into the copy at once.
void StoreMarking(HWND dialog, MarkingOptionsCopy& c)
{
    c.opening = GetDlgItemMeasurementShort(dialog, kMarkingOpeningField, g_markingUnit);
    c.lineWidth = GetDlgItemMeasurementFixedShort(dialog, kMarkingLineWidthField, g_markingUnit);
    c.dash = GetDlgItemMeasurementLong(dialog, kMarkingDashField, g_markingUnit);
    c.gap = GetDlgItemMeasurementLong(dialog, kMarkingGapField, g_markingUnit);
    c.hairpinWidth = GetDlgItemMeasurementFixedShort(dialog, kMarkingHairpinWidthField, g_markingUnit);
    c.hook = GetDlgItemMeasurementShort(dialog, kMarkingHookField, g_markingUnit);
    c.flag141i = IsDlgItemChecked(dialog, kMarkingFlag141iCheck);
    c.digits = IsDlgItemChecked(dialog, kMarkingDigitsCheck);
    // Only the value on screen needs reading; the others went into the copy when the value combo
    // moved away from them.
    c.values[c.valueIndex] = GetDlgItemLong(dialog, kMarkingValueField);
}

INT_PTR MarkingOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data)
{
    // The copy belongs to EditMarkingOptions and lives on its stack while the dialog runs. Every
    // change made here stays in it until that function writes it out.
    auto* c = static_cast<MarkingOptionsCopy*>(data);
    if (message == WM_INITDIALOG) {
        ShowMarking(dialog, *c);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        StoreMarking(dialog, *c);
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    case kMarkingEntryCombo:
        // Positions count from 1, so the test for more than 0 keeps an empty selection from
        // turning into index -1.
        if (code == CBN_SELCHANGE && GetComboSel(dialog, kMarkingEntryCombo) > 0) {
            c->entry = GetComboSel(dialog, kMarkingEntryCombo) - 1;
            SetDlgItemFontDescription(dialog, kMarkingFontText, c->fonts[c->entry], true, true);
            EnableMarkingButtons(dialog, *c);
        }
        return TRUE;
    case kMarkingCharButton: {
        // The symbol dialog edits a single byte, while the copy holds 16 bits. The copy's
        // character is replaced only when the dialog reports a choice, so backing out keeps the
        // full value.
        uint8_t character = uint8_t(c->characters[c->entry]);
        if (DoSymbolSelectDialog(dialog, &character, c->fonts[c->entry]))
            c->characters[c->entry] = character;
        return TRUE;
    }
    case kMarkingFontButton:
        if (RunFontDialogFontSpec(dialog, &c->fonts[c->entry], nullptr, true, true))
            SetDlgItemFontDescription(dialog, kMarkingFontText, c->fonts[c->entry], true, true);
        return TRUE;
    case kMarkingDigitsCheck:
        EnableMarkingButtons(dialog, *c);
        return TRUE;
    case kMarkingValueCombo:
        if (code == CBN_SELCHANGE && GetComboSel(dialog, kMarkingValueCombo) > 0) {
            // A value beyond its field stays on screen, its entry chosen again.
            if (!CheckDialogNumberFields(dialog)) {
                SetComboSel(dialog, kMarkingValueCombo, c->valueIndex + 1);
                return TRUE;
            }
            // The order matters: store the field under the old index, move the index, then show
            // the new value. Going from value 0 to value 2 saves the text into values[0] and
            // displays values[2].
            c->values[c->valueIndex] = GetDlgItemLong(dialog, kMarkingValueField);
            c->valueIndex = GetComboSel(dialog, kMarkingValueCombo) - 1;
            SetDlgItemLong(dialog, kMarkingValueField, c->values[c->valueIndex]);
        }
        return TRUE;
    case kMarkingUnitCombo:
        if (code == CBN_SELCHANGE && GetComboSel(dialog, kMarkingUnitCombo) > 0) {
            // Into the copy in the old unit, then everything in the new one.
            StoreMarking(dialog, *c);
            g_markingUnit = GetComboSel(dialog, kMarkingUnitCombo);
            ShowMarking(dialog, *c);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Template 294 ----

void ShowPercent(HWND dialog, int item, int32_t hundredths)
{
    SetDlgItemDouble(dialog, item, double(hundredths) / 100.0, 6);
}

int32_t ReadPercent(HWND dialog, int item)
{
    // Rounds instead of truncating: a typed 0.29 times 100 is slightly below 29 in binary floating
    // point, and a plain cast would store 28.
    return int32_t(std::lround(GetDlgItemDouble(dialog, item) * 100.0));
}

void EnableCurve(HWND dialog)
{
    const bool avoid = IsDlgItemChecked(dialog, kCurveAvoidCheck);
    // Works on bare control numbers, so renumbering the template breaks it. Items 14 and 15 are
    // left out because the accidental controls, set below, need a second check box as well.
    for (int item = 6; item <= 26; ++item) {
        if (item == 14 || item == 15)
            continue;
        EnableDlgItemIf(dialog, item, avoid);
    }
    const bool accidentals = avoid && IsDlgItemChecked(dialog, kCurveAccidentalsCheck);
    EnableDlgItemIf(dialog, 14, accidentals);
    EnableDlgItemIf(dialog, kCurveAccidentalMarginField, accidentals);
    // The snap tolerance depends on its own check box alone. It is set last, so the loop above
    // cannot decide its state.
    EnableDlgItemIf(dialog, kCurveSnapToleranceField, IsDlgItemChecked(dialog, kCurveSnapCheck));
}

void ShowCurve(HWND dialog, const CurveOptionsCopy& c)
{
    const SlurOptionsData& s = c.slur;
    const int32_t unit = g_curveUnit;
    SelectUnit(dialog, kCurveUnitCombo, unit);
    SetDlgItemChecked(dialog, kCurveSnapCheck, s.snapToStaffLines);
    SetDlgItemChecked(dialog, kCurveAvoidCheck, s.avoidCollisions);
    SetDlgItemMeasurementLong(dialog, kCurveObstacleField, s.obstacleMargin, unit);
    ShowPercent(dialog, kCurveAngleField, s.angleLimit);
    SetDlgItemMeasurementFixed(dialog, kCurveControlLimitField, s.controlLimit, unit);
    SetDlgItemMeasurementFixed(dialog, kCurveEndRaiseField, s.endRaiseLimit, unit);
    ShowPercent(dialog, kCurveSymmetryField, s.symmetry);
    SetDlgItemMeasurementShort(dialog, kCurveStartOffsetField, s.startOffsetX, unit);
    SetDlgItemMeasurementShort(dialog, kCurveEndOffsetField, s.endOffsetX, unit);
    SetDlgItemMeasurementShort(dialog, kCurveClearanceField, s.clearance, unit);
    SetDlgItemMeasurementLong(dialog, kCurveSnapToleranceField, s.snapTolerance, unit);
    // The tip width is held in ten-thousandths and has no helper of its own, so it is scaled by
    // hand: 25000 is passed on as 2.5. StoreCurve multiplies by the same 10000.
    SetDlgItemMeasurement(dialog, kCurveTipWidthField, double(c.tipWidth) / 10000.0, unit);
    SetDlgItemMeasurementShort(dialog, kCurveLeftThinField, s.leftThickness[0], unit);
    SetDlgItemMeasurementShort(dialog, kCurveLeftThickField, s.leftThickness[1], unit);
    SetDlgItemMeasurementShort(dialog, kCurveRightThinField, s.rightThickness[0], unit);
    SetDlgItemMeasurementShort(dialog, kCurveRightThickField, s.rightThickness[1], unit);
    SetDlgItemChecked(dialog, kCurveAccidentalsCheck, s.avoidAccidentals);
    SetDlgItemMeasurementLong(dialog, kCurveAccidentalMarginField, s.accidentalMargin, unit);
    CheckRadioButton(dialog, kCurveReshapeRadio, kCurveNoReshapeRadio,
                     s.reshapeFirst ? kCurveReshapeRadio : kCurveNoReshapeRadio);
    CheckRadioButton(dialog, kCurveBySpanRadio, kCurveNotBySpanRadio,
                     s.controlLimitBySpan ? kCurveBySpanRadio : kCurveNotBySpanRadio);
    ShowPercent(dialog, kCurvePercentField, s.controlLimitPercent);
    // Hundredths in a 16-bit field; a negative one has its own message.
    NoteDialogDecimalField(dialog, kCurvePercentField, INT16_MIN, INT16_MAX, 100);
    // Ten-thousandths of a length in 32 bits.
    NoteDialogLengthField(dialog, kCurveTipWidthField, -(INT32_MAX / 10000), INT32_MAX / 10000, unit);
    EnableCurve(dialog);
}

// A percentage outside its range: the message, the value held to the range
// and shown again, the focus on the field. False then.
bool CheckPercent(HWND dialog, int item, int32_t maximum, int messageId, int32_t* value)
{
    const int32_t typed = ReadPercent(dialog, item);
    // A negative maximum means no upper limit, as for the control limit percentage. The result is
    // written only on success.
    if (typed >= 0 && (maximum < 0 || typed <= maximum)) {
        *value = typed;
        return true;
    }
    StvMessageBox(dialog, kExclamationBox, messageId);
    // An angle typed as 95 reads as 9500, exceeds 9000 and is put back as 90. Without an upper
    // limit only a negative value gets this far, so 0 is shown and never the -1.
    const int32_t held = typed < 1 ? 0 : maximum;
    ShowPercent(dialog, item, held);
    SetFocus(GetDlgItem(dialog, item));
    return false;
}

// Validates and stores into the copy, the radio buttons last.
bool StoreCurve(HWND dialog, CurveOptionsCopy& c)
{
    // Edits a second copy, so a refused percentage leaves the caller's data untouched. The checks
    // below run before anything is stored and stop at the first failure, which gives one message
    // at a time and leaves the focus on the field concerned.
    SlurOptionsData s = c.slur;
    int32_t angle = 0;
    int32_t symmetry = 0;
    int32_t percent = 0;
    if (!CheckPercent(dialog, kCurveAngleField, 9000, kCurveAngleMessage, &angle) ||
        !CheckPercent(dialog, kCurveSymmetryField, 10000, kCurveSymmetryMessage, &symmetry) ||
        !CheckPercent(dialog, kCurvePercentField, -1, kCurvePercentMessage, &percent))
        return false;
    const int32_t unit = g_curveUnit;
    s.snapToStaffLines = IsDlgItemChecked(dialog, kCurveSnapCheck);
    s.avoidCollisions = IsDlgItemChecked(dialog, kCurveAvoidCheck);
    s.obstacleMargin = int16_t(GetDlgItemMeasurementLong(dialog, kCurveObstacleField, unit));
    s.angleLimit = int16_t(angle);
    s.controlLimit = GetDlgItemMeasurementFixed(dialog, kCurveControlLimitField, unit);
    s.endRaiseLimit = GetDlgItemMeasurementFixed(dialog, kCurveEndRaiseField, unit);
    s.symmetry = int16_t(symmetry);
    s.startOffsetX = GetDlgItemMeasurementShort(dialog, kCurveStartOffsetField, unit);
    s.endOffsetX = GetDlgItemMeasurementShort(dialog, kCurveEndOffsetField, unit);
    s.clearance = GetDlgItemMeasurementShort(dialog, kCurveClearanceField, unit);
    s.snapTolerance = int16_t(GetDlgItemMeasurementLong(dialog, kCurveSnapToleranceField, unit));
    // Clamped while still a double, because converting a double outside the 32-bit range to an
    // integer is undefined in C++.
    c.tipWidth = int32_t(std::clamp(GetDlgItemMeasurement(dialog, kCurveTipWidthField, unit) * 10000.0,
                                    double(INT32_MIN), double(INT32_MAX)));
    s.leftThickness[0] = GetDlgItemMeasurementShort(dialog, kCurveLeftThinField, unit);
    s.leftThickness[1] = GetDlgItemMeasurementShort(dialog, kCurveLeftThickField, unit);
    s.rightThickness[0] = GetDlgItemMeasurementShort(dialog, kCurveRightThinField, unit);
    s.rightThickness[1] = GetDlgItemMeasurementShort(dialog, kCurveRightThickField, unit);
    s.avoidAccidentals = IsDlgItemChecked(dialog, kCurveAccidentalsCheck);
    s.accidentalMargin = int16_t(GetDlgItemMeasurementLong(dialog, kCurveAccidentalMarginField, unit));
    s.controlLimitPercent = int16_t(percent);
    s.reshapeFirst = IsDlgItemChecked(dialog, kCurveReshapeRadio);
    s.controlLimitBySpan = IsDlgItemChecked(dialog, kCurveBySpanRadio);
    c.slur = s;
    return true;
}

INT_PTR CurveOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* c = static_cast<CurveOptionsCopy*>(data);
    if (message == WM_INITDIALOG) {
        ShowCurve(dialog, *c);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        // A refused percentage keeps the dialog open, with the held value on screen for another
        // try.
        if (StoreCurve(dialog, *c))
            EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    case kCurveAvoidCheck:
    case kCurveAccidentalsCheck:
    case kCurveSnapCheck:
        EnableCurve(dialog);
        return TRUE;
    case kCurveReshapeRadio:
    case kCurveNoReshapeRadio:
        CheckRadioButton(dialog, kCurveReshapeRadio, kCurveNoReshapeRadio, id);
        EnableCurve(dialog);
        return TRUE;
    case kCurveBySpanRadio:
    case kCurveNotBySpanRadio:
        CheckRadioButton(dialog, kCurveBySpanRadio, kCurveNotBySpanRadio, id);
        EnableCurve(dialog);
        return TRUE;
    case kCurveAccidentalMarginField:
        if (code == EN_CHANGE)
            SetDlgItemChecked(dialog, kCurveAccidentalsCheck, true);
        return TRUE;
    case kCurvePercentField:
    case kCurveControlLimitField:
        // Typing in one of these two fields also selects the method it belongs to: reshaping
        // first, with the limit by span for the percentage and not by span for the fixed length.
        // The end raise field below selects the opposite reshape choice.
        if (code == EN_CHANGE) {
            CheckRadioButton(dialog, kCurveReshapeRadio, kCurveNoReshapeRadio, kCurveReshapeRadio);
            CheckRadioButton(dialog, kCurveBySpanRadio, kCurveNotBySpanRadio,
                             id == kCurvePercentField ? kCurveBySpanRadio : kCurveNotBySpanRadio);
        }
        return TRUE;
    case kCurveEndRaiseField:
        if (code == EN_CHANGE)
            CheckRadioButton(dialog, kCurveReshapeRadio, kCurveNoReshapeRadio, kCurveNoReshapeRadio);
        return TRUE;
    case kCurveUnitCombo:
        if (code == CBN_SELCHANGE) {
            // StoreCurve still reads in the old unit, and the new one is taken only if it
            // succeeds. ShowCurve follows either way: after a refusal it returns the combo to the
            // old unit and the fields to the values last stored.
            if (StoreCurve(dialog, *c) && GetComboSel(dialog, kCurveUnitCombo) > 0)
                g_curveUnit = GetComboSel(dialog, kCurveUnitCombo);
            ShowCurve(dialog, *c);
        }
        return TRUE;
    case kCurveDefaultsButton:
        // Resets the copy only, so the defaults reach the document on OK and are dropped on
        // Cancel.
        c->Defaults();
        ShowCurve(dialog, *c);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Template 57332 ----

struct FlagFontCopy {
    bool falling = false;
    bool rising = false;
    bool bendLabels = false;
    bool fullBend = false;
    // Fraction, number and text font, in the order of kBendLabelFontEntries. ShowFlagFonts and the
    // font buttons use the same indexes.
    FONTSPEC fonts[3] = {};
};

void EnableFlagFont(HWND dialog)
{
    const bool labels = IsDlgItemChecked(dialog, kFlagFontBendLabelsCheck);
    // The fraction font needs both check boxes. Turning the labels off disables the full bend box
    // but keeps its tick, so turning them on again restores the earlier state.
    const bool full = labels && IsDlgItemChecked(dialog, kFlagFontFullBendCheck);
    const int labelItems[] = {kFlagFontFullBendCheck, kFlagFontNumberFontButton, kFlagFontNumberFontText, 57177, 57167,
                              kFlagFontTextFontButton, kFlagFontTextFontText};
    for (int item : labelItems)
        EnableDlgItemIf(dialog, item, labels);
    EnableDlgItemIf(dialog, kFlagFontFractionFontButton, full);
    EnableDlgItemIf(dialog, kFlagFontFractionFontText, full);
}

void ShowFlagFonts(HWND dialog, const FlagFontCopy& c)
{
    SetDlgItemFontDescription(dialog, kFlagFontFractionFontText, c.fonts[0], true, true);
    SetDlgItemFontDescription(dialog, kFlagFontNumberFontText, c.fonts[1], true, true);
    SetDlgItemFontDescription(dialog, kFlagFontTextFontText, c.fonts[2], true, true);
}

INT_PTR FlagFontProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* c = static_cast<FlagFontCopy*>(data);
    if (message == WM_INITDIALOG) {
        SetDlgItemChecked(dialog, kFlagFontFallingCheck, c->falling);
        SetDlgItemChecked(dialog, kFlagFontRisingCheck, c->rising);
        SetDlgItemChecked(dialog, kFlagFontBendLabelsCheck, c->bendLabels);
        SetDlgItemChecked(dialog, kFlagFontFullBendCheck, c->fullBend);
        ShowFlagFonts(dialog, *c);
        EnableFlagFont(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    // Set only by the three font buttons, which break out of the switch to the shared font dialog
    // call. Every other case returns inside the switch, so -1 is never used as an index.
    int font = -1;
    switch (id) {
    case IDOK:
        // The check boxes are read only here, whereas a picked font enters the copy at once.
        // Cancel drops both, since the caller then ignores the copy.
        c->falling = IsDlgItemChecked(dialog, kFlagFontFallingCheck);
        c->rising = IsDlgItemChecked(dialog, kFlagFontRisingCheck);
        c->bendLabels = IsDlgItemChecked(dialog, kFlagFontBendLabelsCheck);
        c->fullBend = IsDlgItemChecked(dialog, kFlagFontFullBendCheck);
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    case kFlagFontBendLabelsCheck:
    case kFlagFontFullBendCheck:
        EnableFlagFont(dialog);
        return TRUE;
    case kFlagFontFractionFontButton:
        font = 0;
        break;
    case kFlagFontNumberFontButton:
        font = 1;
        break;
    case kFlagFontTextFontButton:
        font = 2;
        break;
    default:
        return FALSE;
    }
    if (RunFontDialogFontSpec(dialog, &c->fonts[font], nullptr, true, true))
        ShowFlagFonts(dialog, *c);
    return TRUE;
}

}  // namespace

void CurveOptionsCopy::Defaults()
{
    // A freshly built SlurOptionsData supplies the defaults. The tip width lies outside that
    // structure and needs its own reset.
    slur = SlurOptionsData();
    tipWidth = 0;
}

bool EditMarkingOptions(HWND parent)
{
    // Settled before the dialog opens, since ShowMarking selects this unit and converts every
    // length with it.
    g_markingUnit = UnitOrProgram(g_markingUnit);
    SaveDocumentOptions();
    MarkingOptionsCopy copy = LoadMarkingCopy();
    if (!RunDialogBoxBool(kMarkingOptionsDialog, MarkingOptionsProc, parent, &copy, nullptr))
        return false;
    // Reached only after OK, so a cancelled dialog leaves no undo step. The write and the save
    // after it must both stay inside the edit.
    StartUndoEdit(kMarkingOptionsUndoId, 0, 0, nullptr, 0, nullptr);
    // Written only now: a unit change before a Cancel keeps nothing.
    WriteMarkingCopy(copy);
    SaveDocumentOptions();
    EndUndoEdit(0, 0);
    return true;
}

bool EditCurveOptions(HWND parent)
{
    g_curveUnit = UnitOrProgram(g_curveUnit);
    CurveOptionsCopy copy;
    // The slur settings and the tip width are separate options, joined in one copy for the dialog
    // and written back separately below.
    copy.slur = SlurOptions;
    copy.tipWidth = SlurTipWidth;
    if (!RunDialogBoxBool(kCurveOptionsDialog, CurveOptionsProc, parent, &copy, nullptr))
        return false;
    SaveDocumentOptions();
    StartUndoEdit(kCurveOptionsUndoId, 0, 0, nullptr, 0, nullptr);
    SlurOptions = copy.slur;
    SlurTipWidth = copy.tipWidth;
    SaveDocumentOptions();
    LoadDocumentOptions();
    SaveDocumentOptions();
    EndUndoEdit(0, 0);
    return true;
}

bool EditFlagFontOptions(HWND parent)
{
    FlagFontCopy copy;
    copy.falling = TabSlideFallingOption != 0;
    copy.rising = TabSlideRisingOption != 0;
    copy.bendLabels = ShowBendLabels;
    copy.fullBend = FullBendAsText;
    // The first font alone decides: with size 0 all three receive starting values. This must come
    // before the loop below, so that the dialog opens with these fonts and not with empty ones.
    if (DefaultFont(kBendLabelFontEntries[0]).size == 0) {
        StoreDefaultFont(kBendLabelFontEntries[0], FONTSPEC{2, 10, 0});
        StoreDefaultFont(kBendLabelFontEntries[1], FONTSPEC{2, 10, 0});
        StoreDefaultFont(kBendLabelFontEntries[2], FONTSPEC{2, 8, 0});
    }
    for (int i = 0; i < 3; ++i)
        copy.fonts[i] = DefaultFont(kBendLabelFontEntries[i]);
    if (!RunDialogBoxBool(kFlagFontOptionsDialog, FlagFontProc, parent, &copy, nullptr))
        return false;
    SaveDocumentOptions();
    StartUndoEdit(kFlagFontOptionsUndoId, 0, 0, nullptr, 0, nullptr);
    // The options are numbers but the copy holds booleans, so any nonzero value loaded above is
    // written back as 1.
    TabSlideFallingOption = copy.falling ? 1 : 0;
    TabSlideRisingOption = copy.rising ? 1 : 0;
    ShowBendLabels = copy.bendLabels;
    FullBendAsText = copy.fullBend;
    for (int i = 0; i < 3; ++i)
        StoreDefaultFont(kBendLabelFontEntries[i], copy.fonts[i]);
    SaveDocumentOptions();
    EndUndoEdit(0, 0);
    return true;
}

// Returns the stored value as it is: 0 until the dialog has first been opened, without falling
// back to the program's unit.
int32_t GetMarkingOptionsUnit()
{
    return g_markingUnit;
}

// Follows the unit combo at once, even while the dialog is still open, and is likewise 0 before
// the first opening.
int32_t GetCurveOptionsUnit()
{
    return g_curveUnit;
}
