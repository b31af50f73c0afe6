// The special tools' edited cell on screen: the page without the cell kept
// in a background surface, the cell drawn again with the handle hooks armed
// into a composition surface, and only the rectangles that changed copied
// to the music view, so a drag step redraws the cell without flicker. Also
// the re-layout of the cell after a drag and the options that steer both.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "win32/wintypes.h"

class OffscreenBitmap;

// The program and document options the special tools read.
struct SpecialToolsOptions {
    bool relayoutAfterDragStep = true;  // respace and refresh the cell after every drag step
    bool drawHandlesInCell = true;      // the handles are drawn into the refreshed cell
    bool guideLines = false;            // guide lines of the marked handles in the view
    bool accidentalPositions = false;   // a new accidental alteration starts at offset 0
};
SpecialToolsOptions& GetSpecialToolsOptions();
bool GetSpecialRelayoutAfterDragStep();
bool GetSpecialScaleEntryOffsets();
bool GetSpecialAccidentalPositionsOption();

class EditedCellView {
public:
    EditedCellView();
    ~EditedCellView();
    EditedCellView(const EditedCellView&) = delete;
    EditedCellView& operator=(const EditedCellView&) = delete;

    // Prepares the background for the cell: when forced or the music view
    // changed, the view's client rectangle anew and both surfaces dropped;
    // nothing more for the same cell at the same zoom; a staff or measure
    // of -1 binds no cell. The cell is forgotten when its tracker is gone.
    void Bind(int16_t staff, int16_t measure, bool force);
    // Copies the composition to the view in every rectangle flushed last
    // time and every pending one, then wipes the pending ones back to the
    // background; the pending list becomes the client rectangle alone.
    void Flush();
    void AddPending(const RECT& rect);
    // Drops the surfaces and the view.
    void Release();

    bool IsValid() const;
    OffscreenBitmap* GetComposition() const { return composition.get(); }
    OffscreenBitmap* GetBackground() const { return background.get(); }
    HWND GetView() const { return view; }
    int16_t GetStaff() const { return staff; }
    int16_t GetMeasure() const { return measure; }
    float GetZoom() const { return zoom; }
    const std::vector<RECT>& GetPending() const { return pending; }
    const std::vector<RECT>& GetLastFlushed() const { return lastFlushed; }
    std::vector<RECT> guideRects;

private:
    HWND view = nullptr;
    int16_t staff = -1;
    int16_t measure = -1;
    float zoom = 0.0f;
    RECT client{0, 0, 0, 0};
    std::unique_ptr<OffscreenBitmap> background;
    std::unique_ptr<OffscreenBitmap> composition;
    std::vector<RECT> pending;
    std::vector<RECT> lastFlushed;
};
EditedCellView& GetEditedCellView();

// Redraws the edited cell with the hooks armed and shows it; nothing while
// the refresh is suspended, without a tracker for the cell or without a
// valid composition surface.
void RefreshEditedCell(bool guideLines);
// The same, then the document views are updated with hint 16.
void RefreshEditedCellAndViews(bool guideLines);
// Positions the current layer's entries of the edited cell again at the
// edited cell width and saves the frame; false without a tracker.
bool RespaceEditedCell();
// The entry is one of the current layer's frame of the edited cell.
bool FindEntryInLayerFrame(uint32_t entry);
// The grid and guides snap of a handle's page point on the page (kind 10);
// true when it moved.
bool SnapSpecialPoint(POINT* pagePoint, int16_t page);
