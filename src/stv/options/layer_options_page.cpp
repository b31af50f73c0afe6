/*
 * Edits the layers' option records through a working copy: the records are loaded into an array,
 * one entry at a time is shown in the controls, and the whole array is saved at the end.
 * ShowRecord and StoreRecord carry one entry to and from the controls, for the property page and
 * the plain editor alike. The controls hold only the shown layer, so both editors store it before
 * showing another.
 */
#include "stv/options/layer_options_page.h"

#include "velmar/db/undo_edit.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCLayerOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr LayerOptionBox kLayerOptionBoxes[] = {
    {kLayerFreezeTiesCheck, kLayerFreezeTies},
    {kLayerFreezeStemsCheck, kLayerFreezeStems},
    {kLayerFloatingRestsCheck, kLayerFloatingRests},
    {kLayerHideCheck, kLayerHiddenWhenNotCurrent},
    {kLayerOnlyWithOthersCheck, kLayerOnlyWithOtherLayers},
    {kLayerRestsOppositeCheck, kLayerRestsOpposite},
    {kLayerSkipAloneCheck, kLayerSkipUnlessAsked},
    {kLayerPlaysCheck, kLayerPrefsPlays},
    {kLayerSpacedCheck, kLayerTakesPart},
};

bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
void Check(HWND dialog, int item, bool on) { CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND dialog, int item, bool on) { EnableWindow(GetDlgItem(dialog, item), on ? TRUE : FALSE); }

// The stem direction and the frozen ties follow the freezing of stems.
void EnableByFreezeStems(HWND dialog, bool on)
{
    Enable(dialog, kLayerStemDirectionCombo, on);
    Enable(dialog, kLayerFreezeTiesCheck, on);
    Enable(dialog, kLayerStemDirectionLabel, on);
}

// The two refinements of "only where other layers have music".
void EnableByOnlyWithOthers(HWND dialog, bool on)
{
    Enable(dialog, kLayerSkipAloneCheck, on);
    Enable(dialog, kLayerRestsOppositeCheck, on);
}

bool Has(const LayerPrefs& p, uint16_t flag) { return (p.flag & flag) != 0; }

// The controls from a record (both editors).
void ShowRecord(HWND dialog, const LayerPrefs& p)
{
    // Item 1 of the combo stands for frozen stems up and item 2 for everything else; StoreRecord
    // and WindowProc test for item 1 in the same way.
    SetComboSel(dialog, kLayerStemDirectionCombo, Has(p, kLayerFrozenStemUp) ? 1 : 2);
    SetDlgItemInt(dialog, kLayerRestOffsetField, UINT(int(p.restOffset)), TRUE);
    Enable(dialog, kLayerRestOffsetField, Has(p, kLayerFloatingRests));
    Enable(dialog, kLayerHideCheck, true);
    const bool withOthers = Has(p, kLayerOnlyWithOtherLayers);
    for (const LayerOptionBox& box : kLayerOptionBoxes) {
        // Without "only where other layers have music" its two refinements
        // keep their checks, disabled.
        const bool refinement = box.item == kLayerSkipAloneCheck || box.item == kLayerRestsOppositeCheck;
        if (!refinement || withOthers)
            Check(dialog, box.item, Has(p, box.flag));
    }
    EnableByOnlyWithOthers(dialog, withOthers);
    // Reads the box that the loop above has just set, so it has to come after the loop.
    EnableByFreezeStems(dialog, Checked(dialog, kLayerFreezeStemsCheck));
}

void StoreRecord(HWND dialog, LayerPrefs& p)
{
    if (!Checked(dialog, kLayerOnlyWithOthersCheck))
        EnableByOnlyWithOthers(dialog, false);
    uint16_t flag = p.flag;
    // Sets or clears one bit and leaves the others, so flag bits that have no control here
    // survive. Clearing bit 0x0004 of flag 0x0005 gives 0x0001.
    const auto set = [&flag](uint16_t bit, bool on) { flag = uint16_t(on ? (flag | bit) : (flag & ~bit)); };
    set(kLayerFrozenStemUp, GetComboSel(dialog, kLayerStemDirectionCombo) == 1);
    for (const LayerOptionBox& box : kLayerOptionBoxes)
        set(box.flag, Checked(dialog, box.item));
    p.flag = flag;
    BOOL read = FALSE;
    p.restOffset = int16_t(int(GetDlgItemInt(dialog, kLayerRestOffsetField, &read, TRUE)));
}

}  // namespace

std::span<const LayerOptionBox> LayerOptionBoxes() { return kLayerOptionBoxes; }

void LoadLayerPrefsForEditing(LayerPrefs prefs[kLayerCount])
{
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        prefs[layer].Load(layer);
        // With the direction bit cleared, the disabled combo shows item 2 for such a layer. Only
        // the array changes here; the record keeps its bits until a save.
        if ((prefs[layer].flag & kLayerFreezeStems) == 0)
            prefs[layer].flag = uint16_t(prefs[layer].flag & ~(kLayerFrozenStemUp | kLayerFreezeTies));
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
    // The combos need their entries before an item can be selected, so filling comes before
    // SetComboSel and ShowLayer. m_shown counts from 0, the combo's items from 1.
    FillComboFromResource(m_hWnd, kLayerChoiceCombo, kLayerNamesList);
    FillComboFromResource(m_hWnd, kLayerStemDirectionCombo, kLayerChoiceList);
    SetComboSel(m_hWnd, kLayerChoiceCombo, m_shown + 1);
    ShowLayer(m_shown);
    return SCStvPropertyPage::OnSetActive();
}

void SCLayerOptionsPage::ShowLayer(int16_t layer)
{
    if (layer < 0 || layer >= kLayerCount)
        return;
    m_initialised = 0;
    // StoreLayer writes to m_prefs[m_shown], so it must run before m_shown changes. When the layer
    // is already the shown one nothing is stored, which lets OnSetActive fill fresh controls
    // without first reading them back over the record.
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
            // Looking at another layer changes no option, so the message ends here and does not
            // reach the base class, where it could count as a change.
            return 0;
        }
        if (item == kLayerStemDirectionCombo && code == CBN_SELCHANGE) {
            // m_prefs still holds the bit as last stored, so picking the direction the layer
            // already has marks nothing. The pick itself reaches the array in StoreLayer.
            if ((GetComboSel(m_hWnd, kLayerStemDirectionCombo) == 1) != Has(m_prefs[m_shown], kLayerFrozenStemUp))
                MarkChanged();
            return 0;
        }
        if (code == BN_CLICKED) {
            if (item == kLayerFreezeStemsCheck)
                EnableByFreezeStems(m_hWnd, Checked(m_hWnd, item));
            else if (item == kLayerFloatingRestsCheck)
                Enable(m_hWnd, kLayerRestOffsetField, Checked(m_hWnd, item));
            else if (item == kLayerOnlyWithOthersCheck)
                EnableByOnlyWithOthers(m_hWnd, Checked(m_hWnd, item));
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
        // Saves the array without reading the controls, so the shown layer has to be stored before
        // this, as OnKillActive does. Layers nobody edited are saved too.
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
    FillComboFromResource(dialog, kLayerStemDirectionCombo, kLayerChoiceList);
    LoadLayerPrefsForEditing(prefs);
    // Has to be 0 before Show is called: with another value Show would first store the still
    // unfilled controls into that entry.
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
    // A dialog item that does not exist reads as unchecked, so StoreRecord clears the playback
    // flag here; that is why the flag is set after this call and not before it.
    StoreRecord(dialog, prefs[shown]);
    // This editor has no box for playback: its layers always play.
    prefs[shown].flag = uint16_t(prefs[shown].flag | kLayerPrefsPlays);
}

void PlainLayerEditor::Apply(HWND dialog)
{
    // The shown layer is stored first, since its latest edits are still only in the controls. No
    // undo edit is opened here, unlike in OnOK.
    Store(dialog);
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        prefs[layer].Save(layer);
}
