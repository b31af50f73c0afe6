// The keyboard caret and the mouse crosshair of simple entry: where the caret
// stands (staff, measure, position, pitch step), how it moves across
// barlines, and the two transient displays drawn straight onto the music
// view over saved pixels and removed by copying those pixels back, so that
// neither needs a repaint. UI thread only.
#pragma once

#include <cstdint>

#include "win32/windows.h"

struct IMTRACKER;

// The element masks of a ghost note.
enum : uint16_t {
    kGhostHead = 1,
    kGhostStem = 2,
    kGhostAccidental = 4,
    kGhostTie = 8,
    kGhostGrace = 16,
    kGhostDot = 32,
    kGhostTuplet = 64,
    kGhostArticulation = 128,
    kGhostAll = 0xFFFF,
};

class SimpleEntryCaret {
public:
    SimpleEntryCaret() = default;
    ~SimpleEntryCaret();
    SimpleEntryCaret(const SimpleEntryCaret&) = delete;
    SimpleEntryCaret& operator=(const SimpleEntryCaret&) = delete;

    // ---- Activation and the hide level ----
    void Activate();
    void Deactivate();
    void Hide(bool setArrow);
    void Show();

    // ---- The mouse ----
    // Tracks the point; true when the crosshair must be drawn afresh.
    bool TrackMousePoint(POINT point);
    void OnMouseMove(POINT point);
    // A point other than the last one clears the keyboard flag; answers the
    // flag.
    bool IsFrozenAt(POINT point);
    void OnPreTranslateMessage(const MSG* message);
    // The tracker under a device point of the music view; -1 when none.
    int32_t FindTrackerAtPoint(POINT point, bool plain) const;

    // ---- Drawing and erasing (kinds: 0 and 3 both displays, 1 the
    // crosshair, 2 the caret) ----
    void Redraw(int32_t kind, bool eraseByKind, bool forceMouse);
    void Erase(int32_t kind);
    void EraseCaret();
    void EraseCrosshair();
    void FreeSaveAreas(bool caret, bool crosshair);

    // ---- The caret's place ----
    // Walks on across barlines (appending measures when allowed) and places
    // the caret; runs in one undoable edit.
    void MoveCaretToPosition(int16_t staff, int16_t measure, int32_t position, bool repaint);
    void PlaceCaret(int16_t staff, int16_t measure, int32_t position, bool scroll, bool repaint);
    bool StepPitch(int32_t steps);
    void SetTabString(int32_t string);
    void SetPitchByNoteName(int32_t command);
    // Displacement from the key's tonic and alteration of the caret pitch;
    // the string (1-based) on tablature when asked, else 0.
    int16_t GetCaretPitch(int16_t* displacement, int16_t* alteration, int16_t* string, int16_t* noteType);
    int16_t GetCaretPitchForward(int16_t* displacement, int16_t* alteration, int16_t* string, int16_t* noteType)
    {
        return GetCaretPitch(displacement, alteration, string, noteType);
    }
    void Validate();
    void EnsureVisibleStaff();
    void AdjustForDeletedMeasures(int16_t first, int16_t count, bool deleted);
    // Parked (following the selection) or free; redraw erases or draws.
    void SetCaretEntryMode(bool followSelection, bool hideNow, bool redraw);

    // ---- Fields ----
    uint8_t mouseHit = 0;
    POINT lastMouse{0, 0};
    int32_t crosshairTracker = -1;
    int16_t caretAreaZoom = 0;
    int16_t crosshairAreaZoom = 0;
    int32_t ledgerFrom = 0, ledgerTo = 0;          // page y, 1/64 VVPU
    int32_t crosshairLeft = 0, crosshairRight = 0;  // page x, 1/64 VVPU
    int32_t crosshairPitchY = 0;                    // page y, 1/64 VVPU
    int16_t hideLevel = 0;
    HCURSOR idleCursor = nullptr, entryCursor = nullptr;
    HBITMAP caretBitmap = nullptr;
    HDC caretMemoryDC = nullptr;
    HBITMAP crosshairBitmap = nullptr;
    HDC crosshairMemoryDC = nullptr;
    RECT caretRect{0, 0, 0, 0}, crosshairRect{0, 0, 0, 0};
    // What a ghost note may show: note head, stem, accidental, tie, grace,
    // dot, tuplet, articulation, everything.
    int16_t elementMasks[9] = {kGhostHead, kGhostStem, kGhostAccidental, kGhostTie, kGhostGrace,
                               kGhostDot, kGhostTuplet, kGhostArticulation, int16_t(kGhostAll)};
    int16_t staff = 1;
    int16_t measure = 1;
    int32_t position = 0;
    uint8_t visible = 0;
    uint8_t active = 0;
    int32_t verticalStep = 4;
    int32_t pendingFret = -1;
    int16_t crosshairNoteType = 0, previousCrosshairNoteType = 0;
    int16_t caretNoteType = 0;
    int32_t caretNoteTypeCompanion = 0;
    uint8_t keyboard = 0;
    uint8_t followSelection = 0;
    uint8_t hidden = 0;

private:
    void SaveScreenArea(bool caretArea);
    void DrawCaret();
    void DrawCrosshair();
    // The parts of the ghost note the element mask names.
    void DrawGhostNote(HDC dc, const IMTRACKER& tracker, uint16_t mask, int32_t x64, int32_t pitchY64,
                       bool crosshairNote);
    // The caret's percussion note type named beside it (page 1/64 VVPU).
    void DrawCaretNoteTypeLabel(HDC dc, const IMTRACKER& tracker, int32_t x64, int32_t topY64);
};

SimpleEntryCaret& GetSimpleEntryCaret();
// Back to the start values (tests): areas freed, fields as at start-up.
void ResetSimpleEntryCaret();
bool IsSimpleCaretDrawn();
bool IsSimpleCrosshairDrawn();
// The view the displays are drawn on (the current music view); tests may
// name another.
HWND GetSimpleEntryView();
// The zoom percent the saved areas are checked against; the music window's
// unless a test sets one (0 goes back).
int16_t GetSimpleEntryZoom();
void SetSimpleEntryZoomForTest(int16_t zoom);
// Whether the caret is parked (following the selection).
inline bool IsSimpleCaretParked()
{
    return GetSimpleEntryCaret().followSelection != 0;
}
// The character the staff shows for a note (or rest) of the duration: the
// ghost note of the caret and the crosshair; a note of a percussion type
// takes that type's head (0: no type).
uint16_t SimpleGhostGlyph(bool rest, int32_t duration, int16_t percussionType = 0);
// Draws a character of the default music font centred on the device point,
// the font sized to the staff space (four spaces to the em). False when
// there is no character or the font is not installed (the caller then
// draws plain shapes).
bool DrawSimpleGhostGlyph(HDC dc, uint16_t character, POINT centre, int32_t spacePx);
// Brings the staff in the measure into the music window (nothing for staff
// or measure 0).
void ScrollSimpleEntryToMeasure(int16_t staff, int16_t measure);
// What scrolls in its place (tests); null gives the music window's scroll.
using SimpleEntryScrollHandler = void (*)(int16_t staff, int16_t measure);
void SetSimpleEntryScrollHandler(SimpleEntryScrollHandler handler);
// The duration of a measure on a staff (0 when it cannot be loaded).
int32_t SimpleMeasureDuration(int16_t staff, int16_t measure);
