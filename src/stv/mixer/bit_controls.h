// What the mixer's bitmap controls share: the five text styles of their
// labels and the shortening of a label that is too wide for its strip.
// UI thread only.
#pragma once

#include <cstddef>
#include <string>

#include "win32/wintypes.h"

// Makes the five text-style fonts from their resource strings (face name,
// height, width). When one cannot be made a message box says so and the
// answer is false; the fonts made before stay.
bool CreateMixerFonts();
// Deletes the five fonts; the styles have no font afterwards.
void DeleteMixerFonts();

// A mixer control hands the keyboard back to the main window once it has
// taken its click or menu.
void ReturnFocusToMainWindow();
// The font of style 0-4; null for another style or while none is made.
HFONT GetMixerFont(int style);
// The text colour of style 0-4 (black for another style).
COLORREF GetMixerTextColor(int style);

// The size of a bitmap resource; false when it does not load or is empty.
bool MixerBitmapSize(uint16_t id, int32_t* width, int32_t* height);
// Copies a bitmap resource into `dc` at (x, y), `width` by `height`.
void DrawMixerBitmap(HDC dc, uint16_t id, int x, int y, int width, int height);

// The whole word replaced by the short form of the first key found in it;
// a word holding no key comes back unchanged.
std::string AbbreviateWord(const std::string& word);
// Fits `text` into `width` pixels as measured in `dc`: each word of a text
// of at most eight words is abbreviated; when that is still too wide the
// middle gives way to dots (at most seven). The result, cut to the buffer,
// goes into `buffer`. False for a missing text or buffer.
bool FitText(HDC dc, const char* text, int width, char* buffer, size_t bufferSize);

#include <cstdint>

#include "mfc/afxwin.h"

// Control types the strips use; the low 16 bits of a control's identity.
enum MixerControlType : int32_t {
    kMixerRowVolumeFader = 1,
    kMixerPanDial = 3,
    kMixerMuteButton = 4,
    kMixerSoloButton = 5,
    kMixerRecordButton = 6,
    kMixerVolumeIndicator = 13,
    kMixerPaneVolumeIndicator = 14,
    kMixerPaneVelocityIndicator = 15,
    kMixerAllSoloButton = 16,
    kMixerAllMuteButton = 17,
    kMixerMasterFader = 18,
    kMixerReverbDial = 19,
    kMixerMasterVolumeIndicator = 20,
    kMixerMidiWindowButton = 29,
};

// The tooltip of one control: a tip window whose single tool is the whole
// control, showing its text 100 ms after the pointer comes to rest on it.
// The control relays its mouse messages and, on its first move, asks for
// the hover (after 1 ms) and leave notices, at which it sets the text.
class MixerTooltip {
public:
    MixerTooltip() = default;
    MixerTooltip(const MixerTooltip&) = delete;
    MixerTooltip& operator=(const MixerTooltip&) = delete;
    ~MixerTooltip() { Destroy(); }
    // False when the tip window cannot be made.
    bool Create(HWND control);
    void Destroy();
    HWND Window() const { return tip; }
    void SetText(const std::string& text);
    // Hands a mouse message of the control to the tip, and asks for the
    // hover and leave notices on the first move after a leave.
    void Relay(UINT message, WPARAM wParam, LPARAM lParam);
    // The pointer left the control: the next move asks again.
    void Left() { tracking = false; }

private:
    HWND tip = nullptr;
    HWND control = nullptr;
    bool tracking = false;
};

// What the mixer window's scroll arrows call with their control type (11
// one row to the left, 12 one to the right); null while no mixer window
// exists.
using MixerScrollFunction = void (*)(int32_t controlType);
void SetMixerScrollHook(MixerScrollFunction hook);
MixerScrollFunction GetMixerScrollHook();

// What every mixer control shares: the row it belongs to and its identity
// (control type in the low 16 bits, a serial above). A control shows the
// model's values through SetValue and changes the model through
// ApplyValue.
class CBitCtrlBase {
public:
    CBitCtrlBase() = default;
    CBitCtrlBase(const CBitCtrlBase&) = delete;
    CBitCtrlBase& operator=(const CBitCtrlBase&) = delete;
    virtual ~CBitCtrlBase() = default;
    virtual uint32_t GetType() const { return identity; }
    // The base shows nothing.
    virtual void SetValue(int32_t, int32_t) {}
    virtual void Redraw() {}

    int32_t ControlType() const { return int32_t(identity & 0xFFFF); }
    // Writes a user action into the model: the faders set their volume,
    // the dials their pan or reverb level, the mute, solo and record
    // buttons toggle theirs, the MIDI-window button opens or closes the
    // MIDI tool's data window; the other types do not change the model
    // through here.
    void ApplyValue(int32_t value);
    // The pair the control shows: value and enabled state (-1 inactive).
    void ReadModelValue(int32_t* value1, int32_t* value2) const;
    void ResetRow();
    // Binds the control to a row and shows the model's values.
    void AssignRow(int16_t row, int16_t second, int32_t rowKind);
    void ShowValue();

    int16_t row = -1;
    int16_t secondValue = -1;
    int32_t rowKind = 0;  // 1 for an audio row
    uint32_t identity = 0;
    uint32_t key = 0;
    CWnd* self = nullptr;
};

// A fader: a track bitmap and a thumb that slides along it. A vertical
// fader has the maximum at the top. A whole drag is one undo step; the
// step closes at button-up, at a lost capture and when the fader goes.
class CBitSlider : public CWnd, public CBitCtrlBase {
public:
    CBitSlider() = default;
    ~CBitSlider() override;
    // Creates the hidden child window under `parent` at (x, y) with the
    // track's size. False when a bitmap does not load or the window
    // cannot be made.
    bool Create(CWnd* parent, int x, int y);
    bool Init(uint16_t trackBitmap, uint16_t thumbBitmap, CWnd* owner, int32_t minimum, int32_t maximum,
              int32_t value, uint32_t identityWord);
    void SetRange(int32_t minimum, int32_t maximum);
    void SetPosition(int32_t value, bool redraw);
    void SetValue(int32_t value1, int32_t value2) override;
    void Redraw() override;
    // The tooltip text: decibels for an audio row, the value otherwise.
    std::string TooltipText() const;
    // An enabled fader hands its text to its tip window.
    void UpdateTooltip();
    HWND TooltipWindow() const { return tooltip.Window(); }

    int32_t Value() const { return value; }
    int32_t Offset() const { return offset; }
    int32_t Travel() const { return travel; }
    bool Dragging() const { return dragging; }
    bool vertical = true;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateScale();
    void BeginDrag(POINT at);
    void DragTo(POINT at);
    void EndDrag();
    void Paint();

    CWnd* owner = nullptr;
    uint16_t trackBitmap = 0;
    uint16_t thumbBitmap = 0;
    int32_t thumbWidth = 0, thumbHeight = 0;
    int32_t trackWidth = 0, trackHeight = 0;
    int32_t maximum = 127, minimum = 0, value = 0, range = 127;
    double scale = 0.0;
    int32_t offset = 0;
    POINT last{-1, -1};
    int32_t travel = 0;
    bool dragging = false;
    bool enabled = true;
    MixerTooltip tooltip;
};

// A level meter: a bitmap partly covered in black; the lit part is the
// level's share of 127. The meter stays dark while nothing plays. Without
// a key (the floating mixer) it lights from the bottom up; with one (a
// track pane) from the left.
class CBitLevel : public CWnd, public CBitCtrlBase {
public:
    CBitLevel() = default;
    ~CBitLevel() override;
    // Slots 0-1; only slot 0 is drawn. False outside them or when the
    // bitmap does not load.
    bool SetBitmap(int slot, uint16_t bitmapId);
    bool GetBitmapSize(int slot, int32_t* width, int32_t* height) const;
    // The hidden child window of the slot-0 bitmap's size at (x, y).
    bool Create(CWnd* parent, int x, int y);
    bool Init(CWnd* owner, uint32_t identityWord, int x, int y);
    void SetValue(int32_t value1, int32_t value2) override;
    void Redraw() override;
    int32_t Level() const { return level; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    CWnd* owner = nullptr;
    int32_t level = 0;
    HBITMAP bitmaps[2] = {};
    int32_t width = 0, height = 0;
    POINT position{};
};

// A push button of up to eight state pictures: 0 off, 1 off under the
// mouse, 2 on, 3 on under the mouse, 4 mixed, 5 mixed under the mouse,
// 6 inactive, 7 pressed. A state without a picture shows the previous
// state's. A press writes the button's action into the model; a scroll
// arrow held down acts again every 500 ms while it is shown.
class CBitButton : public CWnd, public CBitCtrlBase {
public:
    CBitButton() = default;
    ~CBitButton() override;
    // The hidden child window at (x, y) of the lowest state picture's size.
    bool Create(CWnd* parent, int x, int y);
    bool Init(CWnd* owner, int32_t initialState, uint32_t identityWord);
    // False for a state outside 0-7.
    bool SetStateBitmap(int32_t state, uint16_t bitmapId);
    // The size of the lowest state's picture that loads; (0, 0) for none.
    bool GetBitmapSize(int32_t* width, int32_t* height) const;
    void SetValue(int32_t value1, int32_t value2) override;
    void Redraw() override;
    int32_t State() const { return state; }
    void SetState(int32_t newState);
    const std::string& TooltipText() const { return tooltip; }
    void UpdateTooltip();
    HWND TooltipWindow() const { return tip.Window(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool HasBitmap(int32_t s) const { return s >= 0 && s < 8 && bitmaps[s] != 0; }
    void Paint();
    void StopRepeat();

    uint16_t bitmaps[8] = {};
    CWnd* owner = nullptr;
    int32_t state = 0;
    int32_t previousState = 0;
    std::string tooltip;
    MixerTooltip tip;
    bool down = false;
    bool repeating = false;  // a held scroll arrow's timer runs
};

// A text label in one of the five text styles. It draws into its parent's
// device context at its text rectangle; a text too wide for its width is
// shortened once (FitText) and kept so until the text is fetched again.
class CBitText : public CWnd, public CBitCtrlBase {
public:
    CBitText() = default;
    ~CBitText() override;
    // The label's own window: empty, at the parent's origin.
    bool Create(CWnd* parent);
    // False when the style has no font.
    bool Init(CWnd* owner, uint32_t identityWord, int32_t style, int32_t width, const char* text);
    void SetTextOrigin(int x, int y);
    void SetText(const char* text);
    void SetValue(int32_t value1, int32_t value2) override;
    const char* Text() const { return text; }
    RECT TextRect() const { return rect; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    CWnd* owner = nullptr;
    int32_t style = 0;
    int32_t width = 0;
    RECT rect{};
    char text[129] = {};
};

// An indicator showing one of four pictures for the enabled state of its
// control: slot 0 on, 1 off, 2 mixed, 3 inactive.
class CBitMapCtrl : public CWnd, public CBitCtrlBase {
public:
    CBitMapCtrl() = default;
    ~CBitMapCtrl() override;
    // Slots 0-3; false outside them or when the picture does not load.
    bool SetBitmap(int slot, uint16_t bitmapId);
    // The hidden child window of slot 1's picture size at (x, y).
    bool Create(CWnd* parent, int x, int y);
    bool Init(CWnd* owner, int32_t shown, uint32_t identityWord, int x, int y);
    void SetValue(int32_t value1, int32_t value2) override;
    void Redraw() override;
    int32_t Shown() const { return shown; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    CWnd* owner = nullptr;
    uint16_t bitmaps[4] = {};
    int32_t shown = 1;
    int32_t width = 0, height = 0;
    POINT position{};
};

// A rotary knob with an indicator dot over a sweep of 270 degrees: the
// minimum at the lower left, the middle straight up, the maximum at the
// lower right. State 6 makes it inert. A whole drag is one undo step; a
// drag cannot jump across the gap at the bottom from one end to the other.
class CBitDial : public CWnd, public CBitCtrlBase {
public:
    CBitDial() = default;
    ~CBitDial() override;
    // The hidden child window under `parent`; Init gives it the knob's size.
    bool Create(CWnd* parent);
    bool Init(uint16_t knobBitmap, CWnd* owner, int32_t minimum, int32_t maximum, int32_t position,
              uint32_t identityWord);
    // False outside 0-7 or when the picture does not load.
    bool SetStateBitmap(int32_t state, uint16_t bitmapId);
    void SetPosition(int32_t value, bool repaint, bool apply);
    void SetValue(int32_t value1, int32_t value2) override;
    void Redraw() override;
    std::string TooltipText() const;
    void UpdateTooltip();
    HWND TooltipWindow() const { return tooltip.Window(); }
    // The angle of a position in radians and the position at a point of
    // the knob square.
    double AngleOf(int32_t position) const;
    int32_t PositionAt(POINT at) const;
    int32_t Position() const { return position; }
    int32_t State() const { return state; }
    int32_t KnobSquare() const { return square; }
    bool Dragging() const { return dragging; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void EndDrag();
    void Paint();

    CWnd* owner = nullptr;
    int32_t minimum = 0, maximum = 127, position = 0;
    bool dragging = false;
    bool captured = false;
    uint16_t knobBitmap = 0;
    int32_t knobWidth = 0, knobHeight = 0;
    int32_t square = 0;
    uint16_t stateBitmaps[8] = {};
    int32_t state = 2;
    MixerTooltip tooltip;
};
