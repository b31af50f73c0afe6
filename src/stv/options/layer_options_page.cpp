#include "stv/options/layer_options_page.h"

#include "velmar/db/undo_edit.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCLayerOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr uint16_t kBit0 = 0x0001, kBit1 = 0x0002, kBit7 = 0x0080, kBit8 = 0x0100, kBit9 = 0x0200,
                   kBit10 = 0x0400, kBit11 = 0x0800, kBit12 = 0x1000, kBit13 = 0x2000, kBit14 = 0x4000;

// The check boxes and the bits they show.
struct BitBox {
    int item;
    uint16_t bit;
};
constexpr BitBox kBitBoxes[] = {
    {kLayerBit7Check, kBit7}, {kLayerBit11Check, kBit11}, {kLayerBit9Check, kBit9}, {kLayerBit1Check, kBit1},
    {kLayerBit8Check, kBit8}, {kLayerBit0Check, kBit0},   {kLayerBit14Check, kBit14}, {kLayerBit12Check, kBit12},
    {kLayerBit13Check, kBit13},
};

bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
void Check(HWND dialog, int item, bool on) { CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND dialog, int item, bool on) { EnableWindow(GetDlgItem(dialog, item), on ? TRUE : FALSE); }

void EnableByBit11(HWND dialog, bool on)
{
    Enable(dialog, kLayerBit10Combo, on);
    Enable(dialog, kLayerBit7Check, on);
    Enable(dialog, kLayerBit11Label, on);
}

void EnableByBit8(HWND dialog, bool on)
{
    Enable(dialog, kLayerBit14Check, on);
    Enable(dialog, kLayerBit0Check, on);
}

// The controls from a record (both editors).
void ShowRecord(HWND dialog, const LayerPrefs& p)
{
    SetComboSel(dialog, kLayerBit10Combo, (p.flag & kBit10) != 0 ? 1 : 2);
    Check(dialog, kLayerBit7Check, (p.flag & kBit7) != 0);
    Check(dialog, kLayerBit11Check, (p.flag & kBit11) != 0);
    Check(dialog, kLayerBit9Check, (p.flag & kBit9) != 0);
    SetDlgItemInt(dialog, kLayerRestOffsetField, UINT(int(p.restOffset)), TRUE);
    Enable(dialog, kLayerRestOffsetField, (p.flag & kBit9) != 0);
    Check(dialog, kLayerBit8Check, (p.flag & kBit8) != 0);
    Enable(dialog, kLayerBit1Check, true);
    Check(dialog, kLayerBit1Check, (p.flag & kBit1) != 0);
    // Without bit 8 the two boxes keep their checks, disabled.
    if ((p.flag & kBit8) != 0) {
        Check(dialog, kLayerBit14Check, (p.flag & kBit14) != 0);
        Check(dialog, kLayerBit0Check, (p.flag & kBit0) != 0);
    }
    EnableByBit8(dialog, (p.flag & kBit8) != 0);
    Check(dialog, kLayerBit12Check, (p.flag & kBit12) != 0);
    Check(dialog, kLayerBit13Check, (p.flag & kBit13) != 0);
    EnableByBit11(dialog, Checked(dialog, kLayerBit11Check));
}

void StoreRecord(HWND dialog, LayerPrefs& p)
{
    if (!Checked(dialog, kLayerBit8Check))
        EnableByBit8(dialog, false);
    uint16_t flag = p.flag;
    const auto set = [&flag](uint16_t bit, bool on) { flag = uint16_t(on ? (flag | bit) : (flag & ~bit)); };
    set(kBit10, GetComboSel(dialog, kLayerBit10Combo) == 1);
    for (const BitBox& box : kBitBoxes)
        set(box.bit, Checked(dialog, box.item));
    p.flag = flag;
    BOOL read = FALSE;
    p.restOffset = int16_t(int(GetDlgItemInt(dialog, kLayerRestOffsetField, &read, TRUE)));
}

}  // namespace

void LoadLayerPrefsForEditing(LayerPrefs prefs[kLayerCount])
{
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        prefs[layer].Load(layer);
        if ((prefs[layer].flag & kBit11) == 0)
            prefs[layer].flag = uint16_t(prefs[layer].flag & ~(kBit10 | kBit7));
    }
}

SCLayerOptionsPage::SCLayerOptionsPage() : SCStvOptionPropertyPage(kLayerOptionsPageTemplate, 0)
{
    m_shown = GetCurrentLayer();
    LoadFromOptions();
}

void SCLayerOptionsPage::LoadFromOptions() { LoadLayerPrefsForEditing(m_prefs); }

BOOL SCLayerOptionsPage::OnSetActive()
{
    FillComboFromResource(m_hWnd, kLayerChoiceCombo, kLayerNamesList);
    FillComboFromResource(m_hWnd, kLayerBit10Combo, kLayerChoiceList);
    SetComboSel(m_hWnd, kLayerChoiceCombo, m_shown + 1);
    ShowLayer(m_shown);
    return SCStvPropertyPage::OnSetActive();
}

void SCLayerOptionsPage::ShowLayer(int16_t layer)
{
    if (layer < 0 || layer >= kLayerCount)
        return;
    m_initialised = 0;
    if (layer != m_shown)
        StoreLayer();
    m_shown = layer;
    ShowRecord(m_hWnd, m_prefs[m_shown]);
    m_initialised = 1;
}

void SCLayerOptionsPage::StoreLayer() { StoreRecord(m_hWnd, m_prefs[m_shown]); }

BOOL SCLayerOptionsPage::OnKillActive()
{
    StoreLayer();
    return SCStvPropertyPage::OnKillActive();
}

LRESULT SCLayerOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (item == kLayerChoiceCombo && code == CBN_SELCHANGE) {
            ShowLayer(int16_t(GetComboSel(m_hWnd, kLayerChoiceCombo) - 1));
            return 0;
        }
        if (item == kLayerBit10Combo && code == CBN_SELCHANGE) {
            if ((GetComboSel(m_hWnd, kLayerBit10Combo) == 1) != ((m_prefs[m_shown].flag & kBit10) != 0))
                MarkChanged();
            return 0;
        }
        if (code == BN_CLICKED) {
            if (item == kLayerBit11Check)
                EnableByBit11(m_hWnd, Checked(m_hWnd, item));
            else if (item == kLayerBit9Check)
                Enable(m_hWnd, kLayerRestOffsetField, Checked(m_hWnd, item));
            else if (item == kLayerBit8Check)
                EnableByBit8(m_hWnd, Checked(m_hWnd, item));
        }
    }
    // Clicks of the boxes and typing in the field mark the page changed.
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}

void SCLayerOptionsPage::OnOK()
{
    if (m_changed) {
        // The layer records are records of their own, not document options.
        StartUndoEdit(kLayerOptionsPageUndo, 0, 0, nullptr, 0, nullptr);
        for (int16_t layer = 0; layer < kLayerCount; ++layer)
            m_prefs[layer].Save(layer);
        EndUndoEdit(1, 0);
        SetModified(FALSE);
        m_changed = 0;
    }
    SCStvPropertyPage::OnOK();
}

void PlainLayerEditor::Init(HWND dialog)
{
    FillComboFromResource(dialog, kLayerChoiceCombo, kLayerNamesList);
    FillComboFromResource(dialog, kLayerBit10Combo, kLayerChoiceList);
    LoadLayerPrefsForEditing(prefs);
    shown = 0;
    SetComboSel(dialog, kLayerChoiceCombo, 1);
    Show(dialog, 0);
}

void PlainLayerEditor::Show(HWND dialog, int16_t layer)
{
    if (layer < 0 || layer >= kLayerCount)
        return;
    if (layer != shown)
        Store(dialog);
    shown = layer;
    ShowRecord(dialog, prefs[shown]);
}

void PlainLayerEditor::Store(HWND dialog)
{
    StoreRecord(dialog, prefs[shown]);
    // This editor has no box for bit 12: it is always set.
    prefs[shown].flag = uint16_t(prefs[shown].flag | kBit12);
}

void PlainLayerEditor::Apply(HWND dialog)
{
    Store(dialog);
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        prefs[layer].Save(layer);
}
