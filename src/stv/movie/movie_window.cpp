/*
 * Runs the movie window: it opens a movie from the file dialog or from the document, lays the
 * window out around the picture, paints frames on a timer and keeps size, sync, visibility and
 * volume in document records. Player kind 1 gets a drawn controller bar whose clicks pass through
 * FilterControllerAction; kind 2 uses the window's own buttons and sliders. With sync on, play
 * requests go to the main window's playback commands and the score starts the movie. The player is
 * shared with the sync module, so opening and closing must update both sides. The free functions
 * at the end manage the single window instance, which survives being closed by the user.
 */
#include "stv/movie/movie_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mfc/afxwin.h"
#include "stv/mixer/sc_playback_controls.h"
#include "stv/movie/movie_kinds.h"
#include "stv/movie/movie_sync.h"
#include "velmar/db/current_state.h"
#include "velmar/docfile/graphic_file_open.h"
#include "velmar/db/record_access_other.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/playback/playback_time_map.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_time_text.h"
#include "velmar/util/main_window.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

// Named, so that its helpers keep to themselves when sources are compiled
// together.
namespace movie_window {

enum : int {
    kStepBackItem = 50001,
    kRemoveItem = 50002,
    kStepForwardItem = 50003,
    kFileNameItem = 50004,
    kHiddenItemA = 50005,
    kCounterItem = 50006,
    kHiddenItemB = 50007,
    kPlayItem = 50008,
    kSelectItem = 50009,
    kSizeItem = 50010,
    kPositionItem = 50012,
    kVolumeItem = 50013,
    kSyncItem = 50014,
    kVolumeLabelItem = 50016,
};
constexpr UINT_PTR kCounterTimer = 1;
// About 15 ticks a second; the timer drives the counter, the picture and the controller bar, so
// this also caps the frame rate seen.
constexpr UINT kCounterPeriodMs = 67;
// The playback bar's commands, sent to the main window.
constexpr UINT kBarPlayCommand = 9905;
constexpr UINT kBarStopCommand = 9906;
constexpr UINT kBarPauseCommand = 9908;

// Made by GetMovieWindow and deleted by DestroyMovieWindow. Closing the window leaves it in place,
// hidden.
SCMovieDialog* theWindow = nullptr;

// The volume slider's 0..100 and the player's hundredths of a decibel.
int32_t VolumeForSlider(int32_t position)
{
    // Linear from -4950 at 1 to 0 at 100, with 50 giving 50 * 50 - 5000 = -2500. Position 0 would
    // come out at -5000, still audible, so it jumps to silence.
    return position <= 0 ? -10000 : position * 50 - 5000;
}

int32_t SliderForVolume(int32_t volume)
{
    // Undoes VolumeForSlider: -2500 gives 100 - 50 = 50. Values between two steps round towards
    // the louder one.
    return volume <= -10000 ? 0 : 100 + volume / 50;
}

std::string ReadLocation()
{
    if (CWinApp* app = AfxGetApp())
        return app->GetProfileString(kMovieProfileSection, kMovieProfileLocation, "");
    char text[64] = {};
    GetProfileStringA(kMovieProfileSection, kMovieProfileLocation, "", text, sizeof text);
    return text;
}

void WriteLocation(const char* text)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kMovieProfileSection, kMovieProfileLocation, text);
    else
        WriteProfileStringA(kMovieProfileSection, kMovieProfileLocation, text);
}

// The window's top, then its left, in screen coordinates.
void WriteWindowLocation(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    // OnInitDialog parses this text back, so both must keep the order of top before left.
    char text[32] = {};
    std::snprintf(text, sizeof text, "%d,%d", int(r.top), int(r.left));
    WriteLocation(text);
}

// Writes a document record of the window with undo recording off: the
// window's state is no edit of the score.
// Set while the window takes its movie and state from the document, which
// the window's own notices must not write back over meanwhile.
bool restoring = false;

void WriteRecord(uint16_t tag, const void* record)
{
    // Without a document there is nowhere to write. While restoring, the write is dropped, since
    // the window's values are then only half taken over from the document.
    if (CurrentDocumentNumber <= 0 || restoring)
        return;
    // The former state is put back instead of a fixed one, as the caller may have had recording
    // off already.
    const int32_t undo = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOff;
    SaveOtherRecord(tag, 0, 0, record);
    UndoRecordingState = undo;
}

// The document's reference to its movie file is the one movie reference
// (number 0); it is written and deleted outside the undo steps, as the
// window's state is.
void StoreMovieReference(const std::string& path)
{
    // Does not look at the restoring flag. LoadMovieFromDocument stays clear of it by going
    // through OpenMovieFile, which stores no reference.
    if (CurrentDocumentNumber <= 0)
        return;
    VELMARFILE spec;
    spec.SetPathFrom(path.c_str());
    std::unique_ptr<XFile> reference(NewMovieReference(spec));
    const int32_t undo = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOff;
    reference->SaveReference(false, true);
    UndoRecordingState = undo;
}

void DeleteMovieReference()
{
    if (CurrentDocumentNumber <= 0)
        return;
    const int32_t undo = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOff;
    DeleteFileReference(kFileRefMovie, 0);
    UndoRecordingState = undo;
}

HWND MainFrameWindow()
{
    CWnd* main = GetMainWindow();
    return main ? main->GetSafeHwnd() : nullptr;
}

void MoveRect(RECT& r, int32_t dx, int32_t dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// The part of a path after its last separator.
std::string FileNameOf(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace movie_window

SCMovieDialog::SCMovieDialog() : SCStavioDialog(kMovieDialogTemplate, nullptr, false) {}

SCMovieDialog::~SCMovieDialog()
{
    // Destroyed here, while the object is still an SCMovieDialog, so that WM_DESTROY reaches this
    // class's WindowProc. The bitmaps go after the buttons that show them.
    if (m_hWnd)
        DestroyWindow();
    FreeButtonFaces();
}

void SCMovieDialog::LoadButtonFaces()
{
    using namespace movie_window;
    FreeButtonFaces();
    // The order fixes the face numbers used elsewhere: 0 forward, 1 back, 2 play, 3 pause. The
    // pressed face of a button has the id after its normal one.
    const int ids[4] = {kMovieStepForwardBitmap, kMovieStepBackBitmap, kMoviePlayBitmap, kMoviePauseBitmap};
    for (int i = 0; i < 4; ++i) {
        faces[i] = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(ids[i]));
        pressedFaces[i] = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(ids[i] + 1));
    }
    ShowButtonFace(kStepForwardItem, 0);
    ShowButtonFace(kStepBackItem, 1);
}

void SCMovieDialog::ShowButtonFace(int item, int face)
{
    HWND button = GetItem(item);
    // A button whose face is missing keeps its caption.
    if (!button || !faces[face])
        return;
    ::SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(faces[face]));
    StvSetButtonPressedImage(button, pressedFaces[face]);
}

void SCMovieDialog::FreeButtonFaces()
{
    for (HBITMAP* set : {faces, pressedFaces}) {
        for (int i = 0; i < 4; ++i) {
            if (set[i])
                DeleteObject(set[i]);
            // Cleared so that a second call, from a reload or the destructor, finds nothing to
            // delete again.
            set[i] = nullptr;
        }
    }
}

BOOL SCMovieDialog::OnInitDialog()
{
    using namespace movie_window;
    SCStavioDialog::OnInitDialog();
    HideItem(kHiddenItemB);
    HideItem(kHiddenItemA);
    LoadButtonFaces();
    // The rectangles of the template, relative to the play button.
    GetWindowRect(&layout.window);
    RECT play{};
    ::GetWindowRect(GetItem(kPlayItem), &play);
    for (size_t i = 0; i < kMovieLayoutItems.size(); ++i) {
        RECT r{};
        if (HWND item = GetItem(kMovieLayoutItems[i]))
            ::GetWindowRect(item, &r);
        // The play button becomes the origin: an item 30 pixels to its right and level with it is
        // kept with left 30 and top 0, wherever the window stood on screen.
        MoveRect(r, -play.left, -play.top);
        layout.captured[i] = r;
    }
    SetItemStringID(kFileNameItem, kMovieNoFileString);
    FillComboFromResource(m_hWnd, kSizeItem, kMovieSizeList);
    SetComboSel(m_hWnd, kSizeItem, sizeIndex);
    ::SendMessageA(GetItem(kPositionItem), TBM_SETRANGE, TRUE, MAKELONG(0, 100));
    ::SendMessageA(GetItem(kVolumeItem), TBM_SETRANGE, TRUE, MAKELONG(0, 100));
    ::SendMessageA(GetItem(kVolumeItem), TBM_SETPOS, TRUE, 100);
    // Relayout returns at once until this is set, so it must come after the template's rectangles
    // are captured and before the first layout.
    initialised = true;
    PlacePlayButton(false);
    Relayout();
    int top = 0, left = 0;
    const std::string location = ReadLocation();
    // Both numbers must parse, or the window stays where it was created. The size is kept and the
    // position alone changes.
    if (!location.empty() && std::sscanf(location.c_str(), "%d,%d", &top, &left) == 2) {
        RECT r{};
        GetWindowRect(&r);
        MoveWindow(left, top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    return TRUE;
}

void SCMovieDialog::OnCancel()
{
    // Escape takes the same way as the close box, so the window is hidden and its state written
    // instead of the dialog being ended.
    SendMessage(WM_CLOSE);
}

// Left empty so that Enter does not close the window.
void SCMovieDialog::OnOK() {}

void SCMovieDialog::Relayout()
{
    using namespace movie_window;
    if (!initialised)
        return;
    int32_t width = 0, height = 0;
    // No player, or one that has delivered no picture, as with a sound file, is laid out with a
    // size of 0 x 0.
    if (!player || !player->GetNativeSize(&width, &height))
        width = height = 0;
    picture = MoviePictureBoxFor(width, height, player ? sizeIndex : 2);
    // Emptied first, so that no rectangles of an earlier movie remain when the new one has no
    // controller bar.
    controllerBar = MovieControllerBar();
    if (player && playerKind == 1) {
        // The controller's bar goes below the picture, in place of the
        // window's own transport row.
        picture.box.bottom += kMovieControllerBarHeight;
        controllerBar = MovieControllerBar::Below(picture.box);
    }
    SetComboSel(m_hWnd, kSizeItem, sizeIndex);
    // The window's own buttons and sliders show for player kind 2 alone; kind 1 has them in its
    // drawn bar, and without a movie they are hidden.
    const bool ownTransport = player != nullptr && playerKind != 1;
    const int32_t clientHeight = layout.Arrange(picture.box, ownTransport);
    if (!ownTransport) {
        HideItem(kVolumeItem);
        HideItem(kVolumeLabelItem);
    } else {
        ShowItem(kVolumeItem);
        ShowItem(kVolumeLabelItem);
    }
    // The frame and caption around a client area as wide as the picture box.
    RECT outer{0, 0, picture.box.right, clientHeight};
    // Turns the wanted client area into the outer size MoveWindow needs. The top left corner stays
    // in place.
    AdjustWindowRectEx(&outer, GetStyle(), FALSE, DWORD(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
    RECT r{};
    GetWindowRect(&r);
    MoveWindow(r.left, r.top, outer.right - outer.left, outer.bottom - outer.top, TRUE);
    for (int item : {int(kPlayItem), int(kPositionItem), int(kStepBackItem), int(kStepForwardItem)}) {
        ShowItemIf(item, ownTransport);
        EnableItem(item, ownTransport);
    }
    // Comes after Arrange, which works out these rectangles for the new picture size.
    for (size_t i = 0; i < kMovieLayoutItems.size(); ++i) {
        const RECT& w = layout.working[i];
        if (HWND item = GetItem(kMovieLayoutItems[i]))
            ::MoveWindow(item, w.left, w.top, w.right - w.left, w.bottom - w.top, TRUE);
    }
    // Serial 0 is older than any picture, so the current one is drawn again at its new place even
    // while the movie is paused.
    paintedSerial = 0;
    Invalidate(TRUE);
}

void SCMovieDialog::UsePlayer(std::shared_ptr<MoviePlayer> next, const std::string& name, int32_t kind)
{
    // The old movie is stopped and detached first. This also resets the file name and the layout,
    // so the new values must be set after it.
    CloseMovie();
    player = std::move(next);
    playerKind = player ? (kind == 1 ? 1 : 2) : 0;
    duration = player ? player->GetDuration() : 0;
    SetMovieSyncPlayer(player);
    sizeIndex = 2;
    // Reads the player, its kind and the size index, so it follows all three.
    Relayout();
    if (player)
        SetItemText(movie_window::kFileNameItem, name.c_str());
}

bool SCMovieDialog::OpenMovie(const std::string& path)
{
    using namespace movie_window;
    // The user's way of opening: it also stores the reference and switches sync on, which loading
    // from the document must not do. On failure the stored reference is left alone.
    if (!OpenMovieFile(path))
        return false;
    StoreMovieReference(path);
    // A chosen movie follows the score from then on.
    if (!IsItemChecked(kSyncItem)) {
        // OnCommand takes the new flag from the check box, so the box has to be ticked before the
        // click is imitated.
        CheckItem(kSyncItem);
        OnCommand(MAKEWPARAM(kSyncItem, BN_CLICKED), LPARAM(GetItem(kSyncItem)));
    }
    return true;
}

bool SCMovieDialog::OpenMovieFile(const std::string& path)
{
    using namespace movie_window;
    const int32_t kind = MovieFileKind(path.c_str());
    std::shared_ptr<MoviePlayer> opened;
    if (kind != 0)
        opened = GstMoviePlayer::Open(path);
    // An extension that is not accepted and a file that cannot be played end alike: the movie
    // shown until now is closed too.
    if (!opened) {
        CloseMovie();
        return false;
    }
    UsePlayer(opened, FileNameOf(path), MoviePlayerKind(kind));
    return true;
}

std::string SCMovieDialog::DocumentMoviePath()
{
    if (CurrentDocumentNumber <= 0)
        return {};
    std::unique_ptr<XFile> reference(OpenGraphicFile(0, nullptr, 0, kFileRefMovie));
    return reference ? std::string(reference->GetFile().GetPath()) : std::string();
}

void SCMovieDialog::LoadMovieFromDocument()
{
    using namespace movie_window;
    // The former value is put back at the end, so a nested load does not lift the flag too early.
    const bool wasRestoring = restoring;
    // Closing, laying out and showing below can lead to WriteState or a volume record; the flag
    // keeps them from replacing the stored values before those are read.
    restoring = true;
    const std::string path = DocumentMoviePath();
    if (path.empty()) {
        CloseMovie();
    } else if (!FileExists(path.c_str())) {
        CloseMovie();
        StvMessageBox(m_hWnd, MB_ICONEXCLAMATION | MB_OK, kMovieMissingFileString, path.c_str());
    } else if (!OpenMovieFile(path)) {
        CloseMovie();
    }
    MovieWindowState state;
    const bool stored = CurrentDocumentNumber > 0 && LoadOtherRecord(kMovieStateTag, 0, 0, &state, nullptr);
    LoadStateFromDocument();
    // A document without a state record leaves the window shown or hidden as it was.
    if (stored)
        ShowWindow(state.visible != 0 ? SW_SHOW : SW_HIDE);
    restoring = wasRestoring;
}

void SCMovieDialog::CloseMovie()
{
    using namespace movie_window;
    // Without a movie the rest still runs, which brings the window to its empty look.
    if (player) {
        player->Stop();
        ::SendMessageA(GetItem(kPositionItem), TBM_SETPOS, TRUE, 0);
    }
    // The sync module lets go before the window does. An export at work on the driver's thread may
    // hold the player a moment longer, and it ends with the last reference.
    SetMovieSyncPlayer(nullptr);
    SetMovieRunning(false);
    player.reset();
    playerKind = 0;
    duration = 0;
    // A play request still waiting for the mouse button must not start playback for a movie that
    // is gone.
    pendingPlay = false;
    trackingBar = false;
    Relayout();
    SetItemStringID(kFileNameItem, kMovieNoFileString);
    PlacePlayButton(false);
}

void SCMovieDialog::PlacePlayButton(bool running)
{
    SetItemText(movie_window::kPlayItem, running ? "Pause" : "Play");
    const int face = running ? 3 : 2;
    HWND button = GetItem(movie_window::kPlayItem);
    // The timer calls this on each tick, so the button is touched only when its face really
    // changes; otherwise it would be redrawn some 15 times a second.
    if (faces[face] && button && HBITMAP(::SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0)) != faces[face]) {
        ShowButtonFace(movie_window::kPlayItem, face);
        ::InvalidateRect(button, nullptr, TRUE);
        RedrawItem(movie_window::kPlayItem);
    }
}

void SCMovieDialog::PlayPause()
{
    using namespace movie_window;
    if (!player) {
        SetMovieRunning(false);
        return;
    }
    // A running movie is paused in either mode. With sync on, the score's pause command is sent
    // and handled before the movie itself is paused.
    if (player->IsRunning()) {
        if (IsMovieSyncOn())
            if (HWND main = MainFrameWindow())
                ::SendMessageA(main, WM_COMMAND, kBarPauseCommand, 0);
        player->Pause();
        SetMovieRunning(false);
        PlacePlayButton(false);
        return;
    }
    // With sync on, the movie is not started here: the play command is posted, and the button face
    // follows on a later tick, once the player runs.
    if (IsMovieSyncOn()) {
        // Playback starts the movie when it reaches the sync point.
        if (HWND main = MainFrameWindow())
            ::PostMessageA(main, WM_COMMAND, kBarPlayCommand, 0);
        return;
    }
    player->Run();
    SetMovieRunning(true);
    PlacePlayButton(true);
}

void SCMovieDialog::Step(int32_t percent)
{
    if (!player)
        return;
    // PlayPause is used instead of a plain pause, so that a synced score stops along with the
    // movie.
    if (player->IsRunning())
        PlayPause();
    const int64_t current = player->GetPosition();
    // A length of 0 stands for unknown, and the division is skipped.
    int64_t now = duration > 0 ? current * 100 / duration : 0;
    now = std::clamp<int64_t>(now + percent, 0, 100);
    player->SetPosition(duration / 100 * now);
}

void SCMovieDialog::SelectSize(int32_t index)
{
    // Limits the index to the three sizes; the -1 of a combo box without a selection becomes 1.
    sizeIndex = std::clamp(index, 1, 3);
    Relayout();
    WriteState();
}

void SCMovieDialog::ApplyVolume(int32_t hundredthsDb)
{
    // Sets the player and the slider but writes no record, so it suits values that come from the
    // document. OnVolumeSlider is the way that stores.
    if (player)
        player->SetVolume(hundredthsDb);
    ::SendMessageA(GetItem(movie_window::kVolumeItem), TBM_SETPOS, TRUE,
                   movie_window::SliderForVolume(hundredthsDb));
}

void SCMovieDialog::OnVolumeSlider()
{
    if (!player)
        return;
    const auto position = int32_t(::SendMessageA(GetItem(movie_window::kVolumeItem), TBM_GETPOS, 0, 0));
    player->SetVolume(movie_window::VolumeForSlider(position));
    MovieVolumeRecord record;
    // Read back after the player has limited it. The range of -10000 to 0 fits 16 bits.
    record.volume = int16_t(player->GetVolume());
    movie_window::WriteRecord(kMovieVolumeTag, &record);
}

void SCMovieDialog::OnPositionSlider(int code)
{
    if (!player || (code != SB_THUMBTRACK && code != SB_ENDSCROLL))
        return;
    // The first message of a drag notes whether the movie ran and was synced, then halts both. The
    // later ones only seek, and SB_ENDSCROLL brings back what was noted.
    if (!dragging) {
        // While this is set, UpdateCounter leaves the thumb alone and does not pull it from under
        // the mouse.
        dragging = true;
        dragSyncWasActive = IsMovieSyncActive();
        if (dragSyncWasActive)
            SetMovieSyncOn(false);
        dragWasRunning = player->IsRunning();
        player->Pause();
    }
    const auto at = int64_t(::SendMessageA(GetItem(movie_window::kPositionItem), TBM_GETPOS, 0, 0));
    // The slider counts percent: in a movie of 60 seconds, 600000000 units, position 25 gives
    // 6000000 * 25 = 150000000, which is 15 seconds.
    player->SetPosition(duration / 100 * at);
    if (code != SB_ENDSCROLL)
        return;
    dragging = false;
    if (dragSyncWasActive) {
        // SetMovieSyncOn(false) has cleared the box, and OnCommand reads it, so it is ticked again
        // first. The imitated click also seeks the movie to the score's counter and writes the
        // state.
        CheckItem(movie_window::kSyncItem);
        OnCommand(MAKEWPARAM(movie_window::kSyncItem, BN_CLICKED), 0);
    }
    if (dragWasRunning)
        player->Run();
}

void SCMovieDialog::UpdateCounter()
{
    int32_t ms = 0;
    if (player) {
        const int64_t position = player->GetPosition();
        ms = int32_t(position / 10000);
        const int64_t percent = duration > 0 ? position * 100 / duration : 0;
        HWND slider = GetItem(movie_window::kPositionItem);
        // The thumb is set only when the whole percent has changed, which spares a redraw on the
        // ticks between.
        if (!dragging && ::SendMessageA(slider, TBM_GETPOS, 0, 0) != LRESULT(percent)) {
            ::SendMessageA(slider, TBM_SETPOS, TRUE, LPARAM(percent));
            RedrawItem(movie_window::kPositionItem);
        }
        PlacePlayButton(player->IsRunning());
    }
    char text[kTimeTextMinBuffer] = {};
    // Multiplied in 64 bits before dividing, to keep the fraction of a second: at 60 units a
    // second, 2500 ms would give 150.
    const int64_t units = int64_t(ms) * GetTimeTextUnitsPerSecond() / 1000;
    if (FormatTimeText(int32_t(units), text, int(sizeof text), 2)) {
        char shown[kTimeTextMinBuffer] = {};
        ::GetWindowTextA(GetItem(movie_window::kCounterItem), shown, int(sizeof shown));
        // The text is compared with what the control shows, so a paused movie causes no redraws.
        if (std::strcmp(shown, text) != 0) {
            SetItemText(movie_window::kCounterItem, text);
            RedrawItem(movie_window::kCounterItem);
        }
    }
}

void SCMovieDialog::RedrawItem(int item)
{
    // The controls are drawn as part of the window's face: the face is
    // drawn again where the control is.
    HWND control = GetItem(item);
    if (!control || !m_hWnd)
        return;
    RECT r{};
    ::GetWindowRect(control, &r);
    // The control's rectangle is in screen coordinates, while the window's invalid area is in
    // client coordinates.
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(m_hWnd, &corners[0]);
    ::ScreenToClient(m_hWnd, &corners[1]);
    const RECT client{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    ::InvalidateRect(m_hWnd, &client, FALSE);
}

int32_t SCMovieDialog::ControllerVolume() const
{
    // Without a movie the wedge counts as full.
    return player ? MovieControllerVolumeForDecibels(player->GetVolume()) : kMovieControllerFullVolume;
}

bool SCMovieDialog::FilterControllerAction(MovieControllerAction action, int64_t value)
{
    using namespace movie_window;
    switch (action) {
    case kMovieActionPlay: {
        SCPlaybackControls* bar = GetPlaybackControls();
        // True tells RaiseControllerAction that the action is dealt with, false that the player
        // still has to carry it out. Without sync or a playback bar, starting and stopping belong
        // to the player alone.
        if (!IsMovieSyncOn() || !bar)
            return false;
        const int32_t rate = int32_t(value);
        if (!bar->IsPlaying() && rate == 0)
            return true;
        if (rate != 0) {
            // The score starts the movie: the bar's Play goes out once the
            // click is over.
            pendingPlay = true;
            pendingRate = rate;
            return true;
        }
        // Stopping the movie while the score plays pauses the score too,
        // unless the movie has already run out.
        const int32_t movieMs = player ? int32_t(player->GetPosition() / 10000) : 0;
        // Both sides are score times. With movie time 2000 tied to 10000 and the end at 68000, a
        // movie at 50000 stands at 58000, so the score is paused as well.
        if (ScoreTimeForMovieTime(movieMs) < GetMovieEndScoreTime())
            if (HWND main = MainFrameWindow())
                ::SendMessageA(main, WM_COMMAND, kBarPauseCommand, 0);
        return false;
    }
    case kMovieActionGoToTime: {
        // Limited before it is narrowed, so that a large time does not wrap to a negative one.
        const int32_t ms = int32_t(std::clamp<int64_t>(value, 0, INT32_MAX));
        char text[kTimeTextMinBuffer] = {};
        const int64_t units = int64_t(ms) * GetTimeTextUnitsPerSecond() / 1000;
        if (FormatTimeText(int32_t(units), text, int(sizeof text), 2))
            SetItemText(kCounterItem, text);
        SCPlaybackControls* bar = GetPlaybackControls();
        // The flag keeps a go-to raised while the bar is being moved from moving the bar a second
        // time.
        if (IsMovieSyncOn() && !insideGoTo && bar) {
            insideGoTo = true;
            // The score's counter goes to the score time of the movie time.
            MeasPos position{};
            int16_t pass = 1;
            // Movie times that lie before the start of the score are taken as score time 0. If no
            // position is found, the counter stays.
            if (FindMeasPosAtPlaybackTime(std::max(0, ScoreTimeForMovieTime(ms)), &position, &pass))
                bar->SetPosition(position, 1, false, true);
            insideGoTo = false;
        }
        return false;
    }
    case kMovieActionSetVolume: {
        MovieVolumeRecord record;
        // For this player kind the record holds the controller's 0 to 256, whereas OnVolumeSlider
        // stores hundredths of a decibel. LoadStateFromDocument picks the unit by the player kind,
        // so the two must stay in step.
        record.volume = int16_t(std::clamp<int64_t>(value, 0, kMovieControllerFullVolume));
        if (player)
            player->SetVolume(MovieDecibelsForControllerVolume(record.volume));
        WriteRecord(kMovieVolumeTag, &record);
        return true;
    }
    }
    return false;
}

void SCMovieDialog::RaiseControllerAction(MovieControllerAction action, int64_t value)
{
    if (!player || playerKind != 1)
        return;
    if (!FilterControllerAction(action, value)) {
        switch (action) {
        case kMovieActionPlay:
            if (value != 0)
                player->Run();
            else
                player->Pause();
            SetMovieRunning(value != 0);
            break;
        case kMovieActionGoToTime:
            // Milliseconds become units of 100 ns, limited to the movie: 2500 gives 25000000.
            player->SetPosition(std::clamp<int64_t>(value * 10000, 0, duration));
            break;
        case kMovieActionSetVolume:
            break;
        }
    }
    // Drawn at once, also after a consumed action, so that the bar answers the mouse without
    // waiting for the next tick.
    PaintControllerBar();
}

void SCMovieDialog::OnBarMouse(UINT message, int32_t x, int32_t y)
{
    using namespace movie_window;
    // The bar works in milliseconds, the player in units of 100 ns. The caller has made sure that
    // there is a player of kind 1.
    const int64_t durationMs = duration / 10000;
    if (message == WM_LBUTTONDOWN) {
        MovieControllerAction action{};
        int64_t value = 0;
        if (!controllerBar.ActionAt(x, y, player->IsRunning(), durationMs, &action, &value))
            return;
        // Only the track is dragged. Capturing the mouse keeps the moves and the release coming
        // when the pointer leaves the window.
        if (action == kMovieActionGoToTime) {
            trackingBar = true;
            ::SetCapture(m_hWnd);
        }
        RaiseControllerAction(action, value);
        return;
    }
    if (message == WM_MOUSEMOVE) {
        // Once a drag has begun, the height of the pointer no longer matters: x alone gives the
        // time, limited to the movie.
        if (trackingBar)
            RaiseControllerAction(kMovieActionGoToTime, controllerBar.TimeAt(x, durationMs));
        return;
    }
    // The click is over.
    if (trackingBar) {
        // Cleared before the capture is released, since releasing it sends WM_CAPTURECHANGED back
        // to this window.
        trackingBar = false;
        ::ReleaseCapture();
    }
    // Set by the filter on the button press and acted on here. The command is posted, so playback
    // starts after this message is finished.
    if (pendingPlay) {
        pendingPlay = false;
        if (HWND main = MainFrameWindow())
            ::PostMessageA(main, WM_COMMAND, pendingRate != 0 ? kBarPlayCommand : kBarStopCommand, 0);
    }
}

void SCMovieDialog::PaintControllerBar()
{
    if (!player || playerKind != 1 || !m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    // Drawn straight to the window outside WM_PAINT; the face shows what a click would do, 3 for
    // pause while the movie runs and 2 for play otherwise.
    DrawMovieControllerBar(dc, controllerBar, faces[player->IsRunning() ? 3 : 2], player->GetPosition() / 10000,
                           duration / 10000, ControllerVolume());
    ::ReleaseDC(m_hWnd, dc);
}

bool SCMovieDialog::PaintNewFrame()
{
    // Nothing is copied unless the player has a newer picture than the one on screen, which makes
    // the call cheap on ticks without one.
    if (!player || !m_hWnd || !player->CopyFrameAfter(paintedSerial, &frame))
        return false;
    const RECT& p = picture.picture;
    const int32_t width = p.right - p.left, height = p.bottom - p.top;
    if (width <= 0 || height <= 0 || frame.width <= 0 || frame.height <= 0)
        return false;
    // Scaled to the picture by nearest pixels: the sizes are halves and doubles.
    std::vector<uint32_t> scaled(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        // Maps a target row to its source row: with 240 rows shown at 120, row 10 takes source row
        // 10 * 240 / 120 = 20. The products are 64 bits wide, and the result stays below the
        // frame's height.
        const size_t row = size_t(int64_t(y) * frame.height / height) * size_t(frame.width);
        for (int32_t x = 0; x < width; ++x)
            scaled[size_t(y) * size_t(width) + size_t(x)] = frame.pixels[row + size_t(int64_t(x) * frame.width / width)];
    }
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, scaled.data());
    if (!bitmap)
        return false;
    HDC dc = ::GetDC(m_hWnd);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const BOOL drawn = BitBlt(dc, p.left, p.top, width, height, memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before it can be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    ::ReleaseDC(m_hWnd, dc);
    DeleteObject(bitmap);
    paintedSerial = frame.serial;
    return drawn != FALSE;
}

void SCMovieDialog::WriteState()
{
    MovieWindowState state;
    // The three values share one record, so a change of one writes them all as they stand now.
    state.syncFlag = IsMovieSyncOn() ? 1 : 0;
    state.sizeIndex = int16_t(sizeIndex);
    state.visible = m_hWnd && IsWindowVisible() ? 1 : 0;
    movie_window::WriteRecord(kMovieStateTag, &state);
}

void SCMovieDialog::LoadStateFromDocument()
{
    MovieWindowState state;
    MovieVolumeRecord record;
    const bool stored = CurrentDocumentNumber > 0 && LoadOtherRecord(kMovieStateTag, 0, 0, &state, nullptr);
    // After a failed load the defaults are taken afresh, in case the record was partly filled.
    if (!stored)
        state = MovieWindowState();
    // Full volume in the unit of the player kind: 256 for the controller, 0 hundredths of a
    // decibel for the window's own slider.
    int16_t volume = playerKind == 1 ? int16_t(kMovieControllerFullVolume) : int16_t(0);
    if (CurrentDocumentNumber > 0 && LoadOtherRecord(kMovieVolumeTag, 0, 0, &record, nullptr))
        volume = record.volume;
    // The controller keeps its volume in its own unit.
    if (playerKind == 1)
        volume = int16_t(MovieDecibelsForControllerVolume(volume));
    // An index outside the three sizes falls back to 2, the size a newly opened movie gets. It has
    // to be settled before the layout.
    sizeIndex = state.sizeIndex >= 1 && state.sizeIndex <= 3 ? state.sizeIndex : 2;
    Relayout();
    if (state.syncFlag != 0)
        CheckItem(movie_window::kSyncItem);
    else
        UncheckItem(movie_window::kSyncItem);
    // Sets the flag without OnCommand, so loading neither seeks the movie nor writes the state.
    SetMovieSyncOn(state.syncFlag != 0);
    ApplyVolume(volume);
}

BOOL SCMovieDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    using namespace movie_window;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kPlayItem:
        PlayPause();
        return TRUE;
    case kStepBackItem:
    case kStepForwardItem:
        Step(item == kStepBackItem ? -1 : 1);
        return TRUE;
    case kSelectItem: {
        char path[1024] = {};
        OPENFILENAMEA request{};
        request.lStructSize = sizeof request;
        request.hwndOwner = m_hWnd;
        request.lpstrFile = path;
        request.nMaxFile = sizeof path;
        request.lpstrFilter = MovieFileFilter();
        request.nFilterIndex = 1;
        request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
        // Cancelling the dialog keeps the present movie, while a chosen file that fails to open
        // closes it.
        if (GetOpenFileNameA(&request))
            OpenMovie(path);
        return TRUE;
    }
    case kRemoveItem:
        ClearMovie();
        return TRUE;
    case kSyncItem:
        // The flag goes first, because SyncMovieToCounter does nothing while it is off. Unticking
        // the box therefore leaves the movie where it is.
        SetMovieSyncOn(IsItemChecked(kSyncItem));
        // Tied again, the movie goes where the score's counter stands.
        SyncMovieToCounter();
        WriteState();
        return TRUE;
    case kSizeItem:
        if (code == CBN_SELCHANGE)
            SelectSize(GetComboSel(m_hWnd, kSizeItem));
        return TRUE;
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

LRESULT SCMovieDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace movie_window;
    switch (message) {
    case WM_HSCROLL: {
        // Both sliders report through this message and are told apart by their handle; a message
        // without a control is ignored.
        const HWND from = reinterpret_cast<HWND>(lParam);
        if (from && from == GetItem(kPositionItem))
            OnPositionSlider(LOWORD(wParam));
        else if (from && from == GetItem(kVolumeItem) && (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_ENDSCROLL))
            OnVolumeSlider();
        return 0;
    }
    case WM_TIMER:
        if (wParam == kCounterTimer) {
            // The counter comes first and sets the button's face; the bar is drawn after the
            // picture, which it sits below.
            UpdateCounter();
            PaintNewFrame();
            PaintControllerBar();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (player && playerKind == 1)
            OnBarMouse(message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // When the capture is lost to another window, the drag ends here, or later moves without a
        // button held would go on seeking.
        trackingBar = false;
        break;
    case WM_SHOWWINDOW:
        // The timer runs while the window is shown, so a hidden window neither copies nor paints
        // frames. The movie itself plays on.
        if (wParam)
            ::SetTimer(m_hWnd, kCounterTimer, kCounterPeriodMs, nullptr);
        else
            ::KillTimer(m_hWnd, kCounterTimer);
        break;
    case WM_PAINT: {
        const LRESULT result = SCStavioDialog::WindowProc(message, wParam, lParam);
        // The window's face with its buttons, sliders and texts, then the
        // picture over it.
        HDC dc = ::GetDC(m_hWnd);
        StvPaintWindowPicture(m_hWnd, dc);
        ::ReleaseDC(m_hWnd, dc);
        // The face has just been drawn over the picture, so the current frame must count as not
        // yet painted; a paused movie brings no newer one to cover it.
        paintedSerial = 0;
        PaintNewFrame();
        PaintControllerBar();
        return result;
    }
    case WM_CLOSE:
        // Closing only hides: the movie stays for the next showing.
        ShowWindow(SW_HIDE);
        // Written after hiding, so that the record says the window is not visible.
        WriteState();
        return 0;
    case WM_DESTROY:
        // The position has to be saved while the window still has a rectangle. A window that was
        // never set up has no position worth keeping.
        if (initialised)
            WriteWindowLocation(m_hWnd);
        // From here on Relayout does nothing, which protects the controls that are about to go.
        initialised = false;
        ::KillTimer(m_hWnd, kCounterTimer);
        SetMovieSyncPlayer(nullptr);
        SetMovieRunning(false);
        // Given up here as well as by the sync module, so the movie ends with the window even if
        // the object lives on.
        player.reset();
        break;
    case kMovieWindowPrepare:
        // Sent when a run starts and stops; both are handled here, on the window's own thread.
        PrepareMovieSyncForRun();
        return 0;
    case kMovieWindowStop:
        StopMovieSyncForRun();
        PlacePlayButton(false);
        return 0;
    default:
        break;
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

SCMovieDialog* GetMovieWindow()
{
    using namespace movie_window;
    if (theWindow)
        return theWindow;
    auto* window = new SCMovieDialog;
    CWnd* owner = GetMainWindow();
    if (!window->Create(kMovieDialogTemplate, owner)) {
        // A failed creation leaves no instance behind, so the next call tries again.
        delete window;
        return nullptr;
    }
    // The instance and its handle are known before the document's movie is loaded, because setting
    // the sync flag ticks the check box through that handle.
    theWindow = window;
    SetMovieWindowHandle(window->GetSafeHwnd());
    window->LoadMovieFromDocument();
    return theWindow;
}

void ShowMovieWindow(bool show)
{
    SCMovieDialog* window = movie_window::theWindow;
    // Does not create the window; ToggleMovieWindow does so first when it is needed.
    if (!window || !window->GetSafeHwnd())
        return;
    window->ShowWindow(show ? SW_SHOW : SW_HIDE);
    window->WriteState();
}

bool IsMovieWindowShown()
{
    SCMovieDialog* window = movie_window::theWindow;
    return window && window->GetSafeHwnd() && window->IsWindowVisible();
}

void ToggleMovieWindow()
{
    // Read before GetMovieWindow, since making the window can show it from the document's stored
    // state. The toggle goes by what the user saw.
    const bool shown = IsMovieWindowShown();
    if (!GetMovieWindow())
        return;
    ShowMovieWindow(!shown);
}

void ClearMovie()
{
    SCMovieDialog* window = movie_window::theWindow;
    if (!window)
        return;
    // The order matters to the document: the movie is closed first and its reference deleted
    // after. The volume record stays as stored.
    window->CloseMovie();
    movie_window::DeleteMovieReference();
    window->ApplyVolume(0);
}

void LoadMovieFromDocument()
{
    if (SCMovieDialog* window = movie_window::theWindow; window && window->GetSafeHwnd())
        window->LoadMovieFromDocument();
}

void OpenDocumentMovie()
{
    // A document with a movie brings the window into being. Without one, an existing window is
    // emptied and none is made.
    if (CurrentDocumentNumber > 0 && DocumentHasMovieReference()) {
        // Made afresh, the window has taken the document's movie already.
        if (movie_window::theWindow)
            LoadMovieFromDocument();
        else
            GetMovieWindow();
        return;
    }
    LoadMovieFromDocument();
}

void SaveMovieWindowPosition()
{
    SCMovieDialog* window = movie_window::theWindow;
    if (window && window->GetSafeHwnd())
        movie_window::WriteWindowLocation(window->GetSafeHwnd());
}

void DestroyMovieWindow()
{
    SCMovieDialog* window = movie_window::theWindow;
    if (!window)
        return;
    // Cleared before the delete, so that code reached while the window is being destroyed finds no
    // instance or handle to use.
    movie_window::theWindow = nullptr;
    SetMovieWindowHandle(nullptr);
    delete window;
}
