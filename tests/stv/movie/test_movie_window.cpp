/*
 * Drives the movie dialog mostly with a StandInMoviePlayer in place of a film: a test sends the
 * messages that the controls would send, then reads the result from the player's fields, the
 * controls, the painted pixels or the sync state. One fixture tests the window by itself, the
 * other with an open document that keeps its size, sync, volume and movie path. The sync player,
 * sync flag, run settings and stored window location are shared by the whole program, so the
 * fixtures reset what their tests touch. Two plain tests check the file kind and volume
 * conversions without a window. The last test uses a real clip, because the path has to survive
 * saving and reopening the score.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "mfc/afxwin.h"
#include "stv/mixer/sc_playback_controls.h"
#include "stv/movie/movie_controller_bar.h"
#include "stv/movie/movie_kinds.h"
#include "stv/movie/movie_stand_in_player.h"
#include "stv/movie/movie_test_clip.h"
#include "stv/shell/document_commands.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/movie/movie_sync.h"
#include "stv/movie/movie_window.h"
#include "support/screen_surface.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/playback/run_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/db/record_access_other.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/winuser.h"

namespace movie_window_test {
namespace {

// Control ids from the dialog template. The tests also use some by number: 50001 steps back, 50003
// steps forward, 50008 plays or pauses, 50009 chooses a file and 50006 is the counter.
constexpr int kPositionSlider = 50012;
constexpr int kVolumeSlider = 50013;
constexpr int kFileName = 50004;
constexpr int kSizeCombo = 50010;
constexpr int kSyncBox = 50014;

// Holds one dialog for each test. Make() has to come before Play(), Text() and Item(), which use
// the window without checking that it exists.
class MovieWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        // A null value deletes the entry, so a location stored earlier does not decide where this
        // test's window opens.
        WriteProfileStringA(kMovieProfileSection, kMovieProfileLocation, nullptr);
    }
    void TearDown() override
    {
        // The window goes before the location entry is deleted, since destroying it stores its
        // place again.
        window.reset();
        SetMovieSyncPlayer(nullptr);
        SetMovieSyncOn(false);
        GetRunMovieSettings() = RunMovieSettings();
        WriteProfileStringA(kMovieProfileSection, kMovieProfileLocation, nullptr);
    }
    SCMovieDialog& Make()
    {
        window = std::make_unique<SCMovieDialog>();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a reference.
        EXPECT_TRUE(window->Create(kMovieDialogTemplate, nullptr));
        return *window;
    }
    // The window and the test share the same player: the test sets its fields to stage a situation
    // and reads them to see what the window did. The duration is in 100-ns units, so 100000000 is
    // ten seconds.
    std::shared_ptr<StandInMoviePlayer> Play(int32_t width, int32_t height, int64_t duration)
    {
        auto player = std::make_shared<StandInMoviePlayer>(width, height, duration);
        window->UsePlayer(player, "clip.avi");
        return player;
    }
    std::string Text(int item) const
    {
        // The buffer starts zeroed, so an item that does not exist reads as an empty text.
        char text[256] = {};
        GetDlgItemTextA(window->GetSafeHwnd(), item, text, int(sizeof text));
        return text;
    }
    HWND Item(int item) const { return GetDlgItem(window->GetSafeHwnd(), item); }

    std::unique_ptr<SCMovieDialog> window;
};

TEST_F(MovieWindow, AStoredLocationPutsTheWindowsTopAndLeftThere)
{
    // The text is top first, then left, the reverse of the usual x, y order. It is written before
    // Make() because the window takes its place when it is created.
    WriteProfileStringA(kMovieProfileSection, kMovieProfileLocation, "120,40");
    Make();
    RECT r{};
    window->GetWindowRect(&r);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.left, 40);
    // Moved, the window keeps its new place for the next time.
    window->MoveWindow(70, 90, r.right - r.left, r.bottom - r.top, FALSE);
    // MoveWindow took x 70 and y 90, so the stored text must read "90,70". The place is written
    // when the window is destroyed, which is why the profile is read after this line.
    window->DestroyWindow();
    char text[32] = {};
    GetProfileStringA(kMovieProfileSection, kMovieProfileLocation, "", text, sizeof text);
    EXPECT_STREQ(text, "90,70");
}

TEST_F(MovieWindow, AFileNoPlayerOpensLeavesTheWindowEmpty)
{
    Make();
    // The first path has a movie's extension and so must fail for want of a file, while .txt
    // belongs to no movie kind at all.
    for (const char* path : {"/no/such/folder/clip.avi", "/etc/hostname.txt", STV_SOURCE_DIR "/README.md"}) {
        EXPECT_FALSE(window->OpenMovie(path)) << path;
        EXPECT_EQ(Text(kFileName), "No movie") << path;
        // An empty window still has a picture box, 300 by 150.
        const RECT& picture = window->GetPicture();
        EXPECT_EQ(picture.right - picture.left, 300) << path;
        EXPECT_EQ(picture.bottom - picture.top, 150) << path;
        // Kind 0 stands for no player, 1 for the QuickTime kinds and 2 for the others.
        EXPECT_EQ(window->GetPlayerKind(), 0);
    }
    // Without the window's own transport its controls do not show.
    EXPECT_FALSE(IsWindowVisible(Item(50008)));
    EXPECT_FALSE(IsWindowVisible(Item(kVolumeSlider)));
}

TEST_F(MovieWindow, TheSizeChoiceHalvesOrDoublesThePictureAndANarrowOneIsCentred)
{
    Make();
    Play(640, 480, 10000000);
    // Size 1 halves the picture, 2 keeps it and 3 doubles it. The box is at least 250 wide, so a
    // 100-pixel picture gets (250 - 100) / 2 = 75 pixels on either side and runs from 75 to 175.
    const struct {
        int32_t width, height, size;
        RECT picture;
        int32_t boxWidth;
    } cases[] = {
        {640, 480, 1, {0, 0, 320, 240}, 320},
        {640, 480, 2, {0, 0, 640, 480}, 640},
        {640, 480, 3, {0, 0, 1280, 960}, 1280},
        {100, 80, 2, {75, 0, 175, 80}, 250},
    };
    for (const auto& c : cases) {
        Play(c.width, c.height, 10000000);
        // The list counts from 0 and the sizes from 1. CB_SETCURSEL does not notify the parent, so
        // the test sends CBN_SELCHANGE itself.
        SendMessageA(Item(kSizeCombo), CB_SETCURSEL, WPARAM(c.size - 1), 0);
        SendMessageA(window->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kSizeCombo, CBN_SELCHANGE),
                     LPARAM(Item(kSizeCombo)));
        const RECT& p = window->GetPicture();
        EXPECT_EQ(p.left, c.picture.left) << c.width << " at " << c.size;
        EXPECT_EQ(p.right, c.picture.right) << c.width << " at " << c.size;
        EXPECT_EQ(p.bottom, c.picture.bottom) << c.width << " at " << c.size;
        // The window is as wide as the box and the step button ends at its edge.
        RECT client{};
        GetClientRect(window->GetSafeHwnd(), &client);
        EXPECT_EQ(client.right, c.boxWidth) << c.width << " at " << c.size;
        RECT step{};
        GetWindowRect(Item(50003), &step);
        // The button's rectangle is in screen coordinates and has to be converted before it can be
        // compared with the client width. Its right edge is exclusive, so it equals the box width
        // exactly.
        POINT corner{step.right, step.top};
        ScreenToClient(window->GetSafeHwnd(), &corner);
        EXPECT_EQ(corner.x, c.boxWidth) << c.width << " at " << c.size;
        EXPECT_GT(corner.y, p.bottom);
    }
}

TEST_F(MovieWindow, StepsStayWithinTheMovie)
{
    Make();
    const int64_t duration = 100000000;  // 10 s
    auto player = Play(320, 240, duration);
    // A step is one hundredth of the movie. From 99500000 it would reach 100500000, so the result
    // must be held at the duration of 100000000.
    player->position = duration * 995 / 1000;
    SendMessageA(window->GetSafeHwnd(), WM_COMMAND, 50003, 0);
    EXPECT_EQ(player->position, duration);
    // The same limit at the other end: a step back from the start stays at 0 instead of going
    // negative.
    player->position = 0;
    SendMessageA(window->GetSafeHwnd(), WM_COMMAND, 50001, 0);
    EXPECT_EQ(player->position, 0);
    // A running movie pauses before it steps.
    player->running = true;
    player->position = duration / 2;
    SendMessageA(window->GetSafeHwnd(), WM_COMMAND, 50003, 0);
    EXPECT_FALSE(player->running);
    // Half of the movie plus one step is 51 hundredths, 51000000.
    EXPECT_EQ(player->position, duration / 100 * 51);
}

TEST_F(MovieWindow, TheVolumeSliderSetsHundredthsOfADecibel)
{
    Make();
    auto player = Play(320, 240, 100000000);
    // Each slider step is worth 50 hundredths of a decibel below full: 50 gives (50 - 100) * 50 =
    // -2500 and 1 gives -4950. Position 0 leaves that line and means silence, -10000, not -5000.
    const struct {
        int slider;
        int32_t volume;
    } cases[] = {{0, -10000}, {1, -4950}, {50, -2500}, {100, 0}};
    for (const auto& c : cases) {
        // TBM_SETPOS moves the thumb without telling the dialog, so the scroll message that a
        // user's move would cause follows by hand.
        SendMessageA(Item(kVolumeSlider), TBM_SETPOS, TRUE, c.slider);
        SendMessageA(window->GetSafeHwnd(), WM_HSCROLL, SB_ENDSCROLL, LPARAM(Item(kVolumeSlider)));
        EXPECT_EQ(player->volume, c.volume) << c.slider;
    }
    // The way back: setting a volume moves the slider, and silence must land on 0 although the
    // straight line would put it below the range.
    window->ApplyVolume(-10000);
    EXPECT_EQ(SendMessageA(Item(kVolumeSlider), TBM_GETPOS, 0, 0), 0);
    window->ApplyVolume(-2500);
    EXPECT_EQ(SendMessageA(Item(kVolumeSlider), TBM_GETPOS, 0, 0), 50);
    EXPECT_DOUBLE_EQ(MovieVolumeGain(0), 1.0);
    EXPECT_DOUBLE_EQ(MovieVolumeGain(-10000), 0.0);
    // The gain is 10 to the power of volume / 2000, so -2000 gives 0.1. The bottom value -10000 is
    // exactly 0, not the tiny gain the formula would give.
    EXPECT_NEAR(MovieVolumeGain(-2000), 0.1, 1e-12);
}

TEST_F(MovieWindow, DraggingThePositionSliderSeeksAndPutsSyncBack)
{
    Make();
    const int64_t duration = 100000000;
    auto player = Play(320, 240, duration);
    SetMovieSyncOn(true);
    player->running = true;
    SendMessageA(Item(kPositionSlider), TBM_SETPOS, TRUE, 30);
    // While the thumb is dragged the movie is paused and untied from the score, yet it still
    // follows the slider: 30 hundredths of ten seconds is 30000000.
    SendMessageA(window->GetSafeHwnd(), WM_HSCROLL, SB_THUMBTRACK, LPARAM(Item(kPositionSlider)));
    EXPECT_FALSE(IsMovieSyncOn());
    EXPECT_FALSE(player->running);
    EXPECT_EQ(player->position, duration / 100 * 30);
    SendMessageA(Item(kPositionSlider), TBM_SETPOS, TRUE, 40);
    // Letting go seeks once more, then restores what the drag suspended. Sync and running were
    // both on before it, so both must be on again.
    SendMessageA(window->GetSafeHwnd(), WM_HSCROLL, SB_ENDSCROLL, LPARAM(Item(kPositionSlider)));
    EXPECT_EQ(player->position, duration / 100 * 40);
    EXPECT_TRUE(IsMovieSyncOn());
    EXPECT_EQ(IsDlgButtonChecked(window->GetSafeHwnd(), kSyncBox), UINT(BST_CHECKED));
    EXPECT_TRUE(player->running);
}

TEST_F(MovieWindow, TheCounterShowsTheMoviesTimeAndTheSliderItsShare)
{
    Make();
    auto player = Play(320, 240, 100000000);
    player->position = 25000000;  // 2.5 s of 10
    // Called directly, so the test does not depend on the window's timer.
    window->UpdateCounter();
    EXPECT_EQ(Text(50006), "00:00:02.500");
    // The slider runs from 0 to 100, so a quarter of the movie is 25.
    EXPECT_EQ(SendMessageA(Item(kPositionSlider), TBM_GETPOS, 0, 0), 25);
}

TEST_F(MovieWindow, TheNewestPictureIsPaintedIntoThePictureBox)
{
    Make();
    auto player = Play(100, 80, 100000000);
    // The return value tells whether there was a new picture to paint.
    ASSERT_TRUE(window->PaintNewFrame());
    // The picture is centred in the 250-pixel box.
    EXPECT_EQ(WindowPixel(window->GetSafeHwnd(), 125, 40), 0xC02010u);
    // The picture spans columns 75 to 175, so column 30 lies in the empty margin and must not have
    // the picture's colour.
    EXPECT_NE(WindowPixel(window->GetSafeHwnd(), 30, 40), 0xC02010u);
    // The same picture is not painted twice; a new one is.
    EXPECT_FALSE(window->PaintNewFrame());
    player->frame.pixels.assign(player->frame.pixels.size(), 0x0000FF00u);
    // The serial is what tells one picture from the next, so it has to go up along with the
    // changed pixels.
    ++player->frame.serial;
    ASSERT_TRUE(window->PaintNewFrame());
    EXPECT_EQ(WindowPixel(window->GetSafeHwnd(), 125, 40), 0x00FF00u);
}

TEST_F(MovieWindow, PlaybackStartAndStopMessagesDriveTheSyncedMovie)
{
    Make();
    // The handle is kept outside the fixture, so the test clears it at the end, before TearDown
    // destroys the window it names.
    SetMovieWindowHandle(window->GetSafeHwnd());
    auto player = Play(320, 240, 100000000);
    SetMovieSyncOn(true);
    SendMessageA(window->GetSafeHwnd(), kMovieWindowPrepare, 0, 0);
    // Score time is in milliseconds. The movie stands at 0 and both sync times are 0, so its end
    // falls at its own length, 10000.
    EXPECT_EQ(GetRunMovieSettings().movieEnd, 10000);
    QMCB_StartMovie(0x10000, 100);
    EXPECT_TRUE(player->running);
    // The stop message has to clear both the player's state and the program-wide running flag.
    SendMessageA(window->GetSafeHwnd(), kMovieWindowStop, 0, 0);
    EXPECT_FALSE(player->running);
    EXPECT_FALSE(IsMovieRunning());
    SetMovieWindowHandle(nullptr);
}

TEST_F(MovieWindow, TheCloseBoxOnlyHidesTheWindowAndItsMovieStays)
{
    Make();
    auto player = Play(320, 240, 100000000);
    window->ShowWindow(SW_SHOW);
    // The default handling of WM_CLOSE would destroy the window, and the movie with it; this
    // dialog hides instead.
    SendMessageA(window->GetSafeHwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window->GetSafeHwnd()));
    EXPECT_FALSE(IsWindowVisible(window->GetSafeHwnd()));
    EXPECT_EQ(window->GetPlayer(), player);
    EXPECT_EQ(Text(kFileName), "clip.avi");
}

TEST(MovieKinds, TheExtensionNamesTheKindAndThePlayer)
{
    // Case does not matter, as .QT and .Wav show. A dot in a folder name is no extension, so
    // "/a.b/clip" has kind 0, and kind 0 leads to player 0.
    const struct {
        const char* path;
        int32_t kind, player;
    } cases[] = {
        {"C:\\films\\a.mov", 34, 1}, {"/films/a.QT", 40, 1}, {"a.m4v", 39, 1}, {"a.avi", 37, 2},
        {"a.Wav", 33, 2}, {"a.mpv2", 58, 2}, {"a.swf", 62, 2}, {"a.txt", 0, 0}, {"noextension", 0, 0},
        {"/a.b/clip", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MovieFileKind(c.path), c.kind) << c.path;
        EXPECT_EQ(MoviePlayerKind(MovieFileKind(c.path)), c.player) << c.path;
    }
}


// A movie of the QuickTime kinds gets the drawn controller bar below its
// picture instead of the window's own transport row.
TEST_F(MovieWindow, AQuickTimeKindMovieIsDrivenFromItsDrawnControllerBar)
{
    Make();
    auto player = std::make_shared<StandInMoviePlayer>(320, 240, 100000000);
    // The third argument is the player kind; 1 selects the drawn controller bar, while Play()
    // leaves it out and gets the window's own controls.
    window->UsePlayer(player, "clip.mov", 1);
    EXPECT_EQ(window->GetPlayerKind(), 1);
    const MovieControllerBar& bar = window->GetControllerBar();
    // The bar begins where the 240-pixel picture ends and is as wide as the picture.
    EXPECT_EQ(bar.bar.top, 240);
    EXPECT_EQ(bar.bar.bottom, 240 + kMovieControllerBarHeight);
    EXPECT_EQ(bar.bar.right, 320);
    EXPECT_FALSE(IsWindowVisible(Item(50008)));
    EXPECT_FALSE(IsWindowVisible(Item(kPositionSlider)));
    EXPECT_FALSE(IsWindowVisible(Item(kVolumeSlider)));

    const HWND dialog = window->GetSafeHwnd();
    // A full click at a point in client coordinates. The button-up belongs to it, since the window
    // finishes some controller actions there.
    const auto click = [&](int x, int y) {
        SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    const int middle = (bar.bar.top + bar.bar.bottom) / 2;
    // The play face, then the pause face while it runs (the pause face has
    // a gap where the play triangle is inked).
    SendMessageA(dialog, WM_PAINT, 0, 0);
    // The 24 by 18 face starts one pixel inside the play rectangle, so 12 and 9 more lead to its
    // middle.
    const int glyphX = bar.play.left + 1 + 12, glyphY = bar.play.top + 1 + 9;
    EXPECT_EQ(WindowPixel(dialog, glyphX, glyphY), 0x202020u);
    click(bar.play.left + 5, middle);
    // Sync is off here, so the click runs the movie at once; the next test covers the case with
    // sync on.
    EXPECT_TRUE(player->running);
    EXPECT_TRUE(IsMovieRunning());
    EXPECT_NE(WindowPixel(dialog, glyphX, glyphY), 0x202020u);
    // Column 8 of the face lies in the left bar of the pause sign, so the sign is there and the
    // middle is not merely blank.
    EXPECT_EQ(WindowPixel(dialog, bar.play.left + 1 + 8, glyphY), 0x202020u);
    click(bar.play.left + 5, middle);
    EXPECT_FALSE(player->running);
    EXPECT_FALSE(IsMovieRunning());

    // The track's middle is the movie's middle, its thumb follows.
    click((bar.track.left + bar.track.right) / 2, middle);
    // The expected position is built the way the bar works: whole milliseconds first, then times
    // 10000. With a track 201 wide, half is 100 and 10000 * 100 / 201 = 4975 ms, so a plain half
    // of the duration would not match.
    const int64_t half = (bar.track.right - bar.track.left) / 2;
    EXPECT_EQ(player->position, 10000 * (10000 * half / (bar.track.right - bar.track.left)));
    EXPECT_EQ(WindowPixel(dialog, int(bar.track.left + half), middle), 0x202020u);
    // The wedge's right end is full volume, its left end silence.
    click(bar.volume.right - 1, middle);
    EXPECT_EQ(player->volume, 0);
    click(bar.volume.left, middle);
    EXPECT_EQ(player->volume, -10000);
}

TEST_F(MovieWindow, WithSyncOnTheControllersPlayWaitsForTheScore)
{
    Make();
    auto player = std::make_shared<StandInMoviePlayer>(320, 240, 100000000);
    window->UsePlayer(player, "clip.mov", 1);
    // Without the playback bar the controller plays on its own.
    SetMovieSyncOn(true);
    // False leaves the action to the controller itself; true means that the window has dealt with
    // it.
    EXPECT_FALSE(window->FilterControllerAction(kMovieActionPlay, kMovieNormalRate));

    SCPlaybackControls score;
    // The playback bar is a local registered by pointer, so it is taken out again before the test
    // ends and the object disappears.
    SetPlaybackControls(&score);
    EXPECT_TRUE(window->FilterControllerAction(kMovieActionPlay, kMovieNormalRate));
    // With sync on and a playback bar present, the play request is held back and not carried out,
    // and the player stays still.
    EXPECT_TRUE(window->HasPendingControllerPlay());
    EXPECT_FALSE(player->running) << "the score starts the movie when it reaches the sync point";
    // The end of the click sends the pending request on.
    SendMessageA(window->GetSafeHwnd(), WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(window->HasPendingControllerPlay());
    // Stopping a movie while the score is stopped too is consumed.
    EXPECT_TRUE(window->FilterControllerAction(kMovieActionPlay, 0));
    // Moving in time shows the time; the volume is the controller's own.
    EXPECT_FALSE(window->FilterControllerAction(kMovieActionGoToTime, 2500));
    // The time is passed in milliseconds, and the counter shows it although the window did not
    // consume the action.
    EXPECT_EQ(Text(50006), "00:00:02.500");
    EXPECT_TRUE(window->FilterControllerAction(kMovieActionSetVolume, 128));
    // Controller volumes run from 0 to 256, so 128 is converted to hundredths of a decibel before
    // it reaches the player.
    EXPECT_EQ(player->volume, MovieDecibelsForControllerVolume(128));
    SetPlaybackControls(nullptr);
}

TEST(MovieControllerVolume, ControllerVolumesAndDecibelsMeetAtFullAndSilent)
{
    struct Case {
        int32_t volume;
        int32_t hundredthsDb;
    };
    // The decibels are 2000 * log10(volume / 256): half volume gives -602 and a quarter -1204.
    // Volume 0 has no logarithm and is mapped to -10000. The pairs must convert both ways without
    // drifting.
    for (const Case c : {Case{256, 0}, Case{0, -10000}, Case{128, -602}, Case{64, -1204}}) {
        EXPECT_EQ(MovieDecibelsForControllerVolume(c.volume), c.hundredthsDb) << c.volume;
        EXPECT_EQ(MovieControllerVolumeForDecibels(c.hundredthsDb), c.volume) << c.hundredthsDb;
    }
    // Values beyond full are held at full in both directions: 300 counts as 256 and +5 dB as 0 dB.
    EXPECT_EQ(MovieDecibelsForControllerVolume(300), 0);
    EXPECT_EQ(MovieControllerVolumeForDecibels(500), 256);
}


TEST_F(MovieWindow, TheTransportButtonsShowDrawnFacesThatFollowPlayAndPause)
{
    Make();
    auto player = Play(320, 240, 100000000);
    const HWND dialog = window->GetSafeHwnd();
    const RECT play = window->GetLayout().working[kMoviePlaySlot];
    // The 24 x 18 face is centred on the button; its glyph's middle is
    // inked for play and open between the two bars for pause.
    const int x = (play.left + play.right - 24) / 2 + 12, y = (play.top + play.bottom - 18) / 2 + 9;
    // Sending WM_PAINT directly draws before the call returns, so the pixel can be read on the
    // next line.
    SendMessageA(dialog, WM_PAINT, 0, 0);
    EXPECT_EQ(WindowPixel(dialog, x, y), 0x202020u);
    window->PlayPause();
    SendMessageA(dialog, WM_PAINT, 0, 0);
    EXPECT_NE(WindowPixel(dialog, x, y), 0x202020u);
    // Four pixels left of the middle is the left bar of the pause sign, which tells the pause face
    // from an empty one.
    EXPECT_EQ(WindowPixel(dialog, x - 4, y), 0x202020u);
    // The step buttons' faces: a bar at the outer side of each.
    const RECT forward = window->GetLayout().working[kMovieStepForwardSlot];
    // Unlike x above, fx is the left edge of the face; the column inside it is added when the
    // pixel is read.
    const int fx = (forward.left + forward.right - 24) / 2, fy = (forward.top + forward.bottom - 18) / 2 + 9;
    EXPECT_EQ(WindowPixel(dialog, fx + 16, fy), 0x202020u);
    const RECT back = window->GetLayout().working[kMovieStepBackSlot];
    const int bx = (back.left + back.right - 24) / 2, by = (back.top + back.bottom - 18) / 2 + 9;
    // The back face mirrors the forward one: column 16 of 24 becomes 23 - 16 = 7.
    EXPECT_EQ(WindowPixel(dialog, bx + 7, by), 0x202020u);
}

TEST_F(MovieWindow, APushedTransportButtonShowsItsPressedFaceUntilItIsLetGo)
{
    Make();
    Play(320, 240, 100000000);
    const HWND dialog = window->GetSafeHwnd();
    // The raised faces have a light ground, the pressed ones a darker one;
    // a point just inside each face's corner shows which is drawn.
    struct Case {
        int item;
        int slot;
    };
    for (const Case c : {Case{50008, kMoviePlaySlot}, Case{50003, kMovieStepForwardSlot},
                         Case{50001, kMovieStepBackSlot}}) {
        // The slot gives the place of the button and the item id gives the control that receives
        // the pushed state.
        const RECT r = window->GetLayout().working[c.slot];
        const int x = (r.left + r.right - 24) / 2 + 2, y = (r.top + r.bottom - 18) / 2 + 2;
        SendMessageA(dialog, WM_PAINT, 0, 0);
        EXPECT_EQ(WindowPixel(dialog, x, y), 0xF0F0F0u) << c.item;
        // BM_SETSTATE only changes how the button looks; it sends no click, so the movie does not
        // start and the same face can be compared before and after.
        SendMessageA(Item(c.item), BM_SETSTATE, TRUE, 0);
        SendMessageA(dialog, WM_PAINT, 0, 0);
        EXPECT_EQ(WindowPixel(dialog, x, y), 0xC8C8C8u) << c.item;
        SendMessageA(Item(c.item), BM_SETSTATE, FALSE, 0);
        SendMessageA(dialog, WM_PAINT, 0, 0);
        EXPECT_EQ(WindowPixel(dialog, x, y), 0xF0F0F0u) << c.item;
    }
    // The pause face has its own pressed look once the movie runs.
    window->PlayPause();
    const RECT play = window->GetLayout().working[kMoviePlaySlot];
    const int px = (play.left + play.right - 24) / 2 + 2, py = (play.top + play.bottom - 18) / 2 + 2;
    SendMessageA(Item(50008), BM_SETSTATE, TRUE, 0);
    SendMessageA(dialog, WM_PAINT, 0, 0);
    EXPECT_EQ(WindowPixel(dialog, px, py), 0xC8C8C8u);
    // The point is 10 and 7 further on from 2 and 2, the middle of the face at 12 and 9. On the
    // play face it would be inked; here the pressed ground shows through.
    EXPECT_EQ(WindowPixel(dialog, px + 10, py + 7), 0xC8C8C8u) << "the pause face's open middle";
}

}  // namespace
}  // namespace movie_window_test

namespace movie_window_document_test {
namespace {

// Runs each test with document 1 freshly opened, so the window has somewhere to keep its state.
class MovieWindowWithDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        ASSERT_TRUE(OpenFreshDocuments({1}));
    }
    void TearDown() override
    {
        // The window stores its state in the document, so it goes first. Some tests have destroyed
        // it already, so the call has to be harmless when there is no window.
        DestroyMovieWindow();
        SetMovieSyncOn(false);
        GetRunMovieSettings() = RunMovieSettings();
        CloseFreshDocuments({1});
    }
    // Reads the window's record straight from the current document. The size starts at -1, which
    // no test expects, so a load that fills nothing in shows up.
    static MovieWindowState StoredState()
    {
        MovieWindowState state;
        state.sizeIndex = -1;
        LoadOtherRecord(kMovieStateTag, 0, 0, &state, nullptr);
        return state;
    }
};

TEST_F(MovieWindowWithDocument, WindowMovieMakesTheOneWindowAndShowsOrHidesIt)
{
    EXPECT_EQ(GetMovieWindowHandle(), nullptr);
    // Nothing happens to a window that does not exist.
    ShowMovieWindow(true);
    EXPECT_FALSE(IsMovieWindowShown());

    // The first toggle finds no window, so it makes one and shows it. A size of 2, the unscaled
    // picture, is what a fresh document gets.
    ToggleMovieWindow();
    SCMovieDialog* window = GetMovieWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetMovieWindowHandle(), window->GetSafeHwnd());
    EXPECT_TRUE(IsMovieWindowShown());
    EXPECT_EQ(StoredState().visible, 1);
    EXPECT_EQ(StoredState().sizeIndex, 2);

    // The sync box and the size choice are kept in the document, outside
    // the undo steps.
    const HWND dialog = window->GetSafeHwnd();
    CheckDlgButton(dialog, 50014, BST_CHECKED);
    // Setting the box does not notify the dialog; the command is what turns sync on and writes the
    // record.
    SendMessageA(dialog, WM_COMMAND, 50014, 0);
    EXPECT_TRUE(IsMovieSyncOn());
    EXPECT_EQ(StoredState().syncFlag, 1);
    window->UsePlayer(std::make_shared<StandInMoviePlayer>(64, 48, 10000000), "clip.avi");
    // List index 2 is size 3, the doubled picture, and the record keeps the size, not the index.
    SendMessageA(GetDlgItem(dialog, 50010), CB_SETCURSEL, 2, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(50010, CBN_SELCHANGE), LPARAM(GetDlgItem(dialog, 50010)));
    EXPECT_EQ(StoredState().sizeIndex, 3);

    ToggleMovieWindow();
    EXPECT_FALSE(IsMovieWindowShown());
    EXPECT_EQ(StoredState().visible, 0);
    // The second toggle hides the window but keeps it: the same object is returned.
    EXPECT_EQ(GetMovieWindow(), window);

    // Removing the movie empties the window.
    ClearMovie();
    EXPECT_EQ(window->GetPlayer(), nullptr);
    // The program-wide sync player is let go as well, so the driver cannot go on using a movie
    // that was removed.
    EXPECT_EQ(GetMovieSyncPlayer(), nullptr);
    DestroyMovieWindow();
    EXPECT_EQ(GetMovieWindowHandle(), nullptr);
}

TEST_F(MovieWindowWithDocument, TheWindowTakesTheSizeSyncAndVolumeTheDocumentKeeps)
{
    MovieWindowState state;
    state.syncFlag = 1;
    state.sizeIndex = 3;
    // Both records are saved before GetMovieWindow is first called, because that call makes the
    // window and takes over what the document holds.
    ASSERT_TRUE(SaveOtherRecord(kMovieStateTag, 0, 0, &state));
    MovieVolumeRecord volume;
    volume.volume = -2500;
    ASSERT_TRUE(SaveOtherRecord(kMovieVolumeTag, 0, 0, &volume));
    SCMovieDialog* window = GetMovieWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetSizeIndex(), 3);
    EXPECT_TRUE(IsMovieSyncOn());
    EXPECT_EQ(IsDlgButtonChecked(window->GetSafeHwnd(), 50014), UINT(BST_CHECKED));
    // The stored -2500 lies half-way along the slider's 5000 range, so the thumb stands at 50.
    EXPECT_EQ(SendMessageA(GetDlgItem(window->GetSafeHwnd(), 50013), TBM_GETPOS, 0, 0), 50);
    // Made by the menu, the window stays hidden until it is shown.
    EXPECT_FALSE(IsMovieWindowShown());
}


// The movie is chosen in the window, the score saved and opened again: the
// window plays the same file, and tells of it when the file has gone.
TEST_F(MovieWindowWithDocument, AChosenMovieComesBackWithTheSavedScoreAndAGoneOneLeavesItEmpty)
{
    namespace fs = std::filesystem;
    const std::string clip = MovieTestClip();
    if (clip.empty()) {
        GTEST_SKIP() << "GStreamer cannot make the test clip";
    }
    const fs::path folder = fs::path(clip).parent_path() / "reopen";
    fs::create_directories(folder);
    const fs::path movie = folder / "scene.avi";
    // The test deletes its movie later, so it works on a copy and leaves the shared clip alone.
    // Overwriting copes with a copy left by an interrupted run.
    fs::copy_file(clip, movie, fs::copy_options::overwrite_existing);
    const fs::path score = folder / "scored.stv";

    SCMovieDialog* window = GetMovieWindow();
    ASSERT_NE(window, nullptr);
    const HWND dialog = window->GetSafeHwnd();
    StvPushOpenFileAnswer(movie.string().c_str());
    SendMessageA(dialog, WM_COMMAND, 50009, 0);
    ASSERT_NE(window->GetPlayer(), nullptr);
    EXPECT_EQ(SCMovieDialog::DocumentMoviePath(), movie.string());
    ASSERT_EQ(SaveCurrentDocumentToPath(score.string().c_str()), 0);

    // Window and flag are emptied after the save, so the movie and the sync found later must come
    // from the reopened score.
    window->CloseMovie();
    SetMovieSyncOn(false);
    int16_t opened = 0;
    // The reopened score gets its own document number and becomes the current document, which is
    // the one StoredState reads.
    ASSERT_EQ(OpenDocumentPath(score.string().c_str(), &opened, nullptr), 0);
    ASSERT_GT(opened, 0);
    EXPECT_EQ(StoredState().syncFlag, 1);
    LoadMovieFromDocument();
    ASSERT_NE(window->GetPlayer(), nullptr);
    char name[256] = {};
    GetDlgItemTextA(dialog, 50004, name, int(sizeof name));
    EXPECT_STREQ(name, "scene.avi");
    EXPECT_GT(window->GetDuration(), 0);
    EXPECT_TRUE(IsMovieSyncOn()) << "the sync box chosen with the movie is kept";

    // With the file gone the document still names it. The message box is answered in advance,
    // since the load asks and returns within the one call.
    fs::remove(movie);
    StvClearMessageBoxLog();
    StvPushMessageBoxAnswer(IDOK);
    LoadMovieFromDocument();
    EXPECT_EQ(window->GetPlayer(), nullptr);
    GetDlgItemTextA(dialog, 50004, name, int(sizeof name));
    EXPECT_STREQ(name, "No movie");
    // Exactly one box, and it must name the full path so that the user knows which file is
    // missing.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find(movie.string()), std::string::npos) << box.text;
    EXPECT_EQ(SCMovieDialog::DocumentMoviePath(), movie.string()) << "the reference stays for the file's return";

    // Removing the movie takes it out of the document too.
    ClearMovie();
    // A missing file leaves the reference in place, but removing the movie on purpose clears it.
    EXPECT_EQ(SCMovieDialog::DocumentMoviePath(), "");
    DestroyMovieWindow();
    // Document 1 becomes current again before the reopened score is closed, leaving the state that
    // TearDown expects.
    SetCurrentDocument(1);
    CloseDocument(opened);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace movie_window_document_test
