#include "stv/mixer/sc_playback_controls.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mfc/afxdoc.h"
#include "stv/dialogs/entry_audition.h"
#include "stv/movie/movie_sync.h"
#include "stv/ui/interface_style.h"
#include "stv/ui/journey_report.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/mspec.h"
#include "velmar/records/measure_position.h"
#include "velmar/records/timesig.h"
#include "velmar/options/document_options.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/options/beat_units.h"
#include "velmar/options/click_settings.h"
#include "velmar/playback/host_playback_events.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/playback/playback_interpretation.h"
#include "velmar/options/playback_options.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/playback_time_map.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/playback/velmar_midi_player.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/progress_services.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/user_break.h"
#include "velmar/entry/simple_entry_display.h"
#include "velmar/layout/view_mode.h"
#include "win32/commctrl.h"
#include "win32/dsound.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

SCPlaybackControls* InstalledPlaybackControls = nullptr;
// The bar whose play loop runs: the idle routine is a plain function.
SCPlaybackControls* RunningBar = nullptr;
TransportIdleHook InstalledIdleHook = nullptr;

void SleepOneMs()
{
    ::Sleep(1);
}
TransportScanPoll InstalledScanPoll = &SleepOneMs;

// The seven transport buttons in their row order.
constexpr UINT kRowOrder[] = {kTransportGoToStart, kTransportRewind, kTransportStop, kTransportPlay,
                              kTransportPause, kTransportFastForward, kTransportGoToEnd, kTransportCounter,
                              kTransportCounterSpin, kTransportPassLabel, kTransportPass, 50068, 50069,
                              kTransportTempoButton, kTransportTempoEquals, kTransportTempo, kTransportTempoSpin};
// The five plain buttons and their bitmaps.
constexpr UINT kPlainButtons[5] = {kTransportStop, kTransportPlay, kTransportPause, kTransportGoToStart,
                                   kTransportGoToEnd};
constexpr int kPlainButtonBitmaps[5] = {1511, 1510, 1519, 1513, 1514};
constexpr int kScanButtonBitmaps[2] = {1515, 1516};
constexpr int kTempoButtonBitmap = 439;
constexpr int32_t kTempoMenuResource = 29100;
// The interface style's flag: 1, the default, as no style with another
// flag (and its skin files) is offered; the kind is the toolbars' style.
constexpr bool kInterfaceStyleFlag = true;
// The toolbox draws a plain picture 4 pixels in from either side.
constexpr int kPlainFaceMargin = 8;
// The view hint of the redraw after playback.
constexpr uint32_t kAfterPlaybackViewHint = 4096;
// The screen's first update after Play (the bar's buttons, the status text,
// the whole main window composed again) takes tens of milliseconds, which
// the first notes would wait behind: for this long after Play the run's
// idle turns leave the messages queued, so that the first notes are placed
// for the driver at once.
constexpr DWORD kFirstNotesBeforeMessagesMs = 60;
DWORD g_playTakenAt = 0;
// The playback options' word at offset 10 and its bits the bar reads.
constexpr uint16_t kOptionSendPatches = 0x0010;
constexpr uint16_t kOptionClearRepeats = 0x0800;
constexpr uint16_t kOptionMidiExpressions = 0x0080;
constexpr uint16_t kOptionTempoScaling = 0x0020;
constexpr uint16_t kOptionPerformance = 0x0003;
// The instruments-used list a run plays.
constexpr uint16_t kTransportIUList = 0xFF78;

int32_t ControlInt(HWND control)
{
    char text[72] = {};
    ::GetWindowTextA(control, text, sizeof text);
    return std::atoi(text);
}

// The leftmost measure in the current view: the scroll views' first
// measure; in page view the measure of the first screen tracker of the
// page laid out (the topmost system's first); 1 when there is none.
int16_t LeftmostMeasureInView()
{
    const int mode = GetCurrentViewMode();
    if (mode == kScrollViewMode || mode == kStudioViewMode)
        return std::max<int16_t>(1, GetMusicViewScrollState().scrollViewMeasure);
    if (const IMTREPORTLIST* list = GetCurrentTrackerList())
        if (const IMTRACKER* tracker = list->GetTracker(0); tracker && tracker->measure > 0)
            return tracker->measure;
    return 1;
}

StavioTool* CurrentTool()
{
    return ToolTable::FindTool(GetToolManager().GetCurrentTool());
}

// A message box of a resource text with the exclamation icon.
void ShowTransportMessage(int stringId)
{
    char text[256] = {};
    LoadResString(stringId, text, int(sizeof text));
    ::MessageBoxA(MainWindowHandle, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

int32_t BeatDurationOf(int16_t measure)
{
    const TIMESIG signature(measure);
    return signature.beatDuration > 0 ? signature.beatDuration : 1024;
}

}  // namespace

MeasPos ReadMeasPosText(const char* text)
{
    if (!text)
        return MeasPos();
    const int bars = int(std::count(text, text + std::strlen(text), '|'));
    // The measure read wide and held to the measures there can be: a number
    // typed beyond them is the last, not one wrapped round to a negative.
    long typed = 0;
    int beat = 1;
    int extra = 0;
    if (bars == 0)
        std::sscanf(text, "%ld", &typed);
    else if (bars == 1)
        std::sscanf(text, "%ld|%d", &typed, &beat);
    else
        std::sscanf(text, "%ld|%d|%d", &typed, &beat, &extra);
    const short measure = short(std::clamp<long>(typed, SHRT_MIN, SHRT_MAX));
    MeasPos read(measure, 0);
    if (measure >= 1)
        read.position = (beat - 1) * BeatDurationOf(measure) + extra;
    return read;
}

bool GetTransportFaceSlice(UINT buttonId, bool styleFlag, TransportFaceSlice* out)
{
    struct Row {
        UINT id;
        int32_t x1, width1, x, width;
    };
    static constexpr Row kSlices[] = {
        {kTransportGoToStart, 0, 11, 0, 14},      {kTransportGoToEnd, 142, 11, 174, 14},
        {kTransportRewind, 11, 26, 14, 32},       {kTransportFastForward, 116, 26, 142, 32},
        {kTransportPlay, 57, 20, 70, 24},         {kTransportStop, 37, 20, 46, 24},
        {kTransportPause, 77, 19, 94, 24},        {kTransportTempoButton, 0, 39, 0, 48},
    };
    for (const Row& row : kSlices) {
        if (row.id != buttonId)
            continue;
        if (out) {
            out->x = styleFlag ? row.x1 : row.x;
            out->width = styleFlag ? row.width1 : row.width;
            out->height = styleFlag ? 26 : 32;
        }
        return true;
    }
    return false;
}

SCPlaybackControls* GetPlaybackControls()
{
    return InstalledPlaybackControls;
}

void SetPlaybackControls(SCPlaybackControls* bar)
{
    InstalledPlaybackControls = bar;
}

void SetTransportScanPoll(TransportScanPoll poll)
{
    InstalledScanPoll = poll ? poll : &SleepOneMs;
}

void SetTransportIdleHook(TransportIdleHook hook)
{
    InstalledIdleHook = hook;
}

// ---- Creation and layout ----------------------------------------------------------

SCPlaybackControls::SCPlaybackControls()
{
    scanButtons[0].direction = 0;
    scanButtons[1].direction = 1;
    scanButtons[0].bar = this;
    scanButtons[1].bar = this;
}

SCPlaybackControls::~SCPlaybackControls()
{
    if (RunningBar == this)
        RunningBar = nullptr;
    if (UserBreakCallback == &SCPlaybackControls::IdleRoutine)
        UserBreakCallback = nullptr;
    delete tempoButton;
    counterSpin.Detach();
    if (InstalledPlaybackControls == this)
        InstalledPlaybackControls = nullptr;
}

HWND SCPlaybackControls::Control(UINT id) const
{
    return controls ? ::GetDlgItem(controls, int(id)) : nullptr;
}

BOOL SCPlaybackControls::Create(CWnd* parent, DWORD style, HFONT font)
{
    if (!CDialogBar::Create(parent, kPlaybackControlsTemplate, style, kPlaybackControlsBarId))
        return FALSE;
    // The template's controls move onto the bar itself, so that their
    // notices (edits, the pass list, the spins) reach the bar directly.
    if (HWND dialog = GetDialogWindow()) {
        for (const UINT id : kRowOrder)
            if (HWND child = ::GetDlgItem(dialog, int(id)))
                ::SetParent(child, m_hWnd);
        for (const UINT id : {UINT(kTransportTempoButtonClassic)})
            if (HWND child = ::GetDlgItem(dialog, int(id)))
                ::SetParent(child, m_hWnd);
        ::ShowWindow(dialog, SW_HIDE);
    }
    controls = m_hWnd;

    int32_t toolbarSize = 0;
    GetToolBarSize(&toolbarSize, &styleKind);
    styleFlag = kInterfaceStyleFlag;
    for (int k = 0; k < 5; ++k) {
        buttons[k].SubclassDlgItem(kPlainButtons[k], controls);
        buttons[k].buttonId = kPlainButtons[k];
        buttons[k].SetImage(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kPlainButtonBitmaps[k])));
    }
    scanButtons[0].SubclassDlgItem(kTransportRewind, controls);
    scanButtons[1].SubclassDlgItem(kTransportFastForward, controls);
    scanButtons[0].buttonId = kTransportRewind;
    scanButtons[1].buttonId = kTransportFastForward;
    for (int k = 0; k < 2; ++k)
        scanButtons[k].SetImage(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kScanButtonBitmaps[k])));
    LoadButtonFaces();
    // The plain style without its flag has the tempo button of its own
    // (item 9920); every other style keeps item 9913.
    const bool classicTempo = styleKind == kPlainFacesStyleKind && !styleFlag;
    const UINT tempoItem = classicTempo ? kTransportTempoButtonClassic : kTransportTempoButton;
    if (HWND unused = Control(classicTempo ? kTransportTempoButton : kTransportTempoButtonClassic))
        ::DestroyWindow(unused);
    tempoButton = new SCTransportTempoButton();
    tempoButton->SubclassDlgItem(tempoItem, controls);
    tempoButton->SetImage(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kTempoButtonBitmap)));
    tempoButton->UseFaces(styleKind == kPlainFacesStyleKind, styleFlag);
    tempoButton->currentTempoItem = tempoBeatUnit;

    char caption[64] = {};
    LoadStringA(GetModuleHandleA(nullptr), kPlaybackControlsCaption, caption, sizeof caption);
    ::SetWindowTextA(m_hWnd, caption);
    counterSpin.SubclassDlgItem(kTransportCounterSpin, controls);

    Layout(font);
    counterSpin.SetRange32(1, 32767);
    if (HWND tempoSpin = Control(kTransportTempoSpin))
        ::SendMessageA(tempoSpin, UDM_SETRANGE32, kTransportTempoMin, kTransportTempoMax);
    SetPosition(MeasPos(1, 0), 1, CurrentDocumentNumber != 0, CurrentDocumentNumber != 0);
    ShowTempo(GetPlaybackTempo());
    SetPlayingState(false);
    return TRUE;
}

const SCTransportButton* SCPlaybackControls::TransportButton(UINT id) const
{
    for (const SCTransportButton& button : buttons)
        if (button.buttonId == id)
            return &button;
    for (const SCTransportButton& button : scanButtons)
        if (button.buttonId == id)
            return &button;
    return nullptr;
}

void SCPlaybackControls::LoadButtonFaces()
{
    const bool plain = styleKind == kPlainFacesStyleKind;
    auto facesOf = [&](SCTransportButton& button) {
        button.styleFlag = styleFlag;
        button.plainFaces = plain;
        // The style's own skin files are not offered: every style but the
        // plain one draws the built-in strips.
        if (plain)
            return;
        HINSTANCE library = AfxGetResourceHandle();
        button.SetStrips(::LoadBitmapA(library, MAKEINTRESOURCEA(kTransportStripNormal)),
                         ::LoadBitmapA(library, MAKEINTRESOURCEA(kTransportStripPressed)),
                         ::LoadBitmapA(library, MAKEINTRESOURCEA(kTransportStripDisabled)));
    };
    for (SCTransportButton& button : buttons)
        facesOf(button);
    for (SCTransportButton& button : scanButtons)
        facesOf(button);
}

void SCPlaybackControls::Layout(HFONT font)
{
    // One row from the go-to-start button's place: the transport buttons
    // edge to edge, each further control at its left neighbour's right edge
    // plus the gap the template gives between the two, all centred.
    struct Placed {
        HWND window;
        RECT template_;
    };
    Placed placed[std::size(kRowOrder)] = {};
    int count = 0;
    for (const UINT id : kRowOrder) {
        HWND child = Control(id);
        if (!child)
            continue;
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, controls, reinterpret_cast<POINT*>(&r), 2);
        placed[count++] = Placed{child, r};
    }
    if (count == 0)
        return;
    int tallest = 0;
    for (const UINT id : {kTransportGoToStart, kTransportCounter, kTransportTempo, kTransportPass})
        if (HWND child = Control(id)) {
            RECT r{};
            ::GetWindowRect(child, &r);
            // A combo box's template height is its drop-down's; the field
            // itself is what stands in the bar.
            const int height = id == kTransportPass ? 24 : int(r.bottom - r.top);
            tallest = std::max(tallest, height);
        }
    if (font) {
        // The bar is at least as high as a line of its creation font.
        int fontHeight = 0;
        if (HDC dc = ::GetDC(m_hWnd)) {
            HGDIOBJ kept = ::SelectObject(dc, font);
            TEXTMETRICA metrics{};
            if (::GetTextMetricsA(dc, &metrics))
                fontHeight = int(metrics.tmHeight);
            ::SelectObject(dc, kept);
            ::ReleaseDC(m_hWnd, dc);
        }
        barHeight = std::max(tallest, fontHeight + 2);
    } else {
        barHeight = tallest + (styleFlag ? 6 : 10);
    }
    const int firstLeft = int(placed[0].template_.left);
    int x = firstLeft;
    for (int k = 0; k < count; ++k) {
        const RECT& t = placed[k].template_;
        int width = int(t.right - t.left);
        int height = int(t.bottom - t.top);
        // A button is as large as its slice of the face strips.
        // A button is as large as its slice of the face strips, or, with
        // plain faces, as its picture.
        const UINT id = UINT(::GetDlgCtrlID(placed[k].window));
        TransportFaceSlice slice;
        if (styleKind == kPlainFacesStyleKind) {
            if (const SCTransportButton* button = TransportButton(id)) {
                BITMAP info{};
                if (button->GetImage() && ::GetObjectA(button->GetImage(), sizeof info, &info)) {
                    width = int(info.bmWidth) + kPlainFaceMargin;
                    height = int(info.bmHeight);
                }
            }
        } else if (GetTransportFaceSlice(id, styleFlag, &slice)) {
            width = slice.width;
            height = slice.height;
        }
        if (::GetDlgCtrlID(placed[k].window) == int(kTransportPass))
            height = 24;
        if (k > 0) {
            const bool transport = k < 7;
            const int gap = transport ? 0 : std::max(0, int(t.left - placed[k - 1].template_.right));
            x += gap;
        }
        const int y = (barHeight - height) / 2;
        ::SetWindowPos(placed[k].window, nullptr, x, y, width,
                       ::GetDlgCtrlID(placed[k].window) == int(kTransportPass) ? int(t.bottom - t.top) : height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        x += width;
    }
    barWidth = x + firstLeft;
}

// ---- Counter ---------------------------------------------------------------------------

int16_t SCPlaybackControls::ReadPassField() const
{
    HWND combo = Control(kTransportPass);
    const LRESULT selected = combo ? ::SendMessageA(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (selected < 0)
        return 1;
    char text[16] = {};
    ::SendMessageA(combo, CB_GETLBTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(text));
    return int16_t(std::atoi(text));
}

namespace {

// The pass list holds the numbers 1, 2, ...: it grows to hold the pass,
// which then becomes its selection.
void ShowPass(HWND combo, int16_t pass)
{
    if (!combo || pass < 1)
        return;
    for (LRESULT n = ::SendMessageA(combo, CB_GETCOUNT, 0, 0) + 1; n <= pass; ++n) {
        char text[16] = {};
        std::snprintf(text, sizeof text, "%d", int(n));
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(pass - 1), 0);
}

}  // namespace

void SCPlaybackControls::SetPosition(const MeasPos& position, int16_t pass, bool computeTime, bool moveMovie)
{
    counter = position;
    counterSpin.SetPos32(position.measure);
    char text[16] = {};
    std::snprintf(text, sizeof text, "%2d", int(position.measure));
    if (HWND field = Control(kTransportCounter)) {
        ::SetWindowTextA(field, text);
        ::UpdateWindow(field);
    }
    if (HWND field = Control(kTransportPass)) {
        ShowPass(field, pass);
        ::UpdateWindow(field);
    }
    if (computeTime) {
        int32_t ms = 0;
        if (GetPlaybackTimeAtMeasPos(position, pass, &ms))
            currentStartMs = ms;
    }
    if (moveMovie)
        SeekMovieToMeasPos(position, pass);
}

void SCPlaybackControls::ReadCounter(MeasPos* position, int16_t* pass) const
{
    char text[65] = {};
    if (HWND field = Control(kTransportCounter))
        ::GetWindowTextA(field, text, sizeof text);
    const MeasPos read = ReadMeasPosText(text);
    if (position)
        *position = read;
    if (pass)
        *pass = ReadPassField();
}

void SCPlaybackControls::ComputeStartPosition(MeasPos* position, int16_t* pass) const
{
    MeasPos start(1, 0);
    int16_t startPass = 1;
    switch (PlaybackStartMode) {
    case kPlaybackStartCounter: ReadCounter(&start, &startPass); break;
    case kPlaybackStartLeftmost: start = MeasPos(LeftmostMeasureInView(), 0); break;
    default:
        start = PlaybackStartPosition;
        startPass = PlaybackStartPass;
        break;
    }
    if (start.measure < 1 || start.measure > GetMeasureCount())
        start.measure = 1;
    if (position)
        *position = start;
    if (pass)
        *pass = startPass;
}

void SCPlaybackControls::ComputeEndPosition(MeasPos* position, int16_t* pass) const
{
    // After the last measure; a score of 32767 measures has no measure
    // after it, and ends at the end of the last.
    if (position)
        *position = PlayRunEndAfterMeasure(GetMeasureCount());
    if (pass)
        *pass = 1;
}

void SCPlaybackControls::ResetCounter(bool flag)
{
    MeasPos start;
    int16_t pass = 1;
    ComputeStartPosition(&start, &pass);
    SetPosition(start, pass, flag, flag);
}

int16_t SCPlaybackControls::UpdateCounterFromDriver(bool forced)
{
    if (!forced && !IsPlaying())
        return 0;
    static DWORD lastTick = 0;
    const DWORD now = ::GetTickCount();
    const bool due = now - lastTick >= kCounterRefreshMs;
    if (!forced && !due)
        return 0;
    if (due)
        lastTick = now;
    const int32_t time = forced ? StvMidiBinding::StvTimeMIDI(false) : 0;
    int16_t measure = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int16_t driverPass = 0;
    StvMidiBinding::StvEtimeMIDI(kMixerMidiQueue, &measure, &a, &b, &c, &driverPass);
    const MeasPos driverPosition(measure, c - a + b);
    const int16_t previous = counter.measure;
    if (measure != 0 && driverPosition != counter)
        SetPosition(driverPosition, driverPass, false, false);
    OnCounterTick(forced, due, time);
    return measure != previous ? measure : 0;
}

void SCPlaybackControls::OnCounterTick(bool, bool, int32_t) {}

// ---- Play state --------------------------------------------------------------------------

void SCPlaybackControls::SetPlayingState(bool playing)
{
    auto enable = [this](UINT id, bool on) {
        if (HWND control = Control(id))
            ::EnableWindow(control, on ? TRUE : FALSE);
    };
    enable(kTransportPause, playing);
    enable(kTransportStop, playing);
    transportEnabled = playing || PlaybackStartMode == kPlaybackStartCounter;
    for (const UINT id : {kTransportGoToStart, kTransportGoToEnd, kTransportRewind, kTransportFastForward})
        enable(id, transportEnabled);
    enable(kTransportPlay, !playing);
}

void SCPlaybackControls::EnableCounterControls(bool on)
{
    for (const UINT id : {kTransportCounter, kTransportCounterSpin, kTransportPass})
        if (HWND control = Control(id))
            ::EnableWindow(control, on ? TRUE : FALSE);
}

void SCPlaybackControls::EnableTempoControls(bool on)
{
    for (const UINT id : {kTransportTempo, kTransportTempoSpin})
        if (HWND control = Control(id))
            ::EnableWindow(control, on ? TRUE : FALSE);
}

void SCPlaybackControls::StopIfPlaying()
{
    if (transport.playState == kTransportPlaying)
        transport.playState = kTransportStopped;
}

void SCPlaybackControls::Pause()
{
    if (transport.playState == kTransportPaused) {
        ResetCounter(true);
        Play();
        return;
    }
    transport.playState = kTransportPaused;
    transport.lastCommand = kTransportPause;
    SetPlayingState(true);
}

void SCPlaybackControls::Stop()
{
    if (running) {
        // The run winds down before Play returns (the last notes, the
        // interpretation taken away, the tool back): Stop goes grey at
        // once, Play only when the run has ended, so that a Play pressed
        // meanwhile cannot start a second run inside the first.
        for (const UINT id : {kTransportPause, kTransportStop})
            if (HWND control = Control(id))
                ::EnableWindow(control, FALSE);
    } else {
        SetPlayingState(false);
    }
    transport.playState = kTransportStopped;
    transport.lastCommand = kTransportStop;
    ResetCounter(false);
}

void SCPlaybackControls::GoToEnd()
{
    const bool playing = IsPlaying();
    StopIfPlaying();
    MeasPos end;
    int16_t pass = 1;
    ComputeEndPosition(&end, &pass);
    SetPosition(end, pass, !playing, !playing);
    transport.lastCommand = kTransportGoToEnd;
}

void SCPlaybackControls::GoToStart()
{
    const bool playing = IsPlaying();
    StopIfPlaying();
    if (PlaybackStartMode == kPlaybackStartStored) {
        SetPosition(PlaybackStartPosition, PlaybackStartPass, !playing, !playing);
    } else {
        // Passes count from 1; the first pass is written while playing too.
        SetPosition(MeasPos(1, 0), 1, !playing, true);
    }
    transport.lastCommand = kTransportGoToStart;
}

// ---- Play ----------------------------------------------------------------------------------

void SCPlaybackControls::Play()
{
    if (IsPlaying()) {
        Pause();
        return;
    }
    // A Play reaching the bar while the last run still winds down (a key
    // or a click taken by the run's own message pump) waits for nothing
    // and starts nothing: that run ends first.
    if (running)
        return;
    running = true;
    NotePlaybackStarted();
    g_playTakenAt = ::GetTickCount();
    const bool paused = transport.playState == kTransportPaused;
    if (paused)
        ResetCounter(true);
    if (!GetActiveMDIChild())
        ShowTransportMessage(kTransportNoScoreAtStart);
    // Without a sound card the synthesiser's output goes nowhere: the person
    // is told once, and the score plays on silently, the counter running.
    static bool toldNoSound = false;
    if (!toldNoSound && StvSoundOutputIsSilent()) {
        toldNoSound = true;
        MessageBoxA(MainWindowHandle,
                    "No sound card was found, so what the synthesiser plays cannot be heard. The score plays "
                    "on silently: the counter and the cursor show where it is.",
                    "Stavio Vistel", MB_OK | MB_ICONINFORMATION);
    }

    StavioTool* tool = CurrentTool();
    if (tool) {
        tool->SendDeactivate(kActivateAroundCommand);
        tool->SendPlaybackBegin();
    }
    // The immediate note player holds queue 2, which the run's counter
    // reads: its notes go silent and it lets the driver go.
    VelmarMidiPlayer::DestroyInstance();
    // Notes auditioned at once end before the run, and the driver they
    // started goes with them.
    GetEntryAudition().Clear();
    SetPlayingState(true);
    EnableMainWindowForPlayback(GetParent(), false);
    EnableCounterControls(false);
    EnableTempoControls(false);
    StatusProgressState savedStatus;
    savedStatus.Save();

    PlaybackOptions options;
    options.Load();
    const bool optionBit = (options.flags & kOptionSendPatches) != 0;

    int16_t startPass = 1;
    int16_t endPass = 0;
    if (paused || transport.lastCommand == int32_t(kTransportCounter)) {
        startPass = ReadPassField();
        endPass = PlaybackEndPass;
    } else {
        ComputeStartPosition(&startScratch, &startPass);
        SetPosition(startScratch, startPass, true, true);
        ComputeEndPosition(&endPosition, &endPass);
    }

    // Listening is no change to the score: the records a run makes for
    // itself (the interpretation's settings, written when a score has none)
    // leave the document as changed as it was. Only a tempo given in the
    // bar is kept as a change.
    const int32_t dirtyBeforeRun = CurrentDocumentDirtyState;
    tempoCommitted = false;
    preparing = true;
    HostOnPlaybackPrepare();
    const bool simpleEntryDisplay = GetSimpleEntryDisplayFlag(true);
    const int32_t dirtyState = CurrentDocumentDirtyState;
    const bool interpreted = ApplyPlaybackInterpretation();
    HostOnPlaybackStart();
    preparing = false;

    playLoopRunning = true;
    if (CompareMeasPos(&counter, &endPosition) < 0) {
        while (PlayPass(counter, startPass, endPosition, endPass, optionBit))
            startPass = ReadPassField();
    }
    playLoopRunning = false;

    const bool nowPaused = transport.playState == kTransportPaused;
    if (!nowPaused)
        transport.playState = kTransportStopped;
    if (interpreted) {
        removingInterpretation = true;
        RemovePlaybackInterpretation(simpleEntryDisplay, false);
        removingInterpretation = false;
        CurrentDocumentDirtyState = dirtyState;
    }
    if (!tempoCommitted)
        CurrentDocumentDirtyState = dirtyBeforeRun;
    savedStatus.Restore();
    EnableMainWindowForPlayback(GetParent(), true);
    if (tool)
        tool->SendPlaybackEnd();
    running = false;
    if (!nowPaused) {
        SetPlayingState(false);
        ResetCounter(true);
    }
    if (!GetActiveMDIChild())
        ShowTransportMessage(kTransportNoScoreAtEnd);
    UpdateDocumentViews(kAfterPlaybackViewHint);
    EnableCounterControls(PlaybackStartMode == kPlaybackStartCounter);
    if (tool)
        tool->SendActivate(kActivateAroundCommand);
    EnableTempoControls(true);
    HostOnPlaybackEnd();
}

bool SCPlaybackControls::PlayPass(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass,
                                  bool optionBit)
{
    transport.lastCommand = kTransportPlay;
    CommitTempoSettings();
    RunningBar = this;
    const UserBreakCallbackProc previous = UserBreakCallback;
    UserBreakCallback = &SCPlaybackControls::IdleRoutine;
    EngineRun(start, startPass, end, endPass, optionBit);
    UserBreakCallback = previous;
    RunningBar = nullptr;

    switch (transport.lastCommand) {
    case kTransportGoToStart:
    case kTransportGoToEnd:
        ResetCounter(true);
        return true;
    case kTransportRewind:
    case kTransportFastForward:
        RunHeldScan(transport.lastCommand == int32_t(kTransportFastForward) ? 1 : 0, UINT(transport.savedMessage),
                    transport.savedWParam, transport.savedLParam);
        ResetCounter(true);
        return true;
    case kTransportPause:
        return false;
    case kTransportCounter: {
        MeasPos position;
        int16_t pass = 1;
        if (FindMeasPosAtPlaybackTime(pendingJumpMs, &position, &pass))
            SetPosition(position, pass, true, true);
        return true;
    }
    default:
        transport.playState = kTransportStopped;
        if (PlaybackStartMode == kPlaybackStartStored)
            SetPosition(PlaybackStartPosition, PlaybackStartPass, true, true);
        else if (PlaybackStartMode == kPlaybackStartLeftmost)
            SetPosition(MeasPos(LeftmostMeasureInView(), 0), ReadPassField(), true, true);
        return false;
    }
}

void SCPlaybackControls::EngineRun(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass,
                                   bool optionBit)
{
    transport.playState = kTransportPlaying;
    transport.statusMeasure = 0;
    SetStatusText(kTransportPlayingStatus);
    RunEngine(start, startPass, end, endPass, optionBit);
}

void SCPlaybackControls::RunEngine(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass,
                                   bool optionBit)
{
    PlaybackOptions options;
    options.Load();
    ClickRequest click;
    click.clicksOn = 0;
    click.clickDuringPlayback = 0;
    click.clickCount = ClickSettings::GetCount();
    click.countOffMeasures = 0;
    ClickSettings::GetFlagsA(&click.flagsA[0], &click.flagsA[1]);
    ClickSettings::GetFlagsB(&click.flagsB[0], &click.flagsB[1]);
    click.installHandler = 1;
    const int16_t syncMode = options.GetSyncMode();
    const int32_t keptSyncMode = GetPlayRunSyncMode();
    if (syncMode >= 2 && syncMode <= 4)
        SetPlayRunSyncMode(syncMode);
    PlayRegion(start, startPass, end, endPass, kTransportIUList, (options.flags & kOptionClearRepeats) != 0,
               uint16_t(options.flags & kOptionPerformance), 0, options.keptWord,
               (options.flags & kOptionMidiExpressions) != 0, (options.flags & kOptionTempoScaling) != 0, false,
               true, nullptr, &click, optionBit, false, 0);
    if (syncMode >= 2 && syncMode <= 4)
        SetPlayRunSyncMode(keptSyncMode);
}

bool SCPlaybackControls::IdleRoutine()
{
    if (::GetTickCount() - g_playTakenAt >= kFirstNotesBeforeMessagesMs)
        PumpPendingMessages();
    SCPlaybackControls* bar = RunningBar;
    if (InstalledIdleHook)
        InstalledIdleHook();
    if (!bar)
        return true;
    if (bar->transport.playState != kTransportPlaying)
        return true;
    bar->UpdateCounterFromDriver(false);
    return false;
}

// ---- Tempo ----------------------------------------------------------------------------------

void SCPlaybackControls::ShowTempo(int16_t tempo)
{
    if (HWND field = Control(kTransportTempo)) {
        char text[16] = {};
        std::snprintf(text, sizeof text, "%d", int(tempo));
        suppressTempoChange = true;
        ::SetWindowTextA(field, text);
        suppressTempoChange = false;
    }
}

void SCPlaybackControls::CommitTempoSettings()
{
    const int16_t tempo = int16_t(std::clamp(ControlInt(Control(kTransportTempo)), int32_t(kTransportTempoMin),
                                             int32_t(kTransportTempoMax)));
    // Playing changes nothing of a score whose tempo the bar already shows:
    // writing the same options again would mark it changed, and closing it
    // would ask about changes nobody made.
    const int32_t beatUnit = BeatUnitControlIdToDuration(tempoBeatUnit);
    if (tempo == GetPlaybackTempo() && beatUnit == GetPlaybackTempoBeatUnit() &&
        PlaybackBaseKeyVelocity == BaseKeyVelocity)
        return;
    tempoCommitted = true;
    SaveDocumentOptions();
    StartUndoEdit(kTransportTempoUndoId, 0, 0, nullptr, 0, nullptr);
    SetPlaybackTempo(tempo);
    SetPlaybackTempoBeatUnit(beatUnit);
    PlaybackBaseKeyVelocity = BaseKeyVelocity;
    SaveDocumentOptions();
    // Kept when no record changed: the tempo lives outside the records.
    EndUndoEdit(1, 0);
}

void SCPlaybackControls::ApplyTempoChange(int16_t tempo, int32_t beatUnit)
{
    if (CurrentDocumentNumber == 0)
        return;
    StartUndoEdit(kTransportTempoUndoId, 0, 0, nullptr, 0, nullptr);
    const bool changed = tempo != GetPlaybackTempo() || beatUnit != GetPlaybackTempoBeatUnit();
    SetPlaybackTempo(tempo);
    SetPlaybackTempoBeatUnit(beatUnit);
    if (changed)
        PlaybackDataChanged(0, 0);
    SaveDocumentOptions();
    EndUndoEdit(1, 0);
    if (changed)
        UpdateDocumentViews(0);
}

void SCPlaybackControls::OnTempoEdited()
{
    if (!suppressTempoChange && CurrentDocumentNumber != 0) {
        const int16_t tempo = int16_t(std::clamp(ControlInt(Control(kTransportTempo)), int32_t(kTransportTempoMin),
                                                 int32_t(kTransportTempoMax)));
        ApplyTempoChange(tempo, GetPlaybackTempoBeatUnit());
    }
    suppressTempoChange = false;
}

void SCPlaybackControls::OnTempoSpin(int delta)
{
    if (CurrentDocumentNumber == 0)
        return;
    const int16_t tempo = int16_t(std::clamp(ControlInt(Control(kTransportTempo)) + delta,
                                             int32_t(kTransportTempoMin), int32_t(kTransportTempoMax)));
    ShowTempo(tempo);
    ApplyTempoChange(tempo, GetPlaybackTempoBeatUnit());
}

void SCPlaybackControls::ShowTempoMenu()
{
    if (tempoButton) {
        SCTempoMenu menu(controls, int32_t(kTransportTempoButton), tempoBeatUnit, kTempoMenuResource);
        const int32_t chosen = menu.TrackAtButton();
        if (chosen != 0) {
            tempoBeatUnit = chosen;
            tempoButton->currentTempoItem = chosen;
            ApplyTempoChange(GetPlaybackTempo(), BeatUnitControlIdToDuration(chosen));
        }
    }
    if (CWnd* frame = GetParent())
        frame->SetFocus();
}

// ---- Steps, jumps and scans ------------------------------------------------------------

void SCPlaybackControls::StepForward()
{
    const bool running = playLoopRunning;
    StopIfPlaying();
    MeasPos position;
    int16_t pass = 1;
    ReadCounter(&position, &pass);
    // Measure 32767 has no measure after it to step to.
    const int16_t next = position.measure < kLastMeasure ? int16_t(position.measure + 1) : kLastMeasure;
    SetPosition(MeasPos(next, 0), pass, !running, !running);
    transport.lastCommand = kTransportFastForward;
}

void SCPlaybackControls::StepBack()
{
    const bool running = playLoopRunning;
    StopIfPlaying();
    MeasPos position;
    int16_t pass = 1;
    ReadCounter(&position, &pass);
    int16_t measure = position.position <= 0 ? int16_t(position.measure - 1) : position.measure;
    measure = std::max<int16_t>(measure, 1);
    SetPosition(MeasPos(measure, 0), pass, !running, !running);
    transport.lastCommand = kTransportRewind;
}

void SCPlaybackControls::JumpToTime(int32_t ms)
{
    StopIfPlaying();
    if (!playLoopRunning) {
        MeasPos position;
        int16_t pass = 1;
        if (FindMeasPosAtPlaybackTime(ms, &position, &pass))
            SetPosition(position, pass, true, true);
    }
    pendingJumpMs = ms;
    transport.lastCommand = kTransportCounter;
}

void SCPlaybackControls::RunHeldScan(int32_t direction, UINT message, WPARAM wParam, LPARAM lParam)
{
    transport.savedMessage = int32_t(message);
    transport.savedWParam = wParam;
    transport.savedLParam = lParam;
    const UINT step = direction == 1 ? kTransportStepForward : kTransportStepBack;
    if (playLoopRunning && transport.playState == kTransportPlaying) {
        ::SendMessageA(m_hWnd, step, 0, 0);
        return;
    }
    if (message == WM_KEYDOWN && wParam != VK_SPACE)
        return;
    const int watched = message == WM_KEYDOWN ? VK_SPACE : VK_LBUTTON;
    DWORD next = ::GetTickCount();
    int16_t steps = 0;
    while (::GetAsyncKeyState(watched) & 0x8000) {
        if (int32_t(::GetTickCount() - next) >= 0) {
            ::SendMessageA(m_hWnd, step, 0, 0);
            ++steps;
            next += steps < kScanSlowSteps ? kScanSlowStepMs : kScanFastStepMs;
        }
        InstalledScanPoll();
    }
}

LRESULT SCFastForwardRewind::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_KEYDOWN) {
        const LRESULT answer = SCTransportButton::WindowProc(message, wParam, lParam);
        if (bar && ::IsWindowEnabled(m_hWnd))
            bar->RunHeldScan(direction, message, wParam, lParam);
        return answer;
    }
    return SCTransportButton::WindowProc(message, wParam, lParam);
}

HBITMAP SCTransportButton::StripFor(UINT itemState) const
{
    if (itemState & ODS_DISABLED)
        return strips[2];
    if (itemState & ODS_SELECTED)
        return strips[1];
    return strips[0];
}

void SCTransportButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    TransportFaceSlice slice;
    HBITMAP strip = item ? StripFor(item->itemState) : nullptr;
    if (plainFaces || !strip || !GetTransportFaceSlice(buttonId, styleFlag, &slice)) {
        COXBitmapButton::DrawItem(item);
        return;
    }
    if (!item->hDC)
        return;
    HDC source = ::CreateCompatibleDC(item->hDC);
    HGDIOBJ kept = ::SelectObject(source, strip);
    ::BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, slice.width, slice.height, source, slice.x, 0, SRCCOPY);
    ::SelectObject(source, kept);
    ::DeleteDC(source);
}

namespace {

// The bar's buttons are drawn by their owner: a paint becomes the owner
// drawing of the button's item in its present state.
LRESULT PaintAsOwnerDrawn(COXBitmapButton& button, UINT id)
{
    HWND window = button.GetSafeHwnd();
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(window, &paint);
    if (dc) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = id;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = window;
        item.hDC = dc;
        ::GetClientRect(window, &item.rcItem);
        if (!::IsWindowEnabled(window))
            item.itemState |= ODS_DISABLED;
        if (button.IsPressed())
            item.itemState |= ODS_SELECTED;
        button.DrawItem(&item);
    }
    ::EndPaint(window, &paint);
    return 0;
}

}  // namespace

LRESULT SCTransportButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return SCPlaybackControlButton::WindowProc(message, wParam, lParam);
    return PaintAsOwnerDrawn(*this, buttonId);
}

void SCTransportTempoButton::UseFaces(bool plainFaces, bool styleFlag)
{
    useBaseDrawing = plainFaces;
    if (plainFaces)
        return;
    TransportFaceSlice slice;
    GetTransportFaceSlice(kTransportTempoButton, styleFlag, &slice);
    cellWidth = slice.width;
    stripOffset = slice.x;
    HINSTANCE library = AfxGetResourceHandle();
    SetStrips(::LoadBitmapA(library, MAKEINTRESOURCEA(kTempoFaceStripNormal)),
              ::LoadBitmapA(library, MAKEINTRESOURCEA(kTempoFaceStripPressed)),
              ::LoadBitmapA(library, MAKEINTRESOURCEA(kTempoFaceStripDisabled)));
}

LRESULT SCTransportTempoButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT || useBaseDrawing)
        return SCTempoMenuButton::WindowProc(message, wParam, lParam);
    return PaintAsOwnerDrawn(*this, UINT(::GetDlgCtrlID(m_hWnd)));
}

// ---- Control notices ----------------------------------------------------------------------

void SCPlaybackControls::OnCounterEdited()
{
    if (!GetActiveMDIChild() && CurrentDocumentNumber == 0)
        return;
    if (playLoopRunning || preparing)
        return;
    MeasPos position;
    int16_t pass = 1;
    ReadCounter(&position, &pass);
    // No further than after the last measure: the end of measure 32767
    // when the score has that many.
    const MeasPos last = PlayRunEndAfterMeasure(GetMeasureCount());
    if (CompareMeasPos(&position, &last) > 0)
        SetPosition(last, ReadPassField(), true, true);
}

void SCPlaybackControls::OnCounterSpin(int position)
{
    const int16_t measure = int16_t(std::clamp(position, 1, std::max<int>(1, GetMeasureCount())));
    SetPosition(MeasPos(measure, 0), ReadPassField(), true, true);
}

int16_t SCPlaybackControls::CountMeasurePasses(int16_t measure)
{
    // One performance from measure 1, counting the entries into the measure.
    RepeatPlayList list;
    list.Clear();
    int16_t passes = 0;
    int16_t current = 1;
    int16_t pass = 1;
    bool stopped = false;
    const int32_t bound = 32 * (GetMeasureCount() + 1);
    for (int32_t steps = 0; current != 0 && current <= GetMeasureCount() && steps < bound; ++steps) {
        if (current == measure)
            ++passes;
        current = list.NextMeasure(current, 0, &pass, &stopped);
    }
    return std::max<int16_t>(passes, 1);
}

void SCPlaybackControls::OnPassDropDown()
{
    HWND combo = Control(kTransportPass);
    if (!combo)
        return;
    MeasPos position;
    ReadCounter(&position, nullptr);
    const int32_t passes = CountMeasurePasses(position.measure);
    int32_t items = int32_t(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int32_t n = items + 1; n <= passes; ++n) {
        char text[16] = {};
        std::snprintf(text, sizeof text, "%d", n);
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    while (items > passes)
        ::SendMessageA(combo, CB_DELETESTRING, WPARAM(--items), 0);
}

void SCPlaybackControls::RefreshFromDocument()
{
    settingsDialog.RefreshDocumentControls();
    switch (PlaybackStartMode) {
    case kPlaybackStartCounter:
        SetPosition(MeasPos(1, 0), 1, !removingInterpretation, !removingInterpretation);
        EnableCounterControls(true);
        break;
    case kPlaybackStartLeftmost:
        SetPosition(MeasPos(LeftmostMeasureInView(), 0), 1, !removingInterpretation, !removingInterpretation);
        EnableCounterControls(false);
        break;
    default:
        SetPosition(PlaybackStartPosition, PlaybackStartPass, !removingInterpretation, !removingInterpretation);
        EnableCounterControls(false);
        break;
    }
    ShowDocumentTempo();
    transport.playState = kTransportStopped;
    SetPlayingState(false);
}

void SCPlaybackControls::RefreshFromOptions()
{
    settingsDialog.RefreshDocumentControls();
    ShowDocumentTempo();
    // A run winds down by itself: its counter and buttons stay as they are.
    if (running)
        return;
    // Where playback starts may have changed with the options (an undone
    // settings step). The counter of start mode 2 is the user's and stays
    // where it was put; the other modes show the start they name.
    switch (PlaybackStartMode) {
    case kPlaybackStartCounter: break;
    case kPlaybackStartLeftmost: {
        const MeasPos leftmost(LeftmostMeasureInView(), 0);
        if (CompareMeasPos(&leftmost, &counter) != 0)
            SetPosition(leftmost, 1, true, true);
        break;
    }
    default:
        if (CompareMeasPos(&PlaybackStartPosition, &counter) != 0 || ReadPassField() != PlaybackStartPass)
            SetPosition(PlaybackStartPosition, PlaybackStartPass, true, true);
        break;
    }
    EnableCounterControls(PlaybackStartMode == kPlaybackStartCounter);
    transportEnabled = IsPlaying() || PlaybackStartMode == kPlaybackStartCounter;
    for (const UINT id : {kTransportGoToStart, kTransportGoToEnd, kTransportRewind, kTransportFastForward})
        if (HWND control = Control(id))
            ::EnableWindow(control, transportEnabled ? TRUE : FALSE);
}

void SCPlaybackControls::ShowDocumentTempo()
{
    const int32_t index = DurationToBeatUnitIndex(GetPlaybackTempoBeatUnit());
    tempoBeatUnit = BeatUnitIndexToControlId(int16_t(index));
    if (tempoButton) {
        tempoButton->currentTempoItem = tempoBeatUnit;
        tempoButton->Invalidate();
    }
    // A field that already reads as the document's tempo keeps its text: a
    // tempo being typed ("1" on the way to "120" plays at the least tempo)
    // is not written over under the user's hands.
    const int16_t tempo = GetPlaybackTempo();
    const int32_t shown = std::clamp(ControlInt(Control(kTransportTempo)), int32_t(kTransportTempoMin),
                                     int32_t(kTransportTempoMax));
    if (shown != tempo)
        ShowTempo(tempo);
}

void SCPlaybackControls::DockBeside(CControlBar* other)
{
    CFrameWnd* frame = GetDockingFrame();
    if (!frame || !other || !other->GetSafeHwnd())
        return;
    frame->RecalcLayout();
    RECT r{};
    ::GetWindowRect(other->GetSafeHwnd(), &r);
    r.left += 1;
    r.right += 1;
    const DWORD style = other->GetBarStyle();
    UINT dockBar = 0;
    if (style & CBRS_ALIGN_TOP)
        dockBar = 59419;
    else if (style & CBRS_ALIGN_BOTTOM)
        dockBar = 59422;
    else if (style & CBRS_ALIGN_LEFT)
        dockBar = 59420;
    else if (style & CBRS_ALIGN_RIGHT)
        dockBar = 59421;
    dockBarId = dockBar;
    if (dockBar == 0)
        return;
    // The frame lays its bars out in the order they were docked.
    frame->DockControlBar(this);
}

LRESULT SCPlaybackControls::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kTransportStepForward:
        StepForward();
        return 0;
    case kTransportStepBack:
        StepBack();
        return 0;
    case kTransportPlayMessage:
        Play();
        return 0;
    case kTransportStopMessage:
        Stop();
        return 0;
    case kTransportJumpToTime:
        JumpToTime(int32_t(wParam));
        return 0;
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == counterSpin.GetSafeHwnd() && LOWORD(wParam) == SB_THUMBPOSITION) {
            OnCounterSpin(int(int16_t(HIWORD(wParam))));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        // The tempo field holds the tempo; its spin keeps no position of its
        // own, so each of its steps moves the field's number and is refused.
        const auto* notice = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (notice && notice->hdr.code == UDN_DELTAPOS && notice->hdr.hwndFrom &&
            notice->hdr.hwndFrom == Control(kTransportTempoSpin)) {
            OnTempoSpin(notice->iDelta);
            return TRUE;
        }
        break;
    }
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (id == kTransportCounter && code == EN_CHANGE) {
            OnCounterEdited();
            return 0;
        }
        if (id == kTransportTempo && code == EN_CHANGE) {
            OnTempoEdited();
            return 0;
        }
        if (id == kTransportPass && code == CBN_DROPDOWN) {
            OnPassDropDown();
            return 0;
        }
        // The buttons' commands go on to the frame, which calls the bar.
        if (code == EN_CHANGE || code == CBN_DROPDOWN || code == CBN_SELCHANGE || code == EN_UPDATE)
            return 0;
        break;
    }
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        if (tempoButton && wParam == 0)
            return tempoButton->SendMessage(message, wParam, lParam);
        break;
    case WM_DESTROY:
        if (UserBreakCallback == &SCPlaybackControls::IdleRoutine)
            UserBreakCallback = nullptr;
        break;
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}
