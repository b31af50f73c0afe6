// The floating mixer's strips: layout records built into the program say
// which bitmap controls a strip has, where they sit over its background
// and which pictures they use; a strip instance holds the controls of one
// row (or of the master) and places them side by side with its neighbours.
// UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "mfc/afxwin.h"

class CBitCtrlBase;

// Control types only the strips use beyond those of bit_controls.h.
enum MixerStripControlType : int32_t {
    kMixerLevelMeter = 7,
    kMixerSecondLevelMeter = 8,
    kMixerReverbRoomLabel = 10,
    kMixerScrollLeft = 11,
    kMixerScrollRight = 12,
    kMixerMasterButton = 21,
    kMixerPatchLabel = 22,
    kMixerPatchButton = 23,
    kMixerChannelLabel = 24,
    kMixerChannelButton = 25,
    kMixerRowNameLabel = 28,
    kMixerReverbRoomButton = 31,
};

constexpr int kStripControlSlots = 32;
constexpr int16_t kMasterStripSlot = 16;

// One control of a strip layout: its type, its top, its left (-1 centred)
// and the rectangle measured when the layout loads.
class TrackCtrlDef {
public:
    virtual ~TrackCtrlDef() = default;
    int32_t type = 0;
    int16_t y = 5;
    RECT measured{};
    double columnFactor = 0.0;
    int32_t x = -1;
};

// One strip layout: background picture, measured size and controls.
class TrackPanelDef {
public:
    virtual ~TrackPanelDef() = default;
    int16_t height = 0;
    int16_t width = 0;
    int16_t controlCount = 0;  // 0 while not loaded
    uint16_t backgroundId = 0;
    uint16_t secondBackgroundId = 0;
    std::array<TrackCtrlDef, kStripControlSlots> controls{};
};

// One strip: the controls of its panel bound to a row (or to the master).
// A document window's track pane hands its strips windows made elsewhere,
// which the strip owns alongside its own controls.
class TrackView {
public:
    // The most controls one strip owns.
    static constexpr int32_t kMaxControls = kStripControlSlots;

    TrackView() = default;
    TrackView(const TrackView&) = delete;
    TrackView& operator=(const TrackView&) = delete;
    virtual ~TrackView();

    // Takes a window over (it is destroyed with the strip); false for no
    // window or when the strip owns kMaxControls already.
    bool AdoptControl(HWND control);
    int32_t GetControlCount() const;
    // Destroys every control the strip owns.
    void DestroyControls();
    std::vector<HWND> adopted;

    int32_t rowCount = 0;
    bool shown = false;
    int32_t panel = 0;  // 0 row strip, 1 master strip
    int32_t layoutSet = 0;
    int16_t slot = 0;
    int16_t arrowBits = 0;  // bit 0 left arrow shown, bit 1 right arrow shown
    std::array<CBitCtrlBase*, kStripControlSlots> controls{};
    int16_t row = -1;
    int16_t secondValue = -1;
    int32_t rowKind = 0;  // 0 staff row, 1 audio row
};

// Whether the system draws the newer, wider window frames (NT 6 and on).
bool NewerWindowsFrame();

// The loaded layout of a set and panel; null outside sets 0-1 and panels 0-1.
TrackPanelDef* GetTrackPanelDef(int32_t set, int32_t panel);
// Loads the floating mixer's layouts (set 0; set 1 shares its table).
// False, with the set freed, when a background does not load or a
// temporary strip cannot be built to measure it.
bool LoadLayoutSet(CWnd* owner, int32_t set);
void FreeLayoutSet(int32_t set);

// Creates the controls of the strip's panel in layout order, each hidden;
// stops at the first that cannot be made and answers false.
bool CreateStripControls(TrackView& strip, CWnd* owner);
void DestroyStripControls(TrackView& strip);
// Shows every control (an audio row keeps its patch and channel labels
// hidden, a staff row its second meter) or hides them all.
void ShowStrip(TrackView& strip, bool show);
// Binds the strip to a row; every control reads its model values.
bool AssignStripRow(TrackView& strip, int16_t row, int16_t second, int32_t rowKind);
void ClearStripRow(TrackView& strip);
// The master fader shows `value`.
void SetStripFaderValue(TrackView& strip, int32_t value);
// Moves the strip's controls to its place among `visibleStrips` strips
// and shows the scroll arrows its row calls for.
bool PlaceStripControls(TrackView& strip, int16_t slot, int32_t visibleStrips);
// The scroll-arrow bits of a strip in `slot` showing `row` of `rowCount`
// rows with `visibleStrips` strips shown.
int16_t StripArrowBits(int16_t slot, int16_t row, int32_t rowCount, int32_t visibleStrips);
// Draws the strip's background at its place into `dc`.
void PaintStripBackground(const TrackView& strip, HDC dc, int32_t visibleStrips);

// Every strip control made is registered while it lives, so that the
// model's changes can find the control showing them. A control with a key
// belongs to a document window's track pane; `pane` chooses those (true)
// or the floating mixer's (false). Level meters are found by row and type,
// master controls by type alone, the others by row and type (never a
// control without a row). Null when none matches.
CBitCtrlBase* FindMixerControl(bool pane, int32_t type, int16_t row);
// The matching control shows the pair; nothing when none matches.
void UpdateMixerControls(bool pane, int32_t type, int16_t row, int32_t value1, int32_t value2);
