// Dragging the special tools' handles: each step of a drag turns the
// pointer's movement into changes of the record the handle stands for
// (entry offset, note and accidental alterations, stem, custom stem, beam,
// beam extension, dot and tie records), moves the handle by the same
// amount and, for most sub-tools, does the same to every further marked
// handle; the status line then shows the adjusted values.
// UI thread only; works on the current document.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "velmar/view/selection_list.h"
#include "resources/resource_ids.h"

struct TIEALTER;

// Undo text of one special-tools drag.
constexpr int32_t kSpecialDragUndoId = IDS_SPECIAL_DRAG_UNDO;

// The status messages of the sub-tools and the idle one.
enum : int {
    kSpecialStatusEntry = 7490,
    kSpecialStatusNoteHead = 7491,
    kSpecialStatusAccidental = 7492,
    kSpecialStatusStem = 7493,
    kSpecialStatusCustomStem = 7494,
    kSpecialStatusBeam = 7495,
    kSpecialStatusBeamExtension = 7496,
    kSpecialStatusSecondaryBeam = 7497,
    kSpecialStatusDotOffset = 7499,
    kSpecialStatusDotSpacing = 7500,
    kSpecialStatusTieDefault = 7501,
    kSpecialStatusTieStored = 7502,
    kSpecialStatusContourDefault = 7504,
    kSpecialStatusContourStored = 7505,
    kSpecialStatusBeamStem = 7506,
    kSpecialStatusBeamWidth = 7507,
};

// True for the sub-tools whose drag also moves every further marked handle:
// 33300-33317 except the toggles 33305-33308 and 33311.
bool IsMultiItemSpecialTool(int32_t tool);

class SpecialToolsDragger : public StvObjectDragger {
public:
    // The drag of the item at `itemIndex` of the current selection list.
    SpecialToolsDragger(HWND window, int32_t itemIndex);

    // One step: ApplyDrag without snapping.
    bool DragStep(int32_t deviceDx, int32_t deviceDy, int32_t dx64, int32_t dy64);
    // The records of the dragged item and (multi-item sub-tools) of every
    // further marked handle change by the movement; the handles move.
    bool ApplyDrag(int32_t deviceDx, int32_t deviceDy, int32_t dx64, int32_t dy64, bool snap);
    // Prepares the tie control-point fields from the point given, or the
    // dragged item's position.
    void BeginTieControlDrag(bool useGivenPoint, POINT point);

    int32_t itemIndex = -1;
    float viewScale = 100.0f;
    int16_t page = 1;
    uint8_t endHandleFlag = 1;
    uint8_t refreshNow = 0;
    int32_t tieDragMode = 0;
    int16_t referenceWidth = 0;
    // The tie's inner control points.
    POINT tieDevicePoint{0, 0};
    int32_t tieStartPageX = 0;
    int32_t tieFractionScale = 2048;
    int32_t tieSpan = 0;
    int16_t tieStart[4] = {0, 0, 0, 0};  // first fraction, first height, second fraction, second height

protected:
    bool BeginTrack() override;
    bool TrackStep() override;
    bool EndTrack() override;

private:
    bool editOpen = false;
};

// The value pairs of the marked handles to the status line: the sub-tool's
// message when all agree, the idle message otherwise.
void ShowSpecialToolStatus();
// The message and values the status line gets (0 for the idle message);
// `values` holds up to four numbers (VVPU, fractions in 1/2048).
int GetSpecialToolStatus(double values[4], int32_t* count);

// The tie alteration of a tie handle's note and side (its defaults when
// there is none); whether one was stored.
bool LoadTieAlterForHandle(const SELECTIONS& item, TIEALTER* out);
bool SaveTieAlterForHandle(const SELECTIONS& item, TIEALTER& tie);
bool DeleteTieAlterForHandle(const SELECTIONS& item);
// -1, 1, or -2 to take the direction from the handle's bend.
bool SetTieDirectionForHandle(const SELECTIONS& item, int16_t direction);
// The offsets and control points a tie handle shows; true when they are the
// alteration's own rather than the defaults.
bool GetTieStartOffset(const SELECTIONS& item, int16_t out[2]);
bool GetTieEndOffset(const SELECTIONS& item, int16_t out[2]);
bool GetTieControlPoints(const SELECTIONS& item, int16_t out[4]);
// A tie part's direction bits: 0x2000 up, 0x1000 down.
void SetTiePartDirection(uint16_t* partFlags, bool up);
