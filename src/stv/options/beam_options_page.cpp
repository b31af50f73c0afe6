#include "stv/options/beam_options_page.h"

#include <algorithm>
#include <cmath>

#include "velmar/options/stem_beam_options.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCBeamOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kBeamPageFieldUnit = 0;
// The bits the page takes as they are, and the one it shows inverted.
constexpr uint16_t kBeamPageBits = kBeamingRestsAtBeamEnds | kBeamingRestsInsideFour | kBeamingFourEighths |
                                   kBeamingRestsAtEndsOfFour | kBeamingStemsOnRests | kBeamingNoStaffSnap |
                                   kBeamingRestsCarryBeams;
constexpr uint16_t kBeamInvertedBit = kBeamingRestsCountForExtremes;
// A word with none of the page's bits set shows as this.
constexpr uint16_t kBeamDefaultFlags = 0x001A;

// The beaming styles in the order of the combo's items.
constexpr int32_t kBeamStyles[] = {0, 2, 3, 1};

struct BeamFlagCheck {
    int item;
    uint16_t bit;
};
// Each box and the beaming bit its label names (the inverted one as the
// page holds it).
constexpr BeamFlagCheck kBeamFlagChecks[] = {
    {kBeamFlag08Check, kBeamingFourEighths},       {kBeamFlag02Check, kBeamingRestsInsideFour},
    {kBeamFlag10Check, kBeamingRestsAtEndsOfFour}, {kBeamFlag80Check, kBeamingNoStaffSnap},
    {kBeamFlag20ClearCheck, kBeamInvertedBit},     {kBeamFlag01Check, kBeamingRestsAtBeamEnds},
    {kBeamFlag100Check, kBeamingRestsCarryBeams},  {kBeamFlag40Check, kBeamingStemsOnRests},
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

// The weights of the preview switches in the picture number.
constexpr int kPreviewFreeSlope = 1;       // 63022: sloped beams keep their slope
constexpr int kPreviewRestsIgnored = 2;    // 63023: rests do not lift the beam
constexpr int kPreviewEndRests = 4;        // 63029: rests at the ends stay in the beam
constexpr int kPreviewSecondaryOver = 8;   // 63030: the secondary beam runs over rests
constexpr int kPreviewRestStems = 16;      // 63028: rests inside the beam get stems

// The preview's staff and the group it shows: a rest, two notes, a rest, a
// note and a rest, all sixteenths, stems up.
constexpr int kPreviewWidth = 170;
constexpr int kPreviewHeight = 190;
constexpr int kStaffTop = 70;
constexpr int kStaffSpace = 12;
constexpr int kStemLength = 42;
constexpr int kBeamThickness = 5;
constexpr int kBeamGap = 8;
constexpr int kBrokenBeam = 12;
constexpr int kRestHalfHeight = 12;
struct PreviewEntry {
    int x;
    bool note;
    int y;  // the note head's centre, or the rest's centre
};
constexpr PreviewEntry kPreviewEntries[] = {
    {22, false, kStaffTop + 2 * kStaffSpace},     {47, true, kStaffTop + 4 * kStaffSpace},
    {72, true, kStaffTop + 3 * kStaffSpace + 6},  {97, false, kStaffTop + 2 * kStaffSpace},
    {122, true, kStaffTop + 3 * kStaffSpace},     {147, false, kStaffTop + 2 * kStaffSpace},
};
constexpr int kPreviewEntryCount = int(sizeof kPreviewEntries / sizeof kPreviewEntries[0]);

void FillBar(HDC dc, int x1, int y1, int x2, int y2, int thickness)
{
    POINT corners[] = {{x1, y1}, {x2, y2}, {x2, y2 + thickness}, {x1, y1 + thickness}};
    Polygon(dc, corners, 4);
}

// Draws the group as the picture's switches say.
void DrawBeamPreview(HDC dc, int picture)
{
    const bool freeSlope = picture & kPreviewFreeSlope;
    const bool restsIgnored = picture & kPreviewRestsIgnored;
    const bool endRests = picture & kPreviewEndRests;
    const bool secondaryOver = picture & kPreviewSecondaryOver;
    const bool restStems = picture & kPreviewRestStems;

    const RECT all{0, 0, kPreviewWidth, kPreviewHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    for (int line = 0; line < 5; ++line) {
        MoveToEx(dc, 8, kStaffTop + line * kStaffSpace, nullptr);
        LineTo(dc, kPreviewWidth - 8, kStaffTop + line * kStaffSpace);
    }

    // The group runs from the first to the last note, or over the rests at
    // its ends too.
    const int first = endRests ? 0 : 1;
    const int last = endRests ? kPreviewEntryCount - 1 : 4;
    const PreviewEntry& left = kPreviewEntries[1];
    const PreviewEntry& right = kPreviewEntries[4];
    // The slope of the notes' stem ends, snapped to half spaces unless the
    // beam slopes freely.
    double leftY = left.y - kStemLength;
    double rightY = right.y - kStemLength;
    if (!freeSlope) {
        const double half = kStaffSpace / 2.0;
        leftY = std::floor(leftY / half) * half;
        rightY = std::floor(rightY / half) * half;
    }
    const double slope = (rightY - leftY) / double(right.x - left.x);
    auto beamAt = [&](double x, double lift) { return leftY + slope * (x - left.x) - lift; };
    // Rests that count for the beam lift it clear of them.
    double lift = 0;
    if (!restsIgnored) {
        for (int i = first; i <= last; ++i) {
            const PreviewEntry& e = kPreviewEntries[i];
            if (!e.note)
                lift = std::max(lift, beamAt(e.x, 0) + kBeamGap * 2 + kBeamThickness - (e.y - kRestHalfHeight));
        }
    }

    const int x1 = kPreviewEntries[first].x + 4;
    const int x2 = kPreviewEntries[last].x + 4;
    for (int i = 0; i < kPreviewEntryCount; ++i) {
        const PreviewEntry& e = kPreviewEntries[i];
        const int stemX = e.x + 4;
        const int top = int(std::lround(beamAt(stemX, lift)));
        if (e.note) {
            Ellipse(dc, e.x - 5, e.y - 4, e.x + 5, e.y + 4);
            MoveToEx(dc, stemX, e.y, nullptr);
            LineTo(dc, stemX, top);
            continue;
        }
        // A sixteenth rest: a slanted stroke with two flags.
        MoveToEx(dc, e.x + 3, e.y - kRestHalfHeight, nullptr);
        LineTo(dc, e.x - 2, e.y + kRestHalfHeight);
        Ellipse(dc, e.x - 4, e.y - kRestHalfHeight, e.x + 1, e.y - kRestHalfHeight + 5);
        Ellipse(dc, e.x - 5, e.y - 3, e.x, e.y + 2);
        const bool inside = i > first && i < last;
        if (restStems && (inside || (endRests && (i == first || i == last)))) {
            MoveToEx(dc, stemX, e.y - kRestHalfHeight - 2, nullptr);
            LineTo(dc, stemX, top);
        }
    }
    FillBar(dc, x1, int(std::lround(beamAt(x1, lift))), x2, int(std::lround(beamAt(x2, lift))), kBeamThickness);
    // The secondary beam: over the whole group, or broken at each rest
    // (a note alone keeps a short broken beam).
    const auto secondary = [&](int from, int to) {
        FillBar(dc, from, int(std::lround(beamAt(from, lift))) + kBeamGap, to,
                int(std::lround(beamAt(to, lift))) + kBeamGap, kBeamThickness);
    };
    if (secondaryOver) {
        secondary(x1, x2);
    } else {
        int run = -1;
        for (int i = first; i <= last + 1; ++i) {
            const bool note = i <= last && kPreviewEntries[i].note;
            if (note && run < 0)
                run = i;
            if (!note && run >= 0) {
                const int from = kPreviewEntries[run].x + 4;
                const int to = kPreviewEntries[i - 1].x + 4;
                secondary(from, to > from ? to : from + kBrokenBeam);
                run = -1;
            }
        }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

// The picture of preview control `item` drawn into a bitmap of its own.
HBITMAP MakeBeamPreviewBitmap(HWND control, int item)
{
    HDC screen = GetDC(control);
    if (!screen)
        return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kPreviewWidth, kPreviewHeight);
    HDC dc = bitmap ? CreateCompatibleDC(screen) : nullptr;
    if (dc) {
        HGDIOBJ kept = SelectObject(dc, bitmap);
        DrawBeamPreview(dc, item - kBeamFirstPreview);
        SelectObject(dc, kept);
        DeleteDC(dc);
    }
    ReleaseDC(control, screen);
    return bitmap;
}

}  // namespace

SCBeamOptionsPage::~SCBeamOptionsPage()
{
    for (HBITMAP& bitmap : m_previewBitmaps) {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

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
    // Each picture is drawn the first time it shows; the page keeps it, and
    // gives it again to controls made anew.
    HBITMAP& bitmap = m_previewBitmaps[size_t(picture - kBeamFirstPreview)];
    HWND control = ::GetDlgItem(m_hWnd, picture);
    if (control && !SendMessageA(control, STM_GETIMAGE, IMAGE_BITMAP, 0)) {
        if (!bitmap)
            bitmap = MakeBeamPreviewBitmap(control, picture);
        if (bitmap)
            SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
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
