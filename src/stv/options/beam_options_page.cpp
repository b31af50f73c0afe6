#include "stv/options/beam_options_page.h"

#include "velmar/options/stem_beam_options.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCBeamOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kBeamPageFieldUnit = 0;
// The bits the page takes as they are, and the one it shows inverted.
constexpr uint16_t kBeamPageBits = 0x01 | 0x02 | 0x08 | 0x10 | 0x40 | 0x80 | 0x100;
constexpr uint16_t kBeamInvertedBit = 0x20;
// A word with none of the page's bits set shows as this.
constexpr uint16_t kBeamDefaultFlags = 0x001A;

// The beaming styles in the order of the combo's items.
constexpr int32_t kBeamStyles[] = {0, 2, 3, 1};

struct BeamFlagCheck {
    int item;
    uint16_t bit;
};
constexpr BeamFlagCheck kBeamFlagChecks[] = {
    {kBeamFlag08Check, 0x08}, {kBeamFlag02Check, 0x02}, {kBeamFlag10Check, 0x10},
    {kBeamFlag80Check, 0x80}, {kBeamFlag20ClearCheck, 0x20}, {kBeamFlag01Check, 0x01},
    {kBeamFlag100Check, 0x100}, {kBeamFlag40Check, 0x40},
};

// The checks the preview shows, each with its weight in the picture number.
struct BeamPreviewCheck {
    int item;
    int weight;
};
constexpr BeamPreviewCheck kBeamPreviewChecks[] = {
    {kBeamFlag80Check, 1}, {kBeamFlag20ClearCheck, 2}, {kBeamFlag01Check, 4},
    {kBeamFlag100Check, 8}, {kBeamFlag40Check, 16},
};

bool IsBeamPreviewCheck(int item)
{
    for (const BeamPreviewCheck& c : kBeamPreviewChecks) {
        if (c.item == item)
            return true;
    }
    return false;
}

}  // namespace

SCBeamOptionsPage::SCBeamOptionsPage() : SCStvOptionPropertyPage(kBeamOptionsPageTemplate, 0) { LoadFromOptions(); }

void SCBeamOptionsPage::LoadFromOptions()
{
    const StemBeamOptions& o = DocStemBeamOptions;
    m_block.style = o.beamSlopeStyle;
    const uint16_t word = o.beamingFlags;
    m_block.flags = uint16_t((kBeamDefaultFlags & ~kBeamPageBits) | (word & kBeamPageBits) |
                             ((word & kBeamInvertedBit) ^ kBeamInvertedBit));
    m_block.thickness = o.beamThickness;
    m_block.option17d = o.beamOption17d;
    m_block.option34a = o.maxBeamRise;
    m_block.option34b = o.beamSpacing;
    m_block.option34c = o.minBeamReach;
}

void SCBeamOptionsPage::FillControls()
{
    m_style.Attach(m_hWnd, kBeamStyleCombo);
    m_style.Clear();
    for (int i = 0; i < 4; ++i)
        m_style.AddStringItemWithValue(kBeamStyleNames + i, kBeamStyles[i]);
    m_style.SelectValue(m_block.style);
    for (const BeamFlagCheck& c : kBeamFlagChecks)
        SetItemCheck(c.item, (m_block.flags & c.bit) != 0);
    SetItemMeasurementFixed(kBeamThicknessField, m_block.thickness, kBeamPageFieldUnit);
    SetItemMeasurementShort(kBeamOption17dField, m_block.option17d, kBeamPageFieldUnit);
    SetItemMeasurementShort(kBeamOption34bField, m_block.option34b, kBeamPageFieldUnit);
    SetItemMeasurementShort(kBeamOption34aField, m_block.option34a, kBeamPageFieldUnit);
    SetItemMeasurementShort(kBeamOption34cField, m_block.option34c, kBeamPageFieldUnit);
    // Filling marks nothing: the page is not initialised yet.
    MatchFourEighths();
    ShowPreview();
}

void SCBeamOptionsPage::ReadControls()
{
    m_block.style = m_style.GetSelValue();
    for (const BeamFlagCheck& c : kBeamFlagChecks) {
        if (IsItemChecked(c.item))
            m_block.flags = uint16_t(m_block.flags | c.bit);
        else
            m_block.flags = uint16_t(m_block.flags & ~c.bit);
    }
    m_block.thickness = GetItemMeasurementFixed(kBeamThicknessField, kBeamPageFieldUnit);
    m_block.option17d = GetItemMeasurementShort(kBeamOption17dField, kBeamPageFieldUnit);
    m_block.option34b = GetItemMeasurementShort(kBeamOption34bField, kBeamPageFieldUnit);
    m_block.option34a = GetItemMeasurementShort(kBeamOption34aField, kBeamPageFieldUnit);
    m_block.option34c = GetItemMeasurementShort(kBeamOption34cField, kBeamPageFieldUnit);
}

void SCBeamOptionsPage::StoreToOptions()
{
    StemBeamOptions& o = DocStemBeamOptions;
    o.beamSlopeStyle = int16_t(m_block.style);
    const uint16_t shown = m_block.flags;
    o.beamingFlags = uint16_t((o.beamingFlags & ~(kBeamPageBits | kBeamInvertedBit)) | (shown & kBeamPageBits) |
                              ((shown & kBeamInvertedBit) ^ kBeamInvertedBit));
    o.beamThickness = m_block.thickness;
    o.beamOption17d = m_block.option17d;
    o.maxBeamRise = m_block.option34a;
    o.beamSpacing = m_block.option34b;
    o.minBeamReach = m_block.option34c;
}

void SCBeamOptionsPage::MatchFourEighths()
{
    // The rest switches belong to the four-eighths rule: they keep their
    // checks while it is off.
    const bool on = IsItemChecked(kBeamFlag08Check);
    EnableItem(kBeamFlag02Check, on);
    EnableItem(kBeamFlag10Check, on);
    MarkChanged();
}

void SCBeamOptionsPage::ShowPreview()
{
    int picture = kBeamFirstPreview;
    for (const BeamPreviewCheck& c : kBeamPreviewChecks) {
        if (IsItemChecked(c.item))
            picture += c.weight;
    }
    for (int i = kBeamFirstPreview; i < kBeamFirstPreview + kBeamPreviewCount; ++i) {
        if (i != picture)
            HideItem(i);
    }
    ShowItem(picture);
    m_preview = picture;
    MarkChanged();
}

LRESULT SCBeamOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (item == kBeamFlag08Check && code == BN_CLICKED) {
            MatchFourEighths();
            return 0;
        }
        if (IsBeamPreviewCheck(item) && code == BN_CLICKED) {
            ShowPreview();
            return 0;
        }
        if (item == kBeamStyleCombo && code == CBN_SELCHANGE) {
            if (m_style.GetSelValue() != m_block.style)
                MarkChanged();
            return 0;
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
