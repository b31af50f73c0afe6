// GridAndGuides: the page grid and the guides of the current document, one
// object for the whole program. Tools snap points to the grid or the
// nearest guide and keep dragged points on their page through it; the
// document options load its settings block (other record 102) and its
// guide positions (other record 156) into it and save them back.
// Lengths are in 1/64 VVPU unless said otherwise. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

// Snap kinds by what is placed (indexes of the two kind arrays, 0 .. 16).
constexpr int32_t kSnapKindChordSymbol = 2;
constexpr int32_t kSnapKindFretboard = 3;
constexpr int32_t kSnapKindCount = 17;

// Guide orientations: horizontal guides lie at distances from the page's
// top edge, vertical ones from its left edge.
constexpr int32_t kGuideVertical = 0;
constexpr int32_t kGuideHorizontal = 1;

// Where the settings block and the guides are stored.
constexpr uint16_t kGridSettingsTag = 102;
constexpr uint16_t kGridSettingsCmper = 0xFFFE;
constexpr uint16_t kGuidePositionsTag = 156;
constexpr uint16_t kHorizontalGuidesCmper = 1;
constexpr uint16_t kVerticalGuidesCmper = 2;
// A stored guide count outside 0 .. this gives no guides.
constexpr int32_t kMaxStoredGuides = 999;

#pragma pack(push, 2)
// One page a guide was drawn on: the display-list marker it was drawn under.
struct GuidePageMark {
    uint32_t displayObject = 0;
    int16_t page = 0;
};
static_assert(sizeof(GuidePageMark) == 6);

// The stored settings, as the document keeps them (little-endian words; the
// 32-bit lengths high word first).
struct GridSettingsBlock {
    int16_t showGrid;
    int16_t snapToGrid;
    int16_t gridKinds[kSnapKindCount];
    int16_t gridIntervalA;
    int16_t gridIntervalB;
    int16_t reserved1;
    int16_t showGuides;
    uint16_t guideFlags;  // 0x1 snap to guides, 0x2 show each guide's snap zone
    int16_t guideKinds[kSnapKindCount];
    int16_t reserved2;
    int16_t horizontalGuideCount;
    int16_t verticalGuideCount;
    uint16_t horizontalSpacing[2];
    uint16_t verticalSpacing[2];
    uint16_t snapDistance[2];
    uint16_t gridColor[3];
    uint16_t guideColor[3];
    int16_t gridLineStyle;
    int16_t guideLineStyle;
};
#pragma pack(pop)
static_assert(sizeof(GridSettingsBlock) == 116);

constexpr uint16_t kGuideFlagSnap = 0x1;
constexpr uint16_t kGuideFlagShowZone = 0x2;

struct Guide {
    int16_t selected = 0;
    int32_t position = 0;
    STVLIST<GuidePageMark> pageMarks;
    Guide* next = nullptr;
};

// One orientation's guides, a singly linked chain kept in ascending order.
struct GuideList {
    explicit GuideList(int32_t kind) : orientation(kind) {}
    ~GuideList() { Clear(); }
    GuideList(const GuideList&) = delete;
    GuideList& operator=(const GuideList&) = delete;

    void Clear();
    int32_t Length() const;

    int32_t orientation;
    Guide* head = nullptr;
};

class GridAndGuides {
public:
    GridAndGuides();
    ~GridAndGuides();
    GridAndGuides(const GridAndGuides&) = delete;
    GridAndGuides& operator=(const GridAndGuides&) = delete;

    // The program's one grid object.
    static GridAndGuides& Get();

    void SetDefaults();
    void SetGridColor(COLORREF colour);
    void GetGridColor(COLORREF* colour) const;
    void SetGuideColor(COLORREF colour);
    void GetGuideColor(COLORREF* colour) const;

    // 0 no snapping, 1 grid, 2 guides, 3 guides then grid: the grid when
    // snapping to it is on and the kind's grid entry is set, the guides
    // likewise; 0 for every kind while both are off (the defaults).
    int32_t GetSnapMode(int32_t kind) const;

    // Snaps a device point of the music view on a page (0: the page under
    // it). Each out pair is written only when both its pointers are given:
    // the device move, and the 1/64-VVPU move times the zoom ratio with y
    // growing upwards. A point over another page than the one named, when
    // nothing snapped, is pulled onto the named page.
    bool SnapPoint(int32_t kind, int32_t x, int32_t y, int32_t* outX, int32_t* outY, int16_t page, int32_t* dx,
                   int32_t* dy, int32_t* pageDx, int32_t* pageDy);
    // The form the tools use: a device point on a page; the deltas (either
    // may be null) as above. True when the point moved.
    static bool SnapPoint(int16_t page, POINT point, int32_t kind, POINT* deviceDelta, POINT* vvpu64Delta);

    // 32-bit lengths of the block.
    int32_t GetHorizontalSpacing() const;
    int32_t GetVerticalSpacing() const;
    int32_t GetSnapDistance() const;
    void SetHorizontalSpacing(int32_t value);
    void SetVerticalSpacing(int32_t value);
    void SetSnapDistance(int32_t value);
    // Snapping to the grid on or off at one spacing (VVPU) for every kind.
    static void SetGridSnapping(bool on, int32_t spacingVvpu);
    static bool IsGridSnapping();

    // ---- Guides ----
    GuideList& GetGuideList(int32_t orientation)
    {
        return orientation == kGuideHorizontal ? *horizontalGuides : *verticalGuides;
    }
    int16_t& GuideCount(int32_t orientation)
    {
        return orientation == kGuideHorizontal ? settings.horizontalGuideCount : settings.verticalGuideCount;
    }
    // Count positions as two 16-bit words each, low word first, list order.
    void ExportGuidePositions(uint16_t* out, int32_t orientation);
    void ImportGuidePositions(const uint16_t* positions, int32_t count, int32_t orientation);
    // A new selected guide, before the first guide that is not smaller.
    void AddGuide(GuideList& list, int32_t position);
    // Each selected guide by delta, kept within 0 .. the first visible
    // page's height (horizontal) or width; the list sorted again. True when
    // any moved.
    bool MoveSelectedGuides(int32_t orientation, int32_t delta);
    void RemoveGuide(Guide* previous, Guide* guide, GuideList& list);
    bool RemoveOrDeselectSelectedGuides(GuideList& list, bool remove);
    // The nearest guide within the tolerance (on equal distances the later
    // one); with wantPredecessor its predecessor when the walk stopped.
    Guide* FindNearestGuide(int32_t position, GuideList& list, int32_t tolerance, bool wantPredecessor,
                            bool* isPredecessor);
    // True when the list was sorted already.
    bool SortGuides(GuideList& list);

    // ---- Drawing the guides over the pages ----
    // Every guide on one page, horizontal ones first, each under an object
    // marker of kind 37 whose reference goes into the guide's page marks
    // (the marks of the page, or of every page without a filter, dropped
    // first); guides outside the bounds (1/64 VVPU) are passed over. Only on
    // the screen, in page view, with the guides shown.
    void DrawPageGuides(int16_t page, const int16_t* pageFilter, int32_t left, int32_t right, int32_t top,
                        int32_t bottom);
    // One guide across the part of the page the music view shows: a line for
    // styles 1 (solid) and 2 (dashed), dots for the others, and with the
    // snap zone shown a wide band along it. Only on the screen, in page view,
    // with the guides shown; the pen, colour and scale come back afterwards.
    void DrawGuide(int16_t page, const Guide& guide, int32_t orientation);
    // A new guide over the pages the music view shows, each drawing under a
    // guide marker whose reference becomes one of its page marks; the rest
    // of the view is not redrawn.
    void DrawGuideOnVisiblePages(Guide& guide, int32_t orientation);
    // A moved guide drawn again where its page marks say it was drawn, each
    // drawing keeping its reference.
    void RedrawGuideMarks(Guide& guide, int32_t orientation);

    // ---- The rulers ----
    // The rulers of the music window (page view). The horizontal ruler sets
    // vertical guides, the vertical ruler horizontal ones; the point is in
    // the ruler's client coordinates, handed 2 pixels back along it.
    // A click on a guide's mark chooses it (Ctrl adds it to the chosen ones
    // or takes it out) and the chosen guides follow the mouse along the ruler
    // until the button is released; a click beside every mark lets go of
    // them (not with Ctrl). Always handled.
    bool BeginGuideFromRuler(HWND ruler, int32_t x, int32_t y, bool vertical, bool ctrl);
    // A double click on the page's stretch of the ruler adds a chosen guide
    // there (the others let go unless Ctrl is held); on a mark or off the
    // page nothing is added. Always handled.
    bool AddGuideFromRuler(int32_t x, int32_t y, bool vertical, bool ctrl);
    void SetRulerHighlight(bool on);
    // After each ruler interval: a wedge for every guide between `from` and
    // `to` (device units along the ruler), pointing at the base line, filled
    // while the guide is chosen. Style 2 is the music window's rulers; the
    // plain ruler windows (style 0) measure no page and get no marks.
    void DrawRulerGuideMarks(HDC dc, bool vertical, int32_t from, int32_t to, int32_t baseLine, int32_t length,
                             int32_t style);
    // Every guide of both orientations let go (their marks repainted).
    void DeselectAllGuides();
    // The guide position (1/64 VVPU from the ruler page's edge) of a ruler
    // point; false off that page or without a music view.
    static bool RulerPointToGuidePosition(HWND ruler, int32_t x, int32_t y, bool verticalRuler, int32_t* position);

    // ---- Storage in the current document ----
    // The defaults, then the document's block and guides; a missing block
    // keeps the defaults.
    void LoadFromDocument();
    void SaveToDocument();

    GridSettingsBlock settings{};
    int16_t rulerHighlight = 0;
    int16_t verticalGuidesChanged = 0;
    int16_t horizontalGuidesChanged = 0;

private:
    Guide* GuideNearRulerPoint(int32_t orientation, int32_t position, bool verticalRuler);
    void LoadGuides(int32_t orientation, uint16_t cmper);
    void SaveGuides(int32_t orientation, uint16_t cmper);

    GuideList* horizontalGuides;
    GuideList* verticalGuides;
};

// Moves a device point onto the named page when it lies over another page
// (not over no page); true when it moved.
bool KeepPointOnPage(POINT* point, int16_t page);
// Clamps a device point into the page's rectangle; out values as for
// GridAndGuides::SnapPoint. True when it moved.
bool ClampPointToPage(int32_t x, int32_t y, int32_t* outX, int32_t* outY, int16_t page, int32_t* dx, int32_t* dy,
                      int32_t* pageDx, int32_t* pageDy);

// Repaints a guide's mark on the ruler of the orientation (position -1: the
// whole ruler); nothing without that ruler.
void InvalidateRulerMark(int32_t orientation, int32_t position);

// The zoom of the music view, as the application answers it (the graphics
// state's view scale, or 100, until one is installed; null restores that).
void SetGridViewPercentSource(float (*source)());
// The source installed now (null: none), so that a caller that replaces it
// for a while can put it back.
using GridViewPercentSource = float (*)();
GridViewPercentSource GetGridViewPercentSource();
float GetGridViewPercent();
