// The graphics tool's mouse actions on the music view: a click that selects
// (replacing or extending the selection), drags the selected graphics,
// resizes one by a handle or draws a rubber band; placing a graphic file at
// a point; a double-click on a graphic or in empty space; and the export
// marquee. They work on the document's GraphicToolState. UI thread only.
#pragma once

#include <cstdint>

#include "stv/pagetools/graphic_tool.h"
#include "stv/tools/stv_track_mouse.h"
#include "win32/wintypes.h"

class GraphicToolState;
class XGraphic;

// A single left click at a device point of the music window; extend adds an
// unselected graphic or takes a selected one out. Answers whether the edit
// was kept (or the handle drag's reselection found a graphic).
bool GraphicToolClick(GraphicToolState& state, POINT point, bool extend);
// True when something was placed, drawn or changed.
bool GraphicToolDoubleClick(GraphicToolState& state, POINT point);
// Places the pending file (or one the user chooses) at the point: on the
// measure under it or on the page under it. The new instance, or null.
XGraphic* PlaceGraphicAt(GraphicToolState& state, HWND parent, POINT point);
// A drag of a handle of a selected graphic under the point; true when one
// was hit (moved tells whether its frame changed).
bool DragGraphicHandle(GraphicToolState& state, POINT point, bool* moved);
// Rubber-band selection from the point.
void MarqueeSelectGraphics(GraphicToolState& state, POINT point);
// The graphics whose device rectangles lie inside the band are selected.
void SelectGraphicsInsideRect(GraphicToolState& state, const RECT& band);

// ---- The export marquee ----
// Marks a band from the point; true when it was not empty. A band over more
// than one page in page view is cleared again with a beep.
bool DragGraphicExportMarquee(GraphicToolState& state, POINT point);
// Sets the marquee from a finished band, as the drag does.
bool TakeGraphicExportBand(GraphicToolState& state, const RECT& band);
// The pages that the device rectangle meets; the first into *firstPage.
int16_t CountPagesUnderRect(const RECT& device, int16_t* firstPage);

// Drags the selected graphics.
class GraphicDragger : public StvObjectDragger {
public:
    GraphicDragger(const STVLIST<uint32_t>& keys, GraphicToolState& state);

protected:
    bool BeginTrack() override;
    bool TrackStep() override;
    bool EndTrack() override;

private:
    GraphicDragHelper helper;
};
