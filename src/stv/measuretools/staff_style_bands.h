// Staff-style bands: while the staff tool shows them, every staff-style
// assignment visible in the view is marked by a band above its staff, one
// rectangle per system (and per page) its range crosses. Bands are built
// from the screen trackers, hit-tested, selected, and the assignments of
// the selected ones deleted. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "velmar/util/erect.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

// One band: the assignment it shows, its page rectangles (VVPU, y upwards),
// whether it is selected, its staff and the assignment's index among the
// staff's stored ones.
struct STYLEASSIGNSTUFF {
    static constexpr int16_t kMaxMeasureNumber = 32767;
    static constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;

    uint16_t styleId = 0;
    MeasRange range{MeasPos(1, 0), MeasPos(kMaxMeasureNumber, kEndOfMeasure)};
    STVLIST<ERECT> rects;
    bool selected = false;
    int16_t staff = 0;
    int16_t index = 0;
};
// Its rectangle list lies on the heap and nothing points back into it.
STV_LIST_RELOCATABLE(STYLEASSIGNSTUFF);

class STAFFSTYLELIST : public STVLIST<STYLEASSIGNSTUFF> {
public:
    // The assignments under the selected bands go from the current part to
    // the score and every other part.
    void CopySelectedToAllParts();
};

// The program's band list and whether it is on screen.
extern STAFFSTYLELIST StaffStyleBands;
extern bool StaffStyleBandsShown;
// Set while the tool was activated passively: no bands are built or drawn
// and every handle is locked.
extern bool StaffToolPassive;

// 24 VVPU, 48 with the names shown.
int32_t StaffStyleBandHeight();
// Rebuilds the list from the trackers of the current view.
void BuildStaffStyleBands();
// Moves the rectangle up until it overlaps no rectangle of the bands in the
// list, by the band height at the page percentage and at least 1 VVPU a
// step.
void StackStaffStyleBandRect(const STAFFSTYLELIST& bands, ERECT& rect, int32_t pagePercent);
// The whole of the name that fits into the band's width less 6 at the
// measuring function's widths, cut from the end.
std::string FitStaffStyleBandName(const std::string& name, int32_t width,
                                  const std::function<int32_t(const std::string&)>& measure);

// Paint the bands over the music window (an off-screen copy with the
// music replayed over the bands, copied in one piece), or take them off by
// replaying the music alone; then optionally the region highlight and the
// handles. Drawing does nothing while the tool is passive.
void DrawStaffStyleBands(bool redrawHandles, bool showRegion);
void EraseStaffStyleBands(bool redrawHandles, bool showRegion);

// Hit tests in device units at the view percentage (the page rectangle
// made a device rectangle).
bool SelectStaffStyleBandAt(POINT point, bool shift);
uint16_t StaffStyleAtPoint(POINT point);
int16_t StaffStyleBandAtPoint(POINT point, MeasRange* range, uint16_t* styleId);
bool AnyStaffStyleBandSelected();
uint16_t FirstSelectedBandStyle();
// Deselects every band; true when one was selected.
bool DeselectStaffStyleBands();
// Deletes the assignments of the selected bands: scope 1 the score only,
// 2 the parts only, 3 both, 4 the current part (or the score) only.
bool DeleteSelectedStyleAssignments(int16_t scope);
