#include "stv/dialogs/expression_playback_page.h"

#include <algorithm>

#include "stv/dialogs/shape_select_dialog.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/marking_category.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/options/beat_units.h"
#include "win32/winuser.h"

namespace {

// Playback types in the order of the type combo's items.
constexpr int32_t kPlaybackTypesByItem[18] = {0, 1, 176, 2, 3, 5, 192, 19, 224, 208, 6, 4, 7, 8, 14, 15, 16, 17};
constexpr int32_t kPlaybackSecondValues[36] = {1,  25, 2,  26, 27, 3,  28, 29, 4,  30, 5,  31,
                                               32, 33, 34, 35, 36, 6,  7,  8,  9,  10, 11, 12,
                                               13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 20};
constexpr int32_t kPlaybackPatchItems[kMidiPatchGroupItems] = {20, 19, 27, 21, 28, 22, 29, 23, 40, 50};

struct PlaybackPreset {
    UINT command;
    int16_t duration;
    const char* text;
};
constexpr PlaybackPreset kPlaybackPresets[] = {
    {kPlaybackPresetEighth, 768, "Eighth note"},
    {kPlaybackPresetQuarter, 1024, "Quarter note"},
    {kPlaybackPresetFiveEighths, 1280, "Five sixteenths"},
    {kPlaybackPresetDottedQuarter, 1536, "Dotted quarter note"},
};

void RegisterPlaybackPresetMenu()
{
    static const bool registered = [] {
        for (const PlaybackPreset& preset : kPlaybackPresets)
            StvRegisterMenuItem(kPlaybackPresetMenu, 0, preset.command, preset.text);
        return true;
    }();
    (void)registered;
}

}  // namespace

int PlaybackTypeToItem(int32_t type)
{
    for (int item = 2; item <= 18; ++item)
        if (kPlaybackTypesByItem[item - 1] == type)
            return item;
    return 1;
}

int32_t ItemToPlaybackType(int item)
{
    return item >= 1 && item <= 18 ? kPlaybackTypesByItem[item - 1] : 0;
}

int32_t PlaybackSecondValueOfItem(int item)
{
    return item >= 1 && item <= 36 ? kPlaybackSecondValues[item - 1] : 0;
}

SCExpressionPlaybackPage::SCExpressionPlaybackPage() : SCStvPropertyPage(kExpressionPlaybackTemplate) {}

void SCExpressionPlaybackPage::SetExpression(TextExpression* text, ShapeExpression* shape, uint8_t* kindByte,
                                             int16_t reference)
{
    textDefinition = text;
    shapeDefinition = shape;
    kind = kindByte;
    referenceValue = reference;
}

ExprDefWords* SCExpressionPlaybackPage::ShownDefinition() const
{
    if (!kind || *kind != 0)
        return textDefinition;
    return shapeDefinition;
}

void SCExpressionPlaybackPage::EnableIf(int item, bool enable)
{
    EnableItem(item, enable);
}

void SCExpressionPlaybackPage::MarkModified()
{
    if (!loaded)
        return;
    modified = 1;
    SetModified(TRUE);
}

BOOL SCExpressionPlaybackPage::OnInitDialog()
{
    HWND page = GetSafeHwnd();
    typeCombo.Attach(page, kPlaybackTypeCombo, kPlaybackTypeList);
    typeCombo.SetSel(1);
    FillComboFromResource(page, kPlaybackControllerCombo, kPlaybackControllerList);
    valueCombo.Attach(page, kPlaybackSecondValueCombo, kPlaybackSecondValueList);
    for (int item = 1; item <= 36; ++item)
        valueCombo.SetItemValue(item, PlaybackSecondValueOfItem(item));
    valueCombo.SetSel(1);
    patchGroup.Setup(page, kPlaybackPatchItems, referenceValue);
    beatUnitCombo.Attach(page, kPlaybackBeatUnitCombo, kPlaybackBeatUnitList);
    beatUnitCombo.SetSel(1);
    SCStvPropertyPage::OnInitDialog();
    return TRUE;
}

BOOL SCExpressionPlaybackPage::OnSetActive()
{
    loaded = 0;
    LoadSettings();
    loaded = 1;
    UpdateEnabling();
    return SCStvPropertyPage::OnSetActive();
}

void SCExpressionPlaybackPage::LoadSettings()
{
    const ExprDefWords* shown = ShownDefinition();
    if (!shown)
        return;
    ExprPlaybackSettings settings;
    GetPlaybackInfo(*shown, settings);
    ShowSettings(settings);
    textPlayback = textDefinition && (textDefinition->flag & 0x4000) != 0 ? 1 : 0;
    SetItemCheck(kPlaybackTextPlaybackCheck, textPlayback != 0);
    OnTextPlaybackClicked();
    UpdateEnabling();
}

void SCExpressionPlaybackPage::ShowSettings(const ExprPlaybackSettings& settings)
{
    HWND page = GetSafeHwnd();
    const int item = PlaybackTypeToItem(settings.type);
    typeCombo.SetSel(item);
    SetItemCheck(kPlaybackOnCheck, item == 2);
    beatUnitCombo.SetSel(DurationToBeatUnitIndex(item == 2 && settings.alternateUnit ? settings.auxdata : 1024));
    SetDlgItemShort(page, kPlaybackControllerField, item == 3 ? int16_t(settings.auxdata & 0xFF) : int16_t(0));
    if (item == 7) {
        patchGroup.SetPatch(settings.GetPatchSpec());
        patchGroup.Refill();
    } else {
        patchGroup.SetPatch(PatchSpec{});
        patchGroup.DisableAll();
    }
    if (item == 8) {
        const int32_t map = GetPercussionMapId(uint16_t(settings.value));
        SetDlgItemLong(page, kPlaybackPercussionMapButton, map);
        rememberedInstrument = settings.value;
    } else {
        ::SetDlgItemTextA(page, kPlaybackPercussionMapButton, "");
        rememberedInstrument = 0;
    }
    if (item == 16)
        valueCombo.SelectValue(settings.auxdata);
    ::CheckRadioButton(page, kPlaybackValueRadio, kPlaybackExecShapeRadio,
                       settings.execShape ? kPlaybackExecShapeRadio : kPlaybackValueRadio);
    SetDlgItemShort(page, kPlaybackValueField, settings.value);
    if (settings.execShape)
        SetDlgItemShort(page, kPlaybackExecShapeField, settings.value);
    SetItemCheck(kPlaybackPassCheck, settings.pass != 0);
    SetDlgItemShort(page, kPlaybackPassField, settings.pass);
}

void SCExpressionPlaybackPage::UpdateEnabling()
{
    const bool on = IsItemChecked(kPlaybackOnCheck);
    const bool textPlays = IsItemChecked(kPlaybackTextPlaybackCheck);
    typeCombo.SetSel(on ? 2 : 1);
    for (int item : {kPlaybackBeatUnitCombo, kPlaybackValueField, kPlaybackPatchEnableItem})
        EnableIf(item, on && !textPlays);
    MarkingCategory category;
    const bool listed = textDefinition && category.Load(GetExprCategoryID(*textDefinition)) &&
                        category.GetUsesStaffList();
    ShowItemIf(kPlaybackTextPlaybackCheck, listed);
    const bool shapeRuns = IsItemChecked(kPlaybackExecShapeRadio);
    EnableIf(kPlaybackExecShapeField, shapeRuns);
    EnableIf(kPlaybackChooseShapeButton, shapeRuns);
    EnableIf(kPlaybackPassField, IsItemChecked(kPlaybackPassCheck));
}

void SCExpressionPlaybackPage::OnTextPlaybackClicked()
{
    textPlayback = IsItemChecked(kPlaybackTextPlaybackCheck) ? 1 : 0;
    const bool manual = textPlayback == 0;
    for (int item : {kPlaybackTypeCombo, kPlaybackControllerField, kPlaybackValueRadio, kPlaybackExecShapeRadio,
                     kPlaybackOnCheck})
        EnableIf(item, manual);
    const bool on = IsItemChecked(kPlaybackOnCheck);
    for (int item : {kPlaybackBeatUnitCombo, kPlaybackValueField, kPlaybackPatchEnableItem})
        EnableIf(item, manual && on);
    if (!manual) {
        // What the designer's text would play is not interpreted here; the
        // manual controls only stay off while text playback is on.
        if (const ExprDefWords* shown = ShownDefinition()) {
            ExprPlaybackSettings settings;
            GetPlaybackInfo(*shown, settings);
            ShowSettings(settings);
        }
        UpdateEnabling();
    }
}

void SCExpressionPlaybackPage::StoreSettings()
{
    HWND page = GetSafeHwnd();
    const int item = IsItemChecked(kPlaybackOnCheck) ? 2 : 1;
    ExprPlaybackSettings settings;
    settings.type = ItemToPlaybackType(item);
    if (item == 2) {
        settings.alternateUnit = 1;
        settings.auxdata = int16_t(BeatUnitIndexToDuration(beatUnitCombo.GetSel()));
    }
    if (IsItemChecked(kPlaybackExecShapeRadio)) {
        settings.execShape = 1;
        settings.value = GetDlgItemShort(page, kPlaybackExecShapeField);
    } else {
        settings.value = GetDlgItemShort(page, kPlaybackValueField);
    }
    settings.pass = IsItemChecked(kPlaybackPassCheck) ? int16_t(GetDlgItemUShort(page, kPlaybackPassField)) : int16_t(0);
    if (textDefinition) {
        textDefinition->SetPlaybackSettings(settings);
        textDefinition->flag = textPlayback ? uint16_t(textDefinition->flag | 0x4000)
                                            : uint16_t(textDefinition->flag & ~0x4000);
    }
    if (shapeDefinition)
        shapeDefinition->SetPlaybackSettings(settings);
}

BOOL SCExpressionPlaybackPage::OnKillActive()
{
    // Untouched, the definitions keep their playback, whatever its type.
    if (modified)
        StoreSettings();
    return SCStvPropertyPage::OnKillActive();
}

void SCExpressionPlaybackPage::OnChooseExecShape()
{
    HWND page = GetSafeHwnd();
    const uint16_t before = GetDlgItemUShort(page, kPlaybackExecShapeField);
    uint16_t pair[2] = {before, kPlaybackExecShapeKind};
    if (!DoShapeSelectDialog(page, 0, 0, pair))
        return;
    SetDlgItemUShort(page, kPlaybackExecShapeField, pair[0]);
    if (pair[0] != before)
        MarkModified();
}

void SCExpressionPlaybackPage::OnPresetMenu()
{
    RegisterPlaybackPresetMenu();
    HWND page = GetSafeHwnd();
    HMENU bar = ::LoadMenuA(nullptr, MAKEINTRESOURCEA(kPlaybackPresetMenu));
    if (!bar)
        return;
    RECT rect{};
    if (HWND button = ::GetDlgItem(page, kPlaybackPresetButton))
        ::GetWindowRect(button, &rect);
    const UINT command = UINT(::TrackPopupMenu(::GetSubMenu(bar, 0), TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                               rect.left, rect.bottom, 0, page, nullptr));
    ::DestroyMenu(bar);
    for (const PlaybackPreset& preset : kPlaybackPresets) {
        if (preset.command == command) {
            SetDlgItemDisplayUnits(page, kPlaybackValueField, preset.duration);
            MarkModified();
            return;
        }
    }
}

BOOL SCExpressionPlaybackPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kPlaybackOnCheck:
    case kPlaybackValueRadio:
    case kPlaybackExecShapeRadio:
    case kPlaybackPassCheck:
        if (code == BN_CLICKED) {
            UpdateEnabling();
            MarkModified();
        }
        return TRUE;
    case kPlaybackTypeCombo:
    case kPlaybackControllerCombo:
    case kPlaybackBeatUnitCombo:
    case kPlaybackSecondValueCombo:
        if (code == CBN_SELCHANGE) {
            if (item == kPlaybackTypeCombo)
                UpdateEnabling();
            if (item == kPlaybackControllerCombo)
                SetDlgItemShort(GetSafeHwnd(), kPlaybackControllerField,
                                int16_t(std::max(GetComboSel(GetSafeHwnd(), item) - 1, 0)));
            MarkModified();
        }
        return TRUE;
    case kPlaybackValueField:
    case kPlaybackControllerField:
    case kPlaybackExecShapeField:
    case kPlaybackPassField:
        if (code == EN_CHANGE)
            MarkModified();
        return TRUE;
    case kPlaybackTextPlaybackCheck:
        if (code == BN_CLICKED) {
            OnTextPlaybackClicked();
            MarkModified();
        }
        return TRUE;
    case kPlaybackChooseShapeButton:
        if (code == BN_CLICKED)
            OnChooseExecShape();
        return TRUE;
    case kPlaybackPresetButton:
        if (code == BN_CLICKED)
            OnPresetMenu();
        return TRUE;
    case 20:
    case 40:
        if (code == CBN_SELCHANGE) {
            patchGroup.HandleCommand(item, 1, item, 0);
            MarkModified();
        }
        return TRUE;
    case 29:
        if (code == EN_CHANGE) {
            patchGroup.HandleCommand(29, 768, 29, 0);
            MarkModified();
        }
        return TRUE;
    default:
        return SCStvPropertyPage::OnCommand(wParam, lParam);
    }
}
