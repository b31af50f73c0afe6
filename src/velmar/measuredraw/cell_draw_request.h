// CellDrawRequest: how a tool asks for one staff measure (a cell) to be
// drawn again or probed. While a request is served its words are the
// current draw request, which the view's paint and the page drawer read:
// with a mode set, system measure drawing is limited to the cells that
// carry the cell redraw mark. One request at a time, on the UI thread.
#pragma once

#include <cstdint>

// Modes of a request.
enum : uint32_t {
    kCellDrawDefault = 0,      // the system measures with default options
    kCellDrawFramesFirst = 1,  // the cell's frames, then the measures showing the current layer only
    kCellDrawMeasures = 2,     // the system measures
    kCellDrawProbe = 100,      // the cell's frame drawing for its reports only
};

// The mark a cell to be drawn carries in its tracker's flag word.
constexpr uint16_t kCellRedrawMark = 0x1000;

struct CellDrawRequest {
    uint32_t mode = kCellDrawDefault;
    uint32_t reference = 0;
    uint16_t reference16 = 0;
    uint8_t reportFlag = 1;
    uint8_t secondFlag = 0;
};

// What a probe found: its first word is the answer of the probe routines
// (for a point probe the entry number under the point, 0 when none).
struct CellProbeResult {
    uint32_t answer = 0;
    int32_t position = 0;  // the found entry's position in the measure
    int16_t layer = 0;
};

void SetCurrentDrawRequest(const CellDrawRequest& request);
// The mode word back to 0.
void ClearCurrentDrawRequest();
const CellDrawRequest& GetCurrentDrawRequest();
// Whether system measure drawing draws only the marked cells now.
bool IsCellDrawRequestCurrent();
