/*
 * Works on m_record, a flat copy of the grid settings block that LoadFromOptions fills and OnOK
 * writes back within one undo edit. The kinds dialogs and the colour swatches change the record at
 * once. The fields, check boxes and style combos are read only in OnKillActive, so that must run
 * before OnOK, which looks at no control itself. The swatch objects live from FillControls to
 * OnKillActive.
 */
#include "stv/options/grids_guides_page.h"

#include <cstring>

#include "stv/pagetools/snap_kinds_dialog.h"
#include "stv/ui/music_view_services.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCGridsAndGuidesPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kGridFieldUnit = 0;

// High word first: {1, 2} gives 65538. The cast to unsigned comes before the shift because a plain
// uint16_t would be promoted to int, and a high word of 0x8000 or more would then shift into the
// sign.
int32_t Join(const uint16_t words[2]) { return int32_t((uint32_t(words[0]) << 16) | words[1]); }

// The inverse of Join. Going through unsigned keeps negative values intact: -1 becomes {0xFFFF,
// 0xFFFF}, and Join turns that back into -1.
void Split(int32_t value, uint16_t words[2])
{
    words[0] = uint16_t(uint32_t(value) >> 16);
    words[1] = uint16_t(uint32_t(value) & 0xFFFF);
}

}  // namespace

SCGridsAndGuidesPage::SCGridsAndGuidesPage() : SCStvOptionPropertyPage(kGridsGuidesPageTemplate, 0)
{
    LoadFromOptions();
}

SCGridsAndGuidesPage::~SCGridsAndGuidesPage()
{
    // OnKillActive sets both pointers to null after deleting, so a page that was left normally
    // deletes nothing here.
    delete m_gridSwatch;
    delete m_guideSwatch;
}

void SCGridsAndGuidesPage::LoadFromOptions()
{
    const GridAndGuides& grid = GridAndGuides::Get();
    const GridSettingsBlock& b = grid.settings;
    Record& r = m_record;
    r.spacing1 = Join(b.horizontalSpacing);
    r.spacing2 = Join(b.verticalSpacing);
    r.countA = b.gridIntervalA;
    r.countB = b.gridIntervalB;
    r.gridShow = b.showGrid != 0 ? 1 : 0;
    r.gridSnap = b.snapToGrid != 0 ? 1 : 0;
    r.distance = Join(b.snapDistance);
    r.rulers = b.showGuides != 0 ? 1 : 0;
    r.guideSnap = (b.guideFlags & kGuideFlagSnap) != 0 ? 1 : 0;
    grid.GetGridColor(&r.gridColor);
    grid.GetGuideColor(&r.guideColor);
    r.gridStyle = b.gridLineStyle;
    r.guideStyle = b.guideLineStyle;
    // The size is taken from the destination, here and in OnOK, so the arrays of the record and of
    // the settings block must have the same length.
    std::memcpy(r.gridKinds, b.gridKinds, sizeof r.gridKinds);
    std::memcpy(r.guideKinds, b.guideKinds, sizeof r.guideKinds);
}

BOOL SCGridsAndGuidesPage::OnInitDialog()
{
    SCStvOptionPropertyPage::OnInitDialog();
    FillComboFromStrings(m_hWnd, kGridStyleCombo, kGridStyleStrings);
    FillComboFromStrings(m_hWnd, kGuideStyleCombo, kGuideStyleStrings);
    return TRUE;
}

void SCGridsAndGuidesPage::FillControls()
{
    const Record& r = m_record;
    // The page has one spacing field for two values: it shows spacing1, and OnKillActive puts what
    // it reads into both. The count field does the same with countA and countB.
    SetItemMeasurementFixed(kGridSpacingField, r.spacing1, kGridFieldUnit);
    SetItemMeasurementFixed(kGridDistanceField, r.distance, kGridFieldUnit);
    SetItemUShort(kGridCountField, uint16_t(r.countA));
    SetItemCheck(kGridShowCheck, r.gridShow != 0);
    SetItemCheck(kGridSnapCheck, r.gridSnap != 0);
    SetItemCheck(kGridRulersCheck, r.rulers != 0);
    SetItemCheck(kGuideSnapCheck, r.guideSnap != 0);
    delete m_gridSwatch;
    delete m_guideSwatch;
    m_gridSwatch = new ColorSwatch;
    m_gridSwatch->Attach(r.gridColor, m_hWnd, kGridColorSwatch, kGridColorButton);
    m_guideSwatch = new ColorSwatch;
    m_guideSwatch->Attach(r.guideColor, m_hWnd, kGuideColorSwatch, kGuideColorButton);
    SetComboSel(m_hWnd, kGridStyleCombo, r.gridStyle);
    SetComboSel(m_hWnd, kGuideStyleCombo, r.guideStyle);
}

BOOL SCGridsAndGuidesPage::OnKillActive()
{
    Record& r = m_record;
    // A spacing or count of 0 is no value: the previous ones stay.
    const int32_t spacing = GetItemMeasurementFixed(kGridSpacingField, kGridFieldUnit);
    if (spacing != 0)
        r.spacing1 = r.spacing2 = spacing;
    const int32_t count = GetItemUShort(kGridCountField);
    if (count != 0)
        r.countA = r.countB = count;
    r.gridShow = IsItemChecked(kGridShowCheck) ? 1 : 0;
    r.gridSnap = IsItemChecked(kGridSnapCheck) ? 1 : 0;
    r.rulers = IsItemChecked(kGridRulersCheck) ? 1 : 0;
    r.guideSnap = IsItemChecked(kGuideSnapCheck) ? 1 : 0;
    // Unlike the spacing and the count, a distance of 0 is accepted.
    r.distance = GetItemMeasurementFixed(kGridDistanceField, kGridFieldUnit);
    r.gridStyle = GetComboSel(m_hWnd, kGridStyleCombo);
    r.guideStyle = GetComboSel(m_hWnd, kGuideStyleCombo);
    m_initialised = 0;
    // Loops over the addresses of the members so that the members themselves become null; RunColor
    // tests for that. The colours are not lost, since RunColor has already copied them into the
    // record.
    for (ColorSwatch** swatch : {&m_gridSwatch, &m_guideSwatch}) {
        if (*swatch)
            (*swatch)->Detach();
        delete *swatch;
        *swatch = nullptr;
    }
    return SCStvPropertyPage::OnKillActive();
}

void SCGridsAndGuidesPage::RunKinds(bool guides)
{
    // The dialog edits the record's own array in place, so there is nothing to copy back
    // afterwards.
    int16_t* kinds = guides ? m_record.guideKinds : m_record.gridKinds;
    const GridSettingsBlock& b = GridAndGuides::Get().settings;
    const int16_t* stored = guides ? b.guideKinds : b.gridKinds;
    if (guides)
        RunGuideSnapKindsDialog(m_hWnd, kinds, kSnapKindCount);
    else
        RunGridSnapKindsDialog(m_hWnd, kinds, kSnapKindCount);
    // Compared with the stored settings and not with the kinds before the dialog, so going back to
    // the stored choice adds no mark. A mark made earlier stays.
    if (std::memcmp(kinds, stored, sizeof(int16_t) * kSnapKindCount) != 0)
        MarkChanged();
}

void SCGridsAndGuidesPage::RunColor(bool guides)
{
    ColorSwatch* swatch = guides ? m_guideSwatch : m_gridSwatch;
    // There is no swatch before the first FillControls or after OnKillActive.
    if (!swatch)
        return;
    swatch->Choose();
    // A reference, so the assignment below reaches the record.
    COLORREF& colour = guides ? m_record.guideColor : m_record.gridColor;
    if (swatch->GetColor() != colour) {
        MarkChanged();
        colour = swatch->GetColor();
    }
}

void SCGridsAndGuidesPage::StyleChanged(bool guides)
{
    const int chosen = GetComboSel(m_hWnd, guides ? kGuideStyleCombo : kGridStyleCombo);
    // The record takes the combo's value only in OnKillActive, so until then each choice is
    // compared with the style the page was last filled with.
    if (chosen != (guides ? m_record.guideStyle : m_record.gridStyle))
        MarkChanged();
}

LRESULT SCGridsAndGuidesPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (code == BN_CLICKED) {
            switch (item) {
            case kGridKindsButton:
                RunKinds(false);
                return 0;
            case kGuideKindsButton:
                RunKinds(true);
                return 0;
            case kGridColorButton:
                RunColor(false);
                return 0;
            case kGuideColorButton:
                RunColor(true);
                return 0;
            default:
                break;
            }
        }
        if (code == CBN_SELCHANGE && (item == kGridStyleCombo || item == kGuideStyleCombo)) {
            StyleChanged(item == kGuideStyleCombo);
            return 0;
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}

void SCGridsAndGuidesPage::OnOK()
{
    if (m_changed) {
        SaveDocumentOptions();
        StartUndoEdit(kGridsGuidesPageUndo, 0, 0, nullptr, 0, nullptr);
        GridAndGuides& grid = GridAndGuides::Get();
        GridSettingsBlock& b = grid.settings;
        const Record& r = m_record;
        // Both spacings are written, though the page shows a single field for them.
        Split(r.spacing1, b.horizontalSpacing);
        Split(r.spacing2, b.verticalSpacing);
        Split(r.distance, b.snapDistance);
        b.gridIntervalA = int16_t(r.countA);
        b.gridIntervalB = int16_t(r.countB);
        b.showGrid = r.gridShow ? 1 : 0;
        b.snapToGrid = r.gridSnap ? 1 : 0;
        b.showGuides = r.rulers ? 1 : 0;
        // Only the snap bit is set or cleared; the other bits of guideFlags keep their values.
        b.guideFlags = uint16_t(r.guideSnap ? (b.guideFlags | kGuideFlagSnap) : (b.guideFlags & ~kGuideFlagSnap));
        grid.SetGridColor(r.gridColor);
        grid.SetGuideColor(r.guideColor);
        b.gridLineStyle = int16_t(r.gridStyle);
        b.guideLineStyle = int16_t(r.guideStyle);
        std::memcpy(b.gridKinds, r.gridKinds, sizeof b.gridKinds);
        std::memcpy(b.guideKinds, r.guideKinds, sizeof b.guideKinds);
        // Unchecked, the rulers stay as the window shows them.
        if (r.rulers)
            ShowRulersInCurrentWindow(true);
        SaveDocumentOptions();
        EndUndoEdit(1, 0);
        SetModified(FALSE);
        // Clearing the mark means that another OnOK without a new change opens no second undo
        // edit.
        m_changed = 0;
    }
    SCStvPropertyPage::OnOK();
}
