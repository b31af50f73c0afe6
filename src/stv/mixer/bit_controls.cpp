/*
 * Runs the mixer's fader, level meter, button, label, indicator and dial, together with the fonts,
 * bitmaps and tooltips they share. Values come from the instrument list model through ShowValue,
 * which reads a pair of numbers by control type and passes them to SetValue; user input goes back
 * through ApplyValue. Create makes the child window and Init then fills in the state and, for
 * fader, button and dial, the tooltip, so Create comes first. Meter, button and indicator take
 * their size from a bitmap, which has to be set before Create. Mouse drags of fader and dial hold
 * an undo edit open until EndDrag.
 */
#include "stv/mixer/bit_controls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "stv/midifile/midi_window.h"
#include "stv/mixer/strip_menus.h"
#include "stv/mixer/track_layout.h"
#include "stv/ui/music_view_services.h"
#include "velmar/db/undo_edit.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/playback/midi_naming.h"
#include "velmar/records/patch_spec.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/fader_scale.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// Face, height and width are ids of string resources, not values. The height and width strings are
// parsed as numbers when the fonts are made.
struct TextStyle {
    int faceString, heightString, widthString;
    int weight;
    COLORREF colour;
};

// The index is the style number given to GetMixerFont and GetMixerTextColor, and mixerFonts is
// filled slot for slot from this table, so the two arrays must keep the same length.
constexpr TextStyle kTextStyles[5] = {
    {9867, 9868, 9869, 700, RGB(0x42, 0xCD, 0xFF)}, {9867, 9868, 9869, 400, RGB(0x42, 0xCD, 0xFF)},
    {9867, 9868, 9869, 400, RGB(0, 0, 0)},          {9870, 9871, 9872, 400, RGB(0x42, 0xCD, 0xFF)},
    {9870, 9871, 9872, 400, RGB(0x42, 0xCD, 0xFF)},
};

// A null slot is a font not made yet. The handles are owned here; whoever gets one from
// GetMixerFont borrows it and must not delete it.
std::array<HFONT, 5> mixerFonts{};

constexpr int kFontFailureString = IDS_FONT_FAILURE;

// The key is looked for anywhere in a word, with case respected, and the short form replaces the
// whole word, not just the part that matched: "Strings" becomes "Str".
struct Abbreviation {
    const char* key;
    const char* shortForm;
};

// Tested in this order: the first key inside the word wins.
constexpr Abbreviation kAbbreviations[] = {
    {"Acoustic", "Aco"},     {"Guitar", "Gtr"},      {"Piano", "Pno"},        {"Horn", "Hn"},
    {"Flute", "Fl"},         {"Grand", "Grd"},       {"String", "Str"},       {"Xylophone", "Xylo"},
    {"Vibraphone", "Vibes"}, {"Trumpet", "Tpt"},     {"Saxophone", "Sax"},    {"Electric", "El"},
    {"Overdrive", "Ov"},     {"Pizzicato", "Pizz"},  {"Soprano", "Sop"},      {"Baritone", "Bar"},
    {"Drums", "Dr"},         {"Orchestra", "Or"},    {"Organ", "Org"},        {"Large", "Lg"},
    {"Room", "Rm"},          {"French", "Fr"},       {"steel", "st"},         {"jazz", "Jz"},
    {"muted", "mut"},        {"clean", "cl"},
};

// A text with more words than this is not abbreviated and goes straight to the width test.
constexpr size_t kMostWords = 8;
constexpr int kMostDots = 7;

std::string ResourceText(int id)
{
    char text[256] = {};
    LoadResString(id, text, int(sizeof text));
    return text;
}

bool Measure(HDC dc, const std::string& text, int* width)
{
    // On failure *width is left as it was, so callers initialise it and test the answer.
    SIZE size{};
    if (!GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size))
        return false;
    *width = size.cx;
    return true;
}

void CopyCut(const std::string& text, char* buffer, size_t bufferSize)
{
    if (bufferSize == 0)
        return;
    // One byte is kept for the closing zero: a buffer of 4 turns "Piano" into "Pia". With a size
    // of 0 there is no room even for the zero, hence the early return.
    const size_t n = std::min(text.size(), bufferSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

// Slots already filled are skipped, so the call can be repeated after a failure: the fonts made
// before the failing one stay, and only the gaps are tried again.
bool CreateMixerFonts()
{
    for (size_t style = 0; style < mixerFonts.size(); ++style) {
        if (mixerFonts[style])
            continue;
        const TextStyle& s = kTextStyles[style];
        const std::string face = ResourceText(s.faceString);
        // Text that holds no number gives 0, which CreateFontA takes as a request for a default
        // height or width.
        const int height = std::atoi(ResourceText(s.heightString).c_str());
        const int width = std::atoi(ResourceText(s.widthString).c_str());
        // A face name too long for a font record leaves the choice of face
        // to the font system.
        const char* faceName = face.size() < 32 ? face.c_str() : nullptr;
        mixerFonts[style] =
            CreateFontA(height, width, 0, 0, s.weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, faceName);
        if (!mixerFonts[style]) {
            const std::string text = ResourceText(kFontFailureString);
            MessageBoxA(MainWindowHandle, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    return true;
}

void DeleteMixerFonts()
{
    for (HFONT& font : mixerFonts) {
        if (font)
            DeleteObject(font);
        // Clearing the slot lets a second call find nothing to delete and lets CreateMixerFonts
        // build the font again.
        font = nullptr;
    }
}

HFONT GetMixerFont(int style)
{
    // A style out of range and a font not yet made both give null, which CBitText::Init uses to
    // refuse the label.
    return style >= 0 && style < int(mixerFonts.size()) ? mixerFonts[size_t(style)] : nullptr;
}

COLORREF GetMixerTextColor(int style)
{
    return style >= 0 && style < 5 ? kTextStyles[style].colour : RGB(0, 0, 0);
}

std::string AbbreviateWord(const std::string& word)
{
    for (const Abbreviation& a : kAbbreviations)
        if (word.find(a.key) != std::string::npos)
            return a.shortForm;
    return word;
}

// Shortens in two stages: first each word is abbreviated, so "Acoustic Grand Piano" becomes "Aco
// Grd Pno", and only if that is still too wide is the middle replaced by dots. False means a null
// argument. True does not promise a fit, since short texts stay whole and the two ends alone may
// exceed the width.
bool FitText(HDC dc, const char* text, int width, char* buffer, size_t bufferSize)
{
    if (!text || !buffer)
        return false;
    // Single spaces part the words; two spaces in a row give an empty word.
    std::vector<std::string> words(1);
    for (const char* c = text; *c; ++c) {
        if (*c == ' ')
            words.emplace_back();
        else
            words.back() += *c;
    }
    std::string fitted;
    if (words.size() > kMostWords) {
        fitted = text;
    } else {
        for (size_t i = 0; i < words.size(); ++i) {
            if (i > 0)
                fitted += ' ';
            fitted += AbbreviateWord(words[i]);
        }
    }
    int fittedWidth = 0;
    // A failed measurement counts as fitting, because without widths there is nothing to shorten
    // by.
    if (!Measure(dc, fitted, &fittedWidth) || width >= fittedWidth) {
        CopyCut(fitted, buffer, bufferSize);
        return true;
    }
    // Too wide still: keep both ends and let dots stand for the middle. A
    // text too short to have a middle between its two ends stays whole.
    const size_t length = fitted.size();
    // Each end keeps a third of the text, but at least three characters. "Violoncello" has 11, so
    // n is 3 and the ends are "Vio" and "llo". Six characters or fewer leave no middle and are
    // returned whole below.
    const size_t n = length / 3 > 2 ? length / 3 : size_t(3);
    if (2 * n >= length) {
        CopyCut(fitted, buffer, bufferSize);
        return true;
    }
    const std::string head = fitted.substr(0, n);
    const std::string tail = fitted.substr(length - n);
    int dotWidth = 0, headWidth = 0, tailWidth = 0;
    int dots = 0;
    if (Measure(dc, ".", &dotWidth) && Measure(dc, head, &headWidth) && Measure(dc, tail, &tailWidth) &&
        dotWidth > 0) {
        // The dots fill the pixels left between the ends. With ends of 40 pixels together and a
        // dot of 3, a width of 60 gives 20 / 3 = 6 dots, while 70 would give 10 and is held to 7.
        // With no room left the two ends simply meet.
        const int room = width - (headWidth + tailWidth);
        dots = room > 0 ? std::min(room / dotWidth, kMostDots) : 0;
    }
    CopyCut(head + std::string(size_t(dots), '.') + tail, buffer, bufferSize);
    return true;
}

// Loads the bitmap just to read its dimensions and frees it again. If the load fails the outputs
// are not written, so callers initialise them; if only the query fails they become 0. A bitmap
// without area counts as a failure.
bool MixerBitmapSize(uint16_t id, int32_t* width, int32_t* height)
{
    HBITMAP bitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (!bitmap)
        return false;
    BITMAP info{};
    const bool ok = GetObjectA(bitmap, int(sizeof info), &info) != 0;
    DeleteObject(bitmap);
    *width = info.bmWidth;
    *height = info.bmHeight;
    return ok && info.bmWidth > 0 && info.bmHeight > 0;
}

void DrawMixerBitmap(HDC dc, uint16_t id, int x, int y, int width, int height)
{
    HBITMAP bitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (!bitmap)
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ kept = SelectObject(source, bitmap);
    BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before it is deleted, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(source, kept);
    DeleteDC(source);
    DeleteObject(bitmap);
}

namespace {

// Sent as the automatic delay, from which the tooltip control derives its other times: 100 ms
// until the tip shows, ten times that until it goes, and a fifth of it when moving on to another
// tool.
constexpr UINT kTooltipDelayMs = 100;
// The pointer rests on a control this long before its hover notice.
constexpr DWORD kHoverMs = 1;

}  // namespace

bool MixerTooltip::Create(HWND window)
{
    // Removes an earlier tip first, so calling Create twice does not leave a second tip window
    // behind.
    Destroy();
    control = window;
    tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                          0, window, nullptr, nullptr, nullptr);
    if (!tip)
        return false;
    char empty[] = "";
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // The control's own handle serves as the tool id. Parent and id together identify the tool, so
    // SetText has to fill in the same pair or its update finds nothing. No subclass flag is set,
    // so the tip learns of the mouse only through Relay.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = ::GetParent(window);
    tool.uId = UINT_PTR(window);
    tool.lpszText = empty;
    ::SendMessageA(tip, TTM_ADDTOOLA, 0, LPARAM(&tool));
    ::SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(kTooltipDelayMs, 0));
    return true;
}

void MixerTooltip::Destroy()
{
    // The tip may already have gone along with the window that owns it, so the handle is tested
    // before it is destroyed.
    if (tip && ::IsWindow(tip))
        ::DestroyWindow(tip);
    tip = nullptr;
    // Without this, the first mouse move after a new Create would not ask for hover and leave
    // notices.
    tracking = false;
}

void MixerTooltip::SetText(const std::string& text)
{
    if (!tip)
        return;
    // The record wants a writable pointer, hence the copy. The message is sent, not posted, so the
    // copy lives until the tip has dealt with it.
    std::string copy = text;
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = ::GetParent(control);
    tool.uId = UINT_PTR(control);
    tool.lpszText = copy.data();
    ::SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, LPARAM(&tool));
}

void MixerTooltip::Relay(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!tip || !control)
        return;
    // Lets through the mouse messages and the leave notice, which lies outside the mouse range.
    // Each control can therefore pass on whatever arrives without sorting it first.
    if ((message < WM_MOUSEFIRST || message > WM_MOUSELAST) && message != WM_MOUSELEAVE)
        return;
    POINT at{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    ::ClientToScreen(control, &at);
    MSG relayed{control, message, wParam, lParam, GetMessageTime(), at};
    ::SendMessageA(tip, TTM_RELAYEVENT, 0, LPARAM(&relayed));
    // One request covers the hover and the leave, so it is made on the first move and not with
    // each one. If it fails, tracking stays false and the next move tries again.
    if (message == WM_MOUSEMOVE && !tracking) {
        TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, control, kHoverMs};
        tracking = TrackMouseEvent(&track) != FALSE;
    }
}

namespace {

constexpr int32_t kFaderUndoName = IDS_VOLUME_UNDO;
// The thumb's travel of a vertical fader starts below the track's top.
constexpr int32_t kVerticalThumbInset = 4;
constexpr char kFaderClassName[] = "StvMixerFader";

// Null until a hook is set; the scroll arrows then do nothing when pressed.
MixerScrollFunction scrollHook = nullptr;

// Registers a mixer control's window class the first time a control of it
// is made; the controls with a mouse action show the hand over themselves.
// True once the class is there.
bool RegisterMixerControlClass(const char* name, bool handCursor)
{
    // The lookup comes first because registering a class name a second time fails, and that would
    // look like a missing class to Create.
    WNDCLASSA known{};
    if (GetClassInfoA(nullptr, name, &known))
        return true;
    WNDCLASSA record{};
    // A plain default procedure is enough here: CreateEx puts MFC's own procedure in its place,
    // and that leads to each control's WindowProc.
    record.lpfnWndProc = DefWindowProcA;
    record.lpszClassName = name;
    record.hCursor = handCursor ? LoadCursorA(nullptr, IDC_HAND) : nullptr;
    return RegisterClassA(&record) != 0;
}

// Paints a bitmap at the left of a control's client area, centred
// vertically: the face of buttons and pictures.
void PaintCentredBitmap(HWND window, uint16_t id)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    int32_t width = 0, height = 0;
    // The paint bracket runs even without a picture. It is what marks the window as painted;
    // skipping it would bring WM_PAINT back again and again.
    if (id && MixerBitmapSize(id, &width, &height)) {
        RECT box{};
        ::GetClientRect(window, &box);
        DrawMixerBitmap(dc, id, box.left, box.top + (box.bottom - box.top - height) / 2, width, height);
    }
    EndPaint(window, &paint);
}

}  // namespace

void SetMixerScrollHook(MixerScrollFunction hook)
{
    scrollHook = hook;
}

MixerScrollFunction GetMixerScrollHook()
{
    return scrollHook;
}

// Carries a user's change to the model according to the control's type. Faders and dials pass
// their value on, the mute, solo and record buttons ignore it and toggle, and controls of a row do
// nothing while row is negative, that is, before AssignRow or after ResetRow.
void CBitCtrlBase::ApplyValue(int32_t value)
{
    InstrumentListModel& model = GetInstrumentListModel();
    switch (ControlType()) {
    case kMixerRowVolumeFader:
        if (row < 0)
            return;
        // For row kind 1 the model keeps centi-decibels while the fader counts positions, so the
        // value is converted here and converted back in ReadModelValue. Other kinds use the same
        // number on both sides.
        model.SetRowVolume(row, int16_t(rowKind == 1 ? FaderPositionToCentiDb(double(value)) : value));
        return;
    case kMixerMasterFader:
        // Clamped before the cast, because a negative number or one above 65535 would wrap to an
        // unrelated volume.
        model.SetMasterVolume(uint16_t(std::clamp(value, 0, 0xFFFF)));
        return;
    case kMixerPanDial:
        if (row >= 0)
            model.SetRowPan(row, int16_t(value));
        return;
    case kMixerReverbDial:
        model.SetMasterReverbLevel(int16_t(value));
        return;
    case kMixerMuteButton:
    case kMixerSoloButton:
    case kMixerRecordButton:
        if (row < 0)
            return;
        if (ControlType() == kMixerMuteButton)
            model.ToggleMute(row, -1);
        else if (ControlType() == kMixerSoloButton)
            model.ToggleSolo(row, -1);
        else
            model.ToggleRecord(row, -1);
        return;
    case kMixerAllSoloButton:
        model.ToggleAllSolo();
        return;
    case kMixerAllMuteButton:
        model.ToggleAllMute();
        return;
    case kMixerMidiWindowButton:
        ToggleMidiWindow();
        return;
    // The two scroll arrows change nothing in the model; the hook does the scrolling and learns
    // the direction from the control type.
    case 11:
    case 12:
        if (scrollHook)
            scrollHook(ControlType());
        return;
    case kMixerPatchButton:
    case kMixerChannelButton:
    case kMixerReverbRoomButton:
        // The menu opens once the click is through.
        if (HWND window = self ? self->GetSafeHwnd() : nullptr)
            PostMessageA(window, kMixerStripMenuMessage, WPARAM(ControlType()), 0);
        return;
    default:
        return;
    }
}

// The first number is the setting, the second says whether it is switched on. Both start at -1, so
// a control without a row, or of a type not listed, reads as having no value: fader and dial then
// go out of use, an indicator shows its fourth picture and a button keeps its state.
void CBitCtrlBase::ReadModelValue(int32_t* value1, int32_t* value2) const
{
    *value1 = -1;
    *value2 = -1;
    const InstrumentListModel& model = GetInstrumentListModel();
    switch (ControlType()) {
    case kMixerRowVolumeFader:
    case kMixerVolumeIndicator:
    case kMixerPaneVolumeIndicator:
    case kMixerPaneVelocityIndicator:
        if (row < 0)
            return;
        *value1 = model.GetRowVolume(row);
        if (rowKind == 1)
            *value1 = CentiDbToFaderPosition(*value1);
        *value2 = model.IsRowVolumeEnabled(row);
        return;
    case kMixerMasterFader:
    case kMixerMasterVolumeIndicator:
        *value1 = model.GetMasterVolume();
        *value2 = model.IsMasterVolumeEnabled() ? 1 : 0;
        return;
    case kMixerPanDial:
        if (row >= 0) {
            *value1 = model.GetRowPan(row);
            *value2 = model.IsRowControllerEnabled(row, kPanController);
        }
        return;
    // The reverb room label: CBitText uses the first number to choose the room's name.
    case 10:
        *value1 = model.GetMasterReverbRoom();
        *value2 = model.IsMasterReverbEnabled() ? 1 : 0;
        return;
    case kMixerReverbDial:
        *value1 = model.GetMasterReverbLevel();
        *value2 = model.IsMasterReverbEnabled() ? 1 : 0;
        return;
    case kMixerMuteButton:
        if (row >= 0)
            *value1 = model.GetRowMuteState(row);
        return;
    case kMixerSoloButton:
        if (row >= 0)
            *value1 = model.GetRowSoloState(row);
        return;
    case kMixerRecordButton:
        if (row >= 0)
            *value1 = model.GetRowRecordState(row);
        return;
    case kMixerAllSoloButton:
        *value1 = model.GetAllSoloState();
        return;
    case kMixerAllMuteButton:
        *value1 = model.GetAllMuteState();
        return;
    default:
        return;
    }
}

// Changes no picture; the control goes on showing its old value until ShowValue runs.
void CBitCtrlBase::ResetRow()
{
    row = -1;
    secondValue = -1;
    rowKind = 0;
}

void CBitCtrlBase::AssignRow(int16_t newRow, int16_t second, int32_t kind)
{
    row = newRow;
    secondValue = second;
    rowKind = kind;
    // Comes last because ReadModelValue looks at both the row and its kind.
    ShowValue();
}

// The way from the model to the screen. It calls SetValue and never ApplyValue, so refreshing a
// control does not itself write to the model.
void CBitCtrlBase::ShowValue()
{
    int32_t value1 = 0;
    int32_t value2 = 0;
    ReadModelValue(&value1, &value2);
    SetValue(value1, value2);
}

CBitSlider::~CBitSlider()
{
    // A fader that goes in the middle of a drag leaves no step open.
    EndDrag();
    // Destroyed here and not left to a base class, so that WM_DESTROY still reaches this class's
    // WindowProc, which closes the tooltip. The other controls do the same.
    if (m_hWnd)
        DestroyWindow();
}

bool CBitSlider::Create(CWnd* parent, int x, int y)
{
    if (!RegisterMixerControlClass(kFaderClassName, true))
        return false;
    // The direction is read here and again in UpdateScale, so it has to be set before both. The
    // window starts hidden.
    const int width = vertical ? 11 : 113;
    const int height = vertical ? 113 : 11;
    const RECT box{x, y, x + width, y + height};
    return CreateEx(0, kFaderClassName, "", WS_CHILD, box, parent, 0) != FALSE;
}

bool CBitSlider::Init(uint16_t track, uint16_t thumb, CWnd* ownerWindow, int32_t low, int32_t high, int32_t start,
                      uint32_t identityWord)
{
    trackBitmap = track;
    thumbBitmap = thumb;
    maximum = high;
    minimum = low;
    // Set directly as well as through SetPosition below, which leaves a disabled fader untouched.
    value = start;
    range = high - low;
    last = POINT{-1, -1};
    if (!MixerBitmapSize(thumb, &thumbWidth, &thumbHeight) || !MixerBitmapSize(track, &trackWidth, &trackHeight))
        return false;
    // The order matters: the scale needs the two bitmap sizes, and SetPosition needs the scale. If
    // a size is missing, Init stops before owner, identity and self are set.
    UpdateScale();
    SetPosition(start, true);
    owner = ownerWindow;
    identity = identityWord;
    self = this;
    if (m_hWnd) {
        tooltip.Create(m_hWnd);
        ShowWindow(SW_HIDE);
    }
    return true;
}

// Only the scale is worked out again here. The value and the thumb keep their place until the next
// SetPosition.
void CBitSlider::SetRange(int32_t low, int32_t high)
{
    minimum = low;
    maximum = high;
    range = high - low;
    UpdateScale();
}

void CBitSlider::UpdateScale()
{
    // span is the pixels the value range is spread over, travel the largest thumb offset. A
    // vertical track of 113 with a thumb of 20 has a span of 113 - 4 - 1 - 20 = 88 and a travel of
    // 92; a horizontal one has 92 for both. An empty range gives scale 0, which DragTo tests
    // before it divides.
    const int32_t span = vertical ? trackHeight - kVerticalThumbInset - 1 - thumbHeight : trackWidth - 1 - thumbWidth;
    travel = vertical ? span + kVerticalThumbInset : span;
    scale = range > 0 ? double(span) / double(range) : 0.0;
}

void CBitSlider::SetPosition(int32_t newValue, bool redraw)
{
    // During a drag the thumb belongs to the mouse, so values arriving from the model meanwhile
    // must not pull it away.
    if (!enabled || dragging)
        return;
    value = std::clamp(newValue, minimum, maximum);
    // A vertical fader has its maximum at the top, so the distance from the maximum is measured.
    // With a span of 88 and a range of 0 to 176 the scale is 0.5: value 176 gives offset 4, value
    // 76 gives 50 + 4 = 54, and value 0 gives 88 + 4 = 92, the full travel.
    offset = std::clamp(int32_t(scale * double(vertical ? maximum - value : value)), 0, travel);
    if (vertical)
        offset += kVerticalThumbInset;
    offset = std::min(offset, travel);
    if (redraw)
        Redraw();
}

void CBitSlider::SetValue(int32_t value1, int32_t value2)
{
    // Has to come before SetPosition, which refuses a disabled fader. Otherwise a fader coming
    // back into use would miss its first value.
    enabled = value2 != -1;
    // A number outside the range, such as the -1 for no value, leaves the thumb where it was. The
    // repaint is still needed, since the enabled state may have changed and the thumb is drawn
    // only then.
    if (value1 == value || value1 < minimum || value1 > maximum) {
        Redraw();
        return;
    }
    SetPosition(value1, !dragging);
}

void CBitSlider::Redraw()
{
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

std::string CBitSlider::TooltipText() const
{
    char text[32] = {};
    // Row kind 1 is shown in decibels. Position 0 is silence, which has no finite decibel value
    // and so gets its own text.
    if (rowKind == 1) {
        if (value == 0)
            return "-inf dB";
        std::snprintf(text, sizeof text, "%.3g dB", FaderPositionToDb(double(value)));
    } else {
        std::snprintf(text, sizeof text, "%d", value);
    }
    return text;
}

void CBitSlider::UpdateTooltip()
{
    if (enabled)
        tooltip.SetText(TooltipText());
}

void CBitSlider::BeginDrag(POINT at)
{
    // With the capture the moves keep coming when the mouse leaves the narrow window.
    if (m_hWnd)
        SetCapture(m_hWnd);
    StartUndoEdit(kFaderUndoName, 0, 0, nullptr, 0, nullptr);
    // dragging also stands for an open undo edit: it is set right after the edit starts, and
    // EndDrag closes the edit only when it finds the flag.
    dragging = true;
    last = at;
}

void CBitSlider::DragTo(POINT at)
{
    // Moves the thumb by the distance since the last message, so pressing beside it does not make
    // it jump to the pointer.
    offset += vertical ? at.y - last.y : at.x - last.x;
    offset = std::clamp(offset, vertical ? kVerticalThumbInset : 0, travel);
    if (scale > 0.0)
        value = std::clamp(int32_t(double(vertical ? travel - offset : offset) / scale), minimum, maximum);
    Redraw();
    // The model follows each move, so the change takes effect while dragging. All these writes
    // fall into the one undo edit opened by BeginDrag.
    ApplyValue(value);
    // A tip that shows during the drag reads the value the thumb has now.
    UpdateTooltip();
    last = at;
}

void CBitSlider::EndDrag()
{
    if (!dragging)
        return;
    // Cleared before the capture is released. ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // its handler would otherwise come back here and close the undo edit twice. Button release,
    // lost capture, window destruction and destructor can therefore all call EndDrag.
    dragging = false;
    last = POINT{-1, -1};
    EndUndoEdit(0, 0);
    if (m_hWnd && GetCapture() == m_hWnd)
        ReleaseCapture();
}

void CBitSlider::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT box{};
    ::GetClientRect(m_hWnd, &box);
    const int height = box.bottom - box.top;
    DrawMixerBitmap(dc, trackBitmap, box.left, box.top + (height - trackHeight) / 2, trackWidth, trackHeight);
    // A disabled fader shows its track without a thumb.
    if (enabled) {
        if (vertical)
            DrawMixerBitmap(dc, thumbBitmap, box.left, box.top + offset, thumbWidth, thumbHeight);
        else
            DrawMixerBitmap(dc, thumbBitmap, box.left + offset, box.top + 2, thumbWidth, thumbHeight);
    }
    EndPaint(m_hWnd, &paint);
}

LRESULT CBitSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The signed casts matter during a drag, when the captured mouse can be left of or above the
    // window and its coordinates are negative.
    const POINT at{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    tooltip.Relay(message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_MOUSEHOVER:
        Redraw();
        UpdateTooltip();
        return 0;
    case WM_MOUSELEAVE:
        tooltip.Left();
        return 0;
    // Claims the background as erased, since clearing it before the track is drawn would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        if (enabled && !dragging)
            BeginDrag(at);
        return 0;
    case WM_MOUSEMOVE:
        if (dragging)
            DragTo(at);
        return 0;
    case WM_LBUTTONUP:
        if (enabled) {
            // Applied before EndDrag so that the last write still belongs to the undo edit. A
            // click without a move sends the present value again.
            ApplyValue(value);
            if (owner && owner->GetSafeHwnd())
                owner->ShowWindow(SW_SHOW);
            EndDrag();
            UpdateTooltip();
            ReturnFocusToMainWindow();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Capture taken away mid-drag ends the drag where it is.
        if (dragging && HWND(lParam) != m_hWnd)
            EndDrag();
        return 0;
    case WM_DESTROY:
        EndDrag();
        tooltip.Destroy();
        break;
    case WM_RBUTTONUP:
        if (enabled && !dragging)
            RunStripEnableMenu(*this, m_hWnd, at);
        return 0;
    // Ends here because default handling would hand the wheel on to the parent window.
    case WM_MOUSEWHEEL:
        return 0;
    case WM_KEYDOWN: {
        if (!enabled)
            return 0;
        int32_t step = 0;
        switch (wParam) {
        case VK_PRIOR: step = 10; break;
        case VK_NEXT: step = -10; break;
        case VK_UP: step = 1; break;
        case VK_DOWN: step = -1; break;
        default: return 0;
        }
        // SetPosition limits the step and ApplyValue then sends the limited value: with a minimum
        // of 0, page down from 5 ends at 0 and not at -5.
        SetPosition(value + step, true);
        ApplyValue(value);
        return 0;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

namespace {

constexpr char kLevelClassName[] = "StvMixerLevel";
constexpr int32_t kFullLevel = 127;

// The flag the playback bar sets while it plays.
bool FramePlaying()
{
    return IsMainFramePlaying(AfxGetMainWnd());
}

}  // namespace

CBitLevel::~CBitLevel()
{
    if (m_hWnd)
        DestroyWindow();
    // The meter holds loaded bitmaps where the other controls hold resource ids, so it has to
    // delete them itself.
    for (HBITMAP& bitmap : bitmaps) {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

bool CBitLevel::SetBitmap(int slot, uint16_t bitmapId)
{
    if (slot < 0 || slot > 1)
        return false;
    // The new bitmap is loaded before the old one is freed, so a failed load leaves the slot as it
    // was.
    HBITMAP bitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId));
    if (!bitmap)
        return false;
    if (bitmaps[slot])
        DeleteObject(bitmaps[slot]);
    bitmaps[slot] = bitmap;
    return true;
}

bool CBitLevel::GetBitmapSize(int slot, int32_t* outWidth, int32_t* outHeight) const
{
    *outWidth = 0;
    *outHeight = 0;
    if (slot < 0 || slot > 1 || !bitmaps[slot])
        return false;
    BITMAP info{};
    if (!GetObjectA(bitmaps[slot], int(sizeof info), &info))
        return false;
    *outWidth = info.bmWidth;
    *outHeight = info.bmHeight;
    return true;
}

bool CBitLevel::Create(CWnd* parent, int x, int y)
{
    if (!RegisterMixerControlClass(kLevelClassName, false))
        return false;
    // Slot 0 must be filled by now. Its size becomes the window's size and is used again in Paint.
    if (!GetBitmapSize(0, &width, &height))
        return false;
    const RECT box{x, y, x + width, y + height};
    return CreateEx(0, kLevelClassName, "", WS_CHILD, box, parent, 0) != FALSE;
}

bool CBitLevel::Init(CWnd* ownerWindow, uint32_t identityWord, int x, int y)
{
    owner = ownerWindow;
    identity = identityWord;
    position = POINT{x, y};
    self = this;
    return true;
}

void CBitLevel::SetValue(int32_t value1, int32_t)
{
    // A negative number means the model has no value to give; the meter then keeps its last level.
    if (value1 < 0)
        return;
    // A stopped playback shows an empty meter whatever the volume is, and levels above 127 count
    // as full.
    level = IsPlaybackRunningNotified() ? std::min(value1, kFullLevel) : 0;
    Redraw();
}

void CBitLevel::Redraw()
{
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CBitLevel::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    // Tested again at paint time, so a repaint after playback has stopped empties the meter even
    // if no new value came.
    if (!FramePlaying())
        level = 0;
    RECT box{};
    ::GetClientRect(m_hWnd, &box);
    const int top = box.top + (box.bottom - box.top - height) / 2;
    if (bitmaps[0]) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ kept = SelectObject(source, bitmaps[0]);
        BitBlt(dc, box.left, top, width, height, source, 0, 0, SRCCOPY);
        SelectObject(source, kept);
        DeleteDC(source);
    }
    // The unlit share of the meter is covered in black.
    const double unlit = level == 0 ? 1.0 : 1.0 - double(level) / double(kFullLevel);
    // key chooses the direction. With 0 the black comes down from the top: level 64 leaves 1 -
    // 64/127 = 0.496 unlit, which is 49 rows of a height of 100. Otherwise it grows from the right
    // inside a border of 2 pixels: at width 100 it covers x 48 to 98.
    RECT cover{};
    if (key == 0)
        cover = RECT{box.left, top, box.right, top + int(unlit * double(height))};
    else
        cover = RECT{std::max(0, int(box.right - 2 - unlit * double(width))), top + 2, box.right - 2,
                     top + 2 + (box.bottom - box.top) - 4};
    // At full level nothing is unlit, so the vertical cover has no height and drawing is skipped.
    if (cover.right > cover.left && cover.bottom > cover.top) {
        HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
        HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        Rectangle(dc, cover.left, cover.top, cover.right, cover.bottom);
        // Stock pen and brush are not deleted, but the DC must get its own ones back before
        // EndPaint.
        SelectObject(dc, pen);
        SelectObject(dc, brush);
    }
    EndPaint(m_hWnd, &paint);
}

LRESULT CBitLevel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        Redraw();
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

namespace {

constexpr char kButtonClassName[] = "StvMixerButton";

// The values are indexes into the button's bitmap slots 0 to 7, so renumbering one moves its
// picture too. Each hover state is its resting state plus one.
enum ButtonState : int32_t {
    kButtonOff = 0,
    kButtonOffHover = 1,
    kButtonOn = 2,
    kButtonOnHover = 3,
    kButtonMixed = 4,
    kButtonInactive = 6,
    kButtonPressed = 7,
};

// Two control types share each text. 0 stands for no tooltip and leaves the button with an empty
// one.
int TooltipStringOf(int32_t type)
{
    switch (type) {
    case 4: case 17: return 62525;
    case 5: case 16: return 62527;
    case 6: case 30: return 62526;
    default: return 0;
    }
}

// Tells the repeat timer from others on the window; WM_TIMER with another id goes on to the base
// class.
constexpr UINT_PTR kArrowRepeatTimer = 0x4D52;
constexpr UINT kArrowRepeatMs = 500;

// The same two types that ApplyValue sends to the scroll hook.
bool IsScrollArrow(int32_t type)
{
    return type == 11 || type == 12;
}

}  // namespace

CBitButton::~CBitButton()
{
    if (m_hWnd)
        DestroyWindow();
}

void CBitButton::StopRepeat()
{
    if (repeating && m_hWnd)
        KillTimer(m_hWnd, kArrowRepeatTimer);
    repeating = false;
}

bool CBitButton::SetStateBitmap(int32_t s, uint16_t bitmapId)
{
    // Only the slot is checked, not the bitmap. An id that cannot be loaded shows up later, when
    // GetBitmapSize passes over it.
    if (s < 0 || s > 7)
        return false;
    bitmaps[s] = bitmapId;
    return true;
}

bool CBitButton::GetBitmapSize(int32_t* width, int32_t* height) const
{
    *width = 0;
    *height = 0;
    // The first state whose bitmap loads gives the window its size, so larger pictures in later
    // slots would be cut off.
    for (uint16_t id : bitmaps)
        if (id && MixerBitmapSize(id, width, height))
            return true;
    *width = 0;
    *height = 0;
    return false;
}

bool CBitButton::Create(CWnd* parent, int x, int y)
{
    if (!RegisterMixerControlClass(kButtonClassName, true))
        return false;
    int32_t width = 0, height = 0;
    if (!GetBitmapSize(&width, &height))
        return false;
    const RECT box{x, y, x + width, y + height};
    return CreateEx(0, kButtonClassName, "", WS_CHILD, box, parent, 0) != FALSE;
}

bool CBitButton::Init(CWnd* ownerWindow, int32_t initialState, uint32_t identityWord)
{
    owner = ownerWindow;
    state = initialState;
    // Both start out equal, so Paint's fall-back to the previous state has a defined value from
    // the beginning.
    previousState = initialState;
    identity = identityWord;
    self = this;
    const int text = TooltipStringOf(ControlType());
    tooltip = text ? ResourceText(text) : std::string();
    if (m_hWnd) {
        tip.Create(m_hWnd);
        ShowWindow(SW_HIDE);
    }
    return true;
}

void CBitButton::UpdateTooltip()
{
    tip.SetText(tooltip);
}

void CBitButton::SetState(int32_t newState)
{
    // Remembered for Paint, which shows the previous picture when the new state has none.
    previousState = state;
    state = newState;
    Redraw();
}

void CBitButton::SetValue(int32_t value1, int32_t)
{
    // These are the model's numbers, not ButtonState values: a 4 from the model means on, although
    // 4 as a state means mixed. Numbers not listed, among them the -1 for no value, change
    // nothing.
    switch (value1) {
    case 0: SetState(kButtonOff); break;
    case 1: case 4: case 6: SetState(kButtonOn); break;
    case 2: case 5: case 7: SetState(kButtonMixed); break;
    default: break;
    }
}

void CBitButton::Redraw()
{
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CBitButton::Paint()
{
    PaintCentredBitmap(m_hWnd, HasBitmap(state) ? bitmaps[state] : (HasBitmap(previousState) ? bitmaps[previousState] : 0));
}

LRESULT CBitButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    tip.Relay(message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_MOUSEHOVER:
        Redraw();
        UpdateTooltip();
        return 0;
    case WM_MOUSEMOVE:
        // A hover state is entered only if it has its own picture; mixed, pressed and inactive
        // buttons do not react to the pointer.
        if (state == kButtonOff && HasBitmap(kButtonOffHover))
            SetState(kButtonOffHover);
        else if (state == kButtonOn && HasBitmap(kButtonOnHover))
            SetState(kButtonOnHover);
        return 0;
    case WM_MOUSELEAVE:
        tip.Left();
        if (state == kButtonOffHover)
            SetState(kButtonOff);
        else if (state == kButtonOnHover)
            SetState(kButtonOn);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Windows reports the second of two quick presses as a double click. For ordinary buttons
        // it counts as another press, while the arrows drop it.
        if (message == WM_LBUTTONDBLCLK && IsScrollArrow(ControlType()))
            return 0;
        // An inactive button and an arrow in the off state take no press, and a repeat still
        // running from before is ended.
        if (state == kButtonInactive || (state == kButtonOff && IsScrollArrow(ControlType()))) {
            StopRepeat();
            return 0;
        }
        // The action happens on the press, not on the release. These buttons ignore the value. The
        // pressed picture is set afterwards, so it stands over any state set during the call.
        ApplyValue(-1);
        if (HasBitmap(kButtonPressed))
            SetState(kButtonPressed);
        down = true;
        // A held arrow acts again every half second. The timer belongs to
        // the arrow's window, so it ends with the window whatever the
        // mixer does meanwhile.
        if (IsScrollArrow(ControlType()) && !repeating && m_hWnd)
            repeating = SetTimer(m_hWnd, kArrowRepeatTimer, kArrowRepeatMs, nullptr) != 0;
        return 0;
    case WM_TIMER:
        if (wParam != kArrowRepeatTimer)
            break;
        // Each tick checks again that the arrow is held, shown and usable; the first tick that
        // finds otherwise ends the timer.
        if (down && repeating && ::IsWindowVisible(m_hWnd) && state != kButtonInactive)
            ApplyValue(-1);
        else
            StopRepeat();
        return 0;
    case WM_LBUTTONUP:
        StopRepeat();
        // A button with a pressed picture springs back to off on release. One without keeps the
        // state it has.
        if (HasBitmap(kButtonPressed))
            SetState(kButtonOff);
        down = false;
        UpdateTooltip();
        ReturnFocusToMainWindow();
        return 0;
    case WM_CAPTURECHANGED:
    case WM_DESTROY:
        // Losing the capture or the window may mean that no button release arrives, so the hold is
        // ended here as well. The message then goes on to the base class.
        StopRepeat();
        down = false;
        if (message == WM_DESTROY)
            tip.Destroy();
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // A button's setting has no on/off menu.
        return 0;
    // Arrives through the queue after ApplyValue has posted it, so the menu runs outside the
    // handler of the press.
    case kMixerStripMenuMessage:
        RunStripChoiceMenu(*this, m_hWnd);
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

namespace {

constexpr char kLabelClassName[] = "StvMixerLabel";
// Asks the label to draw itself once the messages before it are through.
constexpr UINT kPaintLabelMessage = WM_USER + 0x3A1;
constexpr int32_t kRowNameLabel = 28;
constexpr int32_t kReverbRoomLabel = 10;
constexpr int32_t kPatchLabel = 22;
constexpr int32_t kChannelLabel = 24;
constexpr int32_t kReverbRooms = 6;
// The room names lie one after the other: rooms 0 to 5 use strings 8335 to 8340.
constexpr int kFirstReverbRoomString = 8335;
constexpr int kMixedPatchString = IDS_MIXED_PATCH;
constexpr int kNoPatchString = IDS_NO_PATCH;
constexpr int kNoChannelString = IDS_NO_CHANNEL;
constexpr int kMixedChannelString = IDS_MIXED_CHANNEL;
// Counts the characters without the closing zero, which is why the buffers for names add one.
constexpr size_t kLabelTextSize = 128;

}  // namespace

CBitText::~CBitText()
{
    if (m_hWnd)
        DestroyWindow();
}

bool CBitText::Create(CWnd* parent)
{
    if (!RegisterMixerControlClass(kLabelClassName, false))
        return false;
    // The empty box is enough, because the label draws on its parent and uses its own window for
    // messages.
    const RECT box{0, 0, 0, 0};
    return CreateEx(0, kLabelClassName, "", WS_CHILD | WS_VISIBLE, box, parent, 0) != FALSE;
}

bool CBitText::Init(CWnd* ownerWindow, uint32_t identityWord, int32_t textStyle, int32_t available,
                    const char* initial)
{
    // The font must exist by now, so CreateMixerFonts has to run before any label is set up.
    if (!GetMixerFont(textStyle))
        return false;
    owner = ownerWindow;
    style = textStyle;
    width = available;
    identity = identityWord;
    self = this;
    SetText(initial);
    return true;
}

void CBitText::SetTextOrigin(int x, int y)
{
    // Top and bottom are equal for now; Paint sets the bottom once the text height is known. The
    // right edge uses width, so Init comes first.
    rect = RECT{x, y, x + width, y};
    if (m_hWnd)
        PostMessage(kPaintLabelMessage);
}

void CBitText::SetText(const char* newText)
{
    // Null gives an empty label, and longer text is cut at 128 characters. Nothing is redrawn
    // until SetTextOrigin posts the paint message.
    std::snprintf(text, kLabelTextSize + 1, "%s", newText ? newText : "");
}

void CBitText::SetValue(int32_t value1, int32_t)
{
    const InstrumentListModel& model = GetInstrumentListModel();
    // Only the reverb room uses the number passed in; names, patches and channels are fetched from
    // the model by row. A patch or channel answer of -2 means mixed and -1 means none, each with
    // its own text.
    switch (ControlType()) {
    case kRowNameLabel:
        if (row >= 0) {
            char name[kLabelTextSize + 1] = {};
            model.GetRowName(row, name, int32_t(sizeof name));
            SetText(name);
        }
        break;
    case kReverbRoomLabel:
        if (value1 >= 0 && value1 < kReverbRooms)
            SetText(ResourceText(kFirstReverbRoomString + value1).c_str());
        break;
    case kPatchLabel:
        if (row >= 0) {
            PatchSpec patch;
            const int16_t answer = model.GetRowPatch(row, &patch);
            if (answer == -2) {
                SetText(ResourceText(kMixedPatchString).c_str());
            } else if (answer == -1) {
                SetText(ResourceText(kNoPatchString).c_str());
            } else {
                char name[kLabelTextSize + 1] = {};
                SetText(GetGMPatchName(patch.GetProgram(), name, int16_t(sizeof name)));
            }
        }
        break;
    case kChannelLabel:
        if (row >= 0) {
            const int16_t channel = model.GetRowChannel(row);
            if (channel == -2) {
                SetText(ResourceText(kMixedChannelString).c_str());
            } else if (channel == -1) {
                SetText(ResourceText(kNoChannelString).c_str());
            } else {
                // The model counts channels from 0 and the label from 1, so channel 9 is shown as
                // 10.
                SetText(std::to_string(channel + 1).c_str());
            }
        }
        break;
    default:
        break;
    }
    // Same origin as before; the call is made for the repaint it posts.
    SetTextOrigin(rect.left, rect.top);
}

void CBitText::Paint()
{
    CWnd* parent = GetParent();
    if (!text[0] || !parent || !parent->GetSafeHwnd())
        return;
    // Draws into the parent's DC, so rect is in the parent's coordinates and not in the label's
    // own.
    HDC dc = GetDC(parent->GetSafeHwnd());
    if (!dc) {
        OutputDebugStringA("CBitText::OnPaint() - pDC = NULL\n");
        return;
    }
    SIZE size{};
    if (!GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size)) {
        OutputDebugStringA("CBitText::OnPaint() - GetTextExtentPoint32 failure\n");
        ReleaseDC(parent->GetSafeHwnd(), dc);
        return;
    }
    rect.bottom = rect.top + size.cy;
    SetTextColor(dc, GetMixerTextColor(style));
    // The row name is drawn straight over what lies beneath it. The other labels first blacken
    // their box, or the previous text would show through the new one.
    if (ControlType() == kRowNameLabel) {
        SetBkMode(dc, TRANSPARENT);
    } else {
        SetBkColor(dc, RGB(0, 0, 0));
        HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
        HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom - 5);
        SelectObject(dc, pen);
        SelectObject(dc, brush);
    }
    HGDIOBJ keptFont = SelectObject(dc, GetMixerFont(style));
    // One pixel too many is tolerated: at a width of 50 a text of 51 stays and one of 52 is
    // shortened. The short form replaces the stored text, so later paints need not shorten again,
    // and the full text returns with the next SetValue.
    if (GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size) && width < size.cx - 1) {
        char shorter[kLabelTextSize] = {};
        if (FitText(dc, text, width, shorter, sizeof shorter))
            SetText(shorter);
    }
    DrawTextA(dc, text, -1, &rect, 0);
    // The shared font must be out of the DC before the DC is released, or DeleteMixerFonts could
    // find it still in use.
    SelectObject(dc, keptFont);
    ReleaseDC(parent->GetSafeHwnd(), dc);
}

LRESULT CBitText::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kPaintLabelMessage) {
        Paint();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

namespace {

constexpr char kIndicatorClassName[] = "StvMixerIndicator";

}  // namespace

CBitMapCtrl::~CBitMapCtrl()
{
    if (m_hWnd)
        DestroyWindow();
}

bool CBitMapCtrl::SetBitmap(int slot, uint16_t bitmapId)
{
    int32_t w = 0, h = 0;
    // Bitmaps that cannot be measured are refused here, so a filled slot had a usable picture when
    // it was set.
    if (slot < 0 || slot > 3 || !MixerBitmapSize(bitmapId, &w, &h))
        return false;
    bitmaps[slot] = bitmapId;
    return true;
}

bool CBitMapCtrl::Create(CWnd* parent, int x, int y)
{
    if (!RegisterMixerControlClass(kIndicatorClassName, false))
        return false;
    // Slot 1, the picture for switched off, gives the size and has to be set before Create.
    if (!bitmaps[1] || !MixerBitmapSize(bitmaps[1], &width, &height))
        return false;
    const RECT box{x, y, x + width, y + height};
    return CreateEx(0, kIndicatorClassName, "", WS_CHILD, box, parent, 0) != FALSE;
}

bool CBitMapCtrl::Init(CWnd* ownerWindow, int32_t shownIndex, uint32_t identityWord, int x, int y)
{
    owner = ownerWindow;
    // Clamped because Paint uses it as an index without a further check.
    shown = std::clamp(shownIndex, 0, 3);
    identity = identityWord;
    position = POINT{x, y};
    self = this;
    if (width == 0 && bitmaps[1])
        MixerBitmapSize(bitmaps[1], &width, &height);
    return true;
}

void CBitMapCtrl::SetValue(int32_t value1, int32_t value2)
{
    // A control that is switched on but has mixed values is shown as mixed: the pair -2 and 1
    // becomes -2 and picks picture 2.
    if (value2 == 1 && value1 == -2)
        value2 = -2;
    // The switch and the slots run in opposite order: 0 for off shows picture 1, and 1 for on
    // shows picture 0. Other numbers keep the present picture.
    switch (value2) {
    case 0: shown = 1; break;
    case 1: shown = 0; break;
    case -2: shown = 2; break;
    case -1: shown = 3; break;
    default: break;
    }
    Redraw();
}

void CBitMapCtrl::Redraw()
{
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CBitMapCtrl::Paint()
{
    PaintCentredBitmap(m_hWnd, bitmaps[shown]);
}

LRESULT CBitMapCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return 0;
    case WM_RBUTTONUP:
        RunStripEnableMenu(*this, m_hWnd, POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

namespace {

constexpr char kDialClassName[] = "StvMixerDial";
// The pointer runs clockwise from 225 degrees, lower left, for the minimum, over the top, to -45
// degrees, lower right, for the maximum. The remaining 90 degrees at the bottom are a gap without
// positions.
constexpr double kDialSweep = 4.7123889803850005;    // 270 degrees
constexpr double kDialQuarter = 0.7853981633975;     // 45 degrees
constexpr double kDialHalfPi = 1.570796326795;
constexpr double kDialTwoPi = 6.28318530718;
constexpr double kDialMinimumAngle = 3.9269908169875;  // 225 degrees
// A dial in this state draws no pointer, has no menu and ignores mouse and keys.
constexpr int32_t kDialInert = 6;

// The last position any dial was dragged to: a move further than the
// whole range from it is a jump across the bottom gap.
bool anyDialDragged = false;
int32_t lastDialPosition = 0;

}  // namespace

CBitDial::~CBitDial()
{
    EndDrag();
    if (m_hWnd)
        DestroyWindow();
}

bool CBitDial::Create(CWnd* parent)
{
    if (!RegisterMixerControlClass(kDialClassName, true))
        return false;
    // A provisional size; Init resizes the window to the knob bitmap.
    const RECT box{0, 0, 42, 42};
    return CreateEx(0, kDialClassName, "", WS_CHILD, box, parent, 0) != FALSE;
}

bool CBitDial::Init(uint16_t knob, CWnd* ownerWindow, int32_t low, int32_t high, int32_t start,
                    uint32_t identityWord)
{
    owner = ownerWindow;
    minimum = low;
    maximum = high;
    position = std::clamp(start, minimum, maximum);
    if (!MixerBitmapSize(knob, &knobWidth, &knobHeight))
        return false;
    knobBitmap = knob;
    // The smaller side, so that the pointer's circle also fits a knob that is not square.
    square = std::min(knobWidth, knobHeight);
    if (m_hWnd) {
        // Also moves the window to the parent's corner, so a dial has to be placed after Init and
        // not before.
        MoveWindow(0, 0, knobWidth, knobHeight, FALSE);
        ShowWindow(SW_HIDE);
    }
    state = 2;
    identity = identityWord;
    self = this;
    if (m_hWnd && tooltip.Create(m_hWnd))
        UpdateTooltip();
    return true;
}

bool CBitDial::SetStateBitmap(int32_t s, uint16_t bitmapId)
{
    int32_t w = 0, h = 0;
    if (s < 0 || s > 7 || !MixerBitmapSize(bitmapId, &w, &h))
        return false;
    stateBitmaps[s] = bitmapId;
    return true;
}

void CBitDial::SetPosition(int32_t value, bool repaint, bool apply)
{
    if (state == kDialInert)
        return;
    position = std::clamp(value, minimum, maximum);
    // A value that came from the model is passed with apply false, so it is not written straight
    // back.
    if (apply)
        ApplyValue(position);
    if (repaint)
        Redraw();
}

void CBitDial::SetValue(int32_t value1, int32_t value2)
{
    if (value2 == 1 && value1 == -2)
        value2 = -2;
    // The state is settled before the position, because SetPosition ignores an inert dial and one
    // coming back into use would lose its value.
    switch (value2) {
    case 0: state = 0; break;
    case 1: state = 2; break;
    case -2: state = 4; break;
    case -1: state = kDialInert; break;
    default: break;
    }
    // Negative numbers stand for mixed or missing values and leave the pointer where it is.
    if (value1 >= 0)
        SetPosition(value1, false, false);
    Redraw();
}

void CBitDial::Redraw()
{
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

std::string CBitDial::TooltipText() const
{
    return state == kDialInert ? std::string() : std::to_string(position);
}

void CBitDial::UpdateTooltip()
{
    if (state != kDialInert)
        tooltip.SetText(TooltipText());
}

double CBitDial::AngleOf(int32_t p) const
{
    const int32_t span = maximum - minimum;
    // In a range of 0 to 100, position 100 lies at -45 degrees, 50 at 135 - 45 = 90, straight up,
    // and 0 at 225. An empty range gives the maximum's angle and avoids dividing by 0.
    return span > 0 ? double(maximum - p) * kDialSweep / double(span) - kDialQuarter : -kDialQuarter;
}

int32_t CBitDial::PositionAt(POINT at) const
{
    const int32_t centre = square / 2;
    int32_t dx = at.x - centre;
    // Turned round because screen y grows downwards while angles grow upwards.
    const int32_t dy = centre - at.y;
    if (dx == 0 && dy == 0)
        dx = 1;
    double phi = std::atan2(double(dy), double(dx));
    // atan2 jumps from 180 to -180 degrees on the left side. Adding a full turn below -90 makes
    // the angles run on without a break from -90 to 270.
    if (phi < -kDialHalfPi)
        phi += kDialTwoPi;
    // The gap is split straight down: its left half, from 225 degrees on, reads as the minimum,
    // and its right half, below -45, as the maximum.
    if (phi >= kDialMinimumAngle)
        return minimum;
    if (phi < -kDialQuarter)
        return maximum;
    // For a range of 0 to 100 and a mouse level with the centre on its right, the angle is 0: 45 /
    // 270 of 100 is 16.67, cut to 16, and the position is 84.
    return maximum - int32_t((phi + kDialQuarter) / kDialSweep * double(maximum - minimum));
}

void CBitDial::EndDrag()
{
    dragging = false;
    if (!captured)
        return;
    // captured means that the undo edit is open. As in the fader, it is cleared before
    // ReleaseCapture, whose notice leads back into this method.
    captured = false;
    EndUndoEdit(0, 0);
    if (m_hWnd && GetCapture() == m_hWnd)
        ReleaseCapture();
}

void CBitDial::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT box{};
    ::GetClientRect(m_hWnd, &box);
    const COLORREF ground = GetBkColor(dc);
    HBRUSH fill = CreateSolidBrush(ground);
    FillRect(dc, &box, fill);
    DeleteObject(fill);
    // The knob's own ground (its corner's colour) stays see-through.
    HBITMAP knob = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(knobBitmap));
    if (knob) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ kept = SelectObject(source, knob);
        const COLORREF clear = GetPixel(source, 0, 0);
        for (int y = 0; y < knobHeight; ++y)
            for (int x = 0; x < knobWidth; ++x)
                if (const COLORREF c = GetPixel(source, x, y); c != clear)
                    SetPixel(dc, x, y, c);
        SelectObject(source, kept);
        DeleteDC(source);
        DeleteObject(knob);
    }
    if (state != kDialInert) {
        const int32_t centre = square / 2;
        const int32_t radius = square / 2 - 5;
        // Half the radius, rounded to the nearest pixel.
        const int32_t distance = (radius * 50 + 50) / 100;
        const double theta = AngleOf(position);
        // With the centre at 21 and distance 8, the maximum at -45 degrees gives 21 + 5 = 26
        // across and 21 + 5 - 2 = 24 down.
        const int x = centre + int(std::cos(theta) * distance);
        const int y = centre - int(std::sin(theta) * distance) - 2;
        const int dot = std::min(2, radius);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ keptPen = SelectObject(dc, pen);
        HGDIOBJ keptBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Ellipse(dc, x - dot, y - dot + 1, x + dot, y + dot + 1);
        SelectObject(dc, keptBrush);
        SelectObject(dc, keptPen);
        DeleteObject(pen);
    }
    // Drawn last, so the state's picture lies over knob and pointer. A state without a bitmap adds
    // nothing, and the clamp keeps the index inside the eight slots.
    if (const uint16_t overlay = stateBitmaps[std::clamp(state, 0, 7)]) {
        int32_t w = 0, h = 0;
        if (MixerBitmapSize(overlay, &w, &h))
            DrawMixerBitmap(dc, overlay, box.left + (box.right - box.left) / 2 - w / 2 + 1,
                       box.top + (box.bottom - box.top) / 2 - h / 2 - 1, w, h);
    }
    EndPaint(m_hWnd, &paint);
}

LRESULT CBitDial::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT at{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    tooltip.Relay(message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_MOUSEHOVER:
        if (state == kDialInert)
            return 0;
        // The odd states 1 and 3 are the hover forms of 0 and 2; the leave notice takes them back.
        if (state == 0 && stateBitmaps[0])
            state = 1;
        else if (state == 2 && stateBitmaps[2])
            state = 3;
        Redraw();
        UpdateTooltip();
        return 0;
    case WM_MOUSELEAVE:
        tooltip.Left();
        if (state == kDialInert)
            return 0;
        if (state == 1 && stateBitmaps[1])
            state = 0;
        else if (state == 3 && stateBitmaps[3])
            state = 2;
        Redraw();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_RBUTTONUP:
        // An inert dial offers no menu.
        if (state != 6 && !dragging)
            RunStripEnableMenu(*this, m_hWnd, at);
        return 0;
    case WM_LBUTTONDOWN:
        // A second press while captured must not open another undo edit, since EndDrag closes just
        // one.
        if (state == kDialInert || captured)
            return 0;
        if (m_hWnd)
            SetCapture(m_hWnd);
        StartUndoEdit(ControlType() == 2 || ControlType() == kMixerReverbDial ? 64836 : 64834, 0, 0, nullptr, 0,
                      nullptr);
        captured = true;
        dragging = true;
        return 0;
    case WM_MOUSEMOVE:
        if (dragging && state != kDialInert) {
            const int32_t p = PositionAt(at);
            // With a range of 0 to 127 and the dial at 127, crossing the gap gives 0, a difference
            // of 127, which is not below 127 and is ignored. The dial stays at its end and does
            // not flip to the other one.
            if (!anyDialDragged || std::abs(lastDialPosition - p) < maximum - minimum)
                SetPosition(p, true, true);
            anyDialDragged = true;
            // Keeps the position actually taken, so after a refused jump the comparison still
            // starts from the old end.
            lastDialPosition = position;
            UpdateTooltip();
        }
        return 0;
    case WM_LBUTTONUP:
        if (dragging) {
            // The last position is applied while the undo edit is still open; EndDrag below closes
            // it.
            SetPosition(PositionAt(at), true, true);
            dragging = false;
        }
        UpdateTooltip();
        EndDrag();
        ReturnFocusToMainWindow();
        return 0;
    case WM_CAPTURECHANGED:
        if (captured && HWND(lParam) != m_hWnd)
            EndDrag();
        return 0;
    case WM_DESTROY:
        EndDrag();
        tooltip.Destroy();
        break;
    case WM_KEYDOWN: {
        if (state == kDialInert)
            return 0;
        int32_t step = 0;
        switch (wParam) {
        case VK_PRIOR: step = 10; break;
        case VK_NEXT: step = -10; break;
        case VK_LEFT: step = -1; break;
        case VK_RIGHT: step = 1; break;
        default: return 0;
        }
        // SetPosition limits the step and writes it to the model in one call.
        SetPosition(position + step, true, true);
        return 0;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Called after a mouse action on a control, so that the following keystrokes go to the main window
// again.
void ReturnFocusToMainWindow()
{
    if (MainWindowHandle)
        SetFocus(MainWindowHandle);
}
