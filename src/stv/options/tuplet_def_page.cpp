/*
 * Edits a copy of the default tuplet definition, with four further values, and hands them back to
 * the options when stored. Tables describe the combos, check boxes and measurement fields, and
 * FillControls and ReadControls walk the same tables, so a new row is both shown and read. Combos,
 * check boxes and bracket radios share two flag words, so each read replaces just its own bits.
 * OnKillActive reads the page back only when it has changed, and handles the value in tenths
 * itself because that one can be refused.
 */
#include "stv/options/tuplet_def_page.h"

#include <algorithm>
#include <cmath>

#include "velmar/layout/tuplet_def_flags.h"
#include "velmar/options/tuplet_options.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCTupletDefPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kTupletFieldUnit = 0;

// A combo of the definition's flag word: its list, the bits it sets, their
// lowest bit and the largest value it offers.
struct FlagCombo {
    int combo;
    int list;
    uint16_t mask;
    int shift;
    int largest;
};
constexpr FlagCombo kFlagCombos[] = {
    {kTupletNumberCombo, 1056, kTupletStyleMask, 0, 4},
    {kTupletPlacementCombo, 1062, kTupletPlacementMask, kTupletPlacementShift, 4},
    {kTupletShapeCombo, 1061, kTupletShapeMask, kTupletShapeShift, 3},
};

// The check boxes of the two flag words, each labelled with the bit it sets.
constexpr TupletFlagCheck kFlagChecks[] = {
    {kTupletHorizontalMovesCheck, false, kTupletHorizontalMoves},
    {kTupletNoNudgeCheck, false, kTupletNoNudge},
    {kTupletBreakBracketCheck, false, kTupletBreakBracket},
    {kTupletRightHookAsLeftCheck, false, kTupletRightHookAsLeft},
    {kTupletReferenceBelowCheck, false, kTupletReferenceBelow},
    {kTupletFrameLevelCheck, false, kTupletFrameLevel},
    {kTupletLevelCheck, true, kTupletLevel},
    {kTupletReachSpanEndCheck, true, kTupletReachSpanEnd},
    {kTupletMetricCentreCheck, true, kTupletMetricCentre},
    {kTupletAvoidStaffCheck, true, kTupletAvoidStaff},
};

// The definition's measurement fields; hook lengths are shown negated.
struct DefinitionField {
    int field;
    // A pointer to member, applied to m_definition when the row is used.
    int16_t TupletDef::*value;
    bool negated;
};
constexpr DefinitionField kDefinitionFields[] = {
    {kTupletNumberXField, &TupletDef::tupOffX, false},
    {kTupletNumberYField, &TupletDef::tupOffY, false},
    {kTupletBracketXField, &TupletDef::brackOffX, false},
    {kTupletBracketYField, &TupletDef::brackOffY, false},
    {kTupletLeftHookLenField, &TupletDef::leftHookLen, true},
    {kTupletLeftHookExtField, &TupletDef::leftHookExt, false},
    {kTupletRightHookLenField, &TupletDef::rightHookLen, true},
    {kTupletRightHookExtField, &TupletDef::rightHookExt, false},
    {kTupletSlopeField, &TupletDef::slope, false},
};

// For a mask of 0x70 and a shift of 4, say, a flag word of 0x35 gives 0x30 after masking and 3
// after shifting.
int ComboValue(const TupletDef& def, const FlagCombo& combo) { return (def.flag & combo.mask) >> combo.shift; }

uint16_t& FlagWord(TupletDef& def, bool wordB) { return wordB ? def.tuplFlag : def.flag; }

}  // namespace

std::span<const TupletFlagCheck> TupletFlagChecks()
{
    // The span views a constant table that lives as long as the program, so a caller may keep it.
    return kFlagChecks;
}

SCTupletDefPage::SCTupletDefPage() : SCStvOptionPropertyPage(kTupletDefPageTemplate, 0) { LoadFromOptions(); }

void SCTupletDefPage::LoadFromOptions()
{
    m_definition = DefaultTupletDef;
    m_setting1 = TupletOption28e;
    m_setting2 = TupletOption28f;
    m_lineWidth = TupletLineWidth;
    m_tenths = TupletOption37f;
    // Reloading drops pending edits: with m_changed at 0, OnKillActive will not read the controls
    // over the fresh copy.
    m_initialised = 0;
    m_changed = 0;
}

void SCTupletDefPage::FillControls()
{
    for (const FlagCombo& combo : kFlagCombos) {
        FillComboFromResource(m_hWnd, combo.combo, combo.list);
        // Combo positions count from 1 and flag values from 0, so value 2 selects position 3;
        // ReadControls takes the 1 off again.
        SetComboSel(m_hWnd, combo.combo, ComboValue(m_definition, combo) + 1);
    }
    for (const TupletFlagCheck& check : kFlagChecks)
        SetItemCheck(check.check, (FlagWord(m_definition, check.wordB) & check.bit) != 0);
    // Two bits make three modes. With kTupletAutoBracket clear the bracket is "always", whatever
    // the second bit says; with it set, kTupletAutoRule2 chooses between the two automatic modes.
    const bool bracketA = (m_definition.flag & kTupletAutoBracket) != 0;
    const bool bracketB = (m_definition.tuplFlag & kTupletAutoRule2) != 0;
    const int radio = !bracketA ? kTupletBracketAlwaysRadio
                                : (bracketB ? kTupletBracketAutoRule2Radio : kTupletBracketAutoRadio);
    SetItemCheck(kTupletBracketAlwaysRadio, radio == kTupletBracketAlwaysRadio);
    SetItemCheck(kTupletBracketAutoRadio, radio == kTupletBracketAutoRadio);
    SetItemCheck(kTupletBracketAutoRule2Radio, radio == kTupletBracketAutoRule2Radio);
    for (const DefinitionField& field : kDefinitionFields) {
        // For a negated row, a stored hook length of -24 is handed to the field as 24, and
        // ReadControls turns the sign back.
        const int16_t value = m_definition.*field.value;
        SetItemMeasurementShort(field.field, field.negated ? int16_t(-value) : value, kTupletFieldUnit);
    }
    SetItemMeasurementShort(kTupletSetting1Field, m_setting1, kTupletFieldUnit);
    SetItemMeasurementShort(kTupletSetting2Field, m_setting2, kTupletFieldUnit);
    SetItemDouble(kTupletTenthsField, m_tenths / 10.0, 1);
    SetItemMeasurementFixedShort(kTupletLineWidthField, m_lineWidth, kTupletFieldUnit);
}

// Leaves the value in tenths alone, since OnKillActive must check it before it may enter m_tenths.
void SCTupletDefPage::ReadControls()
{
    for (const FlagCombo& combo : kFlagCombos) {
        const int value = GetComboSel(m_hWnd, combo.combo) - 1;
        // The old bits go first, because OR alone cannot remove them: changing 3 to 1 would still
        // leave 3. A value outside 0 to the combo's largest leaves these bits at zero.
        m_definition.flag = uint16_t(m_definition.flag & ~combo.mask);
        if (value >= 0 && value <= combo.largest)
            m_definition.flag = uint16_t(m_definition.flag | (value << combo.shift));
    }
    for (const TupletFlagCheck& check : kFlagChecks) {
        uint16_t& word = FlagWord(m_definition, check.wordB);
        word = IsItemChecked(check.check) ? uint16_t(word | check.bit) : uint16_t(word & ~check.bit);
    }
    // With neither of the first two radios checked the mode is 2, which sets both bits. Mode 1
    // sets only kTupletAutoBracket, and mode 0 clears both.
    const int mode = IsItemChecked(kTupletBracketAlwaysRadio) ? 0 : (IsItemChecked(kTupletBracketAutoRadio) ? 1 : 2);
    m_definition.flag =
        mode >= 1 ? uint16_t(m_definition.flag | kTupletAutoBracket) : uint16_t(m_definition.flag & ~kTupletAutoBracket);
    m_definition.tuplFlag =
        mode == 2 ? uint16_t(m_definition.tuplFlag | kTupletAutoRule2) : uint16_t(m_definition.tuplFlag & ~kTupletAutoRule2);
    for (const DefinitionField& field : kDefinitionFields) {
        const int16_t value = GetItemMeasurementShort(field.field, kTupletFieldUnit);
        m_definition.*field.value = field.negated ? int16_t(-value) : value;
    }
    m_setting1 = GetItemMeasurementShort(kTupletSetting1Field, kTupletFieldUnit);
    m_setting2 = GetItemMeasurementShort(kTupletSetting2Field, kTupletFieldUnit);
    m_lineWidth = GetItemMeasurementFixedShort(kTupletLineWidthField, kTupletFieldUnit);
}

BOOL SCTupletDefPage::OnKillActive()
{
    bool refused = false;
    // An unchanged page keeps its copy as loaded.
    if (m_changed) {
        ReadControls();
        // The field holds whole units and the member tenths: 12.34 typed becomes 123.4 and is
        // rounded to 123.
        const double typed = GetItemDouble(kTupletTenthsField) * 10.0;
        // Clamping first keeps the result within int16_t for the cast below, and input that is not
        // finite counts as 0. The range test follows the rounding, so -0.04 rounds to zero and is
        // accepted.
        const double tenths = std::isfinite(typed) ? std::round(std::clamp(typed, -32768.0, 32767.0)) : 0.0;
        if (tenths < 0.0 || tenths > kTupletTenthsMaximum) {
            StvMessageBox(m_hWnd, MB_ICONEXCLAMATION, kTupletTenthsRangeMessage);
            // Member and field both get the nearest allowed value, so -2 becomes 0 and the next
            // attempt starts from a valid number. The other controls have been read by now and
            // keep what was entered.
            m_tenths = int16_t(std::clamp(tenths, 0.0, double(kTupletTenthsMaximum)));
            SetItemDouble(kTupletTenthsField, m_tenths / 10.0, 6);
            FocusItem(kTupletTenthsField);
            refused = true;
        } else {
            m_tenths = int16_t(tenths);
        }
    }
    m_initialised = 0;
    // FALSE keeps the property sheet on this page.
    if (refused)
        return FALSE;
    // Names SCStvPropertyPage rather than the direct base, so an override in
    // SCStvOptionPropertyPage is not run; the reading back has been done above.
    return SCStvPropertyPage::OnKillActive();
}

// Makes no checks of its own; the range of an edited m_tenths rests on OnKillActive.
void SCTupletDefPage::StoreToOptions()
{
    SetDefaultTupletDef(m_definition);
    TupletOption28e = m_setting1;
    TupletOption28f = m_setting2;
    TupletLineWidth = m_lineWidth;
    TupletOption37f = m_tenths;
}

LRESULT SCTupletDefPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
        for (const FlagCombo& combo : kFlagCombos) {
            if (LOWORD(wParam) == combo.combo) {
                // m_definition still holds the values last loaded or read, so picking the entry it
                // already stands for is no change. Moving back to that entry after another choice
                // does not take the mark away.
                if (GetComboSel(m_hWnd, combo.combo) != ComboValue(m_definition, combo) + 1)
                    MarkChanged();
                return 0;
            }
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
