/*
 * Edits the clef options through a block that sits between the dialog and the document's settings,
 * some of which are plain globals and some fields of the shared measure spacing options.
 * LoadFromOptions and StoreToOptions connect the block to the settings, FillControls and
 * ReadControls connect it to the controls. The default clef also has a live path: typing an index
 * or choosing a clef updates the block and the preview at once, and both ways end in
 * OnClefIndexChanged.
 */
#include "stv/options/clef_options_page.h"

#include <algorithm>

#include "stv/markingtools/clef_dialogs.h"
#include "stv/markingtools/clef_palette.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/options/clef_and_tab_options.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCClefOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kClefFieldUnit = 0;

}  // namespace

// Clef 7 gives 7, while clef 8 or a negative one gives -1.
int16_t PageClefIndex(int16_t clef)
{
    return clef >= 0 && clef < kPageClefCount ? clef : int16_t(-1);
}

// Unlike PageClefIndex this always gives a usable clef, so the -1 for a clef outside the page
// becomes clef 0.
int16_t PageClefAt(int16_t index)
{
    return index >= 0 && index < kPageClefCount ? index : int16_t(0);
}

SCClefOptionsPage::SCClefOptionsPage() : SCStvOptionPropertyPage(kClefOptionsPageTemplate, 0) { LoadFromOptions(); }

void SCClefOptionsPage::LoadFromOptions()
{
    const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    m_block.firstSystemOnly = ClefFirstSystemOnly;
    m_block.courtesy = CourtesyClefsAtSystemEnd;
    m_block.spaceBefore = spacing.ClefSpace1;
    m_block.spaceAfter = spacing.ClefSpace2;
    m_block.changePercent = ClefChangePercent;
    m_block.changeOffset = ClefChangeOffset;
    // The index can be -1 from here until the field is read, so code that needs a real clef passes
    // it through PageClefAt.
    m_block.clefIndex = PageClefIndex(DefaultClef);
    m_block.space3 = spacing.ClefSpace3;
    m_block.space4 = spacing.ClefSpace4;
}

BOOL SCClefOptionsPage::OnInitDialog()
{
    const BOOL result = SCStvOptionPropertyPage::OnInitDialog();
    ClefPreview::Attach(m_hWnd, kClefPreviewItem, 0);
    return result;
}

void SCClefOptionsPage::FillControls()
{
    SetItemCheck(kClefFirstSystemCheck, m_block.firstSystemOnly != 0);
    SetItemCheck(kClefCourtesyCheck, m_block.courtesy != 0);
    SetItemMeasurementShort(kClefSpaceBeforeField, m_block.spaceBefore, kClefFieldUnit);
    SetItemMeasurementShort(kClefSpaceAfterField, m_block.spaceAfter, kClefFieldUnit);
    SetItemShort(kClefChangePercentField, m_block.changePercent);
    SetItemMeasurementShort(kClefChangeOffsetField, m_block.changeOffset, kClefFieldUnit);
    // A default clef that is none of the page's shows as -1.
    SetItemShort(kClefDefaultIndex, m_block.clefIndex);
    SetItemMeasurementShort(kClefSystemSpace3, m_block.space3, kClefFieldUnit);
    SetItemMeasurementShort(kClefSystemSpace4, m_block.space4, kClefFieldUnit);
    ClefPreview::Set(m_hWnd, kClefPreviewItem, PageClefAt(m_block.clefIndex));
}

int16_t SCClefOptionsPage::ReadClefIndex()
{
    // The limit goes to the nearest end: a typed 12 gives 7 and the -1 of a foreign clef gives 0.
    // The block therefore holds 0 to 7 after any read.
    return std::clamp<int16_t>(GetItemShort(kClefDefaultIndex), 0, kPageClefCount - 1);
}

void SCClefOptionsPage::ReadControls()
{
    m_block.firstSystemOnly = IsItemChecked(kClefFirstSystemCheck) ? 1 : 0;
    m_block.courtesy = IsItemChecked(kClefCourtesyCheck) ? 1 : 0;
    m_block.spaceBefore = GetItemMeasurementShort(kClefSpaceBeforeField, kClefFieldUnit);
    m_block.spaceAfter = GetItemMeasurementShort(kClefSpaceAfterField, kClefFieldUnit);
    m_block.changePercent = GetItemShort(kClefChangePercentField);
    m_block.changeOffset = GetItemMeasurementShort(kClefChangeOffsetField, kClefFieldUnit);
    m_block.clefIndex = ReadClefIndex();
    m_block.space3 = GetItemMeasurementShort(kClefSystemSpace3, kClefFieldUnit);
    m_block.space4 = GetItemMeasurementShort(kClefSystemSpace4, kClefFieldUnit);
}

void SCClefOptionsPage::StoreToOptions()
{
    // This must stay a reference, since the four spaces are written straight into the shared
    // spacing options.
    MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    ClefFirstSystemOnly = m_block.firstSystemOnly;
    CourtesyClefsAtSystemEnd = m_block.courtesy;
    spacing.ClefSpace1 = m_block.spaceBefore;
    spacing.ClefSpace2 = m_block.spaceAfter;
    ClefChangePercent = m_block.changePercent;
    ClefChangeOffset = m_block.changeOffset;
    DefaultClef = PageClefAt(m_block.clefIndex);
    spacing.ClefSpace3 = m_block.space3;
    spacing.ClefSpace4 = m_block.space4;
}

// Filling the field from code also sends EN_CHANGE. The m_initialised test drops those early
// messages, so they neither mark the page as changed nor replace a -1 in the block with 0.
void SCClefOptionsPage::OnClefIndexChanged()
{
    // The field keeps what was typed; the preview shows the clef it comes
    // to.
    if (!m_initialised)
        return;
    m_block.clefIndex = ReadClefIndex();
    ClefPreview::Set(m_hWnd, kClefPreviewItem, m_block.clefIndex);
    MarkChanged();
}

void SCClefOptionsPage::ChooseDefaultClef()
{
    int16_t clef = PageClefAt(m_block.clefIndex);
    if (!ChooseClef(m_hWnd, &clef))
        return;
    // A chosen clef that the page does not offer, such as 12, becomes -1 and then index 0.
    const int16_t index = std::clamp<int16_t>(PageClefIndex(clef), 0, kPageClefCount - 1);
    // The field has to be written first, because OnClefIndexChanged takes the index from the field
    // and not from an argument.
    SetItemShort(kClefDefaultIndex, index);
    OnClefIndexChanged();
}

LRESULT SCClefOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kClefDefaultIndex && HIWORD(wParam) == EN_CHANGE) {
        OnClefIndexChanged();
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kClefChooseButton && HIWORD(wParam) == BN_CLICKED) {
        ChooseDefaultClef();
        return 0;
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
