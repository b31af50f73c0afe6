// Simple entry with the mouse: a click in a staff measure places, changes or
// erases a note or rest at the clicked pitch and time, as the palette asks;
// the right button only selects. The click is read while the clicked staff
// measure's frame is laid out as it is drawn: the entry under it from that
// layout, the pitch from the height above the staff's reference line.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/enote.h"
#include "win32/windows.h"

class KeySpec;
class TENTRY;
class TGRAF;
struct ENOTE;
struct IMTRACKER;
struct TIMESIG;
struct TM_MOUSECLICK_DATA;

// What a mouse entry asks of the placement.
struct SimplePlacementRequest {
    int32_t kind = 1;       // 1 entry placement
    int32_t duration = 0;   // VDU: the palette duration, dotted with the dot tool; 0 for the right button
    uint8_t redraw = 1;
    uint8_t selectOnly = 0; // the right button
};

// A click read against its staff measure.
struct SimpleCellClick {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t position = 0;      // VDU under the click
    int16_t displacement = 0;  // the clicked pitch: step from the key's tonic
    int16_t alteration = 0;
    int16_t string = 0;        // 1-based on tablature, else 0
    int16_t entry = -1;        // the entry clicked, or the one to insert before; -1 none
    bool onEntry = false;
    bool control = false;
    bool shift = false;
    // The click on the page (VVPU), for what the eraser hits among the
    // drawn accidentals, dots, tuplets and ties; not set without a cell.
    bool hasPage = false;
    POINT page{0, 0};
};

// Whether `added` VDU more fit the measure: always with the check-capacity
// option off or for the placeholder staff 0x7FFF; in a pickup measure
// against the pickup of measure 1.
bool DurationFitsMeasure(const TGRAF& frame, int32_t added, const TIMESIG& timeSig, int16_t staff, bool pickup);

// The pitch a device point stands for in the tracker's cell: the nearest
// line or space (on tablature the nearest string, sounding the staff's
// default fret); the position (VDU) under the point when asked.
int16_t ClickToPitch(const IMTRACKER& tracker, POINT device, const KeySpec& key, int16_t& alteration,
                     int16_t& string, int32_t* position);

// The palette accidental put on a note: sharp, flat, natural, double sharp
// and double flat make it sound with that alteration whatever the key; the
// half steps raise or lower its alteration (at most 7 either way). True
// when the note changed.
bool ApplyPaletteAccidental(ENOTE& note, uint32_t bits, const KeySpec& key, TENTRY& entry);

// The edit the palette asks for at the click, on the loaded frame of the
// current layer; true when the frame changed (the caller saves it).
bool PlaceSimpleEntryInMeasure(TGRAF& frame, const SimplePlacementRequest& request, const SimpleCellClick& click,
                               const KeySpec& key, const TIMESIG& timeSig);

// The measure-cell click routine: the staff-measure pass prepares the
// clicked cell's frame as it is drawn, the click is read against that
// layout (the entry under it, the pitch at its height) and the pass stores
// the changed frame. A cell whose system is not laid out on the current
// tracker list is read against the cell's positions, the frame loaded,
// placed and saved back.
bool ClickInMeasureCell(const SimplePlacementRequest& request, const IMTRACKER& tracker, POINT device, bool shift,
                        bool control);

// The drawing snapshot of an entry in a cell, as the tools that place
// things on entries read it: where it is drawn (page VVPU and device), its
// highest and lowest note, its reference line, its size and its time.
#pragma pack(push, 2)
struct EntrySnapshot {
    int32_t entryNumber = 0;
    ENOTE note{0, 0};  // the hit note, zero when none
    int32_t x = 0;
    int32_t topNoteY = 0;
    int32_t bottomNoteY = 0;
    int32_t deviceX = 0;
    int32_t deviceTopY = 0;
    int32_t deviceBottomY = 0;
    int32_t referenceLine = 0;
    int32_t deviceReferenceLine = 0;
    float sizePercent = 0.0f;
    int32_t elapsed = 0;
    int32_t cursorPosition = 0;
};
#pragma pack(pop)
// The snapshot of an entry drawn in a staff measure (in the cell of the
// tracker list by index); false, the snapshot zero, when the entry is not
// drawn there.
bool FillEntrySnapshotInCell(EntrySnapshot* out, int32_t entry, int16_t staff, int16_t measure);
bool FillEntrySnapshot(EntrySnapshot* out, int32_t entry, int32_t trackerIndex);
// The entry under a device point in a cell, its snapshot with the note at
// the point's pitch; 0 (snapshot zero) when no entry is there.
int32_t FindEntryAtPoint(EntrySnapshot* out, POINT device, bool extend, int32_t trackerIndex);

// The left-button entry: true when the click hit a staff cell. One undo
// step (5130) for the tool, the caret-state record saved with it.
bool SimpleMouseEntry(const SimplePlacementRequest& request, const TM_MOUSECLICK_DATA& click);
// The right button selects the entry under the pointer; true when an entry
// selection exists afterwards. The point is remembered for the context
// menu.
bool SimpleRightMouseDown(const TM_MOUSECLICK_DATA& click);
POINT GetSimpleRightButtonPoint();
// The mouse entry the tool procedure runs for a mouse-down record.
bool SimpleMouseEntryFromMessage(const void* click);

// The Simple context menu (submenu 72 of menu 15000). A point within 9
// device units of where the right button went down opens it there; a point
// beyond the view's right or bottom edge, or the keyboard's form of the
// message, opens it next to the selected entry. Nothing opens without a
// selection. True when an item was chosen.
bool SimpleContextMenu(const TM_MOUSECLICK_DATA& click);
// The chosen item, or -1.
int32_t TrackSimpleContextMenu(HWND window, POINT point);
// Runs the command an item stands for; the item itself when none.
int32_t ContextItemToSimpleCommand(int32_t item);
